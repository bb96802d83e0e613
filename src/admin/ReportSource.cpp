#include "ReportSource.h"

#include "ArDBModule.h"
#include "ArDataSet.h"
#include "TypeUnit.h"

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

TArStatement CompanyStatement()
{
    // A marker in the select list has no type of its own: the cast gives the driver a text
    // column long enough for any company text.
    return {QStringLiteral("select cast(? as char(65535)) as NamaPerusahaan, cast(? as char(65535)) "
                           "as AlamatPerusahaan, cast(? as char(65535)) as TelpPerusahaan, "
                           "(select nilai from setting where nama = 'logo' limit 1) as Logo"),
            {CompanyInfo[cpNama], CompanyInfo[cpAlamat], CompanyInfo[cpTelp]}};
}

TArDataSet* RefreshCompanyDataset(TArDataSet*& query, QObject* owner)
{
    const TArStatement company = CompanyStatement();
    if (!query) {
        query = OpenReadOnlyQuery(company.SQL, company.Values);
        if (query) query->setParent(owner);
    } else {
        query->SetSQL(company.SQL);
        query->SetParams(company.Values);
        RefreshDataSet(query, 2);
    }
    return query;
}
