#pragma once
// What the engine needs of a dataset: named columns and rows of values. The program's
// datasets are adapted to this by the report wrapper; tests and benchmarks use the
// in-memory table below.

#include <QList>
#include <QStringList>
#include <QVariant>

class ReportDataSource
{
public:
    virtual ~ReportDataSource() = default;
    virtual QStringList fieldNames() const = 0;
    virtual int rowCount() const = 0;
    // Called by the layout from several threads at once (a column each): it must only read.
    virtual QVariant value(int row, int field) const = 0;
    // A whole column already converted: rowCount() values in row order, the ones value()
    // gives, kept by the source while it is read; null when it has to be read by value().
    // Same threading as value().
    virtual const QVariant* column(int field) const
    {
        Q_UNUSED(field);
        return nullptr;
    }

    // Case-insensitive; -1 when there is no such field.
    int fieldIndex(const QString& name) const;
};

// A table held in memory.
class ReportMemorySource : public ReportDataSource
{
public:
    ReportMemorySource() = default;
    explicit ReportMemorySource(const QStringList& fields) : fFields(fields) {}

    void setFields(const QStringList& fields) { fFields = fields; }
    void addRow(const QVariantList& row) { fRows.append(row); }
    void clear() { fRows.clear(); }
    void reserve(int rows) { fRows.reserve(rows); }

    QStringList fieldNames() const override { return fFields; }
    int rowCount() const override { return int(fRows.size()); }
    QVariant value(int row, int field) const override;

private:
    QStringList fFields;
    QList<QVariantList> fRows;
};
