/*
 * Renders field values as text in the classic format notation. FormatFieldValue picks the route by
 * field type: number formats go through FormatClassicNumber and date/time formats through
 * FormatClassicDateTime, both with the display locale. The display locale is one process-wide
 * value that SetArDisplayLocale replaces for later calls. SetFieldFormats fills in the
 * DisplayFormat and EditFormat strings that FormatFieldValue later reads.
 */
#include "ArDataFormat.h"

#include "ArDataSet.h"

#include <cmath>

namespace {

// A function-local static: created on first use and shared by every caller, with no locking.
QLocale& DisplayLocaleRef()
{
    static QLocale locale(QLocale::Indonesian, QLocale::Indonesia);
    return locale;
}

QString Pad(int value, int width)
{
    return QString::number(value).rightJustified(width, QLatin1Char('0'));
}

// At the end of the text, mid returns fewer characters, so the token cannot match there.
bool StartsWithCI(const QString& text, int pos, const char* token)
{
    const int n = int(qstrlen(token));
    return text.mid(pos, n).compare(QLatin1String(token), Qt::CaseInsensitive) == 0;
}

} // namespace

QLocale ArDisplayLocale()
{
    return DisplayLocaleRef();
}

void SetArDisplayLocale(const QLocale& locale)
{
    DisplayLocaleRef() = locale;
}

QString FormatClassicNumber(double value, const QString& format, const QLocale& locale)
{
    // Only the first ';'-separated section is used. The span from the first to the last of "#0,."
    // is the digit pattern, and everything around it is kept as it is; for "Rp ,0.00", the prefix
    // is "Rp ", the body is ",0.00", grouping is on and there are exactly two decimals.
    QString fmt = format.section(QLatin1Char(';'), 0, 0);
    int first = -1, last = -1;
    for (int i = 0; i < fmt.size(); ++i)
        if (QStringLiteral("#0,.").contains(fmt[i])) {
            if (first < 0) first = i;
            last = i;
        }
    // A format with no digit placeholder is returned as it is, without the number.
    if (first < 0) return fmt;
    const QString prefix = fmt.left(first), suffix = fmt.mid(last + 1);
    const QString body = fmt.mid(first, last - first + 1);
    const bool thousands = body.contains(QLatin1Char(','));
    const int dot = body.indexOf(QLatin1Char('.'));
    int minDec = 0, maxDec = 0;
    if (dot >= 0)
        for (QChar c : body.mid(dot + 1)) {
            if (c == QLatin1Char('0'))
                ++minDec, ++maxDec;
            else if (c == QLatin1Char('#'))
                ++maxDec;
        }
    QLocale loc = locale;
    loc.setNumberOptions(thousands ? QLocale::NumberOptions() : QLocale::OmitGroupSeparator);
    // Rounds by hand to maxDec places. A rounded zero is replaced by 0.0, so -0.001 under ",0"
    // prints "0", not "-0".
    const double rounded = std::round(value * std::pow(10.0, maxDec)) / std::pow(10.0, maxDec);
    QString text = loc.toString(rounded == 0 ? 0.0 : rounded, 'f', maxDec);
    // Drops optional decimals beyond the required ones: under "0.##", 2.5 prints "2.50" and is cut
    // to "2.5", and 2.0 ends as "2" once the bare point is chopped.
    if (maxDec > minDec) {
        const QString point = loc.decimalPoint();
        int cut = text.size();
        int keep = text.indexOf(point) + point.size() + minDec;
        while (cut > keep && text[cut - 1] == QLatin1Char('0'))
            --cut;
        text.truncate(cut);
        if (text.endsWith(point)) text.chop(point.size());
    }
    return prefix + text + suffix;
}

