#include "JejakReport.h"

#include "ArDBModule.h"
#include "ArDataSet.h"
#include "ArExceptions.h"
#include "ReportData.h"
#include "ReportError.h"
#include "ReportLayout.h"
#include "ReportSource.h"
#include "ReportTemplate.h"
#include "ReportXml.h"
#include "TypeUnit.h"

#include <QFileInfo>

bool IsJejakReport(const QString& name)
{
    QString wanted = name.trimmed();
    if (!wanted.endsWith(QLatin1String(".fr3"), Qt::CaseInsensitive))
        wanted += QLatin1String(".fr3");
    return wanted.compare(QLatin1String(JejakReportTemplate), Qt::CaseInsensitive) == 0;
}

QStringList JejakReportVariableNames()
{
    return {"NamaPerusahaan", "AlamatPerusahaan", "TelpPerusahaan", "Judul",   "Tgl1",
            "Tgl2",           "Tanggal1",         "Tanggal2",       "NamaUser"};
}

QVariantList JejakReportVariableValues(const QDate& from, const QDate& to, const QString& namaUser)
{
    return {CompanyInfo[cpNama],
            CompanyInfo[cpAlamat],
            CompanyInfo[cpTelp],
            QString::fromLatin1(JejakJudul),
            from,
            to,
            from,
            to,
            namaUser};
}

TJejakReportRun::TJejakReportRun() = default;
TJejakReportRun::~TJejakReportRun() = default;

ReportDocument TJejakReportRun::Run()
{
    const QString fileName = TemplateFile(ReportDir + QLatin1String(JejakReportTemplate));
    if (!QFileInfo::exists(fileName))
        throw Exception(QStringLiteral("File template laporan tidak ditemukan:\n%1").arg(fileName));
    const TArStatement list = JejakListStatement(Filter);
    FDataset.reset(OpenReadOnlyQuery(list.SQL, list.Values));
    if (!FDataset) throw Exception(QStringLiteral("Database belum terhubung"));
    if (FDataset->IsEmpty()) throw Exception(QStringLiteral("Data tidak ditemukan"));
    const TArStatement companyRow = CompanyStatement();
    FCompany.reset(OpenReadOnlyQuery(companyRow.SQL, companyRow.Values));

    TDataSetSource main(FDataset.get());
    TDataSetSource company(FCompany.get());
    ReportData data;
    data.setMain(&main, QLatin1String(JejakAlias));
    data.addDataset(QLatin1String(CompanyAlias), &company);
    const QStringList names = JejakReportVariableNames();
    const QVariantList values = JejakReportVariableValues(Filter.From, Filter.To, NamaUser);
    for (int i = 0; i < names.size(); ++i)
        data.setVariable(names[i], values[i]);
    try {
        const ReportTemplate report = ReportXml::load(fileName);
        ReportLayout layout(report, data);
        layout.setBaseDir(QFileInfo(fileName).absolutePath());
        return layout.run();
    } catch (const ReportError& error) {
        throw Exception(error.message());
    }
}
