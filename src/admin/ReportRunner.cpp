/*
 * Holds the fixed table of the eight operational reports and runs one of them without a window. A
 * report is picked by menu index or by template name. LapProcedureCall turns its procedure, filter
 * key and period into a call statement. TLapRun::Run opens that call on the main connection, tells
 * the dataset which columns the template reads before the rows arrive, and lays the template out
 * through LayOutOverRows. LayOutOverRows is shared with the journal printout: it adds the Company
 * letterhead dataset and the variables, and turns the engine's ReportError into Exception.
 */
#include "ReportRunner.h"

#include "ArDBModule.h"
#include "ArDataSet.h"
#include "ArExceptions.h"
#include "CommonUnit.h"
#include "ReportData.h"
#include "ReportError.h"
#include "ReportLayout.h"
#include "ReportSource.h"
#include "ReportTemplate.h"
#include "ReportXml.h"
#include "TypeUnit.h"

#include <QFileInfo>
#include <array>

namespace {

// Entry order is the menu order and the index that LapReport and TLapRun::Index use.
const std::array<TLapReport, LapReportCount> kReports = {{
    // Report 0 covers a period, so it runs on the period variant of sp_lapsewa.
    {"mniLaporanDetailRekapEndShift", "Laporan Rekap Per Shift", "LapDetailRekapEndShift.fr3",
     "sp_lapsewaperiode", lfTerminal},
    {"mniLaporanRekapperTaksi", "Laporan Rekap Per Taksi", "LapRekapPerTaksi.fr3",
     "sp_lapsewapertaksi", lfTaksi},
    {"mniLaporanRekapPerSopir", "Laporan Rekap Per Sopir", "LapRekapPerSopir.fr3",
     "sp_lapsewapersopir", lfSopir},
    {"mniLaporanRekapPerKasir", "Laporan Rekap Per Kasir", "LapRekapPerKasir.fr3",
     "sp_lapsewaperkasir", lfKasir},
    {"mniLaporanIncomeOwner", "Laporan Income Owner", "LapIncomeOwner.fr3", "sp_lapincomeowner",
     lfPemilik},
    // The shift-change report filters by terminal too; its panel is the terminal panel.
    {"mniLaporanPergantianShift", "Laporan Pergantian Shift", "LapPergantianShift.fr3",
     "sp_lapgantishift", lfTerminal},
    {"mniRekapBulananperUnit", "Laporan Bulanan", "LapBulanan.fr3", "sp_lapsewaperunit", lfTaksi},
    // Revenue per day and terminal as charts over any period.
    {"mniGrafikPendapatan", "Grafik Pendapatan", "GrafikPendapatan.fr3", "sp_grafikpendapatan",
     lfTerminal},
}};

} // namespace

const TLapReport& LapReport(int index)
{
    // at() throws std::out_of_range for an index outside 0..LapReportCount-1 instead of reading
    // past the table.
    return kReports.at(size_t(index));
}

