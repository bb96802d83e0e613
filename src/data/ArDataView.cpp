// The visible rows of a TArDataSet: keyword, callback and expression filters, and the
// in-memory sort.

#include "ArConnection.h"
#include "ArDataFilter.h"
#include "ArDataRecord.h"
#include "ArDataSet.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

void TArDataSet::AppendSearchText(int from)
{
    // Rows that arrived after the text was built: their text goes on the end, and their
    // keyword hits with it.
    std::vector<TArFieldType> types;
    std::vector<char> bits;
    for (const auto& f : FFields) {
        types.push_back(f->DataType());
        bits.push_back(f->FBits);
    }
    const int known = int(FSearchOffsets.size()) - 1;
    for (size_t i = FRows.size() - size_t(FLoadedRows - from); i < FRows.size(); ++i) {
        const TArRecord* r = FRows[i].get();
        if (r->LoadIndex < known) continue;
        AppendRawSearch(FSearchBlob, *r, types, bits);
        FSearchBlob += '\0';
        FSearchOffsets.push_back(FSearchBlob.size());
    }
    FindKeywordHits(known);
}

namespace {

// Where a keyword is sought: the two places of it whose bytes are rarest in a sample of the
// text, so that few places of the text match both.
struct TNeedle
{
    const char* Bytes = nullptr;
    size_t Length = 0;
    size_t First = 0, Second = 0;

    TNeedle(const QByteArray& key, const char* text, size_t size)
        : Bytes(key.constData()), Length(size_t(key.size()))
    {
        if (Length < 2) return;
        size_t counts[256] = {};
        for (size_t i = 0, n = std::min<size_t>(size, 1 << 16); i < n; ++i)
            ++counts[static_cast<unsigned char>(text[i])];
        const auto count = [&](size_t at) { return counts[static_cast<unsigned char>(Bytes[at])]; };
        First = 0;
        for (size_t i = 1; i < Length; ++i)
            if (count(i) < count(First)) First = i;
        Second = First == 0 ? 1 : 0;
        for (size_t i = 0; i < Length; ++i)
            if (i != First && count(i) < count(Second)) Second = i;
    }

    // The first place of the keyword in the text, or null. Sixteen places are tested at
    // once on the two rare bytes, and only those that match both are compared in full:
    // several times the speed of memmem over the text of a large result.
    const char* FindIn(const char* text, size_t size) const
    {
        if (Length > size) return nullptr;
        if (Length == 1) return static_cast<const char*>(memchr(text, Bytes[0], size));
        size_t i = 0;
#if defined(__SSE2__)
        const __m128i first = _mm_set1_epi8(Bytes[First]);
        const __m128i second = _mm_set1_epi8(Bytes[Second]);
        for (; i + Length + 15 <= size; i += 16) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i + First));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i + Second));
            unsigned mask = unsigned(_mm_movemask_epi8(
                _mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, second))));
            while (mask) {
                const unsigned bit = unsigned(__builtin_ctz(mask));
                if (memcmp(text + i + bit, Bytes, Length) == 0) return text + i + bit;
                mask &= mask - 1;
            }
        }
#endif
        return static_cast<const char*>(memmem(text + i, size - i, Bytes, Length));
    }
};

} // namespace

