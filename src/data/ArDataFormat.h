#pragma once
// Display and edit texts of field values in the classic format notation used by the
// screens (",0", ",0.", "0.####", "dd MMM yyyy", "HH:nn"), with the display locale's
// separators and month names (Indonesian unless changed).

#include "ArDataField.h"

#include <QLocale>

class TArDataSet;

QLocale ArDisplayLocale();
void SetArDisplayLocale(const QLocale& locale);

// ",0" -> thousands separators, no decimals; "0.##" -> up to two decimals; "0.00" -> two;
// text before and after the digits is kept ("Rp ,0").
QString FormatClassicNumber(double value, const QString& format, const QLocale& locale);
// yyyy yy mmmm mmm mm m dddd ddd dd d hh h nn n ss s zzz, 'quoted' and "quoted" text;
// letters in either case; "m" right after an hour means minutes.
QString FormatClassicDateTime(const QDateTime& value, const QString& format, const QLocale& locale);

// The text of a stored value of the given type. edit = the edit text (EditFormat, no
// separators) instead of the display text.
QString FormatFieldValue(const TArField& field, const QVariant& value, bool edit);

// Default display and edit formats by field type; then names[i] gets formats[i] as its
// display format when it is a date/time or numeric field.
void SetFieldFormats(TArDataSet* dataSet, const QStringList& names = {},
                     const QStringList& formats = {});
