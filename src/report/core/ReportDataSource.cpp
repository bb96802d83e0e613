/*
 * Gives the base class's field lookup by name and the in-memory table's bounds-checked read of one
 * cell.
 */
#include "ReportDataSource.h"

int ReportDataSource::fieldIndex(const QString& name) const
{
    const QStringList fields = fieldNames();
    for (int i = 0; i < fields.size(); ++i)
        if (fields.at(i).compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QVariant ReportMemorySource::value(int row, int field) const
{
    // Rows out of range, and fields past the end of a short row, give an invalid QVariant instead
    // of failing.
    if (row < 0 || row >= fRows.size()) return QVariant();
    const QVariantList& values = fRows.at(row);
    return field >= 0 && field < values.size() ? values.at(field) : QVariant();
}
