/*
 * Holds the rows of one query result in memory and lets callers browse, locate, edit, insert,
 * delete and post them. LoadRows reads a whole result, either natively or through Qt, into fresh
 * rows and a fresh row store, and only then swaps it in with ReplaceRows; BuildFields keeps the
 * field objects when the columns are unchanged. FView holds pointers into FRows in display order,
 * and FCurrent indexes FView. Edit and Insert snapshot FOldValues, which Post drops and Cancel
 * restores. Every view signal passes through Notify or NotifyRow, so that DisableControls and
 * EnableControls can fold them into one reset.
 */
#include "ArDataSet.h"

#include "ArConnection.h"
#include "ArDataFilter.h"
#include "ArDataRecord.h"

#include <algorithm>
#include <cstring>

TArDataSet::TArDataSet(QObject* parent) : QObject(parent) {}

TArDataSet::~TArDataSet()
{
    // Any load still running is cancelled before the dataset's members are destroyed.
    CancelLoad();
}

// ---------------------------------------------------------------- connection, open, close

void TArDataSet::SetConnection(const QSqlDatabase& db)
{
    FConnectionName = db.connectionName();
}

QSqlDatabase TArDataSet::Database() const
{
    // An empty name means Qt's default connection; the false argument asks Qt not to open it, so a
    // closed or unknown connection comes back as it is.
    return QSqlDatabase::database(FConnectionName.isEmpty()
                                      ? QString::fromLatin1(QSqlDatabase::defaultConnection)
                                      : FConnectionName,
                                  false);
}

void TArDataSet::SetReadOnly(bool readOnly)
{
    // Turning read-only on during an edit drops the pending values through Cancel rather than
    // posting them.
    if (readOnly && (FState == dsEdit || FState == dsInsert)) Cancel();
    FReadOnly = readOnly;
    Notify(&TArDataSet::StateChanged);
}

void TArDataSet::Open()
{
    // Opening an active dataset does nothing; Refresh is the way to reload.
    if (Active()) return;
    // LoadRows throws on an empty statement or a missing connection; FState is set only after it
    // returns, so a failed Open leaves the dataset inactive.
    LoadRows();
    FState = dsBrowse;
    if (!FSortFields.isEmpty()) ApplySort();
    RebuildView(nullptr);
    FBof = true;
    FEof = FView.empty();
    Notify(&TArDataSet::RowsChanged);
    Notify(&TArDataSet::StateChanged);
    Notify(&TArDataSet::CurrentChanged);
    Run(AfterOpen, *this);
    Run(AfterScroll, *this);
}

void TArDataSet::Close()
{
    if (!Active()) return;
    // Closing discards unposted edits; it never posts them.
    if (FState == dsEdit || FState == dsInsert) Cancel();
    CancelLoad();
    ClearRows();
    FState = dsInactive;
    Notify(&TArDataSet::RowsChanged);
    Notify(&TArDataSet::StateChanged);
    Notify(&TArDataSet::CurrentChanged);
}

void TArDataSet::Refresh()
{
    CheckActive();
    // A modified edit is posted and an unmodified one cancelled before the reload, so changed
    // values are not lost silently.
    CheckBrowseMode();
    LoadRows();
    if (!FSortFields.isEmpty()) ApplySort();
    RebuildView(nullptr);
    FBof = true;
    FEof = FView.empty();
    Notify(&TArDataSet::RowsChanged);
    Notify(&TArDataSet::CurrentChanged);
    Run(AfterRefresh, *this);
    Run(AfterScroll, *this);
}

// FView and FAhead hold pointers into FRows, and the raw rows point into FStore, so the store is
// cleared last.
void TArDataSet::ClearRows()
{
    FView.clear();
    FAhead.reset();
    FRows.clear();
    FCurrent = -1;
    FBof = FEof = true;
    FOldValues.clear();
    FModified = false;
    ClearSearch();
    FLoadedRows = 0;
    if (FStore) FStore->Clear();
}

