#pragma once
// What the report engine reads from the database, for the screens' reports and the headless
// exports alike: any dataset as an engine data source, and the one-row `Company` dataset of
// every template (the company texts of the settings and the logo).

#include "ArDataSet.h"
#include "ArSQL.h"
#include "ReportDataSource.h"

#include <QString>

class QObject;
class TArDataSet;

// A dataset as the engine sees it: its rows in their current order (a filter hides rows
// from both). A null or closed dataset has no rows.
class TDataSetSource : public ReportDataSource
{
public:
    explicit TDataSetSource(const TArDataSet* dataset) : FDataSet(dataset) {}
    QStringList fieldNames() const override;
    int rowCount() const override;
    QVariant value(int row, int field) const override;
    // The dataset's column converted while its rows arrived (TArDataSet::ColumnAhead).
    const QVariant* column(int field) const override;

private:
    const TArDataSet* FDataSet;
};

// The columns a template reads, for TArDataSet::SetColumnsAhead before the rows of its
// report are loaded: a column counts when its name stands as a word of its own anywhere in
// the template's file (an expression, a condition, a group key), or when an object repeated
// per column or a chart's series per column takes it. A word that only looks like a column
// costs its conversion; a column not found is converted when the layout reads it.
TArDataSet::TColumnChooser ColumnsNamedIn(const QString& templateFile);

// The name the templates know the company dataset by.
inline constexpr const char* CompanyAlias = "Company";

// The statement of the Company dataset: NamaPerusahaan, AlamatPerusahaan, TelpPerusahaan
// from the settings in memory (bound, so each comes back unchanged whatever it holds), and
// Logo.
TArStatement CompanyStatement();

// The Company dataset, opened into `query` (owned by `owner`) on the first call and read
// again on each later one, so a printout always shows the current settings. nullptr without
// a connection.
TArDataSet* RefreshCompanyDataset(TArDataSet*& query, QObject* owner);
