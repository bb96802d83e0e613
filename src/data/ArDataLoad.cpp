// Loading the rows of a TArDataSet: straight from the MariaDB client library when the
// connection offers its handle (several times faster than QSqlQuery for large lists), or
// through QSqlQuery.

#include "ArConnection.h"
#include "ArDataRecord.h"
#include "ArDataSet.h"

#include <QSqlDriver>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimeZone>
#include <charconv>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <mysql.h>
#include <system_error>
#include <thread>

namespace {

// Maps the client library's column type to a field type. A charset number of 63 is treated as
// binary, which turns text and BLOB columns into ftBlob. Unsigned SMALLINT and INT move up one
// type so that their full range fits, and BIT(1) is a boolean while wider BIT columns are
// integers.
TArFieldType TypeOf(enum_field_types type, unsigned flags, unsigned charset, unsigned long length)
{
    const bool binary = charset == 63;
    switch (type) {
    case MYSQL_TYPE_TINY:
        return ftSmallInt;
    case MYSQL_TYPE_SHORT:
        return (flags & UNSIGNED_FLAG) ? ftWord : ftSmallInt;
    case MYSQL_TYPE_YEAR:
        return ftSmallInt;
    case MYSQL_TYPE_INT24:
        return ftInteger;
    case MYSQL_TYPE_LONG:
        return (flags & UNSIGNED_FLAG) ? ftLargeInt : ftInteger;
    case MYSQL_TYPE_LONGLONG:
        return ftLargeInt;
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
        return ftFloat;
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE:
        return ftDate;
    case MYSQL_TYPE_TIME:
        return ftTime;
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
        return ftDateTime;
    case MYSQL_TYPE_BIT:
        return length == 1 ? ftBoolean : ftLargeInt;
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB:
        return binary ? ftBlob : ftMemo;
    case MYSQL_TYPE_GEOMETRY:
        return ftBlob;
    default:
        return binary ? ftBlob : ftString;
    }
}

// Reads exactly n ASCII digits, with no sign; on failure out keeps its old value.
bool Digits(const char* p, int n, int& out)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9') return false;
        v = v * 10 + (p[i] - '0');
    }
    out = v;
    return true;
}

// Reads fixed positions (year 0-3, month 5-6, day 8-9) without checking the separators.
// "0000-00-00" gives QDate(0, 0, 0), which is invalid.
QDate ParseRawDate(const char* p, unsigned long len)
{
    int y, m, d;
    if (len < 10 || !Digits(p, 4, y) || !Digits(p + 5, 2, m) || !Digits(p + 8, 2, d))
        return QDate();
    return QDate(y, m, d); // zero dates give an invalid QDate
}

// The hours may have any number of digits and a leading '-', so "-838:59:59" gives -(838*3600 +
// 59*60 + 59) = -3020399. Anything after the seconds is ignored.
bool ParseRawSeconds(const char* p, unsigned long len, qint64& seconds)
{
    unsigned long i = 0;
    const bool negative = len > 0 && p[0] == '-';
    if (negative) ++i;
    qint64 h = 0;
    const unsigned long start = i;
    while (i < len && p[i] >= '0' && p[i] <= '9')
        h = h * 10 + (p[i++] - '0');
    int m, s;
    if (i == start || i + 6 > len || p[i] != ':' || !Digits(p + i + 1, 2, m) || p[i + 3] != ':' ||
        !Digits(p + i + 4, 2, s))
        return false;
    seconds = (h * 3600 + m * 60 + s) * (negative ? -1 : 1);
    return true;
}

} // namespace

// Null when there is no driver or its handle is not a MySQL client handle; the variant's data is
// the pointer itself.
void* NativeHandle(QSqlDatabase& db)
{
    if (!db.driver()) return nullptr;
    const QVariant h = db.driver()->handle();
    // The driver registers the pointer as "MYSQL*" or, with newer headers, "st_mysql*".
    if (!h.isValid() ||
        (qstrcmp(h.typeName(), "MYSQL*") != 0 && qstrcmp(h.typeName(), "st_mysql*") != 0))
        return nullptr;
    return *static_cast<void* const*>(h.constData());
}