void TArDataSet::LoadRows()
{
    // Both checks run before CancelLoad, so a bad call leaves a running load and the current rows
    // untouched.
    if (FSQL.trimmed().isEmpty()) throw EDatabaseError(0, QStringLiteral("Perintah SQL kosong"));
    QSqlDatabase db = Database();
    if (!db.isValid()) throw EDatabaseError(0, QStringLiteral("Koneksi database tidak ada"));
    CancelLoad();
    // When StartProgressive takes the load, nothing below runs.
    if (StartProgressive(db)) return;
    std::vector<TLoadedField> fields;
    TRows rows;
    // Saved so that every run of the read below numbers its rows from the same serial.
    const quint64 firstSerial = FNextSerial;
    auto store = std::make_unique<TArRowStore>();
    std::unique_ptr<TColumnsAhead> ahead;
    // The lambda clears every output at its start, so if RunRead calls it again it begins from
    // nothing.
    RunRead(db, [&] {
        ahead.reset();
        fields.clear();
        rows.clear();
        store->Clear();
        FNextSerial = firstSerial;
        // The handle is read anew each time: a reconnect gives the connection a new one.
        void* handle = NativeLoading() ? NativeHandle(db) : nullptr;
        // Bound values of kinds that read the same as literals are written in, so that
        // lists of a period load as fast as any other.
        const QString statement = handle && !FParams.isEmpty() ? InlineParams(handle) : FSQL;
        // The native reader is used only with a handle and a non-empty statement; an empty result
        // from InlineParams falls back to LoadQt.
        try {
            if (handle && !statement.isEmpty())
                LoadNative(handle, statement, fields, rows, *store, &ahead);
            else
                LoadQt(db, fields, rows);
        } catch (const EDatabaseError& e) {
            RethrowDBError(e, db);
        }
    });
    // Only now, with everything read, the old rows go.
    ReplaceRows(rows, std::move(store), firstSerial, fields);
    // Set after ReplaceRows, which resets FAhead.
    FAhead = std::move(ahead);
}

// The pre-converted column is handed out only while the view is exactly the load: for example,
// after a sort reorders FView, or once a row has been edited and decoded, this returns null and
// callers read the cells one by one. Entry i of the result belongs to view row i.
const QVariant* TArDataSet::ColumnAhead(int fieldIndex) const
{
    if (!FAhead || fieldIndex < 0 || size_t(fieldIndex) >= FAhead->Columns.size()) return nullptr;
    const std::vector<QVariant>& column = FAhead->Columns[size_t(fieldIndex)];
    // An empty column is one that was not chosen for conversion ahead.
    if (column.size() != FView.size() || FAhead->Rows.size() != FView.size() || column.empty())
        return nullptr;
    // The same rows in the same order, none of them edited (an edited row is decoded).
    for (size_t i = 0; i < FView.size(); ++i)
        if (FView[i] != FAhead->Rows[i] || !FView[i]->Raw) return nullptr;
    return column.data();
}

void TArDataSet::DropColumnsAhead()
{
    FAhead.reset();
}

// The swaps hand the old rows and the old store back through the parameters, so they are freed
// when the caller's locals go.
void TArDataSet::ReplaceRows(TRows& rows, std::unique_ptr<TArRowStore> store, quint64 firstSerial,
                             const std::vector<TLoadedField>& fields)
{
    FView.clear();
    FAhead.reset();
    FRows.swap(rows);
    FStore.swap(store);
    ClearSearch();
    FLoadedRows = int(FRows.size());
    // FindView treats serials from FLoadSerial upward as rows of this load and lower ones as
    // bookmarks from before a refresh.
    FLoadSerial = firstSerial;
    FCurrent = -1;
    FOldValues.clear();
    FModified = false;
    FLoadError.reset();
    FPendingBookmark = TArBookmark();
    FPendingFrom = nullptr;
    // Fields are rebuilt last, after the rows they describe are in place.
    BuildFields(fields);
}

void TArDataSet::ClearSearch()
{
    // The search entries' memory goes with the rows (a large list's are megabytes); the
    // next keyword search sets them up anew.
    FSearchBlob = QByteArray();
    FSearchOffsets = {};
    FSearchRaw = {};
    FSearchSpans = {};
    FSearchCells.reset();
    FKeywordHits = {};
    FSearchBuilt = false;
}

