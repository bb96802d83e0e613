// The visible rows of a TArDataSet: keyword, callback and expression filters, and the
// in-memory sort.

#include "ArConnection.h"
#include "ArDataFilter.h"
#include "ArDataRecord.h"
#include "ArDataSet.h"

#include <algorithm>
#include <cstring>

int CompareFieldValues(const TArField& field, const QVariant& a, const QVariant& b)
{
    const bool an = IsNullOrZero(a), bn = IsNullOrZero(b);
    if (an || bn) return an == bn ? 0 : an ? -1 : 1;
    switch (field.DataType()) {
    case ftSmallInt:
    case ftWord:
    case ftInteger:
    case ftLargeInt:
    case ftBoolean: {
        const qint64 x = a.toLongLong(), y = b.toLongLong();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    case ftFloat: {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    case ftDate: {
        const qint64 x = a.toDate().toJulianDay(), y = b.toDate().toJulianDay();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    case ftDateTime: {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    case ftTime: {
        auto secs = [](const QVariant& v) {
            return v.userType() == qMetaTypeId<TArDuration>()
                       ? v.value<TArDuration>().Seconds
                       : qint64(v.toTime().msecsSinceStartOfDay() / 1000);
        };
        const qint64 x = secs(a), y = secs(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    case ftBlob:
        return a.toByteArray().compare(b.toByteArray());
    default:
        return a.toString().compare(b.toString(), Qt::CaseInsensitive);
    }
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
    if (FFiltered) Refilter();
}

void TArDataSet::SetFilter(const QString& expression)
{
    std::unique_ptr<TArFilterExpr> expr;
    if (!expression.trimmed().isEmpty()) expr = TArFilterExpr::Parse(expression);
    if (expr && Active()) expr->Bind(*this);
    FFilterExpr = std::move(expr);
    FFilterText = expression;
    if (FFiltered) Refilter();
}

void TArDataSet::SetKeyword(const QString& keyword)
{
    FKeyword = keyword;
    FKeywordKey = keyword.trimmed().isEmpty() ? QByteArray() : keyword.toLower().toUtf8();
    Refilter();
}

QByteArrayView TArDataSet::SearchText(TArRecord* r) const
{
    if (r->LoadIndex >= 0 && r->LoadIndex + 1 < int(FSearchOffsets.size())) {
        const qsizetype start = FSearchOffsets[size_t(r->LoadIndex)];
        const qsizetype end = FSearchOffsets[size_t(r->LoadIndex) + 1] - 1; // without the '\0'
        return QByteArrayView(FSearchBlob.constData() + start, qsizetype(end - start));
    }
    if (!r->Search) {
        QString text;
        for (const auto& f : FFields) {
            if (f->DataType() != ftBlob) text += f->TextOf(CellValue(r, f->Index()));
            text += QLatin1Char('|');
        }
        r->Search = std::make_unique<QByteArray>(text.toLower().toUtf8());
    }
    return QByteArrayView(*r->Search);
}

void AppendRawSearch(QByteArray& out, const TArRecord& r, const std::vector<TArFieldType>& types,
                     const std::vector<char>& bits);

void TArDataSet::BuildSearchText()
{
    // The keyword text of the loaded rows that are as they were read, in one block: built
    // when the first keyword is searched, not with every list that is opened.
    FSearchBuilt = true;
    std::vector<TArRecord*> byLoad(size_t(FLoadedRows), nullptr);
    for (const auto& r : FRows)
        if (r->LoadIndex >= 0 && r->LoadIndex < FLoadedRows) byLoad[size_t(r->LoadIndex)] = r.get();
    FSearchBlob.clear();
    FSearchOffsets.clear();
    FSearchOffsets.reserve(byLoad.size() + 1);
    std::vector<TArFieldType> types;
    std::vector<char> bits;
    for (const auto& f : FFields) {
        types.push_back(f->DataType());
        bits.push_back(f->FBits);
    }
    for (TArRecord* r : byLoad) {
        FSearchOffsets.push_back(FSearchBlob.size());
        if (r && r->Raw) {
            AppendRawSearch(FSearchBlob, *r, types, bits);
        } else if (r) {
            // Decoded since it was read (and not changed): the text of its values.
            const int index = r->LoadIndex;
            r->LoadIndex = -1;
            FSearchBlob += SearchText(r);
            r->LoadIndex = index;
            r->Search.reset();
        }
        FSearchBlob += '\0';
    }
    FSearchOffsets.push_back(FSearchBlob.size());
    FSearchBlob.squeeze();
}

void TArDataSet::FindKeywordHits()
{
    // One sweep over the text of all loaded rows; a hit marks its row and the search goes
    // on at the next row. Rows are separated by '\0', so no hit spans two rows.
    if (!FKeywordKey.isEmpty() && !FSearchBuilt) BuildSearchText();
    const size_t rows = FSearchOffsets.empty() ? 0 : FSearchOffsets.size() - 1;
    FKeywordHits.assign(rows, 0);
    if (FKeywordKey.isEmpty() || rows == 0) return;
    const char* blob = FSearchBlob.constData();
    const size_t size = size_t(FSearchBlob.size());
    size_t pos = 0, row = 0;
    while (pos < size) {
        const void* hit =
            memmem(blob + pos, size - pos, FKeywordKey.constData(), size_t(FKeywordKey.size()));
        if (!hit) break;
        const size_t at = size_t(static_cast<const char*>(hit) - blob);
        while (row + 1 < FSearchOffsets.size() && size_t(FSearchOffsets[row + 1]) <= at)
            ++row;
        if (row >= rows) break;
        FKeywordHits[row] = 1;
        pos = size_t(FSearchOffsets[row + 1]);
    }
}

bool TArDataSet::RowMatchesKeyword(int row, const QString& keyword) const
{
    if (keyword.trimmed().isEmpty()) return true;
    if (row < 0 || row >= int(FView.size())) return false;
    const QByteArray key = keyword.toLower().toUtf8();
    const QByteArrayView text = SearchText(FView[row]);
    return memmem(text.constData(), size_t(text.size()), key.constData(), size_t(key.size()));
}

bool TArDataSet::Accepts(TArRecord* r)
{
    if (!FKeywordKey.isEmpty()) {
        if (r->LoadIndex >= 0 && size_t(r->LoadIndex) < FKeywordHits.size()) {
            if (!FKeywordHits[size_t(r->LoadIndex)]) return false;
        } else {
            const QByteArrayView text = SearchText(r);
            if (!memmem(text.constData(), size_t(text.size()), FKeywordKey.constData(),
                        size_t(FKeywordKey.size())))
                return false;
        }
    }
    if (!FFiltered) return true;
    if (FFilterExpr && !FFilterExpr->Evaluate(*this, r)) return false;
    if (FOnFilterRecord) {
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
    if (FFilterExpr && FFiltered) FFilterExpr->Bind(*this);
    FindKeywordHits();
    for (const auto& r : FRows)
        if (Accepts(r.get())) FView.push_back(r.get());
    const int index = ViewIndexOf(keep);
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
    if (CurrentRecord() != keep) {
        Notify(&TArDataSet::CurrentChanged);
        Run(AfterScroll, *this);
    }
}

// ---------------------------------------------------------------- sort

void TArDataSet::SortBy(const QString& fieldNames, bool ascending)
{
    SortBy(SplitFieldNames(fieldNames), ascending);
}

void TArDataSet::SortBy(const QStringList& fieldNames, bool ascending)
{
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
    // Each sort value is decoded once, not at every comparison.
    const size_t count = FRows.size();
    std::vector<std::vector<QVariant>> keys(fields.size(), std::vector<QVariant>(count));
    for (size_t k = 0; k < fields.size(); ++k)
        for (size_t i = 0; i < count; ++i)
            keys[k][i] = CellValue(FRows[i].get(), fields[k]->Index());
    std::vector<size_t> order(count);
    for (size_t i = 0; i < count; ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        for (size_t k = 0; k < fields.size(); ++k) {
            const int c = CompareFieldValues(*fields[k], keys[k][a], keys[k][b]);
            if (c != 0) return asc ? c < 0 : c > 0;
        }
        return false;
    });
    TRows sorted(count);
    for (size_t i = 0; i < count; ++i)
        sorted[i] = std::move(FRows[order[i]]);
    FRows.swap(sorted);
}