// Converts one cell sent as text by the server (or as raw bytes for BIT) into the variant kept for
// the field's type.
QVariant ConvertRaw(TArFieldType type, bool bits, const char* p, unsigned long len)
{
    switch (type) {
    case ftSmallInt:
    case ftWord:
    case ftInteger:
    case ftLargeInt: {
        // BIT values come as big-endian bytes: 0x01 0x02 gives 258.
        if (bits && len <= 8) {
            qint64 value = 0; // BIT(n) arrives as raw bytes
            for (unsigned long i = 0; i < len; ++i)
                value = (value << 8) | quint8(p[i]);
            return value;
        }
        qint64 v = 0;
        const auto r = std::from_chars(p, p + len, v);
        // from_chars fails on values above the qint64 range, such as large BIGINT UNSIGNED values,
        // which are then read through QString as unsigned 64-bit.
        if (r.ec == std::errc()) return qlonglong(v);
        return QString::fromLatin1(p, int(len)).toULongLong();
    }
    case ftFloat: {
        double v = 0;
        // A cell that cannot be read as a number stays 0.
        std::from_chars(p, p + len, v);
        return v;
    }
    case ftBoolean:
        // BIT(1) arrives as a raw byte (0 or 1), while other booleans arrive as text, where only a
        // final '0' means false.
        if (bits) return len > 0 && p[len - 1] != 0;
        return len > 0 && p[len - 1] != '0';
    case ftDate:
        return ParseRawDate(p, len);
    case ftDateTime: {
        const QDate d = ParseRawDate(p, len);
        int h = 0, m = 0, s = 0;
        if (!d.isValid() || len < 19 || !Digits(p + 11, 2, h) || !Digits(p + 14, 2, m) ||
            !Digits(p + 17, 2, s))
            return QDateTime();
        int ms = 0;
        // Milliseconds are read only when at least three fraction digits follow the point; more
        // than three are cut.
        if (len >= 23 && p[19] == '.') Digits(p + 20, 3, ms);
        return QDateTime(d, QTime(h, m, s, ms));
    }
    case ftTime: {
        qint64 seconds = 0;
        if (!ParseRawSeconds(p, len, seconds)) return QVariant();
        return TimeValue(seconds);
    }
    case ftBlob:
        return QByteArray(p, qsizetype(len));
    default:
        return QString::fromUtf8(p, qsizetype(len));
    }
}

// ---------------------------------------------------------------- keyword text of raw cells

namespace {

// Tests eight bytes at a time: any byte with its high bit set fails the mask.
bool AllAscii(const char* p, unsigned long len)
{
    unsigned long i = 0;
    for (; i + 8 <= len; i += 8) {
        quint64 word;
        memcpy(&word, p + i, sizeof word);
        if (word & 0x8080808080808080ull) return false;
    }
    for (; i < len; ++i)
        if (quint8(p[i]) >= 0x80) return false;
    return true;
}

// An integer as QString::number writes back the value read from it.
bool CanonicalInteger(const char* p, unsigned long len)
{
    // "007", "-0", "12a" and an empty cell fail; "0" and "-12" pass.
    qint64 v = 0;
    const auto r = std::from_chars(p, p + len, v);
    if (r.ec != std::errc() || r.ptr != p + len) return false;
    const char* digits = p + (p[0] == '-' ? 1 : 0);
    return digits[0] != '0' || len == 1; // no "007", no "-0"
}

// A decimal as QLocale::c() writes back the double read from it (shortest form): no
// exponent, no needless zeros, and at most 15 significant digits, which a double keeps.
bool CanonicalDecimal(const char* p, unsigned long len)
{
    // Examples: "1.5" and "0" pass, while "1.50", "01.5", "-0" and "1e5" fail, as does a 16-digit
    // "1234567890123456".
    unsigned long i = 0;
    if (len > 0 && p[0] == '-') i = 1;
    const unsigned long intStart = i;
    while (i < len && p[i] >= '0' && p[i] <= '9')
        ++i;
    const unsigned long intLen = i - intStart;
    if (intLen == 0 || (intLen > 1 && p[intStart] == '0')) return false;
    unsigned long fracLen = 0;
    if (i < len) {
        if (p[i] != '.') return false;
        const unsigned long fracStart = ++i;
        while (i < len && p[i] >= '0' && p[i] <= '9')
            ++i;
        fracLen = i - fracStart;
        if (i != len || fracLen == 0 || p[len - 1] == '0') return false;
    }
    int significant = 0;
    bool leading = true;
    for (unsigned long k = intStart; k < len; ++k) {
        if (p[k] == '.') continue;
        if (leading && p[k] == '0') continue;
        leading = false;
        ++significant;
    }
    if (significant == 0) return intStart == 0; // "0", not "-0"
    // Leading zeros do not count as significant, so the length limit of 20 digits is what rejects
    // a long "0.000…1".
    return significant <= 15 && intLen + fracLen <= 20;
}

// "yyyy-MM-dd" of a valid date from the year 1000 on: read as itself.
bool PlainDate(const char* p, unsigned long len, QDate* date)
{
    // Years before 1000 are refused; such cells go through the converted text instead.
    int y, m, d;
    if (len < 10 || p[4] != '-' || p[7] != '-' || !Digits(p, 4, y) || !Digits(p + 5, 2, m) ||
        !Digits(p + 8, 2, d) || y < 1000 || !QDate::isValid(y, m, d))
        return false;
    if (date) *date = QDate(y, m, d);
    return true;
}

// "HH:mm:ss" within one day.
bool PlainClock(const char* p, unsigned long len)
{
    int h, m, s;
    // Looks at the first eight characters only; whatever follows is the caller's to check.
    return len >= 8 && p[2] == ':' && p[5] == ':' && Digits(p, 2, h) && Digits(p + 3, 2, m) &&
           Digits(p + 6, 2, s) && h < 24 && m < 60 && s < 60;
}

void AppendFolded(QByteArray& out, const char* p, unsigned long len)
{
    const qsizetype from = out.size();
    out.append(p, qsizetype(len));
    char* q = out.data() + from;
    // Folds only ASCII capitals; this is used only on cells that Classify found to be already
    // plain text.
    for (unsigned long i = 0; i < len; ++i)
        if (q[i] >= 'A' && q[i] <= 'Z') q[i] = char(q[i] + 32);
}

} // namespace