int LapReportIndex(const QString& name)
{
    // Example: "lapbulanan" becomes "lapbulanan.fr3" and matches LapBulanan.fr3, so the result is
    // 6; an unknown name gives -1.
    QString wanted = name.trimmed();
    if (!wanted.endsWith(QLatin1String(".fr3"), Qt::CaseInsensitive))
        wanted += QLatin1String(".fr3");
    for (int i = 0; i < LapReportCount; ++i)
        if (kReports[size_t(i)].Template.compare(wanted, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QStringList LapReportNames()
{
    QStringList names;
    for (const TLapReport& report : kReports)
        names << QFileInfo(report.Template).completeBaseName();
    return names;
}

QString LapDateLiteral(const QDate& date)
{
    // The fixed pattern does not depend on the locale; the result carries its own single quotes,
    // and LapProcedureCall quotes that text once more with QuoteSQL.
    return u'\'' + date.toString(QStringLiteral("yyyy-MM-dd")) + u'\'';
}

QString LapProcedureCall(int index, const QVariant& filterKey, const QDate& from, const QDate& to)
{
    bool ok = false;
    // A Null key becomes 0 with ok left false, and a text that is not an integer also leaves ok
    // false; both become the word null. Example: key 7 with index 1 gives "call
    // sp_lapsewapertaksi(7, ...)".
    const qlonglong key = filterKey.isNull() ? 0 : filterKey.toLongLong(&ok);
    // Only an integer reaches the statement: the procedures splice it in as it comes.
    const QString keyText = ok ? QString::number(key) : QStringLiteral("null");
    // The procedures take the date literal itself, quotes included, as their text value.
    return QStringLiteral("call %1(%2, %3, %4)")
        .arg(LapReport(index).Procedure, keyText, QuoteSQL(LapDateLiteral(from)),
             QuoteSQL(LapDateLiteral(to)));
}

QStringList LapVariableNames()
{
    return {"NamaPerusahaan", "AlamatPerusahaan", "TelpPerusahaan", "Judul",   "Tgl1",
            "Tgl2",           "Tanggal1",         "Tanggal2",       "NamaUser"};
}

QVariantList LapVariableValues(const QString& judul, const QDate& from, const QDate& to,
                               const QString& namaUser)
{
    // LayOutOverRows pairs names and values by position, so this order must follow
    // LapVariableNames; the period goes into both Tgl and Tanggal.
    return {CompanyInfo[cpNama],
            CompanyInfo[cpAlamat],
            CompanyInfo[cpTelp],
            judul,
            from,
            to,
            from,
            to,
            namaUser};
}

TLapRun::TLapRun() = default;
TLapRun::~TLapRun() = default;

ReportDocument TLapRun::Run()
{
    // Checked first so that an unset Index (-1) gives a message instead of the out_of_range from
    // LapReport.
    if (Index < 0 || Index >= LapReportCount)
        throw Exception(QStringLiteral("Laporan belum dipilih"));
    const QString fileName = TemplateFile(ReportDir + LapReport(Index).Template);
    if (!QFileInfo::exists(fileName))
        throw Exception(QStringLiteral("File template laporan tidak ditemukan:\n%1").arg(fileName));

    // The dataset is created with an empty statement so the column chooser can be set before the
    // procedure runs; SetSQL and Open below load the rows.
    FDataset.reset(OpenReadOnlyQuery(QString()));
    if (!FDataset) throw Exception(QStringLiteral("Database belum terhubung"));
    // The template's columns are converted while the rows arrive.
    FDataset->SetColumnsAhead(ColumnsNamedIn(fileName));
    FDataset->SetSQL(LapProcedureCall(Index, FilterKey, From, To));
    FDataset->Open();
    // An empty result stops here, so no blank document is produced.
    if (FDataset->IsEmpty()) throw Exception(QStringLiteral("Data tidak ditemukan"));
    ReportDocument document =
        LayOutOverRows(fileName, FDataset.get(), QLatin1String(LapAlias), LapVariableNames(),
                       LapVariableValues(QLatin1String(LapJudul), From, To, NamaUser));
    // The columns are dropped only after the layout, which reads the converted columns through
    // TDataSetSource::column; the dataset itself stays for Dataset().
    FDataset->DropColumnsAhead();
    return document;
}

ReportDocument LayOutOverRows(const QString& fileName, TArDataSet* rows, const QString& alias,
                              const QStringList& names, const QVariantList& values)
{
    // The company query is owned here and lives until the layout returns; if it is nullptr,
    // TDataSetSource reports no rows for Company.
    const TArStatement companyRow = CompanyStatement();
    const std::unique_ptr<TArDataSet> companyRows(
        OpenReadOnlyQuery(companyRow.SQL, companyRow.Values));
    TDataSetSource main(rows);
    TDataSetSource company(companyRows.get());
    ReportData data;
    data.setMain(&main, alias);
    data.addDataset(QLatin1String(CompanyAlias), &company);
    // names[i] is paired with values[i], so values must have at least as many entries as names.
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
