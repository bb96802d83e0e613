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
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define AR_SEARCH_AVX2 1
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

std::unique_ptr<TArSearchCells> TArDataSet::MakeSearchCells() const
{
    std::vector<const TArField*> fields;
    std::vector<char> bits;
    for (const auto& f : FFields) {
        fields.push_back(f.get());
        bits.push_back(f->FBits);
    }
    return std::make_unique<TArSearchCells>(std::move(fields), std::move(bits));
}

void TArDataSet::RowKeywordText(const TArRecord* r, QByteArray& out) const
{
    if (r->Raw) {
        if (FSearchBuilt && FSearchCells)
            FSearchCells->AppendRow(r->Raw, r->Wide, out);
        else
            MakeSearchCells()->AppendRow(r->Raw, r->Wide, out);
        return;
    }
    QString text;
    for (const auto& f : FFields) {
        if (f->DataType() != ftBlob) text += f->TextOf(CellValue(r, f->Index()));
        text += QLatin1Char('|');
    }
    out += text.toLower().toUtf8();
}

QByteArrayView TArDataSet::SearchText(TArRecord* r) const
{
    if (!r->Search) {
        auto text = std::make_unique<QByteArray>();
        RowKeywordText(r, *text);
        r->Search = std::move(text);
    }
    return QByteArrayView(*r->Search);
}

void TArDataSet::UpdateSearchIndex()
{
    // Set up on the first keyword search of a load, not with every list that is opened;
    // rows the load has added since then are taken in on the next search.
    if (!FSearchBuilt) {
        FSearchBuilt = true;
        FSearchBlob.clear();
        FSearchOffsets.assign(1, 0);
        FSearchRaw.clear();
        FSearchSpans.clear();
        FSearchCells = MakeSearchCells();
    }
    const int from = int(FSearchRaw.size());
    if (FLoadedRows <= from) return;
    std::vector<TArRecord*> byLoad(size_t(FLoadedRows - from), nullptr);
    for (const auto& r : FRows)
        if (r->LoadIndex >= from && r->LoadIndex < FLoadedRows)
            byLoad[size_t(r->LoadIndex - from)] = r.get();
    FSearchRaw.reserve(size_t(FLoadedRows));
    FSearchOffsets.reserve(size_t(FLoadedRows) + 1);
    const TArSearchCells& cells = *FSearchCells;
    const int n = cells.Count();
    for (size_t k = 0; k < byLoad.size(); ++k) {
        const TArRecord* r = byLoad[k];
        const int entry = from + int(k);
        if (r && r->Raw) {
            for (int i = 0; i < n; ++i) {
                const char* p = nullptr;
                unsigned long len = 0;
                if (!RawCell(*r, i, &p, &len)) continue;
                const qsizetype before = FSearchBlob.size();
                if (!cells.Classify(i, p, len, &FSearchBlob) && FSearchBlob.size() > before)
                    FSearchBlob += '\0';
            }
            FSearchRaw.push_back(r->Raw);
            const char* end = r->Raw + RawOffset(r->Raw, r->Wide, n);
            if (!FSearchSpans.empty() && FSearchSpans.back().End == r->Raw &&
                FSearchSpans.back().Wide == r->Wide &&
                FSearchSpans.back().First + FSearchSpans.back().Count == entry) {
                FSearchSpans.back().End = end;
                ++FSearchSpans.back().Count;
            } else {
                FSearchSpans.push_back({r->Raw, end, entry, 1, r->Wide});
            }
        } else {
            // Decoded since it was read (and not changed): its whole text. A row gone since
            // (changed or removed) keeps an empty entry that no row refers to.
            FSearchRaw.push_back(nullptr);
            if (r) {
                RowKeywordText(r, FSearchBlob);
                FSearchBlob += '\0';
            }
        }
        FSearchOffsets.push_back(FSearchBlob.size());
    }
    FSearchBlob.squeeze();
}