TArSearchCells::TArSearchCells(std::vector<const TArField*> fields, std::vector<char> bits)
    : FFields(std::move(fields)), FBits(std::move(bits))
{
    // The types are copied once so that Classify does not ask the field for each cell.
    for (const TArField* f : FFields)
        FTypes.push_back(f->DataType());
}

// Whether the local clock keeps its offset around that day, so that every time of the day
// reads back as written (no gap of a change to summer time).
bool TArSearchCells::SteadyClock(const QDate& day) const
{
    // FZoneMoves starts below zero for not yet known. A zone without transitions makes every day
    // steady, and otherwise each day's answer is cached by its Julian day number.
    if (FZoneMoves < 0) FZoneMoves = QTimeZone::systemTimeZone().hasTransitions() ? 1 : 0;
    if (!FZoneMoves) return true;
    const qint64 key = day.toJulianDay();
    const auto it = FSteadyDays.constFind(key);
    if (it != FSteadyDays.constEnd()) return *it;
    const QTimeZone zone = QTimeZone::systemTimeZone();
    // The UTC window runs from the day before to two days after, which covers the local day under
    // any offset.
    const bool steady = zone.transitions(QDateTime(day.addDays(-1), QTime(0, 0), Qt::UTC),
                                         QDateTime(day.addDays(2), QTime(0, 0), Qt::UTC))
                            .isEmpty();
    FSteadyDays.insert(key, steady);
    return steady;
}

// Appends the lowercased TextOf text of the converted value and always returns false, so the
// caller does not append the raw bytes too.
bool TArSearchCells::Exact(int i, const char* p, unsigned long len, QByteArray* own) const
{
    if (own)
        *own += FFields[size_t(i)]
                    ->TextOf(ConvertRaw(FTypes[size_t(i)], FBits[size_t(i)], p, len))
                    .toLower()
                    .toUtf8();
    return false;
}

