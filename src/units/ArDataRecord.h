#pragma once
// Storage of one row of a TArDataSet (private to the dataset's sources).

#include "ArDataSet.h"

#include <QByteArray>
#include <QVariant>
#include <vector>

struct TArRecord
{
    quint64 Serial = 0; // identity for bookmarks
    std::vector<QVariant> Values;
    // Lower-case UTF-8 text of the row for the keyword filter, built on first use.
    mutable QByteArray Search;
    mutable bool SearchValid = false;
};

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
};

// Null, or a zero date read from the server.
inline bool IsNullOrZero(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return true;
    const int t = v.userType();
    if (t == QMetaType::QDate) return !v.toDate().isValid();
    if (t == QMetaType::QDateTime) return !v.toDateTime().isValid();
    return false;
}