namespace {

// Slices spread over the text (the first rows of a load may be unlike the rest).
std::string SampleOf(const std::vector<std::pair<const char*, const char*>>& parts)
{
    constexpr size_t kSlices = 16, kSlice = 512;
    size_t total = 0;
    for (const auto& p : parts)
        total += size_t(p.second - p.first);
    std::string sample;
    if (total == 0) return sample;
    const size_t step = std::max<size_t>(total / kSlices, 1);
    size_t skip = 0; // bytes of the text before the next slice
    for (const auto& p : parts) {
        const char* at = p.first;
        while (at < p.second) {
            const size_t left = size_t(p.second - at);
            if (skip >= left) {
                skip -= left;
                break;
            }
            at += skip;
            const size_t n = std::min<size_t>(kSlice, size_t(p.second - at));
            sample.append(at, n);
            at += n;
            skip = step > n ? step - n : 0;
        }
    }
    return sample;
}

// Where a keyword is sought: the two places of it that match together least often in a
// sample of the text, so that few places of the text match both. (The rarest bytes alone
// may stand in one word that every row has, as "p" and "g" in "penumpang 4242".) With
// Fold, an ASCII letter of the keyword (lower case) also matches its upper case, for the
// raw text of the row store.
struct TNeedle
{
    const char* Bytes = nullptr;
    size_t Length = 0;
    size_t First = 0, Second = 0;
    bool Fold = false;
    char Masks[2] = {0, 0}; // or-ed into the text's bytes at First and Second
    std::vector<char> Mask; // the same for every byte of the keyword (Fold)

    TNeedle(const QByteArray& key, const std::string& sample, bool fold)
        : Bytes(key.constData()), Length(size_t(key.size())), Fold(fold)
    {
        Mask.assign(Length, 0);
        if (Fold)
            for (size_t i = 0; i < Length; ++i)
                Mask[i] = Bytes[i] >= 'a' && Bytes[i] <= 'z' ? 0x20 : 0;
        if (Length >= 2) {
            // The 16 rarest places by their bytes' counts in the sample; where each of them
            // matches, as bits; the pair whose bits meet least often wins.
            size_t counts[256] = {};
            for (const char c : sample)
                ++counts[static_cast<unsigned char>(Fold && c >= 'A' && c <= 'Z' ? c + 32 : c)];
            std::vector<size_t> order(Length);
            for (size_t x = 0; x < Length; ++x)
                order[x] = x;
            std::stable_sort(order.begin(), order.end(), [&](size_t p, size_t q) {
                return counts[static_cast<unsigned char>(Bytes[p])] <
                       counts[static_cast<unsigned char>(Bytes[q])];
            });
            order.resize(std::min<size_t>(order.size(), 16));
            const size_t starts = sample.size() >= Length ? sample.size() - Length + 1 : 0;
            const size_t words = (starts + 63) / 64;
            std::vector<std::vector<quint64>> bits(order.size(), std::vector<quint64>(words, 0));
            for (size_t k = 0; k < order.size(); ++k) {
                const size_t x = order[k];
                for (size_t i = 0; i < starts; ++i)
                    if (char(sample[i + x] | Mask[x]) == Bytes[x])
                        bits[k][i / 64] |= quint64(1) << (i % 64);
            }
            First = order[0];
            Second = order[1];
            size_t best = SIZE_MAX;
            for (size_t i = 0; i < order.size(); ++i)
                for (size_t j = i + 1; j < order.size(); ++j) {
                    size_t together = 0;
                    for (size_t w = 0; w < words; ++w)
                        together += size_t(__builtin_popcountll(bits[i][w] & bits[j][w]));
                    if (together < best) {
                        best = together;
                        First = order[i];
                        Second = order[j];
                    }
                }
        }
        Masks[0] = Mask[First];
        Masks[1] = Mask[Second];
    }

    bool MatchesAt(const char* at) const
    {
        if (!Fold) return memcmp(at, Bytes, Length) == 0;
        for (size_t i = 0; i < Length; ++i)
            if (char(at[i] | Mask[i]) != Bytes[i]) return false;
        return true;
    }

#if defined(AR_SEARCH_AVX2)
    __attribute__((target("avx2"))) const char* FindWide(const char* text, size_t size,
                                                         size_t& i) const
    {
        const __m256i first = _mm256_set1_epi8(Bytes[First]);
        const __m256i second = _mm256_set1_epi8(Bytes[Second]);
        const __m256i firstMask = _mm256_set1_epi8(Masks[0]);
        const __m256i secondMask = _mm256_set1_epi8(Masks[1]);
        for (; i + Length + 31 <= size; i += 32) {
            const __m256i a = _mm256_or_si256(
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + i + First)), firstMask);
            const __m256i b = _mm256_or_si256(
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + i + Second)),
                secondMask);
            unsigned mask = unsigned(_mm256_movemask_epi8(
                _mm256_and_si256(_mm256_cmpeq_epi8(a, first), _mm256_cmpeq_epi8(b, second))));
            while (mask) {
                const unsigned bit = unsigned(__builtin_ctz(mask));
                if (MatchesAt(text + i + bit)) return text + i + bit;
                mask &= mask - 1;
            }
        }
        return nullptr;
    }