// Decides how a cell enters the search text. True means the raw bytes, folded to lowercase, are
// already that text, and the caller appends them. False means own has received the text, or
// nothing, as for BLOBs. With own null, only the decision is made.
bool TArSearchCells::Classify(int i, const char* p, unsigned long len, QByteArray* own) const
{
    if (FBits[size_t(i)]) return Exact(i, p, len, own);
    switch (FTypes[size_t(i)]) {
    case ftBlob:
        return false;
    case ftSmallInt:
    case ftWord:
    case ftInteger:
    case ftLargeInt:
        return CanonicalInteger(p, len) || Exact(i, p, len, own);
    case ftFloat: {
        if (CanonicalDecimal(p, len)) return true;
        if (!own) return false;
        // "1234.5000" reads as 1234.5: without the trailing zeros of the decimals.
        unsigned long n = len;
        // Trimming happens only when there is a point, so "100" stays intact; "1234.5000" is cut
        // to "1234.5", and "12.00" to "12".
        if (memchr(p, '.', len)) {
            while (n > 0 && p[n - 1] == '0')
                --n;
            if (n > 0 && p[n - 1] == '.') --n;
        }
        if (n < len && CanonicalDecimal(p, n)) {
            own->append(p, qsizetype(n));
            return false;
        }
        return Exact(i, p, len, own);
    }
    case ftDate:
        return (len == 10 && PlainDate(p, len, nullptr)) || Exact(i, p, len, own);
    case ftDateTime: {
        QDate day;
        // A moment on a day around a clock change goes through Exact, since its text after
        // conversion may not match the raw text.
        if (len >= 19 && PlainDate(p, len, &day) && p[10] == ' ' && PlainClock(p + 11, len - 11) &&
            (len == 19 || p[19] == '.') && SteadyClock(day)) {
            if (len == 19) return true;
            if (own) own->append(p, 19); // fractions of a second are not part of the text
            return false;
        }
        return Exact(i, p, len, own);
    }
    case ftTime:
        // Hours over 23, negative durations and malformed texts go through Exact. "12:30:00.250"
        // is appended as "12:30:00".
        if (PlainClock(p, len) && (len == 8 || (p[8] == '.' && len > 9))) {
            if (len == 8) return true;
            if (own) own->append(p, 8);
            return false;
        }
        return Exact(i, p, len, own);
    case ftString:
    case ftMemo:
    case ftUnknown:
        // Non-ASCII text is lowercased with Unicode rules rather than the ASCII fold.
        if (AllAscii(p, len)) return true;
        if (own) *own += QString::fromUtf8(p, qsizetype(len)).toLower().toUtf8();
        return false;
    default:
        return Exact(i, p, len, own);
    }
}

// Builds one row's search line with a '|' after every cell; a null cell leaves only the separator.
// The row ("ABC", NULL, 42) gives "abc||42|".
void TArSearchCells::AppendRow(const char* raw, bool wide, QByteArray& out) const
{
    for (int i = 0; i < Count(); ++i) {
        const char* p = nullptr;
        unsigned long len = 0;
        if (RawCellAt(raw, wide, i, &p, &len) && Classify(i, p, len, &out))
            AppendFolded(out, p, len);
        out += '|';
    }
}

static QString Quoted(const QString& text)
{
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

QString TArDataSet::InlineParams(void* handle) const
{
    return InlineParams(handle, FSQL, FParams);
}

// Writes each parameter as an SQL literal in place of its '?' marker. An empty result means the
// statement cannot be written out this way: an invalid date, an unhandled type, an escaping error,
// an unclosed comment or a marker count that does not match the values.
QString TArDataSet::InlineParams(void* handle, const QString& sql, const QVariantList& params)
{
    MYSQL* mysql = static_cast<MYSQL*>(handle);
    QStringList literals;
    for (const QVariant& v : params) {
        // A null text is bound as NULL by the driver, so it is written so too.
        if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isNull())) {
            literals << QStringLiteral("NULL");
            continue;
        }
        switch (v.typeId()) {
        case QMetaType::QDate:
            if (!v.toDate().isValid()) return QString();
            literals << Quoted(v.toDate().toString(QStringLiteral("yyyy-MM-dd")));
            break;
        case QMetaType::QDateTime: {
            const QDateTime moment = v.toDateTime();
            if (!moment.isValid()) return QString();
            // Milliseconds as the driver binds them, so that a bound moment compares alike.
            literals << Quoted(moment.toString(moment.time().msec()
                                                   ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                                   : QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            break;
        }
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            literals << v.toString();
            break;
        case QMetaType::QString: {
            const QByteArray text = v.toString().toUtf8();
            // mysql_real_escape_string needs room for twice the input plus one byte and returns
            // (unsigned long)-1 on failure.
            QByteArray escaped(text.size() * 2 + 1, Qt::Uninitialized);
            const unsigned long length = mysql_real_escape_string(
                mysql, escaped.data(), text.constData(), static_cast<unsigned long>(text.size()));
            if (length == static_cast<unsigned long>(-1)) return QString();
            literals << QLatin1Char('\'') +
                            QString::fromUtf8(escaped.constData(), qsizetype(length)) +
                            QLatin1Char('\'');
            break;
        }
        default:
            // Fractions, bytes and the rest keep the driver's binding and its conversions.
            return QString();
        }
    }
    // The markers outside quotes, names and comments, one for each value.
    QString out;
    int next = 0;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        // Quoted text and quoted names are copied whole, so a '?' inside is not a marker; a
        // backslash skips the next character, except inside backticks.
        if (c == u'\'' || c == u'"' || c == u'`') {
            const int start = i;
            for (++i; i < sql.size() && sql.at(i) != c; ++i)
                if (sql.at(i) == u'\\' && c != u'`') ++i;
            out += sql.mid(start, i - start + 1);
            continue;
        }
        // "--" starts a comment only when whitespace follows it; '#' always does. Setting i to end
        // - 1 lets the loop copy the newline as an ordinary character.
        if ((c == u'-' && i + 2 < sql.size() && sql.at(i + 1) == u'-' && sql.at(i + 2).isSpace()) ||
            c == u'#') {
            const int end = int(sql.indexOf(u'\n', i));
            out += sql.mid(i, end < 0 ? -1 : end - i);
            if (end < 0) break;
            i = end - 1;
            continue;
        }
        if (c == u'/' && i + 1 < sql.size() && sql.at(i + 1) == u'*') {
            const int end = int(sql.indexOf(QLatin1String("*/"), i + 2));
            if (end < 0) return QString();
            out += sql.mid(i, end + 2 - i);
            i = end + 1;
            continue;
        }
        if (c == u'?') {
            if (next >= literals.size()) return QString();
            out += literals.at(next++);
            continue;
        }
        out += c;
    }
    // Fails when markers are left over as well as when values are.
    return next == literals.size() ? out : QString();
}