QString FormatClassicDateTime(const QDateTime& value, const QString& format, const QLocale& locale)
{
    const QDate d = value.date();
    const QTime t = value.time();
    QString out;
    bool afterHour = false;
    // Longer tokens are tried before their prefixes (yyyy before yy, mmmm before mm), and text in
    // quotes is copied literally; an unclosed quote runs to the end.
    for (int i = 0; i < format.size();) {
        const QChar c = format[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int end = format.indexOf(c, i + 1);
            if (end < 0) end = format.size();
            out += format.mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        auto take = [&](const char* token) {
            if (!StartsWithCI(format, i, token)) return false;
            i += int(qstrlen(token));
            return true;
        };
        if (take("yyyy"))
            out += Pad(d.year(), 4);
        else if (take("yy"))
            out += Pad(d.year() % 100, 2);
        else if (take("mmmm"))
            out += locale.monthName(d.month(), QLocale::LongFormat);
        else if (take("mmm"))
            out += locale.monthName(d.month(), QLocale::ShortFormat);
        else if (take("mm"))
            out += afterHour ? Pad(t.minute(), 2) : Pad(d.month(), 2);
        else if (take("m"))
            out += QString::number(afterHour ? t.minute() : d.month());
        else if (take("dddd"))
            out += locale.dayName(d.dayOfWeek(), QLocale::LongFormat);
        else if (take("ddd"))
            out += locale.dayName(d.dayOfWeek(), QLocale::ShortFormat);
        else if (take("dd"))
            out += Pad(d.day(), 2);
        else if (take("d"))
            out += QString::number(d.day());
        else if (take("hh")) {
            out += Pad(t.hour(), 2);
            // The continue skips the reset at the bottom, and so does the one for literal
            // characters, so afterHour survives the ':' in "hh:mm" and that "mm" reads as minutes.
            // Any other token clears it.
            afterHour = true;
            continue;
        } else if (take("h")) {
            out += QString::number(t.hour());
            afterHour = true;
            continue;
        } else if (take("nn"))
            out += Pad(t.minute(), 2);
        else if (take("n"))
            out += QString::number(t.minute());
        else if (take("ss"))
            out += Pad(t.second(), 2);
        else if (take("s"))
            out += QString::number(t.second());
        else if (take("zzz"))
            out += Pad(t.msec(), 3);
        else {
            out += c;
            ++i;
            continue;
        }
        afterHour = false;
    }
    return out;
}

QString FormatFieldValue(const TArField& field, const QVariant& value, bool edit)
{
    // Null and missing values show as empty text, whatever the format.
    if (!value.isValid() || value.isNull()) return QString();
    const QLocale loc = ArDisplayLocale();
    const QString format = edit ? field.EditFormat : field.DisplayFormat;
    switch (field.DataType()) {
    case ftSmallInt:
    case ftWord:
    case ftInteger:
    case ftLargeInt:
        if (format.isEmpty()) return QString::number(value.toLongLong());
        // Edit text uses the C locale, so it has no locale separators and a '.' decimal point.
        return FormatClassicNumber(double(value.toLongLong()), format, edit ? QLocale::c() : loc);
    case ftFloat:
        if (!format.isEmpty())
            return FormatClassicNumber(value.toDouble(), format, edit ? QLocale::c() : loc);
        // A float with no format is edited as its plain TextOf text, and shown in the shortest
        // form, with the locale's decimal point and no grouping.
        if (edit) return field.TextOf(value);
        {
            QLocale plain = loc;
            plain.setNumberOptions(QLocale::OmitGroupSeparator);
            return plain.toString(value.toDouble(), 'f', QLocale::FloatingPointShortest);
        }
    case ftDate:
        if (!value.toDate().isValid()) return QString();
        // Dates are edited with a fixed day/month/year pattern; EditFormat is not used for them.
        return FormatClassicDateTime(value.toDate().startOfDay(),
                                     format.isEmpty() || edit ? "dd/mm/yyyy" : format, loc);
    case ftDateTime:
        if (!value.toDateTime().isValid()) return QString();
        return FormatClassicDateTime(
            value.toDateTime(), format.isEmpty() || edit ? "dd/mm/yyyy hh:nn:ss" : format, loc);
    case ftTime:
        if (value.userType() == qMetaTypeId<TArDuration>()) {
            const QString text = value.value<TArDuration>().ToString();
            // A duration under a display format without seconds loses its last three characters,
            // so "25:00:00" shows as "25:00".
            return !edit && !format.isEmpty() &&
                           !format.contains(QLatin1Char('s'), Qt::CaseInsensitive)
                       ? text.left(text.size() - 3)
                       : text;
        }
        // An ordinary time is put on the zero day only so that it can go through the date-time
        // formatter.
        return FormatClassicDateTime(QDateTime(ArDateTimeZero().date(), value.toTime()),
                                     format.isEmpty() || edit ? "hh:nn:ss" : format, loc);
    case ftBlob:
        return edit ? QString() : QStringLiteral("(BLOB)");
    default:
        return field.TextOf(value);
    }
}

void SetFieldFormats(TArDataSet* dataSet, const QStringList& names, const QStringList& formats)
{
    if (!dataSet) return;
    // The defaults overwrite any formats set earlier. ftSmallInt gets none, and a dataset with no
    // fields is left as it is.
    for (int i = 0; i < dataSet->FieldCount(); ++i) {
        TArField* f = dataSet->Fields(i);
        switch (f->DataType()) {
        case ftDate:
            f->DisplayFormat = "dd MMM yyyy";
            break;
        case ftTime:
            f->DisplayFormat = "HH:nn";
            break;
        case ftDateTime:
            f->DisplayFormat = "dd MMM yyyy HH:nn";
            break;
        case ftInteger:
        case ftWord:
        case ftLargeInt:
            f->DisplayFormat = ",0";
            f->EditFormat = "0";
            break;
        case ftFloat:
            f->DisplayFormat = ",0.";
            f->EditFormat = "0.####";
            break;
        default:
            break;
        }
    }
    // Pairs are matched by position, and the longer list's extra entries are ignored; unknown
    // names and fields that are neither numeric nor date/time keep their default.
    for (int i = 0; i < names.size() && i < formats.size(); ++i) {
        TArField* f = dataSet->FindField(names[i]);
        if (f && (IsNumericFieldType(f->DataType()) || IsDateTimeFieldType(f->DataType())))
            f->DisplayFormat = formats[i];
    }
}
