#pragma once
// Turning values into text the way Indonesian counters write them: "." between thousands,
// "," before decimals (both changeable per template), Indonesian day and month names.
//
// Number pictures: "#,##0" "#,##0.00" "0.0##" "Rp #,##0;(Rp #,##0)" - "," anywhere in the
// integer part switches on grouping, the zeros after "." are the fixed decimals and the
// "#"s the optional ones; text before and after the digits is kept; a second section after
// ";" is used for negative values (without the minus sign).
// Date pictures: yyyy yy mmmm mmm mm m dddd ddd dd d hh h nn n ss s zzz; "m" right after an
// hour means minutes; text in "double" or 'single' quotes is copied.

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class ReportFormat
{
public:
    QString Decimal = QStringLiteral(",");
    QString Thousands = QStringLiteral(".");

    QString number(double value, const QString& picture) const;
    QString number(double value, int decimals, bool grouping = true) const;
    static QString dateTime(const QString& picture, const QDateTime& value);

    // Text of a value: with a picture (number picture for numbers, date picture for dates),
    // or the default display: Null and pictures as empty text, whole numbers without
    // grouping, fractions with up to 6 decimals, dates dd/mm/yyyy, date-times with the time
    // when it is not midnight, booleans "Ya"/"Tidak".
    QString display(const QVariant& value, const QString& picture = QString()) const;

    static bool isNumber(const QVariant& value);
    static bool isDate(const QVariant& value);
    static QDateTime toDateTime(const QVariant& value);
    // True when the picture is a number picture (it holds 0 or # outside quotes).
    static bool isNumberPicture(const QString& picture);
    // The number part of one section of a number picture: the first and last of 0 # , .
    // outside quotes; both -1 when the section has none.
    static void numberSpan(const QString& section, int* first, int* last);

    static QStringList dayNames();   // Monday first, as QDate::dayOfWeek - 1
    static QStringList monthNames(); // January first

    struct NumberSection;
    struct NumberPicture;

private:
    // Number pictures taken apart on first use: a report formats thousands of values with
    // the same few pictures. Shared by copies of this format.
    const NumberPicture& numberPicture(const QString& picture) const;
    struct PictureCache;
    mutable std::shared_ptr<PictureCache> fPictures;
};