// Sends the statement and opens an unbuffered result: rows stream in as Next asks for them, and
// the connection is busy until Finish. A null result with no error means the statement returned no
// rows at all, not even an empty set.
TArDataSet::TNativeReader::TNativeReader(void* handle, const QString& statement,
                                         const QString& errorSQL)
    : FMysql(handle), FErrorSQL(errorSQL)
{
    MYSQL* mysql = static_cast<MYSQL*>(handle);
    const QByteArray sql = statement.toUtf8();
    if (mysql_real_query(mysql, sql.constData(), static_cast<unsigned long>(sql.size())) != 0)
        throw EDatabaseError(int(mysql_errno(mysql)), QString::fromUtf8(mysql_error(mysql)),
                             FErrorSQL);
    MYSQL_RES* res = mysql_use_result(mysql);
    if (!res) {
        if (mysql_errno(mysql) != 0)
            throw EDatabaseError(int(mysql_errno(mysql)), QString::fromUtf8(mysql_error(mysql)),
                                 FErrorSQL);
        throw EDatabaseError(0, QStringLiteral("Perintah SQL tidak menghasilkan data"), FErrorSQL);
    }
    FRes = res;
    MY_CHARSET_INFO cs;
    mysql_get_character_set_info(mysql, &cs);
    // Column lengths are in bytes, so they are divided by the charset's widest character: a
    // VARCHAR(50) reported as 200 under a 4-byte charset has Size 50.
    const unsigned mbmax = cs.mbmaxlen > 0 ? cs.mbmaxlen : 1;

    const unsigned n = FCount = mysql_num_fields(res);
    const MYSQL_FIELD* mf = mysql_fetch_fields(res);
    FFields.resize(n);
    for (unsigned i = 0; i < n; ++i) {
        TLoadedField& f = FFields[i];
        f.Name = QString::fromUtf8(mf[i].name, int(mf[i].name_length));
        f.Type = TypeOf(mf[i].type, mf[i].flags, mf[i].charsetnr, mf[i].length);
        f.Bits = mf[i].type == MYSQL_TYPE_BIT;
        f.Size = IsTextFieldType(f.Type) ? int(mf[i].length / mbmax) : 0;
        f.Required = (mf[i].flags & NOT_NULL_FLAG) != 0;
        f.AutoIncrement = (mf[i].flags & AUTO_INCREMENT_FLAG) != 0;
        f.Origin = QString::fromUtf8(mf[i].org_table, int(mf[i].org_table_length));
        f.OriginColumn = QString::fromUtf8(mf[i].org_name, int(mf[i].org_name_length));
    }
}

TArDataSet::TNativeReader::~TNativeReader()
{
    try {
        // The destructor must not throw, so an error that Finish would report is dropped here.
        Finish();
    } catch (const EDatabaseError&) {
        // Given up early (an error or a cancelled read): nothing more to report.
    }
}

