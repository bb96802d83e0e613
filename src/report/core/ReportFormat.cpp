#include "ReportFormat.h"

#include <cmath>

namespace {

// Digits of a non-negative value with the given decimals, grouped in threes.
QString digits(double value, int minDecimals, int maxDecimals, int minInteger, bool grouping,
               const QString& decimal, const QString& thousands)
{
    QString text = QString::number(value, 'f', maxDecimals);
    QString integer = text;
    QString fraction;
    const int dot = text.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        integer = text.left(dot);
        fraction = text.mid(dot + 1);
    }
    while (fraction.size() > minDecimals && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    if (integer == QLatin1String("0") && minInteger == 0 && !fraction.isEmpty()) integer.clear();
    while (integer.size() < minInteger)
        integer.prepend(QLatin1Char('0'));
    if (grouping && integer.size() > 3) {
        QString grouped;
        const int n = int(integer.size());
        for (int i = 0; i < n; ++i) {
            if (i > 0 && (n - i) % 3 == 0) grouped += thousands;
            grouped += integer.at(i);
        }
        integer = grouped;
    }
    return fraction.isEmpty() ? integer : integer + decimal + fraction;
}

bool hasNonZeroDigit(const QString& text)
{
    for (const QChar c : text)
        if (c >= QLatin1Char('1') && c <= QLatin1Char('9')) return true;
    return false;
}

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

QString ReportFormat::number(double value, int decimals, bool grouping) const
{
    if (!std::isfinite(value)) return QString();
    const double rounded = std::abs(value);
    QString text = digits(rounded, decimals, decimals, 1, grouping, Decimal, Thousands);
    if (value < 0 && hasNonZeroDigit(text)) text.prepend(QLatin1Char('-'));
    return text;
}

QString ReportFormat::number(double value, const QString& picture) const
{
    if (!std::isfinite(value)) return QString();
    QStringList sections = picture.split(QLatin1Char(';'));
    QString section = sections.first();
    bool negativeSection = false;
    if (value < 0 && sections.size() > 1 && !sections.at(1).isEmpty()) {
        section = sections.at(1);
        negativeSection = true;
    }
    // Locate the number part: from the first to the last of 0 # , . outside quotes.
    int first = -1;
    int last = -1;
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
            if (first < 0) first = i;
            last = i;
        }
    }
    if (first < 0) return unquote(section);
    const QString prefix = unquote(section.left(first));
    const QString suffix = unquote(section.mid(last + 1));
    const QString core = section.mid(first, last - first + 1);
    const int dot = core.indexOf(QLatin1Char('.'));
    const QString integerPart = dot >= 0 ? core.left(dot) : core;
    const QString fractionPart = dot >= 0 ? core.mid(dot + 1) : QString();
    const bool grouping = integerPart.contains(QLatin1Char(','));
    const int minInteger = int(integerPart.count(QLatin1Char('0')));
    const int minDecimals = int(fractionPart.count(QLatin1Char('0')));
    const int maxDecimals = minDecimals + int(fractionPart.count(QLatin1Char('#')));
    QString text =
        digits(std::abs(value), minDecimals, maxDecimals, minInteger, grouping, Decimal, Thousands);
    const bool nonZero = hasNonZeroDigit(text);
    if (value < 0 && nonZero && !negativeSection) text.prepend(QLatin1Char('-'));
    return prefix + text + suffix;
}

QString ReportFormat::dateTime(const QString& picture, const QDateTime& value)
{
    if (!value.isValid()) return QString();
    const QDate date = value.date();
    const QTime time = value.time();
    const QString lower = picture.toLower();
    QString out;
    bool afterHour = false;
    int i = 0;
    auto run = [&](QChar c) {
        int n = 0;
        while (i + n < lower.size() && lower.at(i + n) == c)
            ++n;
        return n;
    };
    auto pad = [](int value, int width) {
        return QString::number(value).rightJustified(width, QLatin1Char('0'));
    };
    while (i < lower.size()) {
        const QChar c = lower.at(i);
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const int end = int(picture.indexOf(picture.at(i), i + 1));
            if (end < 0) {
                out += picture.mid(i + 1);
                break;
            }
            out += picture.mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        const int n = run(c);
        if (c == QLatin1Char('y')) {
            out += n <= 2 ? pad(date.year() % 100, 2) : QString::number(date.year());
            afterHour = false;
        } else if (c == QLatin1Char('m')) {
            if (afterHour && n <= 2) {
                out += n == 2 ? pad(time.minute(), 2) : QString::number(time.minute());
            } else if (n >= 4) {
                out += monthNames().at(date.month() - 1);
            } else if (n == 3) {
                out += monthNames().at(date.month() - 1).left(3);
            } else {
                out += n == 2 ? pad(date.month(), 2) : QString::number(date.month());
            }
            afterHour = false;
        } else if (c == QLatin1Char('d')) {
            if (n >= 4)
                out += dayNames().at(date.dayOfWeek() - 1);
            else if (n == 3)
                out += dayNames().at(date.dayOfWeek() - 1).left(3);
            else
                out += n == 2 ? pad(date.day(), 2) : QString::number(date.day());
            afterHour = false;
        } else if (c == QLatin1Char('h')) {
            out += n >= 2 ? pad(time.hour(), 2) : QString::number(time.hour());
            afterHour = true;
        } else if (c == QLatin1Char('n')) {
            out += n >= 2 ? pad(time.minute(), 2) : QString::number(time.minute());
            afterHour = false;
        } else if (c == QLatin1Char('s')) {
            out += n >= 2 ? pad(time.second(), 2) : QString::number(time.second());
            afterHour = false;
        } else if (c == QLatin1Char('z')) {
            out += n >= 3 ? pad(time.msec(), 3) : QString::number(time.msec());
        } else {
            out += picture.mid(i, n);
        }
        i += n;
    }
    return out;
}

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
        return QDateTime(value.toDate(), QTime(0, 0));
    case QMetaType::QTime:
        return QDateTime(QDate(1899, 12, 30), value.toTime());
    case QMetaType::QDateTime:
        return value.toDateTime();
    case QMetaType::QString: {
        const QString text = value.toString();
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
    if (value.isNull() || !value.isValid()) return QString();
    const int type = value.typeId();
    if (type == QMetaType::QByteArray || type == QMetaType::QImage || type == QMetaType::QPixmap)
        return QString();
    if (!picture.isEmpty()) {
        if (isNumber(value) && isNumberPicture(picture)) return number(value.toDouble(), picture);
        if (isDate(value) && !isNumberPicture(picture)) return dateTime(picture, toDateTime(value));
    }
    if (type == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("Ya") : QStringLiteral("Tidak");
    if (type == QMetaType::Double || type == QMetaType::Float) {
        const double v = value.toDouble();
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
        return dateTime(dt.time() == QTime(0, 0) ? QStringLiteral("dd/mm/yyyy")
                                                 : QStringLiteral("dd/mm/yyyy hh:nn:ss"),
                        dt);
    }
    return value.toString();
}

QStringList ReportFormat::dayNames()
{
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