void TArDataSet::BuildFields(const std::vector<TLoadedField>& loaded)
{
    // Count, names and types must all match in order; a refresh that adds or retypes a column
    // builds new field objects, and pointers to the old ones are no longer valid.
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
            // The index holds lower-case names, and FindField trims and lower-cases its argument,
            // so lookup ignores case; with duplicate names the later column wins.
            FFieldIndex.insert(loaded[i].Name.toLower(), int(i));
        }
    }
    // Size, flags and origin are refreshed even when the field objects are kept.
    for (size_t i = 0; i < loaded.size(); ++i) {
        TArField* f = FFields[i].get();
        f->FSize = loaded[i].Size;
        f->FRequired = loaded[i].Required;
        f->FAutoIncrement = loaded[i].AutoIncrement;
        f->FOrigin = loaded[i].Origin;
        f->FOriginColumn = loaded[i].OriginColumn;
        f->FBits = loaded[i].Bits;
    }
}

// ---------------------------------------------------------------- fields

TArField* TArDataSet::FindField(const QString& name) const
{
    const auto it = FFieldIndex.constFind(name.trimmed().toLower());
    return it == FFieldIndex.constEnd() ? nullptr : FFields[*it].get();
}

TArField* TArDataSet::FieldByName(const QString& name) const
{
    TArField* f = FindField(name);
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
    return FCurrent >= 0 && FCurrent < int(FView.size()) ? FView[FCurrent] : nullptr;
}

TArRecord* TArDataSet::ActiveRecord() const
{
    // FFilterRecord, when set, takes the place of the current row for every value read through
    // ActiveRecord.
    return FFilterRecord ? FFilterRecord : CurrentRecord();
}

QVariant TArDataSet::OldFieldValue(const TArField* field) const
{
    // While editing, the old value comes from the snapshot (all Null during an insert); otherwise
    // it is the row's value as stored.
    if ((FState == dsEdit || FState == dsInsert) && field->Index() < int(FOldValues.size()))
        return FOldValues[field->Index()];
    const TArRecord* r = ActiveRecord();
    return r ? CellValue(r, field->Index()) : QVariant();
}

QVariant TArDataSet::CellValue(const TArRecord* r, int i) const
{
    // A decoded row answers from Values; a raw row converts the cell anew on each call, without
    // caching the result.
    if (!r->Raw) return i < int(r->Values.size()) ? r->Values[i] : QVariant();
    const char* p = nullptr;
    unsigned long len = 0;
    if (!RawCell(*r, i, &p, &len)) return QVariant();
    const TArField* f = FFields[i].get();
    return ConvertRaw(f->DataType(), f->FBits, p, len);
}

// Decodes every cell into Values and clears Raw; the raw bytes stay in the row store until the
// whole store is freed.
void TArDataSet::Materialize(TArRecord* r) const
{
    if (!r->Raw) return;
    std::vector<QVariant> values(FFields.size());
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = CellValue(r, int(i));
    r->Values.swap(values);
    r->Raw = nullptr;
}

void TArDataSet::Touch(TArRecord* r) const
{
    // Drops the row's entry in the load's keyword search and its cached text, so the keyword
    // filter rebuilds its text from the values.
    r->LoadIndex = -1;
    r->Search.reset();
}

void TArDataSet::SetFieldValue(TArField* field, const QVariant& value)
{
    CheckEditing();
    TArRecord* r = CurrentRecord();
    if (!r) throw EDatabaseError(0, QStringLiteral("Tidak ada baris aktif"));
    // A raw row has empty Values, so it is decoded before a slot is written.
    Materialize(r);
    QVariant& slot = r->Values[field->Index()];
    // An equal value of the same type leaves FModified alone; writing the QString "5" over an int
    // 5 still counts as a change.
    if (SameStoredValue(slot, value)) return;
    slot = value;
    Touch(r);
    FModified = true;
    if (field->OnChange) field->OnChange(*field);
    // OnChange runs at once, but while controls are disabled the three signals fold into the reset
    // that EnableControls sends.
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
    // Out-of-range rows or fields give an invalid QVariant rather than throwing.
    if (row < 0 || row >= int(FView.size()) || fieldIndex < 0 || fieldIndex >= FieldCount())
        return QVariant();
    return CellValue(FView[row], fieldIndex);
}

