/*
 * Turns numbers and dates into text by pictures. A number picture is split on ';' into a positive
 * section and an optional negative one. Each section is parsed once into its prefix, suffix,
 * grouping and digit counts, and kept in a cache per ReportFormat. Date pictures are parsed into
 * field parts and cached per thread. number, dateTime and display all use these caches. display
 * applies a picture only when the picture's kind fits the value, and otherwise falls back to fixed
 * default forms.
 */
#include "ReportFormat.h"

#include <array>
#include <charconv>
#include <cmath>
#include <unordered_map>

namespace {

// The integer and fraction digits of a non-negative value with up to maxDecimals decimals,
// as QString::number writes them (a whole value below 1e15 directly, without a detour
// through a text).
void splitDigits(double value, int maxDecimals, QString& integer, QString& fraction)
{
    // Whole values below 1e15 fit a qint64 exactly, so their digits come from to_chars. The
    // fraction is then maxDecimals zeros, which is what 'f' formatting would give.
    if (value < 1e15 && value == std::floor(value)) {
        char buffer[24];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, qint64(value));
        integer = QString::fromLatin1(buffer, qsizetype(result.ptr - buffer));
        fraction = maxDecimals > 0 ? QString(maxDecimals, QLatin1Char('0')) : QString();
        return;
    }
    // QString::number rounds to maxDecimals and always writes '.', whatever the locale, so the
    // split on '.' below is reliable.
    const QString text = QString::number(value, 'f', maxDecimals);
    const int dot = int(text.indexOf(QLatin1Char('.')));
    integer = dot >= 0 ? text.left(dot) : text;
    fraction = dot >= 0 ? text.mid(dot + 1) : QString();
}

