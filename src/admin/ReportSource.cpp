#include "ReportSource.h"

#include "ArDBModule.h"
#include "ArDataSet.h"
#include "TypeUnit.h"

namespace {
// A text as a double-quoted SQL literal that comes back unchanged.
QString DoubleQuoted(const QString& text)
{
    QString escaped = text;
    escaped.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\"\""));
    return u'"' + escaped + u'"';
}
} // namespace

QStringList TDataSetSource::fieldNames() const
{
    return FDataSet ? FDataSet->FieldNames() : QStringList();
}

int TDataSetSource::rowCount() const
{
    return FDataSet && FDataSet->Active() ? FDataSet->RecordCount() : 0;
}

QVariant TDataSetSource::value(int row, int field) const
{
    return FDataSet ? FDataSet->RowValue(row, field) : QVariant();
}

QString CompanySQL()
{
    return QStringLiteral("select %1 as NamaPerusahaan, %2 as AlamatPerusahaan, "
                          "%3 as TelpPerusahaan, "
                          "(select nilai from setting where nama = 'logo' limit 1) as Logo")
        .arg(DoubleQuoted(CompanyInfo[cpNama]), DoubleQuoted(CompanyInfo[cpAlamat]),
             DoubleQuoted(CompanyInfo[cpTelp]));
}

TArDataSet* RefreshCompanyDataset(TArDataSet*& query, QObject* owner)
{
    if (!query) {
        query = OpenReadOnlyQuery(CompanySQL());
        if (query) query->setParent(owner);
    } else {
        query->SetSQL(CompanySQL());
        RefreshDataSet(query, 2);
    }
    return query;
}
