/*
 * Typed access to one column of a TArDataSet. Reads take the dataset's active record through
 * CellValue and convert the stored value to the asked-for type. With no row or a null value, they
 * give 0, false, an empty text or the ArDateTimeZero date. Writes go through Coerce, which turns
 * the input into the field type's own representation or throws an EDatabaseError naming the field,
 * and then through the dataset's SetFieldValue. Times within one day are held as QTime, and times
 * outside a day as TArDuration.
 */
#include "ArDataField.h"

#include "ArConnection.h"
#include "ArDataFormat.h"
#include "ArDataRecord.h"
#include "ArDataSet.h"

#include <QLocale>
#include <cmath>

QString TArDuration::ToString() const
{
    // Hours are not wrapped at 24. For example, -5400 seconds prints as "-01:30:00" and 3020399 as
    // "838:59:59".
    const qint64 s = std::llabs(Seconds);
    return QStringLiteral("%1%2:%3:%4")
        .arg(Seconds < 0 ? "-" : "")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

QDateTime ArDateTimeZero()
{
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

bool IsNumericFieldType(TArFieldType type)
{
    return type == ftSmallInt || type == ftWord || type == ftInteger || type == ftLargeInt ||
           type == ftFloat;
}

bool IsDateTimeFieldType(TArFieldType type)
{
    return type == ftDate || type == ftTime || type == ftDateTime;
}

bool IsTextFieldType(TArFieldType type)
{
    return type == ftString || type == ftMemo;
}

namespace {

[[noreturn]] void Invalid(const TArField& field, const QString& text)
{
    throw EDatabaseError(
        0,
        QStringLiteral("'%1' bukan nilai yang sah untuk field '%2'").arg(text, field.FieldName()));
}

bool IsNullValue(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

// "13:45", "13:45:07", "-01:30:00", "838:59:59" -> seconds.
bool ParseSeconds(const QString& text, qint64& seconds)
{
    QString s = text.trimmed();
    const bool negative = s.startsWith(QLatin1Char('-'));
    if (negative) s.remove(0, 1);
    const QStringList parts = s.split(QLatin1Char(':'));
    // Accepts two or three colon parts. Every part after the first must be below 60, and only the
    // seconds part is floored.
    if (parts.size() < 2 || parts.size() > 3) return false;
    qint64 total = 0;
    for (int i = 0; i < parts.size(); ++i) {
        bool ok = false;
        const double v = parts[i].toDouble(&ok); // seconds may carry a fraction
        if (!ok || v < 0 || (i > 0 && v >= 60)) return false;
        total = total * 60 + qint64(i == 2 ? std::floor(v) : v);
    }
    // Two parts are hours and minutes. For example, "13:45" gives 13*60+45 = 825, then ×60 = 49500
    // seconds, and "-01:30:00" gives -5400.
    if (parts.size() == 2) total *= 60;
    seconds = negative ? -total : total;
    return true;
}

QDate ParseDate(const QString& text)
{
    const QString s = text.trimmed();
    // Formats are tried in this order and the first valid parse wins, so ISO text is checked
    // before the day-first forms.
    for (const char* f : {"yyyy-MM-dd", "dd/MM/yyyy", "d/M/yyyy", "dd-MM-yyyy", "d-M-yyyy"}) {
        const QDate d = QDate::fromString(s, QLatin1String(f));
        if (d.isValid()) return d;
    }
    return QDate();
}

} // namespace

QVariant TimeValue(qint64 seconds)
{
    // Values from 0 up to but not including 86400 seconds become a QTime. Anything negative or a
    // day or longer becomes a TArDuration. For example, 3020399 stays a duration.
    if (seconds >= 0 && seconds < 86400)
        return QTime::fromMSecsSinceStartOfDay(int(seconds * 1000));
    return QVariant::fromValue(TArDuration{seconds});
}

TArField::TArField(TArDataSet* dataSet, int index, const QString& name, TArFieldType type, int size)
    : FDataSet(dataSet), FIndex(index), FName(name), FType(type), FSize(size)
{
}

QVariant TArField::Value() const
{
    const TArRecord* r = FDataSet->ActiveRecord();
    return r ? FDataSet->CellValue(r, FIndex) : QVariant();
}

QVariant TArField::OldValue() const
{
    return FDataSet->OldFieldValue(this);
}

bool TArField::IsNull() const
{
    const QVariant v = Value();
    if (IsNullValue(v)) return true;
    // A date or date-time value that holds an invalid date also counts as null.
    if (FType == ftDate) return !v.toDate().isValid();
    if (FType == ftDateTime) return !v.toDateTime().isValid();
    return false;
}

QString TArField::TextOf(const QVariant& v) const
{
    if (IsNullValue(v)) return QString();
    switch (FType) {
    case ftSmallInt:
    case ftWord:
    case ftInteger:
    case ftLargeInt:
        return QString::number(v.toLongLong());
    case ftFloat:
        // Floats are always formatted in the C locale with a dot, using the shortest form that
        // keeps the value.
        return QLocale::c().toString(v.toDouble(), 'f', QLocale::FloatingPointShortest);
    case ftBoolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case ftDate:
        return v.toDate().isValid() ? v.toDate().toString(Qt::ISODate) : QString();
    case ftDateTime:
        return v.toDateTime().isValid() ? v.toDateTime().toString("yyyy-MM-dd HH:mm:ss")
                                        : QString();
    case ftTime:
        if (v.userType() == qMetaTypeId<TArDuration>()) return v.value<TArDuration>().ToString();
        return v.toTime().toString("HH:mm:ss");
    case ftBlob:
        // Blob bytes are read as Latin-1, so each byte maps to one character, while other byte
        // arrays are decoded as UTF-8.
        return QString::fromLatin1(v.toByteArray());
    default:
        if (v.userType() == QMetaType::QByteArray) return QString::fromUtf8(v.toByteArray());
        return v.toString();
    }
}

QString TArField::AsString() const
{
    return TextOf(Value());
}

qint64 TArField::AsLargeInt() const
{
    const QVariant v = Value();
    if (IsNullValue(v)) return 0;
    switch (FType) {
    case ftFloat:
        return qRound64(v.toDouble());
    case ftBoolean:
        return v.toBool() ? 1 : 0;
    case ftString:
    case ftMemo: {
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        // Blank text reads as 0. Non-numeric text throws through Invalid instead of silently
        // giving 0.
        if (!ok && !v.toString().trimmed().isEmpty()) Invalid(*this, v.toString());
        return n;
    }
    default:
        return v.toLongLong();
    }
}

int TArField::AsInteger() const
{
    return int(AsLargeInt());
}

double TArField::AsFloat() const
{
    const QVariant v = Value();
    if (IsNullValue(v)) return 0;
    if (IsTextFieldType(FType)) {
        bool ok = false;
        const QString t = v.toString().trimmed();
        // A comma is accepted as the decimal separator, so "2,5" reads as 2.5.
        const double d = QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (!ok && !t.isEmpty()) Invalid(*this, t);
        return d;
    }
    if (FType == ftDate || FType == ftDateTime || FType == ftTime)
        return double(ArDateTimeZero().msecsTo(AsDateTime())) / 86400000.0;
    return v.toDouble();
}

bool TArField::AsBoolean() const
{
    const QVariant v = Value();
    if (IsNullValue(v)) return false;
    if (IsTextFieldType(FType)) {
        const QString t = v.toString().trimmed().toLower();
        // Unlike Coerce, text that is not one of these words reads as false rather than throwing.
        return t == "1" || t == "true" || t == "y" || t == "ya";
    }
    if (FType == ftFloat) return v.toDouble() != 0;
    return v.toLongLong() != 0 || v.toBool();
}

QDateTime TArField::AsDateTime() const
{
    const QVariant v = Value();
    const QDateTime zero = ArDateTimeZero();
    if (IsNullValue(v)) return zero;
    switch (FType) {
    case ftDate:
        return v.toDate().isValid() ? v.toDate().startOfDay() : zero;
    case ftDateTime:
        return v.toDateTime().isValid() ? v.toDateTime() : zero;
    case ftTime:
        if (v.userType() == qMetaTypeId<TArDuration>())
            return zero.addSecs(v.value<TArDuration>().Seconds);
        return QDateTime(zero.date(), v.toTime());
    case ftFloat:
        // The inverse of AsFloat: 2.5 becomes 216000000 ms, which is two days and twelve hours
        // after the zero point.
        return zero.addMSecs(qint64(std::llround(v.toDouble() * 86400000.0)));
    default: {
        const QVariant c = Coerce(AsString()); // text holding a date
        return c.toDateTime().isValid() ? c.toDateTime() : zero;
    }
    }
}

QByteArray TArField::AsBytes() const
{
    const QVariant v = Value();
    if (v.userType() == QMetaType::QByteArray) return v.toByteArray();
    return AsString().toUtf8();
}

QVariant TArField::Coerce(const QVariant& value) const
{
    if (IsNullValue(value)) return QVariant();
    const int t = value.userType();
    const bool isText = t == QMetaType::QString || t == QMetaType::QByteArray;
    const QString text = isText ? (t == QMetaType::QString ? value.toString()
                                                           : QString::fromUtf8(value.toByteArray()))
                                : QString();
    // Blank text written to a numeric, boolean or date field becomes null, while text and blob
    // fields keep it as is.
    if (isText && text.trimmed().isEmpty() && !IsTextFieldType(FType) && FType != ftBlob)
        return QVariant();
    switch (FType) {
    case ftString:
    case ftMemo:
        if (t == qMetaTypeId<TArDuration>()) return value.value<TArDuration>().ToString();
        return isText ? text : value.toString();
    case ftSmallInt:
    case ftWord:
    case ftInteger:
    case ftLargeInt: {
        if (isText) {
            bool ok = false;
            const qint64 n = text.trimmed().toLongLong(&ok);
            if (!ok) Invalid(*this, text);
            return n;
        }
        // Doubles are rounded, so 2.6 is stored as 3 in an integer field.
        if (t == QMetaType::Double || t == QMetaType::Float) return qRound64(value.toDouble());
        bool ok = false;
        const qint64 n = value.toLongLong(&ok);
        if (!ok) Invalid(*this, value.toString());
        return n;
    }
    case ftFloat: {
        bool ok = false;
        double d = 0;
        if (isText)
            d = QString(text.trimmed()).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        else
            d = value.toDouble(&ok);
        if (!ok) Invalid(*this, isText ? text : value.toString());
        return d;
    }
    case ftBoolean: {
        if (isText) {
            const QString s = text.trimmed().toLower();
            if (s == "1" || s == "true" || s == "y" || s == "ya") return true;
            // Text other than the listed true and false words is rejected.
            if (s == "0" || s == "false" || s == "n" || s == "tidak") return false;
            Invalid(*this, text);
        }
        return value.toBool();
    }
    case ftDate: {
        if (t == QMetaType::QDate) return value;
        if (t == QMetaType::QDateTime) return value.toDateTime().date();
        if (isText) {
            // Text longer than ten characters with a dash in its first ten, such as "yyyy-MM-dd
            // HH:mm:ss", is cut to its date part. Shorter or dash-less text is parsed whole.
            const QDate d = ParseDate(text.left(10).contains(QLatin1Char('-')) && text.size() > 10
                                          ? text.left(10)
                                          : text);
            if (!d.isValid()) Invalid(*this, text);
            return d;
        }
        Invalid(*this, value.toString());
    }
    case ftTime: {
        if (t == QMetaType::QTime || t == qMetaTypeId<TArDuration>()) return value;
        if (t == QMetaType::QDateTime) return value.toDateTime().time();
        if (isText) {
            qint64 seconds = 0;
            if (!ParseSeconds(text, seconds)) Invalid(*this, text);
            return TimeValue(seconds);
        }
        Invalid(*this, value.toString());
    }
    case ftDateTime: {
        if (t == QMetaType::QDateTime) return value;
        if (t == QMetaType::QDate) return value.toDate().startOfDay();
        if (isText) {
            const QString s = text.trimmed();
            // The text is split at the first space. The date part must parse, and a time part, if
            // there is one, must lie within one day.
            const QString datePart = s.section(QLatin1Char(' '), 0, 0);
            const QString timePart = s.section(QLatin1Char(' '), 1).trimmed();
            const QDate d = ParseDate(datePart);
            qint64 seconds = 0;
            if (!d.isValid() || (!timePart.isEmpty() && (!ParseSeconds(timePart, seconds) ||
                                                         seconds < 0 || seconds >= 86400)))
                Invalid(*this, text);
            return QDateTime(d, QTime::fromMSecsSinceStartOfDay(int(seconds * 1000)));
        }
        Invalid(*this, value.toString());
    }
    case ftBlob:
        if (t == QMetaType::QByteArray) return value;
        return isText ? text.toUtf8() : value.toByteArray();
    default:
        return value;
    }
}

void TArField::SetValue(const QVariant& value)
{
    // Every write goes through Coerce, so the dataset only receives values in the field's own
    // type, or null.
    FDataSet->SetFieldValue(this, Coerce(value));
}

void TArField::SetAsString(const QString& text)
{
    SetValue(text);
}

QString TArField::DisplayText() const
{
    return FormatFieldValue(*this, Value(), false);
}

QString TArField::EditText() const
{
    return FormatFieldValue(*this, Value(), true);
}