// ---------------------------------------------------------------- navigation

void TArDataSet::MoveTo(int index, bool bof, bool eof)
{
    // Clamps into the view: with 10 rows, index 12 becomes 9; an empty view gives -1 with both
    // flags set. The flags are always updated, but CurrentChanged and AfterScroll fire only when
    // the row changes.
    const int count = int(FView.size());
    index = count == 0 ? -1 : std::clamp(index, 0, count - 1);
    const bool moved = index != FCurrent;
    FCurrent = index;
    FBof = bof || count == 0;
    FEof = eof || count == 0;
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
    MoveBy(1);
}

void TArDataSet::Prior()
{
    MoveBy(-1);
}

// Returns the distance actually moved: at row 8 of 10, MoveBy(5) clamps to row 9, sets EOF and
// returns 1; Next on the last row returns 0 and sets EOF. A distance of 0 on a non-empty view
// clears both flags.
int TArDataSet::MoveBy(int distance)
{
    CheckActive();
    CheckBrowseMode();
    const int count = int(FView.size());
    if (count == 0 || distance == 0) {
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
    return FCurrent - from;
}

void TArDataSet::SetRecNo(int recNo)
{
    CheckActive();
    CheckBrowseMode();
    // RecNo counts from 1; an out-of-range number clamps to the nearest row instead of failing.
    MoveTo(recNo - 1, false, false);
}

int TArDataSet::ViewIndexOf(const TArRecord* record) const
{
    if (!record) return -1;
    // The current row is checked first, so the linear search is skipped in the common case.
    if (FCurrent >= 0 && FCurrent < int(FView.size()) && FView[FCurrent] == record) return FCurrent;
    const auto it = std::find(FView.begin(), FView.end(), record);
    return it == FView.end() ? -1 : int(it - FView.begin());
}

TArBookmark TArDataSet::GetBookmark() const
{
    TArBookmark b;
    const TArRecord* r = CurrentRecord();
    if (!r) return b;
    b.Serial = r->Serial;
    b.Position = FCurrent;
    // Serial finds the row within its load; Key and Position are used only after a refresh.
    b.Key = KeyOf(r);
    return b;
}

QVariantList TArDataSet::KeyOf(const TArRecord* record) const
{
    QVariantList key;
    // The update table's key is read once, so that bookmarks taken before the first post
    // already survive a refresh; without key information a bookmark keeps the position.
    QStringList names;
    // A failure to read the key fields is swallowed, leaving an empty key, so the bookmark falls
    // back to its position.
    try {
        names = KeyFields();
    } catch (const EDatabaseError&) {
    }
    for (const QString& n : names) {
        const TArField* f = FindField(n);
        // A key column missing from this result also gives an empty key.
        if (!f) return {};
        key << CellValue(record, f->Index());
    }
    return key;
}

int TArDataSet::FindView(const TArBookmark& b) const
{
    if (b.IsEmpty() || !Active()) return -1;
    for (int i = 0; i < int(FView.size()); ++i)
        if (FView[i]->Serial == b.Serial) return i;
    // For example, a load serialled 100 to 149 has FLoadSerial 100: a bookmark with serial 120
    // that is not found was deleted, while one with serial 40 is matched by key.
    if (b.Serial >= FLoadSerial) return -1; // same load: the row is gone
    // A bookmark from before a refresh: the row with the same key, else the same position.
    if (!b.Key.isEmpty()) {
        for (int i = 0; i < int(FView.size()); ++i)
            if (SameKey(FView[i], b.Key)) return i;
        return -1;
    }
    return b.Position >= 0 && b.Position < int(FView.size()) ? b.Position : -1;
}

bool TArDataSet::SameKey(const TArRecord* record, const QVariantList& wanted) const
{
    const QVariantList key = KeyOf(record);
    if (key.size() != wanted.size()) return false;
    // Keys compare as text plus null-ness: an int 7 matches the string "7", while Null and an
    // empty string both read "" but differ by IsNullOrZero.
    for (int k = 0; k < key.size(); ++k)
        if (key[k].toString() != wanted[k].toString() ||
            IsNullOrZero(key[k]) != IsNullOrZero(wanted[k]))
            return false;
    return true;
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
    const QStringList names = SplitFieldNames(fieldNames);
    // A single value is wrapped, so one field may be passed without a list.
    QVariantList wanted =
        values.userType() == QMetaType::QVariantList ? values.toList() : QVariantList{values};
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
            // A value the field cannot take marks the field invalid; an invalid field then matches
            // no row, since its typed value is left Null.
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
            const QVariant v = CellValue(FView[row], fields[i]->Index());
            const bool wantNull =
                IsNullOrZero(wanted[int(i)]) && !IsTextFieldType(fields[i]->DataType());
            // Text fields compare as text, by prefix when partialKey is set; a Null or zero-date
            // wanted value matches only Null cells.
            if (IsTextFieldType(fields[i]->DataType())) {
                if (IsNullOrZero(wanted[int(i)]))
                    match = IsNullOrZero(v);
                else if (IsNullOrZero(v))
                    match = false;
                else
                    match = options.partialKey ? v.toString().startsWith(texts[i], cs)
                                               : v.toString().compare(texts[i], cs) == 0;
            } else if (wantNull || IsNullOrZero(typed[i])) {
                match = IsNullOrZero(v) && valid[i];
            } else {
                // Other fields compare in the field's own order after coercion, so the string "5"
                // finds an integer 5.
                match = valid[i] && !IsNullOrZero(v) &&
                        CompareFieldValues(*fields[i], v, typed[i]) == 0;
            }
        }
        // The first match in view order becomes the current row.
        if (match) {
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
    // Post may throw, leaving the dataset in its editing state.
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
    // An edit already under way returns before the read-only check.
    if (FState == dsEdit || FState == dsInsert) return;
    CheckCanModify();
    // Editing an empty view starts an append instead.
    if (FView.empty()) {
        Append();
        return;
    }
    Run(BeforeEdit, *this);
    // Decoding first gives Values for the snapshot that Cancel restores and OldFieldValue reports.
    Materialize(CurrentRecord());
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
    // A pending edit is posted or cancelled before the new row goes in.
    CheckBrowseMode();
    Run(BeforeInsert, *this);
    auto record = std::make_unique<TArRecord>();
    record->Serial = FNextSerial++;
    record->Values.resize(FFields.size());
    TArRecord* r = record.get();
    TArRecord* current = CurrentRecord();
    FEditReturn = FCurrent;
    // Insert puts the row before the current one in both FRows and FView, so FCurrent, left as it
    // is, points at the new row; Append, or an empty view, puts it at the end.
    if (append || !current) {
        FRows.push_back(std::move(record));
        FView.push_back(r);
        FCurrent = int(FView.size()) - 1;
    } else {
        auto at = std::find_if(FRows.begin(), FRows.end(),
                               [current](const auto& p) { return p.get() == current; });
        FRows.insert(at, std::move(record));
        FView.insert(FView.begin() + FCurrent, r);
    }
    // FEditReturn, set above, is the row that Cancel goes back to.
    FOldValues.assign(FFields.size(), QVariant());
    FState = dsInsert;
    FBof = FEof = false;
    Notify(&TArDataSet::RowsChanged);
    Notify(&TArDataSet::CurrentChanged);
    Run(OnNewRecord, *this);
    // Reset after OnNewRecord, so defaults set there do not count as changes: CheckBrowseMode
    // cancels such an insert instead of posting it.
    FModified = false;
    Notify(&TArDataSet::StateChanged);
    Run(AfterInsert, *this);
    Run(AfterScroll, *this);
}

bool TArDataSet::UsesDeclaredStatements() const
{
    return !FInsertSQL.trimmed().isEmpty() || !FModifySQL.trimmed().isEmpty() ||
           !FDeleteSQL.trimmed().isEmpty();
}

void TArDataSet::Post()
{
    CheckActive();
    if (FState != dsEdit && FState != dsInsert) return;
    // Handlers whose owner is gone are dropped, and the rest run before BeforePost.
    std::erase_if(FUpdateHandlers, [](const auto& h) { return h.first.isNull(); });
    const auto handlers = FUpdateHandlers; // a handler may add or drop others
    for (const auto& h : handlers)
        if (h.first) h.second();
    Run(BeforePost, *this);
    TArRecord* r = CurrentRecord();
    const bool inserting = FState == dsInsert;
    // If any declared statement is set, the one for this action must be set too; otherwise the
    // update table is written; with neither, the post only changes memory.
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
    // Reached only when the write returned; a throw leaves the dataset editing, with its values
    // intact.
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
    // Cancelling an insert removes the row again and returns to the row the insert started from:
    // an insert at row 3 of 5, once cancelled, leaves 5 rows with row 3 current.
    if (FState == dsInsert) {
        const int back = FEditReturn;
        FView.erase(FView.begin() + FCurrent);
        FRows.erase(
            std::find_if(FRows.begin(), FRows.end(), [r](const auto& p) { return p.get() == r; }));
        EndEdit();
        const int count = int(FView.size());
        FCurrent = count == 0 ? -1 : std::clamp(back, 0, count - 1);
        FBof = FEof = count == 0;
        Notify(&TArDataSet::RowsChanged);
        Notify(&TArDataSet::StateChanged);
        Notify(&TArDataSet::CurrentChanged);
        Run(AfterCancel, *this);
        Run(AfterScroll, *this);
        return;
    }
    // An edit restores the snapshot; the row stays decoded, and Touch makes its keyword text
    // rebuild from the restored values.
    r->Values = FOldValues;
    Touch(r);
    EndEdit();
    Notify(&TArDataSet::StateChanged);
    Notify(&TArDataSet::DataChanged);
    NotifyRow(FCurrent);
    Run(AfterCancel, *this);
}

void TArDataSet::Delete()
{
    CheckActive();
    // Deleting an unposted insert only cancels it; no statement runs.
    if (FState == dsInsert) {
        Cancel();
        return;
    }
    if (FView.empty()) throw EDatabaseError(0, QStringLiteral("Tidak ada data yang dapat dihapus"));
    CheckCanModify();
    // A pending edit is dropped, not posted, before the delete.
    if (FState == dsEdit) Cancel();
    Run(BeforeDelete, *this);
    TArRecord* r = CurrentRecord();
    if (UsesDeclaredStatements()) {
        if (FDeleteSQL.trimmed().isEmpty())
            throw EDatabaseError(0, QStringLiteral("Perintah DELETE belum ditentukan"));
        RunDeclared(FDeleteSQL, r, false);
    } else if (!FUpdateTable.isEmpty()) {
        WriteDelete(r);
    }
    // The row leaves memory only after the server write returned; a throw keeps it.
    FView.erase(FView.begin() + FCurrent);
    FRows.erase(
        std::find_if(FRows.begin(), FRows.end(), [r](const auto& p) { return p.get() == r; }));
    const int count = int(FView.size());
    // The same index now shows the following row; deleting the last row moves to the new last one.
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
    // While controls are disabled, no signal is sent; one flag records that a full reset is owed.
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
    if (row >= 0) emit RowUpdated(row);
    emit DataChanged();
}

void TArDataSet::AddUpdateHandler(QObject* owner, std::function<void()> handler)
{
    FUpdateHandlers.emplace_back(owner, std::move(handler));
}

void TArDataSet::DisableControls()
{
    ++FDisableCount;
}

void TArDataSet::EnableControls()
{
    // An unmatched call is ignored.
    if (FDisableCount == 0) return;
    // Only the outermost call, and only if something was suppressed, sends all four signals once,
    // whichever were held back.
    if (--FDisableCount > 0 || !FPendingReset) return;
    FPendingReset = false;
    emit RowsChanged();
    emit StateChanged();
    emit CurrentChanged();
    emit DataChanged();
}

// ---------------------------------------------------------------- loading switch

namespace {
bool& NativeFlag()
{
    // Read once per process: native loading is on unless SORVANA_QT_LOADER is set to a non-empty
    // value, and SetNativeLoading overrides it for every dataset.
    static bool on = qEnvironmentVariableIsEmpty("SORVANA_QT_LOADER");
    return on;
}
} // namespace

void TArDataSet::SetNativeLoading(bool on)
{
    NativeFlag() = on;
}

bool TArDataSet::NativeLoading()
{
    return NativeFlag();
}