#endif

    // The first place of the keyword in the text, or null. Sixteen places are tested at
    // once on the two rare bytes, and only those that match both are compared in full:
    // several times the speed of memmem over the text of a large result.
    const char* FindIn(const char* text, size_t size) const
    {
        if (Length > size) return nullptr;
        if (Length == 1 && !Fold) return static_cast<const char*>(memchr(text, Bytes[0], size));
        size_t i = 0;
#if defined(AR_SEARCH_AVX2)
        // Thirty-two places at once where the processor has AVX2 (the build targets any
        // x86-64), the rest as below.
        static const bool avx2 = __builtin_cpu_supports("avx2");
        if (avx2)
            if (const char* hit = FindWide(text, size, i)) return hit;
#endif
#if defined(__SSE2__)
        const __m128i first = _mm_set1_epi8(Bytes[First]);
        const __m128i second = _mm_set1_epi8(Bytes[Second]);
        const __m128i firstMask = _mm_set1_epi8(Masks[0]);
        const __m128i secondMask = _mm_set1_epi8(Masks[1]);
        for (; i + Length + 15 <= size; i += 16) {
            const __m128i a = _mm_or_si128(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i + First)), firstMask);
            const __m128i b = _mm_or_si128(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i + Second)), secondMask);
            unsigned mask = unsigned(_mm_movemask_epi8(
                _mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, second))));
            while (mask) {
                const unsigned bit = unsigned(__builtin_ctz(mask));
                if (MatchesAt(text + i + bit)) return text + i + bit;
                mask &= mask - 1;
            }
        }
#endif
        if (!Fold) return static_cast<const char*>(memmem(text + i, size - i, Bytes, Length));
        for (; i + Length <= size; ++i)
            if (MatchesAt(text + i)) return text + i;
        return nullptr;
    }
};

} // namespace

void TArDataSet::ScanOwnText(const QByteArray& key, std::vector<char>& hits) const
{
    // The written-out text: '\0' after each cell (and each decoded row), so that no hit
    // spans two cells; a hit marks its entry and the search goes on at the next.
    const char* blob = FSearchBlob.constData();
    const size_t size = size_t(FSearchBlob.size());
    if (size == 0) return;
    const TNeedle needle(key, SampleOf({{blob, blob + size}}), false);
    const size_t entries = hits.size();
    size_t pos = 0, entry = 0;
    while (pos < size) {
        const char* hit = needle.FindIn(blob + pos, size - pos);
        if (!hit) break;
        const size_t at = size_t(hit - blob);
        while (entry + 1 < FSearchOffsets.size() && size_t(FSearchOffsets[entry + 1]) <= at)
            ++entry;
        if (entry >= entries) break;
        hits[entry] = 1;
        pos = size_t(FSearchOffsets[entry + 1]);
    }
}