void TArDataSet::FindKeywordHits(int from)
{
    // One sweep over the text of all loaded rows; a hit marks its row and the search goes
    // on at the next row. Rows are separated by '\0', so no hit spans two rows.
    if (!FKeywordKey.isEmpty() && !FSearchBuilt) BuildSearchText();
    const size_t rows = FSearchOffsets.empty() ? 0 : FSearchOffsets.size() - 1;
    if (from <= 0) {
        from = 0;
        FKeywordHits.assign(rows, 0);
    } else {
        FKeywordHits.resize(rows, 0);
    }
    if (FKeywordKey.isEmpty() || rows <= size_t(from)) return;
    const char* blob = FSearchBlob.constData();
    const size_t size = size_t(FSearchBlob.size());
    const TNeedle needle(FKeywordKey, blob, size);
    size_t pos = size_t(FSearchOffsets[size_t(from)]), row = size_t(from);
    while (pos < size) {
        const char* hit = needle.FindIn(blob + pos, size - pos);
        if (!hit) break;
        const size_t at = size_t(hit - blob);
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
    // The order of every row: the rows still arriving first.
    WaitForLoad();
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

namespace {

// One sort field's values of every row, decoded once into the form they compare in (as
// CompareFieldValues compares them), so that a comparison touches no QVariant.
struct TSortColumn
{
    enum Kind
    {
        Number,
        Real,
        Text,
        Blob
    } FKind = Text;
    std::vector<char> Null;
    std::vector<qint64> Numbers;
    std::vector<double> Reals;
    std::vector<QString> Texts;
    std::vector<std::optional<std::string>> Folded;
    std::vector<QByteArray> Bytes;

    int Compare(size_t a, size_t b) const
    {
        if (Null[a] || Null[b]) return Null[a] == Null[b] ? 0 : Null[a] ? -1 : 1;
        switch (FKind) {
        case Number:
            return Numbers[a] < Numbers[b] ? -1 : Numbers[a] > Numbers[b] ? 1 : 0;
        case Real:
            return Reals[a] < Reals[b] ? -1 : Reals[a] > Reals[b] ? 1 : 0;
        case Blob:
            return Bytes[a].compare(Bytes[b]);
        case Text:
            break;
        }
        // Texts of ASCII alone compare as their lower-case bytes do, which is what the
        // comparison ignoring case gives them.
        if (Folded[a].has_value() && Folded[b].has_value()) {
            const int r = Folded[a]->compare(*Folded[b]);
            return r < 0 ? -1 : r > 0 ? 1 : 0;
        }
        return Texts[a].compare(Texts[b], Qt::CaseInsensitive);
    }
};

std::optional<std::string> FoldedAscii(const QString& text)
{
    std::string out(size_t(text.size()), '\0');
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c >= 0x80) return std::nullopt;
        out[size_t(i)] = char(c >= u'A' && c <= u'Z' ? c + 32 : c);
    }
    return out;
}

} // namespace

void TArDataSet::ApplySort()
{
    std::vector<const TArField*> fields;
    for (const QString& n : FSortFields)
        if (const TArField* f = FindField(n)) fields.push_back(f);
    if (fields.empty()) return;
    const bool asc = FSortAscending;
    const size_t count = FRows.size();
    std::vector<TSortColumn> columns(fields.size());
    for (size_t k = 0; k < fields.size(); ++k) {
        TSortColumn& c = columns[k];
        const TArFieldType type = fields[k]->DataType();
        switch (type) {
        case ftSmallInt:
        case ftWord:
        case ftInteger:
        case ftLargeInt:
        case ftBoolean:
        case ftDate:
        case ftDateTime:
        case ftTime:
            c.FKind = TSortColumn::Number;
            c.Numbers.resize(count);
            break;
        case ftFloat:
            c.FKind = TSortColumn::Real;
            c.Reals.resize(count);
            break;
        case ftBlob:
            c.FKind = TSortColumn::Blob;
            c.Bytes.resize(count);
            break;
        default:
            c.FKind = TSortColumn::Text;
            c.Texts.resize(count);
            c.Folded.resize(count);
            break;
        }
        c.Null.resize(count);
        const int index = fields[k]->Index();
        for (size_t i = 0; i < count; ++i) {
            const QVariant v = CellValue(FRows[i].get(), index);
            if ((c.Null[i] = IsNullOrZero(v))) continue;
            switch (type) {
            case ftDate:
                c.Numbers[i] = v.toDate().toJulianDay();
                break;
            case ftDateTime:
                c.Numbers[i] = v.toDateTime().toMSecsSinceEpoch();
                break;
            case ftTime:
                c.Numbers[i] = v.userType() == qMetaTypeId<TArDuration>()
                                   ? v.value<TArDuration>().Seconds
                                   : qint64(v.toTime().msecsSinceStartOfDay() / 1000);
                break;
            case ftFloat:
                c.Reals[i] = v.toDouble();
                break;
            case ftBlob:
                c.Bytes[i] = v.toByteArray();
                break;
            default:
                if (c.FKind == TSortColumn::Number)
                    c.Numbers[i] = v.toLongLong();
                else {
                    c.Texts[i] = v.toString();
                    c.Folded[i] = FoldedAscii(c.Texts[i]);
                }
                break;
            }
        }
    }
    std::vector<size_t> order(count);
    for (size_t i = 0; i < count; ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        for (const TSortColumn& c : columns) {
            const int r = c.Compare(a, b);
            if (r != 0) return asc ? r < 0 : r > 0;
        }
        return false;
    });
    TRows sorted(count);
    for (size_t i = 0; i < count; ++i)
        sorted[i] = std::move(FRows[order[i]]);
    FRows.swap(sorted);
}
