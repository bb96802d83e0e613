/*
 * Checks and runs the report export behind sorvana-admin report, and seeds demo data for
 * seed-demo. CheckReportRequest tests the name, the period, the filter and the output extension,
 * returning 2 at the first problem. RunReportExport checks again and loads the settings. It lays
 * the report out with TLapRun, or with TJejakReportRun for the audit journal, then writes the file
 * in the format its extension names. The export paths return 1 when no data is found, the target
 * folder is missing or writing fails, and print a one-line summary otherwise.
 */
#include "AdminReport.h"

#include "IniFile.h"

#include "ArDBModule.h"
#include "ArDataSet.h"
#include "ArExceptions.h"
#include "DBUpgrade.h"
#include "DemoData.h"
#include "JejakReport.h"
#include "ReportError.h"
#include "ReportExport.h"
#include "ReportRunner.h"
#include "TypeUnit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// Lower-case extensions accepted for --out. The request's suffix is lower-cased before the lookup,
// so .PDF passes too.
const QStringList kFormats = {"pdf", "xlsx", "csv", "odt", "png"};

QDate ParseDate(const QString& text)
{
    // Gives an invalid date for empty or malformed text, or for a day that does not exist in the
    // calendar.
    return QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
}

// Writes the laid-out document in the format of the output file's extension.
int Export(const ReportDocument& document, const TReportRequest& request, QTextStream& err)
{
    const QFileInfo target(request.Out);
    // A missing target folder is reported here, before the exporter runs. A ReportError thrown by
    // the exporter becomes code 1 with its message.
    if (!target.absoluteDir().exists()) {
        err << QStringLiteral("Folder tujuan tidak ada: %1").arg(target.absolutePath()) << Qt::endl;
        return 1;
    }
    try {
        ReportExport::byExtension(document, target.absoluteFilePath());
    } catch (const ReportError& e) {
        err << QStringLiteral("Tidak bisa menulis %1: %2").arg(request.Out, e.message())
            << Qt::endl;
        return 1;
    }
    return 0;
}

// The audit journal's printout: --filter is the user's id.
int RunJejakExport(const TReportRequest& request, QTextStream& out, QTextStream& err)
{
    TJejakReportRun run;
    run.Filter.From = ParseDate(request.From);
    run.Filter.To = ParseDate(request.To);
    // Without a filter, IdUser keeps its default. The text was already checked to be a positive
    // integer.
    if (!request.Filter.isEmpty()) run.Filter.IdUser = request.Filter.toInt();
    run.ReportDir = ReportDir;
    run.NamaUser = QStringLiteral("sorvana-admin");
    ReportDocument document;
    try {
        document = run.Run();
    } catch (const Exception& e) {
        // The bare "Data tidak ditemukan" message is restated with the report title and period;
        // any other exception text is passed through unchanged.
        if (e.Message() == QLatin1String("Data tidak ditemukan"))
            err << QStringLiteral("Data tidak ditemukan untuk %1 periode %2 s/d %3.")
                       .arg(QLatin1String(JejakJudul), request.From, request.To)
                << Qt::endl;
        else
            err << e.Message() << Qt::endl;
        return 1;
    }
    if (const int code = Export(document, request, err)) return code;
    // The row count comes from the run's dataset and the page count from the laid-out document.
    out << QStringLiteral("%1: %2 baris, %3 halaman -> %4")
               .arg(QLatin1String(JejakJudul))
               .arg(run.Dataset()->RecordCount())
               .arg(document.Pages.size())
               .arg(request.Out)
        << Qt::endl;
    return 0;
}

} // namespace