void TArDataSet::ScanRawRows(const QByteArray& key, std::vector<char>& hits) const
{
    // The raw rows where they lie: runs of rows that follow one another in the row store
    // are swept at once, each hit checked to lie within one cell that is in place.
    if (FSearchSpans.empty()) return;
    const TArSearchCells& cells = *FSearchCells;
    const int n = cells.Count();
    std::vector<std::pair<const char*, const char*>> parts;
    for (const TSearchSpan& span : FSearchSpans)
        parts.emplace_back(span.Begin, span.End);
    const TNeedle needle(key, SampleOf(parts), true);
    const quint32 length = quint32(key.size());
    for (const TSearchSpan& span : FSearchSpans) {
        const quint32 header = quint32(n + 1) * (span.Wide ? 4 : 2);
        const int last = span.First + span.Count - 1;
        int entry = span.First;
        const char* at = span.Begin;
        while (at < span.End) {
            const char* hit = needle.FindIn(at, size_t(span.End - at));
            if (!hit) break;
            while (entry < last && FSearchRaw[size_t(entry) + 1] <= hit)
                ++entry;
            const char* raw = FSearchRaw[size_t(entry)];
            const char* rowEnd = raw + RawOffset(raw, span.Wide, n);
            if (hits[size_t(entry)]) {
                at = rowEnd;
                continue;
            }
            const quint32 rel = quint32(hit - raw);
            if (rel < header) { // the offsets before the cells
                at = raw + header;
                continue;
            }
            // The cell the hit starts in: the last whose offset is not past it (empty and
            // Null cells share their offset with the next).
            int lo = 0, hi = n - 1;
            while (lo < hi) {
                const int mid = (lo + hi + 1) / 2;
                if (RawOffset(raw, span.Wide, mid) <= rel)
                    lo = mid;
                else
                    hi = mid - 1;
            }
            const quint32 start = RawOffset(raw, span.Wide, lo);
            const quint32 end = RawOffset(raw, span.Wide, lo + 1);
            if (rel + length > end || !cells.Classify(lo, raw + start, end - start, nullptr)) {
                at = raw + end; // no hit starting in this cell counts
                continue;
            }
            hits[size_t(entry)] = 1;
            at = rowEnd;
        }
    }
}

bool TArDataSet::EntryMatches(size_t entry, const QByteArray& key, QByteArray& buffer) const
{
    const char* raw = FSearchRaw[entry];
    if (!raw) { // the whole text, without the '\0' after it (none for an empty entry)
        const qsizetype start = FSearchOffsets[entry];
        const qsizetype size = FSearchOffsets[entry + 1] - start - 1;
        return size >= 0 && memmem(FSearchBlob.constData() + start, size_t(size), key.constData(),
                                   size_t(key.size()));
    }
    const auto span = std::upper_bound(FSearchSpans.begin(), FSearchSpans.end(), int(entry),
                                       [](int e, const TSearchSpan& s) { return e < s.First; });
    buffer.clear();
    FSearchCells->AppendRow(raw, std::prev(span)->Wide, buffer);
    return memmem(buffer.constData(), size_t(buffer.size()), key.constData(), size_t(key.size()));
}

void TArDataSet::FindKeywordHits()
{
    if (FKeywordKey.isEmpty()) {
        FKeywordHits.clear();
        return;
    }
    UpdateSearchIndex();
    FKeywordHits.assign(FSearchRaw.size(), 0);
    // Without "|" (or '\0') a hit lies within one field's text, where the sweeps find it.
    // A keyword with them may span fields: the rows whose cells hold its longest part are
    // candidates, each checked against its whole text.
    const bool spans = FKeywordKey.contains('|') || FKeywordKey.contains('\0');
    QByteArray part = FKeywordKey;
    if (spans) {
        part.clear();
        for (const QByteArray& piece : FKeywordKey.split('|'))
            if (piece.size() > part.size()) part = piece;
    }
    if (part.isEmpty()) {
        std::fill(FKeywordHits.begin(), FKeywordHits.end(), 1);
    } else {
        ScanRawRows(part, FKeywordHits);
        ScanOwnText(part, FKeywordHits);
    }
    if (spans && !(FKeywordKey == "|" && !FFields.empty())) { // every row text has a "|"
        QByteArray buffer;
        for (size_t e = 0; e < FKeywordHits.size(); ++e)
            if (FKeywordHits[e]) FKeywordHits[e] = EntryMatches(e, FKeywordKey, buffer);
    }
}

bool TArDataSet::RowMatchesKeyword(int row, const QString& keyword) const
{
    if (keyword.trimmed().isEmpty()) return true;
    if (row < 0 || row >= int(FView.size())) return false;
    const QByteArray key = keyword.toLower().toUtf8();
    TArRecord* r = FView[row];
    QByteArray own;
    QByteArrayView text;
    if (r->LoadIndex < 0) {
        text = SearchText(r);
    } else {
        RowKeywordText(r, own);
        text = own;
    }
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