void TArDataSet::TNativeReader::Finish()
{
    if (!FRes) return;
    MYSQL* mysql = static_cast<MYSQL*>(FMysql);
    // The error is read before the calls below, which may replace it.
    const unsigned error = mysql_errno(mysql);
    const QString message = QString::fromUtf8(mysql_error(mysql));
    mysql_free_result(static_cast<MYSQL_RES*>(FRes));
    FRes = nullptr;
    // A CALL leaves further results (at least its status); read them so the connection
    // stays usable.
    while (mysql_more_results(mysql) && mysql_next_result(mysql) == 0)
        if (MYSQL_RES* extra = mysql_store_result(mysql)) mysql_free_result(extra);
    if (error != 0) throw EDatabaseError(int(error), message, FErrorSQL);
}

// Copies one fetched row into the store as n + 1 offsets followed by the cell bytes. Offset i is
// where cell i starts and offset n is the end, so a cell's length is the next offset minus its
// own. A null cell has no bytes and its offset carries the top bit. Two cells, "ab" and NULL, give
// the narrow offsets 6, 8|0x8000 and 8, with "ab" at byte 6.
std::unique_ptr<TArRecord> TArDataSet::TNativeReader::Next(TArRowStore& store)
{
    if (!FRes) return nullptr;
    MYSQL_RES* res = static_cast<MYSQL_RES*>(FRes);
    const MYSQL_ROW row = mysql_fetch_row(res);
    if (!row) {
        Finish();
        return nullptr;
    }
    const unsigned n = FCount;
    const unsigned long* lengths = mysql_fetch_lengths(res);
    size_t data = 0;
    for (unsigned i = 0; i < n; ++i)
        data += lengths[i];
    // Two bytes an offset while the row is short (nearly always), else four.
    const bool wide = (n + 1) * sizeof(quint16) + data >= 0x8000;
    const size_t header = (n + 1) * (wide ? sizeof(quint32) : sizeof(quint16));
    auto record = std::make_unique<TArRecord>();
    record->Wide = wide;
    char* base = store.Allocate(header + data);
    record->Raw = base;
    quint32 at = quint32(header);
    for (unsigned i = 0; i <= n; ++i) {
        quint32 offset = at;
        if (i < n) {
            if (row[i]) {
                memcpy(base + at, row[i], lengths[i]);
                at += quint32(lengths[i]);
            } else {
                offset |= wide ? 0x80000000u : 0x8000u;
            }
        }
        if (wide) {
            memcpy(base + i * sizeof(quint32), &offset, sizeof(quint32));
        } else {
            const quint16 short_ = quint16(offset);
            memcpy(base + i * sizeof(quint16), &short_, sizeof short_);
        }
    }
    return record;
}

// Converts the chosen columns of the rows handed to it, in chunks, on a thread of its own,
// while the loading thread waits for the server's next rows. The rows and their bytes stay
// where they are until the load ends, so the thread reads them without a copy.
class TArDataSet::TAheadConverter
{
public:
    // Null when choose picks none of the columns.
    static std::unique_ptr<TAheadConverter> Start(const TColumnChooser& choose,
                                                  const std::vector<TLoadedField>& fields)
    {
        QStringList names;
        for (const TLoadedField& field : fields)
            names.append(field.Name);
        // The chooser sees the column names and returns one flag per column; missing flags count
        // as not chosen and extra ones are ignored.
        const std::vector<bool> chosen = choose(names);
        std::vector<int> columns;
        for (size_t i = 0; i < fields.size() && i < chosen.size(); ++i)
            if (chosen[i]) columns.push_back(int(i));
        if (columns.empty()) return nullptr;
        try {
            return std::unique_ptr<TAheadConverter>(
                new TAheadConverter(std::move(columns), fields));
        } catch (const std::system_error&) {
            return nullptr; // no thread to be had: the layout converts as it would have
        }
    }

    // Used when the load ends early, as when a row read throws: the thread stops without
    // converting the chunks still queued.
    ~TAheadConverter()
    {
        if (!FThread.joinable()) return;
        {
            std::lock_guard<std::mutex> lock(FMutex);
            FStop = true;
        }
        FWake.notify_one();
        FThread.join();
    }

    // Called only on the loading thread; FPending is not shared with the worker, so it needs no
    // lock.
    void Add(const TArRecord* record)
    {
        FPending.push_back(record);
        if (FPending.size() >= kChunk) Hand();
    }