int CheckReportRequest(const TReportRequest& request, QTextStream& err)
{
    // A name is known when it is one of the Lap reports or the audit journal. The error lists
    // every Lap name plus the base name of the journal template.
    if (LapReportIndex(request.Name) < 0 && !IsJejakReport(request.Name)) {
        err << QStringLiteral("Laporan tidak dikenal: %1\nLaporan yang ada: %2")
                   .arg(request.Name,
                        (LapReportNames()
                         << QFileInfo(QLatin1String(JejakReportTemplate)).completeBaseName())
                            .join(QStringLiteral(", ")))
            << Qt::endl;
        return 2;
    }
    // Both dates are required and must parse; an empty date and a malformed one get different
    // messages.
    for (const auto& [option, value] : {std::pair{QStringLiteral("--from"), request.From},
                                        {QStringLiteral("--to"), request.To}}) {
        if (value.isEmpty()) {
            err << QStringLiteral("Opsi %1 harus diisi (format YYYY-MM-DD).").arg(option)
                << Qt::endl;
            return 2;
        }
        if (!ParseDate(value).isValid()) {
            err << QStringLiteral("Tanggal tidak valid untuk %1: %2 (format YYYY-MM-DD).")
                       .arg(option, value)
                << Qt::endl;
            return 2;
        }
    }
    // Equal dates pass, giving a one-day period.
    if (ParseDate(request.From) > ParseDate(request.To)) {
        err << QStringLiteral("Periode tidak valid: tanggal awal %1 sesudah tanggal akhir %2.")
                   .arg(request.From, request.To)
            << Qt::endl;
        return 2;
    }
    if (!request.Filter.isEmpty()) {
        bool ok = false;
        const int id = request.Filter.toInt(&ok);
        // The filter must be an integer above zero, so 0, -3 or abc fail with 2.
        if (!ok || id <= 0) {
            err << QStringLiteral("Filter harus berupa id angka lebih dari 0: %1")
                       .arg(request.Filter)
                << Qt::endl;
            return 2;
        }
    }
    if (request.Out.isEmpty()) {
        err << QStringLiteral("Opsi --out harus diisi (file .pdf, .xlsx, .csv, .odt atau .png).")
            << Qt::endl;
        return 2;
    }
    if (!kFormats.contains(QFileInfo(request.Out).suffix().toLower())) {
        err << QStringLiteral("Format keluaran tidak dikenal: %1 (pakai .pdf, .xlsx, .csv, .odt "
                              "atau .png).")
                   .arg(request.Out)
            << Qt::endl;
        return 2;
    }
    return 0;
}

int RunReportExport(const TReportRequest& request, QTextStream& out, QTextStream& err)
{
    // Checked again here so that a direct caller also gets 2 before any work is done.
    if (const int code = CheckReportRequest(request, err)) return code;
    // ReportDir is set from the program folder when still empty, and the settings are loaded
    // before the report is laid out.
    if (ReportDir.isEmpty()) SetProgramDir(QCoreApplication::applicationDirPath());
    LoadSettings();

    if (IsJejakReport(request.Name)) return RunJejakExport(request, out, err);
    TLapRun run;
    run.Index = LapReportIndex(request.Name);
    run.From = ParseDate(request.From);
    run.To = ParseDate(request.To);
    // No filter gives a null key.
    run.FilterKey = request.Filter.isEmpty() ? QVariant() : QVariant(request.Filter.toInt());
    run.ReportDir = ReportDir;
    run.NamaUser = QStringLiteral("sorvana-admin");
    ReportDocument document;
    try {
        document = run.Run();
    } catch (const Exception& e) {
        // Same rewording of the "no data" message as for the journal, using the Lap report's
        // caption.
        if (e.Message() == QLatin1String("Data tidak ditemukan"))
            err << QStringLiteral("Data tidak ditemukan untuk %1 periode %2 s/d %3.")
                       .arg(LapReport(run.Index).Caption, request.From, request.To)
                << Qt::endl;
        else
            err << e.Message() << Qt::endl;
        return 1;
    }
    const QFileInfo target(request.Out);
    if (!target.absoluteDir().exists()) {
        err << QStringLiteral("Folder tujuan tidak ada: %1").arg(target.absolutePath()) << Qt::endl;
        return 1;
    }
    try {
        ReportExport::byExtension(document, target.absoluteFilePath());
    } catch (const ReportError& e) {
        err << QStringLiteral("Tidak bisa menulis %1: %2").arg(request.Out, e.message())
            << Qt::endl;
        return 1;
    }
    out << QStringLiteral("%1: %2 baris, %3 halaman -> %4")
               .arg(LapReport(run.Index).Caption)
               .arg(run.Dataset()->RecordCount())
               .arg(document.Pages.size())
               .arg(request.Out)
        << Qt::endl;
    return 0;
}

