/*
 * Prints the audit journal without a window. A report name is matched against the journal's
 * template. Run builds the journal list statement from Filter, opens it read-only on the main
 * connection and hands the rows to LayOutOverRows under the alias Jejak, with the letterhead and
 * period variables. Names and values are two lists paired by position. Unlike TLapRun, the
 * statement opens with its rows at once, without first choosing columns from the template.
 */
#include "JejakReport.h"

#include "ReportRunner.h"

#include "ArDBModule.h"
#include "ArDataSet.h"
#include "ArExceptions.h"
#include "TypeUnit.h"

#include <QFileInfo>

bool IsJejakReport(const QString& name)
{
    // A name without the extension gets it added, so "lapjejakaudit" and "LapJejakAudit.FR3" both
    // match.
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
    // Tgl1/Tgl2 and Tanggal1/Tanggal2 both receive the same period, and the order must follow
    // JejakReportVariableNames.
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
    // The statement is bound with its values, and reset replaces the dataset of any earlier run.
    FDataset.reset(OpenReadOnlyQuery(list.SQL, list.Values));
    if (!FDataset) throw Exception(QStringLiteral("Database belum terhubung"));
    if (FDataset->IsEmpty()) throw Exception(QStringLiteral("Data tidak ditemukan"));
    return LayOutOverRows(fileName, FDataset.get(), QLatin1String(JejakAlias),
                          JejakReportVariableNames(),
                          JejakReportVariableValues(Filter.From, Filter.To, NamaUser));
}