// Digits of a non-negative value with the given decimals, grouped in threes.
QString digits(double value, int minDecimals, int maxDecimals, int minInteger, bool grouping,
               const QString& decimal, const QString& thousands)
{
    QString integer, fraction;
    splitDigits(value, maxDecimals, integer, fraction);
    // Trailing zeros are trimmed down to minDecimals. For example, 2.5 with min 1 and max 3 splits
    // into "2" and "500", is trimmed to "5" and is written as 2, Decimal, 5.
    while (fraction.size() > minDecimals && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    // With no required integer digit, 0.5 under a picture like "#.00" is written without its
    // leading zero.
    if (integer == QLatin1String("0") && minInteger == 0 && !fraction.isEmpty()) integer.clear();
    if (integer.size() < minInteger)
        integer.prepend(QString(minInteger - integer.size(), QLatin1Char('0')));
    // Separators go before each position whose count of remaining digits is a multiple of three.
    // For "1234567" (n = 7) they go before i = 1 and i = 4, giving 1,234,567 with Thousands.
    if (grouping && integer.size() > 3) {
        const int n = int(integer.size());
        QString grouped;
        grouped.reserve(n + (n - 1) / 3 * thousands.size());
        for (int i = 0; i < n; ++i) {
            if (i > 0 && (n - i) % 3 == 0) grouped += thousands;
            grouped += integer.at(i);
        }
        integer = grouped;
    }
    return fraction.isEmpty() ? integer : integer + decimal + fraction;
}

// Used to keep the minus sign off values that round to all zeros, such as -0.001 at 2 decimals.
bool hasNonZeroDigit(const QString& text)
{
    for (const QChar c : text)
        if (c >= QLatin1Char('1') && c <= QLatin1Char('9')) return true;
    return false;
}

// Drops the quote characters and keeps the text between them. A quote opened with " is closed only
// by ", and one opened with ' only by '. An unclosed quote keeps the rest of the text.
QString unquote(const QString& text)
{
    QString out;
    QChar quote;
    for (const QChar c : text) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                out += c;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

// Non-finite values give empty text. The digits are made from the magnitude, and the minus sign is
// added only when a non-zero digit is shown.
QString ReportFormat::number(double value, int decimals, bool grouping) const
{
    if (!std::isfinite(value)) return QString();
    const double rounded = std::abs(value);
    QString text = digits(rounded, decimals, decimals, 1, grouping, Decimal, Thousands);
    if (value < 0 && hasNonZeroDigit(text)) text.prepend(QLatin1Char('-'));
    return text;
}

// A section of a number picture taken apart once: the text around the digits and how the
// digits are written.
struct ReportFormat::NumberSection
{
    // False when the section has none of 0 # , . outside quotes. Then Prefix holds the section's
    // unquoted text, and that text is the whole output.
    bool HasNumber = false;
    QString Prefix, Suffix; // or, without digits, the whole section's text
    bool Grouping = false;
    // For "#,##0.00": MinInteger is 1, MinDecimals 2 and MaxDecimals 2. For "0.0##": MinDecimals
    // is 1 and MaxDecimals 3.
    int MinInteger = 0, MinDecimals = 0, MaxDecimals = 0;
};

struct ReportFormat::NumberPicture
{
    // IsNumber needs 0 or #, while a section's HasNumber is also set by ',' or '.' alone. display
    // relies on IsNumber.
    bool IsNumber = false; // holds 0 or # outside quotes
    NumberSection Positive, Negative;
    bool HasNegative = false;
};

namespace {

// The digit span runs from the first to the last of 0 # , . outside quotes. The text before it
// becomes the prefix and the text after it the suffix, both unquoted. A ',' anywhere in the
// integer part turns on grouping.
ReportFormat::NumberSection parseSection(const QString& section)
{
    ReportFormat::NumberSection parsed;
    int first = -1;
    int last = -1;
    ReportFormat::numberSpan(section, &first, &last);
    if (first < 0) {
        parsed.Prefix = unquote(section);
        return parsed;
    }
    parsed.HasNumber = true;
    parsed.Prefix = unquote(section.left(first));
    parsed.Suffix = unquote(section.mid(last + 1));
    const QString core = section.mid(first, last - first + 1);
    const int dot = int(core.indexOf(QLatin1Char('.')));
    const QString integerPart = dot >= 0 ? core.left(dot) : core;
    const QString fractionPart = dot >= 0 ? core.mid(dot + 1) : QString();
    parsed.Grouping = integerPart.contains(QLatin1Char(','));
    parsed.MinInteger = int(integerPart.count(QLatin1Char('0')));
    parsed.MinDecimals = int(fractionPart.count(QLatin1Char('0')));
    parsed.MaxDecimals = parsed.MinDecimals + int(fractionPart.count(QLatin1Char('#')));
    return parsed;
}

} // namespace

struct ReportFormat::PictureCache
{
    // unordered_map nodes keep their addresses across rehashing, so the pointers held in Last stay
    // valid.
    std::unordered_map<QString, NumberPicture> Pictures; // elements stay where they are
    // The texts last asked for, known by their memory: the objects of a band each pass the
    // same text for every row.
    struct Recent
    {
        QString Key;
        const NumberPicture* Picture = nullptr;
    };
    // A ring of the last eight pictures asked for. Each Key holds a copy of its text, so its
    // memory cannot be freed and reused by another text while it is listed.
    std::array<Recent, 8> Last;
    size_t Next = 0;
};

const ReportFormat::NumberPicture& ReportFormat::numberPicture(const QString& picture) const
{
    // The cache is made on first use, so a ReportFormat that never formats a number never
    // allocates it.
    if (!fPictures) fPictures = std::make_shared<PictureCache>();
    PictureCache& cache = *fPictures;
    // The ring is checked by isSharedWith, which compares only memory, so a text that is equal but
    // separately built misses here. It then falls through to the hash lookup.
    for (const PictureCache::Recent& recent : cache.Last)
        if (recent.Picture && picture.isSharedWith(recent.Key)) return *recent.Picture;
    auto it = cache.Pictures.find(picture);
    if (it == cache.Pictures.end()) {
        NumberPicture parsed;
        parsed.IsNumber = isNumberPicture(picture);
        // Only the first two sections are read. An empty second section, as in "0.00;", leaves
        // negatives on the positive section with a minus sign.
        const QStringList sections = picture.split(QLatin1Char(';'));
        parsed.Positive = parseSection(sections.first());
        if (sections.size() > 1 && !sections.at(1).isEmpty()) {
            parsed.HasNegative = true;
            parsed.Negative = parseSection(sections.at(1));
        }
        it = cache.Pictures.emplace(picture, parsed).first;
    }
    // Each lookup overwrites the oldest slot, in turn, whether it was a ring hit or not.
    cache.Last[cache.Next] = {picture, &it->second};
    cache.Next = (cache.Next + 1) % cache.Last.size();
    return it->second;
}

QString ReportFormat::number(double value, const QString& picture) const
{
    if (!std::isfinite(value)) return QString();
    const NumberPicture& parsed = numberPicture(picture);
    // A negative section writes no minus sign of its own. Its prefix or suffix is expected to
    // carry the sign.
    const bool negativeSection = value < 0 && parsed.HasNegative;
    const NumberSection& section = negativeSection ? parsed.Negative : parsed.Positive;
    // A section without digits writes its literal text for every value.
    if (!section.HasNumber) return section.Prefix;
    const double magnitude = std::abs(value);
    // Whole values skip digits() and are written into one buffer of the exact size. Because the
    // fraction would be all zeros, '#' decimals drop out and only MinDecimals zeros are written.
    if (magnitude < 1e15 && magnitude == std::floor(magnitude)) {
        // A whole amount, the usual case: its digits written straight into the result.
        char buffer[24];
        const qint64 whole = qint64(magnitude);
        int length = int(std::to_chars(buffer, buffer + sizeof buffer, whole).ptr - buffer);
        // Zero under a picture like "#.00" gets no integer digit, matching digits(), so the result
        // is Decimal followed by "00".
        if (whole == 0 && section.MinInteger == 0 && section.MinDecimals > 0) length = 0;
        const int integerDigits = qMax(length, section.MinInteger);
        // For 1234 under "#,##0.00": length is 4, integerDigits 4 and groups (4 - 1) / 3 = 1. The
        // result is 1, Thousands, 234, Decimal, 00.
        const int groups = section.Grouping && integerDigits > 3 ? (integerDigits - 1) / 3 : 0;
        const bool minus = value < 0 && whole != 0 && !negativeSection;
        const qsizetype size =
            section.Prefix.size() + (minus ? 1 : 0) + integerDigits + groups * Thousands.size() +
            (section.MinDecimals > 0 ? Decimal.size() + section.MinDecimals : 0) +
            section.Suffix.size();
        QString out(size, Qt::Uninitialized);
        QChar* to = out.data();
        const auto put = [&to](const QString& text) {
            std::copy(text.cbegin(), text.cend(), to);
            to += text.size();
        };
        put(section.Prefix);
        if (minus) *to++ = QLatin1Char('-');
        for (int i = 0; i < integerDigits; ++i) {
            if (i > 0 && groups > 0 && (integerDigits - i) % 3 == 0) put(Thousands);
            // Positions before the number's own digits are the padding that MinInteger asks for.
            // For example, 7 under "000" has integerDigits 3 and gives 007.
            const int at = i - (integerDigits - length);
            *to++ = QLatin1Char(at < 0 ? '0' : buffer[at]);
        }
        if (section.MinDecimals > 0) {
            put(Decimal);
            for (int i = 0; i < section.MinDecimals; ++i)
                *to++ = QLatin1Char('0');
        }
        put(section.Suffix);
        return out;
    }
    // Fractions and values of 1e15 or more go through digits(), which rounds to MaxDecimals and
    // trims to MinDecimals.
    QString text = digits(magnitude, section.MinDecimals, section.MaxDecimals, section.MinInteger,
                          section.Grouping, Decimal, Thousands);
    const bool nonZero = hasNonZeroDigit(text);
    if (value < 0 && nonZero && !negativeSection) text.prepend(QLatin1Char('-'));
    if (section.Prefix.isEmpty() && section.Suffix.isEmpty()) return text;
    return section.Prefix + text + section.Suffix;
}

namespace {

// A date picture taken apart: each part a field of the date or time with its width, or text.
struct DatePart
{
    enum Kind
    {
        Text,
        Year,
        Month,
        MonthName,
        Day,
        DayName,
        Hour,
        Minute,
        Second,
        Millisecond
    };
    Kind What = Text;
    int Width = 0; // digits (0: as many as needed); for names 3 (short) or more (full)
    QString Literal;
};

// Letters are matched without regard to case, but quoted and unknown text is copied from the
// original picture. Runs of the same letter form one part.
QList<DatePart> parseDatePicture(const QString& picture)
{
    QList<DatePart> parts;
    const QString lower = picture.toLower();
    bool afterHour = false;
    int i = 0;
    auto run = [&](QChar c) {
        int n = 0;
        while (i + n < lower.size() && lower.at(i + n) == c)
            ++n;
        return n;
    };
    auto text = [&](const QString& literal) {
        if (!parts.isEmpty() && parts.last().What == DatePart::Text)
            parts.last().Literal += literal;
        else
            parts.append({DatePart::Text, 0, literal});
    };
    while (i < lower.size()) {
        const QChar c = lower.at(i);
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            // The closing quote must be the same character as the opening one. An unclosed quote
            // takes the rest of the picture as text.
            const int end = int(picture.indexOf(picture.at(i), i + 1));
            if (end < 0) {
                text(picture.mid(i + 1));
                break;
            }
            text(picture.mid(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        const int n = run(c);
        if (c == QLatin1Char('y')) {
            // One or two 'y' give a two-digit year. Three or more give the full year, at its own
            // width.
            parts.append({DatePart::Year, n <= 2 ? 2 : 0, {}});
            afterHour = false;
        } else if (c == QLatin1Char('m')) {
            // 'm' or 'mm' right after an hour part means minutes. In "hh:mm" the ':' is text and
            // leaves afterHour set, so 'mm' reads as minutes. Three or more 'm' always give a
            // month name: three give the short name, four or more the full one.
            if (afterHour && n <= 2)
                parts.append({DatePart::Minute, n == 2 ? 2 : 0, {}});
            else if (n >= 3)
                parts.append({DatePart::MonthName, n, {}});
            else
                parts.append({DatePart::Month, n == 2 ? 2 : 0, {}});
            afterHour = false;
        } else if (c == QLatin1Char('d')) {
            if (n >= 3)
                parts.append({DatePart::DayName, n, {}});
            else
                parts.append({DatePart::Day, n == 2 ? 2 : 0, {}});
            afterHour = false;
        } else if (c == QLatin1Char('h')) {
            parts.append({DatePart::Hour, n >= 2 ? 2 : 0, {}});
            afterHour = true;
        } else if (c == QLatin1Char('n')) {
            parts.append({DatePart::Minute, n >= 2 ? 2 : 0, {}});
            afterHour = false;
        } else if (c == QLatin1Char('s')) {
            parts.append({DatePart::Second, n >= 2 ? 2 : 0, {}});
            afterHour = false;
        } else if (c == QLatin1Char('z')) {
            // 'z' leaves afterHour as it was, so "hh.zzz mm" still reads mm as minutes.
            parts.append({DatePart::Millisecond, n >= 3 ? 3 : 0, {}});
        } else {
            // Any other character run, such as '/', ':' or a space, is copied as literal text.
            text(picture.mid(i, n));
        }
        i += n;
    }
    return parts;
}

void appendNumber(QString& out, int value, int width)
{
    char digits[16];
    const int length = int(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
    const int zeros = qMax(0, width - length);
    // The fast path below fits at most 16 zeros plus the 11 characters an int can take into 32
    // characters. Wider pictures take this slower path.
    if (zeros > 16) { // a picture of an absurd width, written as it reads
        for (int i = 0; i < zeros; ++i)
            out += QLatin1Char('0');
        out += QLatin1String(digits, length);
        return;
    }
    // The zeros and the digits appended at once: a report writes dates at every row.
    QChar text[32];
    for (int i = 0; i < zeros; ++i)
        text[i] = u'0';
    for (int i = 0; i < length; ++i)
        text[zeros + i] = QLatin1Char(digits[i]);
    out.append(text, zeros + length);
}

} // namespace

QString ReportFormat::dateTime(const QString& picture, const QDateTime& value)
{
    // An invalid value, including a text that toDateTime could not read, gives empty text.
    if (!value.isValid()) return QString();
    // A report writes thousands of dates with the same few pictures.
    thread_local QHash<QString, QList<DatePart>> pictures;
    auto it = pictures.constFind(picture);
    if (it == pictures.cend()) it = pictures.insert(picture, parseDatePicture(picture));
    const QDate date = value.date();
    const QTime time = value.time();
    // The year, month and day found once (each of QDate's own finds all three).
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    QString out;
    out.reserve(picture.size() + 8);
    for (const DatePart& part : *it) {
        switch (part.What) {
        case DatePart::Text:
            out += part.Literal;
            break;
        case DatePart::Year:
            appendNumber(out, part.Width == 2 ? year % 100 : year, part.Width);
            break;
        case DatePart::Month:
            appendNumber(out, month, part.Width);
            break;
        case DatePart::MonthName:
            out +=
                part.Width >= 4 ? monthNames().at(month - 1) : monthNames().at(month - 1).left(3);
            break;
        case DatePart::Day:
            appendNumber(out, day, part.Width);
            break;
        case DatePart::DayName:
            out += part.Width >= 4 ? dayNames().at(date.dayOfWeek() - 1)
                                   : dayNames().at(date.dayOfWeek() - 1).left(3);
            break;
        case DatePart::Hour:
            appendNumber(out, time.hour(), part.Width);
            break;
        case DatePart::Minute:
            appendNumber(out, time.minute(), part.Width);
            break;
        case DatePart::Second:
            appendNumber(out, time.second(), part.Width);
            break;
        case DatePart::Millisecond:
            appendNumber(out, time.msec(), part.Width);
            break;
        }
    }
    return out;
}

// bool, char and text values are not counted as numbers, even when they hold digits.
bool ReportFormat::isNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

bool ReportFormat::isDate(const QVariant& value)
{
    const int type = value.typeId();
    return type == QMetaType::QDate || type == QMetaType::QDateTime || type == QMetaType::QTime;
}

QDateTime ReportFormat::toDateTime(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        // A date alone becomes that date at midnight.
        return QDateTime(value.toDate(), QTime(0, 0));
    case QMetaType::QTime:
        // A time alone is placed on a fixed date.
        return QDateTime(QDate(1899, 12, 30), value.toTime());
    case QMetaType::QDateTime:
        return value.toDateTime();
    case QMetaType::QString: {
        const QString text = value.toString();
        // Text is tried as an ISO date and time first, then in the "yyyy-MM-dd HH:mm:ss" form,
        // then as an ISO date at midnight. If all three fail, the result is an invalid QDateTime.
        QDateTime result = QDateTime::fromString(text, Qt::ISODate);
        if (!result.isValid())
            result = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!result.isValid())
            result = QDateTime(QDate::fromString(text, Qt::ISODate), QTime(0, 0));
        return result;
    }
    default:
        return QDateTime();
    }
}

bool ReportFormat::isNumberPicture(const QString& picture)
{
    QChar quote;
    for (const QChar c : picture) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            return true;
        }
    }
    return false;
}

QString ReportFormat::display(const QVariant& value, const QString& picture) const
{
    // Null and invalid values, byte arrays and images show as empty text.
    if (value.isNull() || !value.isValid()) return QString();
    const int type = value.typeId();
    if (type == QMetaType::QByteArray || type == QMetaType::QImage || type == QMetaType::QPixmap)
        return QString();
    if (!picture.isEmpty()) {
        // A picture applies only when its kind fits the value: a number picture to numbers, any
        // other picture to dates. A mismatch falls through to the default forms below.
        const bool numberPicture_ = this->numberPicture(picture).IsNumber;
        if (isNumber(value) && numberPicture_) return number(value.toDouble(), picture);
        if (isDate(value) && !numberPicture_) return dateTime(picture, toDateTime(value));
    }
    if (type == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("Ya") : QStringLiteral("Tidak");
    if (type == QMetaType::Double || type == QMetaType::Float) {
        const double v = value.toDouble();
        // Whole doubles below 1e15 show with no decimals. Other finite doubles get 6 decimals,
        // then lose their trailing zeros and a trailing Decimal: 2.5 becomes "2.500000", then
        // "2.5".
        if (std::isfinite(v) && v == std::floor(v) && std::abs(v) < 1e15)
            return QString::number(qint64(v));
        QString text = number(v, 6, false);
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(Decimal)) text.chop(Decimal.size());
        return text;
    }
    if (isNumber(value)) return value.toString();
    if (type == QMetaType::QDate) return dateTime(QStringLiteral("dd/mm/yyyy"), toDateTime(value));
    if (type == QMetaType::QTime) return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    if (type == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        // A date and time whose time is exactly midnight shows as a date alone.
        return dateTime(dt.time() == QTime(0, 0) ? QStringLiteral("dd/mm/yyyy")
                                                 : QStringLiteral("dd/mm/yyyy hh:nn:ss"),
                        dt);
    }
    return value.toString();
}

QStringList ReportFormat::dayNames()
{
    // Index 0 is Monday, matching QDate::dayOfWeek(), which counts Monday as 1.
    static const QStringList names = {QStringLiteral("Senin"), QStringLiteral("Selasa"),
                                      QStringLiteral("Rabu"),  QStringLiteral("Kamis"),
                                      QStringLiteral("Jumat"), QStringLiteral("Sabtu"),
                                      QStringLiteral("Ahad")};
    return names;
}

QStringList ReportFormat::monthNames()
{
    static const QStringList names = {
        QStringLiteral("Januari"), QStringLiteral("Februari"), QStringLiteral("Maret"),
        QStringLiteral("April"),   QStringLiteral("Mei"),      QStringLiteral("Juni"),
        QStringLiteral("Juli"),    QStringLiteral("Agustus"),  QStringLiteral("September"),
        QStringLiteral("Oktober"), QStringLiteral("November"), QStringLiteral("Desember")};
    return names;
}

// Quoted text is skipped. *first and *last stay -1 when no 0 # , . is found outside quotes.
void ReportFormat::numberSpan(const QString& section, int* first, int* last)
{
    *first = -1;
    *last = -1;
    QChar quote;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char(',') ||
                   c == QLatin1Char('.')) {
            if (*first < 0) *first = i;
            *last = i;
        }
    }
}