// Returns 2 for a bad day count, 1 when refused or when master data is missing, and 0 after
// seeding.
int RunSeedDemo(const QString& days, bool confirmed, const TStatusSink& sink, QTextStream& err)
{
    TDemoOptions options;
    if (!days.isEmpty()) {
        bool ok = false;
        options.Days = days.toInt(&ok);
        // An empty --days keeps the TDemoOptions default; any given value must lie in 1..366.
        if (!ok || options.Days < 1 || options.Days > 366) {
            err << QStringLiteral("Jumlah hari tidak valid: %1 (1 sampai 366).").arg(days)
                << Qt::endl;
            return 2;
        }
    }
    if (!confirmed) {
        // Without --yes, any stored hire refuses the run, since seeding adds demo hires on top of
        // existing ones.
        const int hires = StoredHireCount();
        if (hires > 0) {
            err << QStringLiteral(
                       "Database sudah berisi %1 data sewa; seed-demo menambah data "
                       "contoh di atasnya.\nUlangi dengan --yes bila memang dikehendaki.")
                       .arg(hires)
                << Qt::endl;
            return 1;
        }
    }
    // Both pembagian and jenistaksi need at least one row. If either is empty, the command stops
    // before anything is written.
    if (ArDB()->GetValue(QStringLiteral("select count(*) from pembagian"), vcInteger).toInt() ==
            0 ||
        ArDB()->GetValue(QStringLiteral("select count(*) from jenistaksi"), vcInteger).toInt() ==
            0) {
        err << QStringLiteral("Data master belum ada (jenis taksi, pembagian); jalankan dulu "
                              "sorvana-admin seed-master.")
            << Qt::endl;
        return 1;
    }
    // The columns the program adds at login (transfer, cash) are written by every hire.
    ApplyLoginPatches();
    const TDemoResult result = SeedDemo(options, sink);
    sink.AddLine(QStringLiteral("Contoh data selesai: %1 taksi, %2 sopir, %3 pemilik, %4 tujuan, "
                                "%5 shift, %6 sewa (%7 s/d %8)")
                     .arg(result.Taxis)
                     .arg(result.Drivers)
                     .arg(result.Owners)
                     .arg(result.Destinations)
                     .arg(result.Shifts)
                     .arg(result.Hires)
                     .arg(result.FirstDay.toString(QStringLiteral("yyyy-MM-dd")),
                          result.LastDay.toString(QStringLiteral("yyyy-MM-dd"))));
    // A workstation without a counter of its own cannot record hires: the one trying the
    // program gets the first demo terminal, as the program settings would set it.
    TIniFile ini = ArDB()->Settings();
    // Only an existing settings file with a blank IDTerminal is changed, so a terminal already set
    // is never overwritten.
    if (ini.Exists() && ini.ReadString(QStringLiteral("Terminal"), QStringLiteral("IDTerminal"))
                            .trimmed()
                            .isEmpty()) {
        // The terminal with the lowest idterminal is chosen. The settings are written only when
        // the result brings both columns.
        const QVariant terminal = ArDB()->GetValue(
            QStringLiteral("select idterminal, nama from terminal order by idterminal limit 1"),
            vcVariant);
        const QVariantList row = terminal.toList();
        if (row.size() == 2) {
            ini.WriteInteger(QStringLiteral("Terminal"), QStringLiteral("IDTerminal"),
                             row[0].toInt());
            ini.WriteString(QStringLiteral("Terminal"), QStringLiteral("NamaTerminal"),
                            row[1].toString());
            // The written keys are saved to the file so the program sees the terminal on its next
            // start.
            ini.UpdateFile();
            sink.AddLine(QStringLiteral("Terminal komputer ini: ") + row[1].toString());
        }
    }
    return 0;
}
