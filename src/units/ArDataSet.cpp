/*
 * Keeps the rows of one SQL statement in memory as a dataset that can be navigated, filtered,
 * sorted and edited. LoadRows reads every row into FRows, through the MySQL client handle when
 * native loading is on and the driver offers one, otherwise through Qt SQL. BuildFields then
 * matches the field objects to the new columns. ApplySort reorders FRows, and RebuildView copies
 * the accepted rows into FView, the pointer list that cursor positions, RecNo and views index.
 * Edit, Insert and Append leave dsBrowse; Post writes the row and Cancel restores or removes it,
 * and every navigation first posts or cancels through CheckBrowseMode. Signals pass through Notify
 * and NotifyRow, which DisableControls holds back until the outermost EnableControls emits one
 * combined reset.
 */
#include "ArDataSet.h"

#include "ArConnection.h"
#include "ArDataFilter.h"
#include "ArDataRecord.h"

#include <QSqlDriver>
#include <algorithm>
#include <cstring>

namespace {

// Null and invalid count as equal to each other. Otherwise both type and value must match, so an
// int 1 and the string "1" differ and SetFieldValue treats a retyped value as a change.
bool SameValue(const QVariant& a, const QVariant& b)
{
    const bool an = !a.isValid() || a.isNull(), bn = !b.isValid() || b.isNull();
    if (an || bn) return an == bn;
    return a.userType() == b.userType() && a == b;
}

// Order of two stored values of one field: Null (and zero dates) first.
int CompareValues(const TArField& field, const QVariant& a, const QVariant& b)
{
    // Null and zero-date values sort before all others and equal one another: (Null, 5) gives -1
    // and (5, Null) gives 1.
    const bool an = IsNullOrZero(a), bn = IsNullOrZero(b);
    if (an || bn) return an == bn ? 0 : an ? -1 : 1;
    switch (field.DataType()) {
    case ftSmallInt:
    case ftWord:
    case ftInteger:
    case ftLargeInt:
    // Booleans compare as 0/1 integers, together with the integer types.
    case ftBoolean: {
        const qint64 x = a.toLongLong(), y = b.toLongLong();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    case ftFloat: {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    case ftDate: {
        // Dates compare by Julian day number.
        const qint64 x = a.toDate().toJulianDay(), y = b.toDate().toJulianDay();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    case ftDateTime: {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    case ftTime: {
        // A TIME value may be a QTime or a TArDuration, so both are brought to whole seconds
        // before comparing; milliseconds are dropped.
        auto secs = [](const QVariant& v) {
            return v.userType() == qMetaTypeId<TArDuration>()
                       ? v.value<TArDuration>().Seconds
                       : qint64(v.toTime().msecsSinceStartOfDay() / 1000);
        };
        const qint64 x = secs(a), y = secs(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    case ftBlob:
        // Blobs compare byte by byte.
        return a.toByteArray().compare(b.toByteArray());
    default:
        // Text and any other type compare as strings, ignoring letter case.
        return a.toString().compare(b.toString(), Qt::CaseInsensitive);
    }
}

// Splits a semicolon-separated name list, trimming each entry and dropping blank ones: " a; ;b "
// gives ["a","b"].
QStringList SplitNames(const QString& names)
{
    QStringList list;
    for (const QString& n : names.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!n.trimmed().isEmpty()) list << n.trimmed();
    return list;
}

} // namespace

TArDataSet::TArDataSet(QObject* parent) : QObject(parent) {}

TArDataSet::~TArDataSet() = default;

// ---------------------------------------------------------------- connection, open, close

void TArDataSet::SetConnection(const QSqlDatabase& db)
{
    // Only the name is kept; Database looks the connection up again on every use.
    FConnectionName = db.connectionName();
}

QSqlDatabase TArDataSet::Database() const
{
    // An empty name means Qt's default connection. Passing false keeps the lookup from opening the
    // connection; LoadRows opens it when needed.
    return QSqlDatabase::database(FConnectionName.isEmpty()
                                      ? QString::fromLatin1(QSqlDatabase::defaultConnection)
                                      : FConnectionName,
                                  false);
}

void TArDataSet::SetReadOnly(bool readOnly)
{
    // Switching to read-only drops a pending edit or insert instead of posting it.
    if (readOnly && (FState == dsEdit || FState == dsInsert)) Cancel();
    FReadOnly = readOnly;
    Notify(&TArDataSet::StateChanged);
}

void TArDataSet::Open()
{
    if (Active()) return;
    LoadRows();
    // Rows are sorted before RebuildView because the view takes the order of FRows.
    FState = dsBrowse;
    if (!FSortFields.isEmpty()) ApplySort();
    RebuildView(nullptr);
    // RebuildView without a kept row puts the cursor on the first row, so BOF starts set and EOF
    // is set only for an empty view.
    FBof = true;
    FEof = FView.empty();
    Notify(&TArDataSet::RowsChanged);
    Notify(&TArDataSet::StateChanged);
    Notify(&TArDataSet::CurrentChanged);
    // AfterOpen and AfterScroll run after the signals, so views already show the new rows when the
    // handlers run.
    Run(AfterOpen, *this);
    Run(AfterScroll, *this);
}

void TArDataSet::Close()
{
    if (!Active()) return;
    // Closing discards a pending edit without posting it.
    if (FState == dsEdit || FState == dsInsert) Cancel();
    ClearRows();
    FState = dsInactive;
    Notify(&TArDataSet::RowsChanged);
    Notify(&TArDataSet::StateChanged);
    Notify(&TArDataSet::CurrentChanged);
}

void TArDataSet::Refresh()
{
    CheckActive();
    // A pending edit is posted or cancelled first, because LoadRows replaces every row, the edited
    // one included.
    CheckBrowseMode();
    LoadRows();
    if (!FSortFields.isEmpty()) ApplySort();
    // Passing nullptr sends the cursor back to the first row. A bookmark taken before the refresh
    // can find the old row again by key or position (see FindView).
    RebuildView(nullptr);
    FBof = true;
    FEof = FView.empty();
    Notify(&TArDataSet::RowsChanged);
    Notify(&TArDataSet::CurrentChanged);
    Run(AfterRefresh, *this);
    Run(AfterScroll, *this);
}

void TArDataSet::ClearRows()
{
    // FView is cleared first because it holds raw pointers into the records that FRows owns.
    FView.clear();
    FRows.clear();
    FCurrent = -1;
    FBof = FEof = true;
    FOldValues.clear();
    FModified = false;
}

void TArDataSet::LoadRows()
{
    if (FSQL.trimmed().isEmpty()) throw EDatabaseError(0, QStringLiteral("Perintah SQL kosong"));
    QSqlDatabase db = Database();
    if (!db.isValid()) throw EDatabaseError(0, QStringLiteral("Koneksi database tidak ada"));
    if (!db.isOpen()) OpenConnection(db);
    std::vector<TLoadedField> fields;
    TRows rows;
    void* handle = nullptr;
    // The native path is taken only when native loading is on and the driver handle's type is
    // MYSQL*; any other driver falls back to LoadQt.
    if (NativeLoading() && db.driver()) {
        const QVariant h = db.driver()->handle();
        if (h.isValid() && qstrcmp(h.typeName(), "MYSQL*") == 0)
            handle = *static_cast<void* const*>(h.constData());
    }
    // Serials of the rows in this load start here. FindView treats a bookmark with a serial at or
    // above FLoadSerial as one taken after this load.
    const quint64 firstSerial = FNextSerial;
    // Both loaders fill local containers, so if one throws, the dataset keeps its old rows and
    // fields.
    if (handle)
        LoadNative(handle, fields, rows);
    else
        LoadQt(db, fields, rows);
    // Only now, with everything read, the old rows go.
    FView.clear();
    FRows.swap(rows);
    FLoadSerial = firstSerial;
    FCurrent = -1;
    FOldValues.clear();
    FModified = false;
    BuildFields(fields);
}

void TArDataSet::BuildFields(const std::vector<TLoadedField>& loaded)
{
    // Field objects are reused only when the count, names and types all match position by
    // position; a renamed or retyped column rebuilds every field.
    bool same = loaded.size() == FFields.size();
    for (size_t i = 0; same && i < loaded.size(); ++i)
        same = FFields[i]->FName == loaded[i].Name && FFields[i]->FType == loaded[i].Type;
    if (!same) {
        // Field objects survive a refresh of the same statement, so that views and
        // controls may keep pointers and the display settings stay.
        FFields.clear();
        FFieldIndex.clear();
        for (size_t i = 0; i < loaded.size(); ++i) {
            FFields.push_back(std::make_unique<TArField>(this, int(i), loaded[i].Name,
                                                         loaded[i].Type, loaded[i].Size));
            // Index keys are lower-case so FindField ignores letter case. When two columns share a
            // name, the later one replaces the earlier one in the index.
            FFieldIndex.insert(loaded[i].Name.toLower(), int(i));
        }
    }
    // Size, the flags and the origin are set again even on reused fields, since they can differ
    // between loads.
    for (size_t i = 0; i < loaded.size(); ++i) {
        TArField* f = FFields[i].get();
        f->FSize = loaded[i].Size;
        f->FRequired = loaded[i].Required;
        f->FAutoIncrement = loaded[i].AutoIncrement;
        f->FOrigin = loaded[i].Origin;
        f->FOriginColumn = loaded[i].OriginColumn;
    }
}

// ---------------------------------------------------------------- fields

TArField* TArDataSet::FindField(const QString& name) const
{
    // The name is trimmed and lower-cased, so " NAMA " finds the field "nama".
    const auto it = FFieldIndex.constFind(name.trimmed().toLower());
    return it == FFieldIndex.constEnd() ? nullptr : FFields[*it].get();
}

TArField* TArDataSet::FieldByName(const QString& name) const
{
    TArField* f = FindField(name);
    // FieldByName throws where FindField returns nullptr.
    if (!f) throw EDatabaseError(0, QStringLiteral("Field '%1' tidak ditemukan").arg(name));
    return f;
}

QStringList TArDataSet::FieldNames() const
{
    QStringList names;
    for (const auto& f : FFields)
        names << f->FieldName();
    return names;
}

TArRecord* TArDataSet::CurrentRecord() const
{
    // FCurrent is a view index; -1 or an out-of-range value gives nullptr.
    return FCurrent >= 0 && FCurrent < int(FView.size()) ? FView[FCurrent] : nullptr;
}

TArRecord* TArDataSet::Active_Record() const
{
    // While an OnFilterRecord callback runs, Accepts points FFilterRecord at the row under test,
    // so field reads see that row instead of the cursor row.
    return FFilterRecord ? FFilterRecord : CurrentRecord();
}

QVariant TArDataSet::OldFieldValue(const TArField* field) const
{
    // While editing or inserting, this is the value saved when the edit began; otherwise it is the
    // value stored in the active record.
    if ((FState == dsEdit || FState == dsInsert) && field->Index() < int(FOldValues.size()))
        return FOldValues[field->Index()];
    const TArRecord* r = Active_Record();
    return r ? r->Values[field->Index()] : QVariant();
}

void TArDataSet::SetFieldValue(TArField* field, const QVariant& value)
{
    CheckEditing();
    TArRecord* r = CurrentRecord();
    if (!r) throw EDatabaseError(0, QStringLiteral("Tidak ada baris aktif"));
    // The new value goes straight into the record; Cancel restores it from FOldValues.
    QVariant& slot = r->Values[field->Index()];
    // An equal value (same type, see SameValue) emits nothing and does not set FModified.
    if (SameValue(slot, value)) return;
    slot = value;
    // The cached keyword search text of the row is now stale.
    r->SearchValid = false;
    FModified = true;
    // OnChange still runs while controls are disabled; only the signals wait.
    if (field->OnChange) field->OnChange(*field);
    // While controls are disabled, the three signals give way to one pending reset that
    // EnableControls emits.
    if (FDisableCount > 0) {
        FPendingReset = true;
        return;
    }
    emit FieldChanged(field);
    emit DataChanged();
    emit RowUpdated(FCurrent);
}

QVariant TArDataSet::RowValue(int row, int fieldIndex) const
{
    // An out-of-range row or field gives an invalid QVariant instead of throwing.
    if (row < 0 || row >= int(FView.size()) || fieldIndex < 0 || fieldIndex >= FieldCount())
        return QVariant();
    return FView[row]->Values[fieldIndex];
}

// ---------------------------------------------------------------- navigation

void TArDataSet::MoveTo(int index, bool bof, bool eof)
{
    const int count = int(FView.size());
    // The index is clamped to the view: 7 in a 5-row view becomes 4, and an empty view gives -1.
    index = count == 0 ? -1 : std::clamp(index, 0, count - 1);
    const bool moved = index != FCurrent;
    FCurrent = index;
    // BOF and EOF come from the caller, but both are set on an empty view.
    FBof = bof || count == 0;
    FEof = eof || count == 0;
    // CurrentChanged and AfterScroll fire only when the row really changed; the flags are updated
    // either way.
    if (moved) {
        Notify(&TArDataSet::CurrentChanged);
        Run(AfterScroll, *this);
    }
}

void TArDataSet::First()
{
    CheckActive();
    CheckBrowseMode();
    MoveTo(0, true, false);
}

void TArDataSet::Last()
{
    CheckActive();
    CheckBrowseMode();
    MoveTo(int(FView.size()) - 1, false, true);
}

void TArDataSet::Next()
{
    // Next on the last row stays there and sets EOF, because MoveBy clamps the target.
    MoveBy(1);
}

void TArDataSet::Prior()
{
    MoveBy(-1);
}

int TArDataSet::MoveBy(int distance)
{
    CheckActive();
    CheckBrowseMode();
    const int count = int(FView.size());
    if (count == 0 || distance == 0) {
        // A zero move clears BOF and EOF on a non-empty view, so it also resets an EOF left by an
        // earlier move.
        FBof = FEof = count == 0;
        return 0;
    }
    const int from = FCurrent;
    const int target = from + distance;
    if (target >= count)
        MoveTo(count - 1, false, true);
    else if (target < 0)
        MoveTo(0, true, false);
    else
        MoveTo(target, false, false);
    // Returns the distance actually moved: from row 3 of 5, MoveBy(10) lands on row 4, sets EOF
    // and returns 1.
    return FCurrent - from;
}

void TArDataSet::SetRecNo(int recNo)
{
    CheckActive();
    CheckBrowseMode();
    // RecNo counts from 1. A value of 0 or less clamps to the first row and one past the count
    // clamps to the last, without setting BOF or EOF.
    MoveTo(recNo - 1, false, false);
}

int TArDataSet::ViewIndexOf(const TArRecord* record) const
{
    if (!record) return -1;
    // The current row is checked first, before the linear search.
    if (FCurrent >= 0 && FCurrent < int(FView.size()) && FView[FCurrent] == record) return FCurrent;
    const auto it = std::find(FView.begin(), FView.end(), record);
    return it == FView.end() ? -1 : int(it - FView.begin());
}

TArBookmark TArDataSet::GetBookmark() const
{
    TArBookmark b;
    const TArRecord* r = CurrentRecord();
    // With no current row, the default-constructed bookmark is returned.
    if (!r) return b;
    b.Serial = r->Serial;
    b.Position = FCurrent;
    // Serial, position and key are all stored, so FindView can find the row in the same load and
    // after a refresh.
    b.Key = KeyOf(r);
    return b;
}

QVariantList TArDataSet::KeyOf(const TArRecord* record) const
{
    QVariantList key;
    // The update table's key is read once, so that bookmarks taken before the first post
    // already survive a refresh.
    const QStringList names = KeyFields();
    for (const QString& n : names) {
        const TArField* f = FindField(n);
        // If any key field is not among the fields, the key is empty, and FindView falls back to
        // the position.
        if (!f) return {};
        key << record->Values[f->Index()];
    }
    return key;
}

int TArDataSet::FindView(const TArBookmark& b) const
{
    if (b.IsEmpty() || !Active()) return -1;
    // A row in the view with the bookmark's serial is the bookmarked row.
    for (int i = 0; i < int(FView.size()); ++i)
        if (FView[i]->Serial == b.Serial) return i;
    // A serial from this load that is not in the view belongs to a row that was deleted or
    // filtered out, so there is no fallback to key or position.
    if (b.Serial >= FLoadSerial) return -1; // same load: the row is gone
    // A bookmark from before a refresh: the row with the same key, else the same position.
    if (!b.Key.isEmpty()) {
        for (int i = 0; i < int(FView.size()); ++i) {
            const QVariantList key = KeyOf(FView[i]);
            // A key of a different length means the key fields changed, and the whole search
            // fails.
            if (key.size() != b.Key.size()) return -1;
            bool equal = true;
            for (int k = 0; equal && k < key.size(); ++k)
                equal = key[k].toString() == b.Key[k].toString() &&
                        IsNullOrZero(key[k]) == IsNullOrZero(b.Key[k]);
            if (equal) return i;
        }
        return -1;
    }
    // Without a key, the old position is used if it is still inside the view.
    return b.Position >= 0 && b.Position < int(FView.size()) ? b.Position : -1;
}

bool TArDataSet::BookmarkValid(const TArBookmark& bookmark) const
{
    return FindView(bookmark) >= 0;
}

void TArDataSet::GotoBookmark(const TArBookmark& bookmark)
{
    CheckActive();
    CheckBrowseMode();
    const int index = FindView(bookmark);
    if (index < 0) throw EDatabaseError(0, QStringLiteral("Baris tidak ditemukan"));
    MoveTo(index, false, false);
}

bool TArDataSet::Locate(const QString& fieldNames, const QVariant& values, TLocateOptions options)
{
    CheckActive();
    CheckBrowseMode();
    const QStringList names = SplitNames(fieldNames);
    // A single value is wrapped into a one-item list; a QVariantList gives one value per field
    // name.
    QVariantList wanted =
        values.userType() == QMetaType::QVariantList ? values.toList() : QVariantList{values};
    // For example, "a;b" with a single value throws.
    if (names.isEmpty() || names.size() != wanted.size())
        throw EDatabaseError(0, QStringLiteral("Jumlah field dan nilai pencarian tidak sama"));
    std::vector<TArField*> fields;
    for (const QString& n : names)
        fields.push_back(FieldByName(n));
    // The wanted values as the fields would store them; text for partial matching.
    std::vector<QVariant> typed(fields.size());
    std::vector<QString> texts(fields.size());
    std::vector<bool> valid(fields.size(), true);
    for (size_t i = 0; i < fields.size(); ++i) {
        texts[i] = wanted[int(i)].toString();
        try {
            // Each wanted value is converted to its field's storage type once, before the scan. A
            // value that Coerce rejects makes that field match no row, so Locate returns false
            // instead of throwing.
            typed[i] = fields[i]->Coerce(wanted[int(i)]);
        } catch (const EDatabaseError&) {
            valid[i] = false;
        }
    }
    const Qt::CaseSensitivity cs =
        options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (int row = 0; row < int(FView.size()); ++row) {
        bool match = true;
        for (size_t i = 0; match && i < fields.size(); ++i) {
            const QVariant& v = FView[row]->Values[fields[i]->Index()];
            const bool wantNull =
                IsNullOrZero(wanted[int(i)]) && !IsTextFieldType(fields[i]->DataType());
            // Text fields compare the wanted value's text with the stored text: partialKey makes
            // it a prefix match and caseInsensitive ignores letter case. A Null wanted value
            // matches only Null rows.
            if (IsTextFieldType(fields[i]->DataType())) {
                if (IsNullOrZero(wanted[int(i)]))
                    match = IsNullOrZero(v);
                else if (IsNullOrZero(v))
                    match = false;
                else
                    match = options.partialKey ? v.toString().startsWith(texts[i], cs)
                                               : v.toString().compare(texts[i], cs) == 0;
            } else if (wantNull || IsNullOrZero(typed[i])) {
                // For other types, a Null or zero-date wanted value, or one that coerces to Null,
                // matches only Null or zero-date rows.
                match = IsNullOrZero(v) && valid[i];
            } else {
                // Otherwise the values go through CompareValues; on an integer field, for example,
                // "42" is first coerced to 42.
                match = valid[i] && !IsNullOrZero(v) && CompareValues(*fields[i], v, typed[i]) == 0;
            }
        }
        if (match) {
            // The first matching view row becomes current; on false the cursor does not move.
            MoveTo(row, false, false);
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- editing

void TArDataSet::CheckActive() const
{
    if (!Active()) throw EDatabaseError(0, QStringLiteral("Dataset tidak aktif"));
}

void TArDataSet::CheckEditing() const
{
    if (FState != dsEdit && FState != dsInsert)
        throw EDatabaseError(0, QStringLiteral("Dataset tidak dalam mode ubah atau tambah"));
}

void TArDataSet::CheckCanModify() const
{
    CheckActive();
    if (FReadOnly) throw EDatabaseError(0, QStringLiteral("Dataset hanya untuk dibaca"));
}

void TArDataSet::CheckBrowseMode()
{
    // A modified row is posted, and if Post throws the edit stays open. An unmodified row is
    // cancelled, which removes an untouched inserted row again.
    if (FState == dsEdit || FState == dsInsert) {
        if (FModified)
            Post();
        else
            Cancel();
    }
}

void TArDataSet::Edit()
{
    CheckActive();
    // Edit while already editing or inserting does nothing.
    if (FState == dsEdit || FState == dsInsert) return;
    CheckCanModify();
    // On an empty view, Edit starts an append instead.
    if (FView.empty()) {
        Append();
        return;
    }
    Run(BeforeEdit, *this);
    // The old values are copied so that Cancel and OldFieldValue can restore them.
    FOldValues = CurrentRecord()->Values;
    FModified = false;
    FState = dsEdit;
    Notify(&TArDataSet::StateChanged);
    Run(AfterEdit, *this);
}

void TArDataSet::Insert()
{
    StartInsert(false);
}

void TArDataSet::Append()
{
    StartInsert(true);
}

void TArDataSet::StartInsert(bool append)
{
    CheckCanModify();
    CheckBrowseMode();
    Run(BeforeInsert, *this);
    auto record = std::make_unique<TArRecord>();
    // Every new row gets a fresh serial, so its bookmarks stay distinct from those of loaded rows.
    record->Serial = FNextSerial++;
    record->Values.resize(FFields.size());
    TArRecord* r = record.get();
    TArRecord* current = CurrentRecord();
    // Cancelling the insert returns the cursor to this position.
    FEditReturn = FCurrent;
    // Append, or Insert with no current row, adds the record at the end of both FRows and FView.
    if (append || !current) {
        FRows.push_back(std::move(record));
        FView.push_back(r);
        FCurrent = int(FView.size()) - 1;
    } else {
        // Insert places the record before the current one in FRows and at the current view index,
        // so FCurrent stays the same and now points at the new row.
        auto at = std::find_if(FRows.begin(), FRows.end(),
                               [current](const auto& p) { return p.get() == current; });
        FRows.insert(at, std::move(record));
        FView.insert(FView.begin() + FCurrent, r);
    }
    FOldValues.assign(FFields.size(), QVariant());
    FState = dsInsert;
    FBof = FEof = false;
    Notify(&TArDataSet::RowsChanged);
    Notify(&TArDataSet::CurrentChanged);
    // OnNewRecord may set default values. FModified is reset afterwards, so defaults alone do not
    // count as changes and CheckBrowseMode cancels such a row.
    Run(OnNewRecord, *this);
    FModified = false;
    Notify(&TArDataSet::StateChanged);
    Run(AfterInsert, *this);
    Run(AfterScroll, *this);
}

bool TArDataSet::UsesDeclaredStatements() const
{
    // Any one declared statement switches both Post and Delete to declared statements. A missing
    // statement for the operation then throws instead of falling back to the update table.
    return !FInsertSQL.trimmed().isEmpty() || !FModifySQL.trimmed().isEmpty() ||
           !FDeleteSQL.trimmed().isEmpty();
}

void TArDataSet::Post()
{
    CheckActive();
    if (FState != dsEdit && FState != dsInsert) return;
    // Slots connected to UpdateRecord run before BeforePost and the write, so values they set are
    // written too.
    emit UpdateRecord();
    Run(BeforePost, *this);
    TArRecord* r = CurrentRecord();
    const bool inserting = FState == dsInsert;
    // The row goes through the declared statements, else through writes for FUpdateTable, else
    // stays a change in memory only.
    if (UsesDeclaredStatements()) {
        const QString& sql = inserting ? FInsertSQL : FModifySQL;
        if (sql.trimmed().isEmpty())
            throw EDatabaseError(0, inserting ? QStringLiteral("Perintah INSERT belum ditentukan")
                                              : QStringLiteral("Perintah UPDATE belum ditentukan"));
        RunDeclared(sql, r, inserting);
    } else if (!FUpdateTable.isEmpty()) {
        if (inserting)
            WriteInsert(r);
        else
            WriteUpdate(r);
    }
    // EndEdit runs only after the write succeeded; a throwing write leaves the dataset editing,
    // with the values in place.
    EndEdit();
    Notify(&TArDataSet::StateChanged);
    NotifyRow(FCurrent);
    Run(AfterPost, *this);
}

void TArDataSet::EndEdit()
{
    FState = dsBrowse;
    FOldValues.clear();
    FModified = false;
    FEditReturn = -1;
}

void TArDataSet::Cancel()
{
    if (FState != dsEdit && FState != dsInsert) return;
    Run(BeforeCancel, *this);
    TArRecord* r = CurrentRecord();
    if (FState == dsInsert) {
        const int back = FEditReturn;
        // An inserted row is removed from both the view and storage.
        FView.erase(FView.begin() + FCurrent);
        FRows.erase(
            std::find_if(FRows.begin(), FRows.end(), [r](const auto& p) { return p.get() == r; }));
        EndEdit();
        const int count = int(FView.size());
        // The cursor goes back to where it was before the insert, clamped to the view. An insert
        // into an empty view (FEditReturn -1) ends at -1 when the view is empty again.
        FCurrent = count == 0 ? -1 : std::clamp(back, 0, count - 1);
        FBof = FEof = count == 0;
        Notify(&TArDataSet::RowsChanged);
        Notify(&TArDataSet::StateChanged);
        Notify(&TArDataSet::CurrentChanged);
        Run(AfterCancel, *this);
        Run(AfterScroll, *this);
        return;
    }
    // Cancelling an edit restores the record's values from the saved copy.
    r->Values = FOldValues;
    r->SearchValid = false;
    EndEdit();
    Notify(&TArDataSet::StateChanged);
    Notify(&TArDataSet::DataChanged);
    NotifyRow(FCurrent);
    Run(AfterCancel, *this);
}

void TArDataSet::Delete()
{
    CheckActive();
    // Delete while inserting only drops the unposted row.
    if (FState == dsInsert) {
        Cancel();
        return;
    }
    if (FView.empty()) throw EDatabaseError(0, QStringLiteral("Tidak ada data yang dapat dihapus"));
    CheckCanModify();
    // A pending edit is dropped, not posted, before deleting.
    if (FState == dsEdit) Cancel();
    Run(BeforeDelete, *this);
    TArRecord* r = CurrentRecord();
    // The database write comes before the row leaves memory, so a failing write keeps the row.
    if (UsesDeclaredStatements()) {
        if (FDeleteSQL.trimmed().isEmpty())
            throw EDatabaseError(0, QStringLiteral("Perintah DELETE belum ditentukan"));
        RunDeclared(FDeleteSQL, r, false);
    } else if (!FUpdateTable.isEmpty()) {
        WriteDelete(r);
    }
    FView.erase(FView.begin() + FCurrent);
    FRows.erase(
        std::find_if(FRows.begin(), FRows.end(), [r](const auto& p) { return p.get() == r; }));
    const int count = int(FView.size());
    // The cursor keeps its index, which now holds the next row, or moves to the new last row when
    // the last row was deleted.
    FCurrent = count == 0 ? -1 : std::min(FCurrent, count - 1);
    FBof = FEof = count == 0;
    Notify(&TArDataSet::RowsChanged);
    Notify(&TArDataSet::CurrentChanged);
    Run(AfterDelete, *this);
    Run(AfterScroll, *this);
}

// ---------------------------------------------------------------- view notifications

void TArDataSet::Notify(void (TArDataSet::*signal)())
{
    // While controls are disabled, only a flag records that something changed; which signal it was
    // is not kept.
    if (FDisableCount > 0) {
        FPendingReset = true;
        return;
    }
    (this->*signal)();
}

void TArDataSet::NotifyRow(int row)
{
    if (FDisableCount > 0) {
        FPendingReset = true;
        return;
    }
    // A negative row skips RowUpdated but still emits DataChanged.
    if (row >= 0) emit RowUpdated(row);
    emit DataChanged();
}

void TArDataSet::DisableControls()
{
    // Calls nest: each DisableControls needs one EnableControls.
    ++FDisableCount;
}

void TArDataSet::EnableControls()
{
    // Extra EnableControls calls are ignored.
    if (FDisableCount == 0) return;
    // Only the outermost call emits, and only if something was held back. All four signals then go
    // out together.
    if (--FDisableCount > 0 || !FPendingReset) return;
    FPendingReset = false;
    emit RowsChanged();
    emit StateChanged();
    emit CurrentChanged();
    emit DataChanged();
}

// ---------------------------------------------------------------- filters

void TArDataSet::SetFiltered(bool on)
{
    if (FFiltered == on) return;
    FFiltered = on;
    Refilter();
}

void TArDataSet::SetOnFilterRecord(std::function<bool(TArDataSet&)> callback)
{
    FOnFilterRecord = std::move(callback);
    // A new callback re-filters only while filtering is on.
    if (FFiltered) Refilter();
}

void TArDataSet::SetFilter(const QString& expression)
{
    std::unique_ptr<TArFilterExpr> expr;
    // Parse may throw; the stored expression and text are assigned afterwards, so they stay
    // unchanged then.
    if (!expression.trimmed().isEmpty()) expr = TArFilterExpr::Parse(expression);
    // The expression is bound now only when active; otherwise RebuildView binds it on the next
    // open.
    if (expr && Active()) expr->Bind(*this);
    FFilterExpr = std::move(expr);
    FFilterText = expression;
    if (FFiltered) Refilter();
}

void TArDataSet::SetKeyword(const QString& keyword)
{
    FKeyword = keyword;
    // A blank keyword turns the keyword filter off; otherwise the lower-case UTF-8 text is matched
    // against the cached row text.
    FKeywordKey = keyword.trimmed().isEmpty() ? QByteArray() : keyword.toLower().toUtf8();
    // The keyword applies whether or not Filtered is on, because Accepts checks it first.
    Refilter();
}

const QByteArray& TArDataSet::SearchText(TArRecord* r) const
{
    if (!r->SearchValid) {
        QString text;
        for (const auto& f : FFields) {
            // Each field adds its display text and a '|' separator, and blob fields add only the
            // separator. A keyword without '|' therefore cannot match across two fields.
            if (f->DataType() != ftBlob) text += f->TextOf(r->Values[f->Index()]);
            text += QLatin1Char('|');
        }
        r->Search = text.toLower().toUtf8();
        r->SearchValid = true;
    }
    return r->Search;
}

bool TArDataSet::RowMatchesKeyword(int row, const QString& keyword) const
{
    if (keyword.trimmed().isEmpty()) return true;
    if (row < 0 || row >= int(FView.size())) return false;
    const QByteArray key = keyword.toLower().toUtf8();
    const QByteArray& text = SearchText(FView[row]);
    // memmem returns a non-null pointer when the keyword occurs in the text, which converts to
    // true.
    return memmem(text.constData(), size_t(text.size()), key.constData(), size_t(key.size()));
}

bool TArDataSet::Accepts(TArRecord* r)
{
    if (!FKeywordKey.isEmpty()) {
        const QByteArray& text = SearchText(r);
        if (!memmem(text.constData(), size_t(text.size()), FKeywordKey.constData(),
                    size_t(FKeywordKey.size())))
            return false;
    }
    if (!FFiltered) return true;
    // The expression and the callback must both accept the row.
    if (FFilterExpr && !FFilterExpr->Evaluate(*this, r)) return false;
    if (FOnFilterRecord) {
        // The guard clears FFilterRecord even if the callback throws, so Active_Record goes back
        // to the cursor row.
        struct Guard
        {
            TArRecord*& slot;
            ~Guard() { slot = nullptr; }
        } guard{FFilterRecord};
        FFilterRecord = r;
        if (!FOnFilterRecord(*this)) return false;
    }
    return true;
}

void TArDataSet::RebuildView(TArRecord* keep)
{
    FView.clear();
    FView.reserve(FRows.size());
    // The expression is bound again to the current fields before use, since a load may have
    // rebuilt them.
    if (FFilterExpr && FFiltered) FFilterExpr->Bind(*this);
    for (const auto& r : FRows)
        if (Accepts(r.get())) FView.push_back(r.get());
    const int index = ViewIndexOf(keep);
    // The kept record stays current if it is still visible; otherwise the cursor goes to the first
    // row, or -1 when the view is empty.
    FCurrent = index >= 0 ? index : (FView.empty() ? -1 : 0);
    FBof = FEof = FView.empty();
}

void TArDataSet::Refilter()
{
    if (!Active()) return;
    CheckBrowseMode();
    TArRecord* keep = CurrentRecord();
    RebuildView(keep);
    Notify(&TArDataSet::RowsChanged);
    // CurrentChanged and AfterScroll fire only when the filter moved the cursor to another record.
    if (CurrentRecord() != keep) {
        Notify(&TArDataSet::CurrentChanged);
        Run(AfterScroll, *this);
    }
}

// ---------------------------------------------------------------- sort

void TArDataSet::SortBy(const QString& fieldNames, bool ascending)
{
    SortBy(SplitNames(fieldNames), ascending);
}

void TArDataSet::SortBy(const QStringList& fieldNames, bool ascending)
{
    // Names are checked only while active. On a closed dataset they are stored unchecked, and
    // ApplySort skips unknown ones.
    if (Active())
        for (const QString& n : fieldNames)
            FieldByName(n);
    FSortFields = fieldNames;
    FSortAscending = ascending;
    if (!Active()) return;
    CheckBrowseMode();
    TArRecord* keep = CurrentRecord();
    ApplySort();
    RebuildView(keep);
    Notify(&TArDataSet::RowsChanged);
    Notify(&TArDataSet::CurrentChanged);
}

void TArDataSet::ApplySort()
{
    std::vector<const TArField*> fields;
    for (const QString& n : FSortFields)
        if (const TArField* f = FindField(n)) fields.push_back(f);
    if (fields.empty()) return;
    const bool asc = FSortAscending;
    // A stable sort, so rows equal on every sort field keep their load order; descending flips
    // each field's comparison. Only FRows is sorted, so RebuildView must follow.
    std::stable_sort(FRows.begin(), FRows.end(), [&](const auto& a, const auto& b) {
        for (const TArField* f : fields) {
            const int c = CompareValues(*f, a->Values[f->Index()], b->Values[f->Index()]);
            if (c != 0) return asc ? c < 0 : c > 0;
        }
        return false;
    });
}

// ---------------------------------------------------------------- loading switch

namespace {
bool& NativeFlag()
{
    // Native loading is on by default. Any non-empty value in the environment variable turns it
    // off; the variable is read once, on first use.
    static bool on = qEnvironmentVariableIsEmpty("SORVANA_QT_LOADER");
    return on;
}
} // namespace

void TArDataSet::SetNativeLoading(bool on)
{
    // The flag is process-wide and affects every dataset's next load.
    NativeFlag() = on;
}

bool TArDataSet::NativeLoading()
{
    return NativeFlag();
}