    // Waits for the last rows to be converted; null when the conversion failed (the columns
    // are then read as usual).
    std::unique_ptr<TColumnsAhead> Finish()
    {
        // Hands over the last partial chunk and then FEnd, which the worker honours only once the
        // queue is empty. After the join, FAhead and FFailed can be read without the lock.
        Hand();
        {
            std::lock_guard<std::mutex> lock(FMutex);
            FEnd = true;
        }
        FWake.notify_one();
        FThread.join();
        if (FFailed) return nullptr;
        return std::move(FAhead);
    }

private:
    static constexpr size_t kChunk = 2048;

    TAheadConverter(std::vector<int> columns, const std::vector<TLoadedField>& fields)
        : FColumns(std::move(columns)), FAhead(std::make_unique<TColumnsAhead>())
    {
        for (const TLoadedField& field : fields) {
            FTypes.push_back(field.Type);
            FBits.push_back(field.Bits);
        }
        FAhead->Columns.resize(fields.size());
        FPending.reserve(kChunk);
        FThread = std::thread([this] { Run(); });
    }

    void Hand()
    {
        if (FPending.empty()) return;
        {
            std::lock_guard<std::mutex> lock(FMutex);
            FChunks.push_back(std::move(FPending));
        }
        FWake.notify_one();
        // A moved-from vector has no guaranteed state, so it is reset and reserved again.
        FPending = {};
        FPending.reserve(kChunk);
    }

    void Run()
    {
        for (;;) {
            std::vector<const TArRecord*> chunk;
            {
                std::unique_lock<std::mutex> lock(FMutex);
                FWake.wait(lock, [this] { return FStop || FEnd || !FChunks.empty(); });
                // FStop wins over queued chunks; FEnd ends the loop only once the queue is
                // drained.
                if (FStop) return;
                if (FChunks.empty()) return; // the end, every chunk converted
                chunk = std::move(FChunks.front());
                FChunks.pop_front();
            }
            // After a failure, later chunks are still taken from the queue but not converted.
            if (!FFailed) Convert(chunk);
        }
    }

    void Convert(const std::vector<const TArRecord*>& chunk)
    {
        try {
            // Rows gets the chunk's records in order, and each chosen column gets one value for
            // each of them, so Columns[i][k] belongs to Rows[k]. Columns not chosen stay empty.
            FAhead->Rows.insert(FAhead->Rows.end(), chunk.begin(), chunk.end());
            for (const int i : FColumns) {
                std::vector<QVariant>& column = FAhead->Columns[size_t(i)];
                const TArFieldType type = FTypes[size_t(i)];
                const bool bits = FBits[size_t(i)];
                for (const TArRecord* record : chunk) {
                    const char* p = nullptr;
                    unsigned long len = 0;
                    column.push_back(RawCell(*record, i, &p, &len) ? ConvertRaw(type, bits, p, len)
                                                                   : QVariant());
                }
            }
        } catch (...) {
            // The partial results stay, but Finish returns null whenever FFailed is set.
            FFailed = true; // out of memory: the layout converts as it would have
        }
    }

    const std::vector<int> FColumns;
    std::vector<TArFieldType> FTypes;
    std::vector<bool> FBits;
    std::unique_ptr<TColumnsAhead> FAhead; // written by the thread until it ends
    bool FFailed = false;                  // likewise
    std::vector<const TArRecord*> FPending;
    std::mutex FMutex;
    std::condition_variable FWake;
    std::deque<std::vector<const TArRecord*>> FChunks;
    bool FStop = false, FEnd = false;
    std::thread FThread;
};

void TArDataSet::LoadNative(void* handle, const QString& statement,
                            std::vector<TLoadedField>& fields, TRows& rows, TArRowStore& store,
                            std::unique_ptr<TColumnsAhead>* ahead)
{
    TNativeReader reader(handle, statement, FSQL);
    fields = reader.Fields();
    // Declared after the reader so that it is destroyed first, and its thread stops before the
    // reader gives up the result.
    std::unique_ptr<TAheadConverter> converter;
    if (ahead && FChooseAhead) converter = TAheadConverter::Start(FChooseAhead, fields);
    while (std::unique_ptr<TArRecord> record = reader.Next(store)) {
        // Serial numbers continue across loads from FNextSerial, while LoadIndex is the row's
        // position in this load.
        record->Serial = FNextSerial++;
        record->LoadIndex = int(rows.size());
        rows.push_back(std::move(record));
        if (converter) converter->Add(rows.back().get());
    }
    if (converter) *ahead = converter->Finish();
}

