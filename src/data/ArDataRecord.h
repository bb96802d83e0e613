#pragma once
// Storage of one row of a TArDataSet (private to the dataset's sources).

#include "ArDataSet.h"

#include <QByteArray>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

struct TArRecord
{
    quint64 Serial = 0; // identity for bookmarks
    // Row number in the load's keyword text; -1 once the row has its own text (Search).
    int LoadIndex = -1;
    // Decoded values; empty while the row is still held as read from the server (Raw).
    std::vector<QVariant> Values;
    // As read: FieldCount + 1 offsets (quint32, high bit = Null) into the bytes that follow.
    // One allocation per row keeps loading and freeing large results fast.
    std::unique_ptr<char[]> Raw;
    // Lower-case UTF-8 text of the row for the keyword filter, built on first use.
    mutable QByteArray Search;
    mutable bool SearchValid = false;
};

// A cell of a raw row converted to the field's storage form.
QVariant ConvertRaw(TArFieldType type, bool bits, const char* p, unsigned long len);

// A TIME value in seconds: a QTime within one day, a TArDuration outside it.
QVariant TimeValue(qint64 seconds);

// One column as the server describes it, before the dataset turns it into a TArField.
struct TArDataSet::TLoadedField
{
    QString Name;
    TArFieldType Type = ftString;
    int Size = 0;
    bool Required = false;
    bool AutoIncrement = false;
    QString Origin;
    QString OriginColumn;
    bool Bits = false; // a BIT column: raw bytes, not digits
};

// Same type and value (Null equals only Null): whether a field really changed.
inline bool SameStoredValue(const QVariant& a, const QVariant& b)
{
    const bool an = !a.isValid() || a.isNull(), bn = !b.isValid() || b.isNull();
    if (an || bn) return an == bn;
    return a.userType() == b.userType() && a == b;
}

// Order of two stored values of one field: Null (and zero dates) first.
int CompareFieldValues(const TArField& field, const QVariant& a, const QVariant& b);

// "a; b;c" -> {"a", "b", "c"}
inline QStringList SplitFieldNames(const QString& names)
{
    QStringList list;
    for (const QString& n : names.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!n.trimmed().isEmpty()) list << n.trimmed();
    return list;
}

// Null, or a zero date read from the server.
inline bool IsNullOrZero(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return true;
    const int t = v.userType();
    if (t == QMetaType::QDate) return !v.toDate().isValid();
    if (t == QMetaType::QDateTime) return !v.toDateTime().isValid();
    return false;
}