void TArDataSet::LoadQt(QSqlDatabase& db, std::vector<TLoadedField>& fields, TRows& rows)
{
    QSqlQuery q(db);
    // Forward-only, so rows are not cached by the query; parameters are bound by position.
    q.setForwardOnly(true);
    if (FParams.isEmpty()) {
        if (!q.exec(FSQL)) RaiseDBError(q.lastError(), FSQL, db);
    } else {
        if (!q.prepare(FSQL)) RaiseDBError(q.lastError(), FSQL, db);
        for (int i = 0; i < FParams.size(); ++i)
            q.bindValue(i, FParams[i]);
        if (!q.exec()) RaiseDBError(q.lastError(), FSQL, db);
    }
    if (!q.isSelect())
        throw EDatabaseError(0, QStringLiteral("Perintah SQL tidak menghasilkan data"), FSQL);
    const QSqlRecord rec = q.record();
    const int n = rec.count();
    fields.resize(size_t(n));
    std::vector<TArFieldType> types;
    types.resize(size_t(n));
    std::vector<bool> bits(size_t(n), false);
    for (int i = 0; i < n; ++i) {
        const QSqlField f = rec.field(i);
        TLoadedField& lf = fields[size_t(i)];
        lf.Name = f.name();
        const int mtype = f.metaType().id();
        // Byte-array columns get charset 63 so that TypeOf treats them as binary. Flags are passed
        // as 0, so unsigned SMALLINT and INT are recognized from the Qt value types instead.
        const unsigned charset = mtype == QMetaType::QByteArray ? 63 : 33;
        lf.Type = TypeOf(enum_field_types(f.typeID()), 0, charset, ulong(qMax(0, f.length())));
        if (f.typeID() == MYSQL_TYPE_SHORT && mtype == QMetaType::UShort) lf.Type = ftWord;
        if (f.typeID() == MYSQL_TYPE_LONG && mtype == QMetaType::UInt) lf.Type = ftLargeInt;
        types[size_t(i)] = lf.Type;
        bits[size_t(i)] = lf.Bits = f.typeID() == MYSQL_TYPE_BIT;
        // Divides the reported length by 4, as the bytes per character.
        lf.Size = IsTextFieldType(lf.Type) ? qMax(0, f.length()) / 4 : 0;
        lf.Required = f.requiredStatus() == QSqlField::Required;
        lf.AutoIncrement = f.isAutoValue();
        lf.Origin = f.tableName();
    }
    while (q.next()) {
        auto record = std::make_unique<TArRecord>();
        record->Serial = FNextSerial++;
        record->LoadIndex = int(rows.size());
        record->Values.resize(size_t(n));
        for (int i = 0; i < n; ++i) {
            QVariant v = q.value(i);
            // A null cell stays an empty QVariant in Values.
            if (v.isNull()) continue; // a zero date arrives as a non-null invalid QDate
            if (bits[size_t(i)] &&
                (v.userType() == QMetaType::QString || v.userType() == QMetaType::QByteArray)) {
                // BIT columns may come as their raw bytes.
                const QByteArray raw =
                    v.userType() == QMetaType::QString ? v.toString().toLatin1() : v.toByteArray();
                record->Values[size_t(i)] =
                    ConvertRaw(types[size_t(i)], true, raw.constData(), ulong(raw.size()));
                continue;
            }
            switch (types[size_t(i)]) {
            case ftTime: {
                // TIME goes through its text so that negative times and times beyond a day survive
                // as durations.
                const QByteArray raw = v.toString().toLatin1();
                v = ConvertRaw(ftTime, false, raw.constData(), ulong(raw.size()));
                break;
            }
            case ftSmallInt:
            case ftWord:
            case ftInteger:
            case ftLargeInt:
                v = v.toLongLong();
                break;
            case ftFloat:
                v = v.toDouble();
                break;
            case ftBoolean:
                v = v.toBool();
                break;
            case ftDate:
                v = v.toDate();
                break;
            case ftDateTime:
                v = v.toDateTime();
                break;
            case ftBlob:
                v = v.toByteArray();
                break;
            default:
                v = v.toString();
                break;
            }
            record->Values[size_t(i)] = v;
        }
        rows.push_back(std::move(record));
    }
    // next() also returns false on an error, so the query's error is checked once the rows run
    // out.
    if (q.lastError().isValid()) RaiseDBError(q.lastError(), FSQL, db);
}
