// Each operational report over a month of 10,000 hires: the procedure call plus the layout,
// as the screen's preview and sorvana-admin report run them. Goal: under 1 s per report.
//
// Uses the test run's server when SORVANA_TESTSERVER_DIR names a running one, otherwise
// starts a private server of its own under the build folder and stops it at the end.

#include "ArConnection.h"
#include "ArDBModule.h"
#include "ArDataSet.h"
#include "ArExceptions.h"
#include "DBCreate.h"
#include "DBUpgrade.h"
#include "DemoData.h"
#include "ReportRunner.h"
#include "TypeUnit.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <algorithm>
#include <cstdio>

namespace {

const int kHires = 10000;

int RunScript(const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral(SORVANA_SOURCE_DIR "/tools/mariadb-private"), args);
    p.waitForFinished(120000);
    return p.exitCode();
}

int Count(const QString& sql)
{
    return ArDB()->GetValue(sql, vcInteger).toInt();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QString dir = qEnvironmentVariable("SORVANA_TESTSERVER_DIR");
    bool own = false;
    if (dir.isEmpty() || RunScript({"status", dir}) != 0) {
        dir = QStringLiteral(SORVANA_BINARY_DIR "/benchserver");
        own = true;
        if (RunScript({"start", dir, "0", "test"}) != 0) return 1;
    }
    QFile portFile(dir + "/port");
    portFile.open(QIODevice::ReadOnly);
    const int port = portFile.readAll().trimmed().toInt();

    int rc = 0;
    {
        TArDB module;
        SetProgramDir(QStringLiteral(SORVANA_BINARY_DIR));
        try {
            QSqlDatabase admin = QSqlDatabase::addDatabase(kDriverName, "benchadmin");
            admin.setHostName("127.0.0.1");
            admin.setPort(port);
            admin.setUserName("root");
            admin.setPassword("test");
            OpenConnection(admin);
            ExecOn(admin, "DROP DATABASE IF EXISTS bench_reports");
            BuildDatabase(admin, "bench_reports");
            RunIsiMaster(&admin);
            ApplyLoginPatches(&admin);
            if (!module.ConnectTo("127.0.0.1", "root", "test", "bench_reports", port)) return 1;

            // A month of the demo counter, copied under other number prefixes until the
            // month holds 10,000 hires (same shifts, taxis and fares).
            TDemoOptions options;
            options.Days = 30;
            options.LastDay = QDate(2026, 3, 31);
            TStatusSink quiet;
            quiet.AddLine = quiet.AppendToLine = quiet.AddMessage = [](const QString&) {};
            SeedDemo(options, quiet);
            const int base = Count("select count(*) from sewa");
            for (int copy = 1; Count("select count(*) from sewa") < kHires && copy < 10; ++copy)
                ExecSQL(QStringLiteral(
                            "insert into sewa (nosewa, tglsewa, idpelanggan, idtaksi, idsopir, "
                            "idterminal, idtujuan, tarif, idshift, idkaryawan, idsales, "
                            "iduser, literbbm, hargaperliter, addon, bayar, jenistarif, "
                            "idgantishift, transfer, cash) "
                            "select concat('KD%1', substr(nosewa, 4)), "
                            "tglsewa + interval %1 minute, idpelanggan, idtaksi, idsopir, "
                            "idterminal, idtujuan, tarif, idshift, idkaryawan, idsales, "
                            "iduser, literbbm, hargaperliter, addon, bayar, "
                            "jenistarif, idgantishift, transfer, cash from sewa "
                            "where nosewa like 'KDL/%' limit %2")
                            .arg(copy)
                            .arg(kHires - Count("select count(*) from sewa")));
            const int hires = Count("select count(*) from sewa where tglsewa between '2026-03-01' "
                                    "and '2026-03-31 23:59:59'");
            std::printf("hires in March 2026: %d (demo counter %d, copies added)\n", hires, base);
            std::printf("%-26s %7s %6s %12s %10s %10s  %s\n", "report", "rows", "pages",
                        "procedure s", "best s", "worst s", "goal < 1 s");
            for (int report = 0; report < LapReportCount; ++report) {
                double best = 1e9, worst = 0, procedure = 1e9;
                int rows = 0, pages = 0;
                try {
                    for (int run = 0; run < 3; ++run) {
                        // The procedure alone, to tell the server's part from the layout's.
                        QElapsedTimer call;
                        call.start();
                        delete OpenReadOnlyQuery(LapProcedureCall(
                            report, QVariant(), QDate(2026, 3, 1), QDate(2026, 3, 31)));
                        procedure = std::min(procedure, call.nsecsElapsed() / 1e9);
                        TLapRun lap;
                        lap.Index = report;
                        lap.From = QDate(2026, 3, 1);
                        lap.To = QDate(2026, 3, 31);
                        lap.ReportDir = ReportDir;
                        lap.NamaUser = QStringLiteral("bench");
                        QElapsedTimer timer;
                        timer.start();
                        const ReportDocument document = lap.Run();
                        const double seconds = timer.nsecsElapsed() / 1e9;
                        best = std::min(best, seconds);
                        worst = std::max(worst, seconds);
                        rows = lap.Dataset()->RecordCount();
                        pages = int(document.Pages.size());
                    }
                } catch (const Exception& e) {
                    std::printf("%-26s failed: %s\n", qPrintable(LapReport(report).Template),
                                qPrintable(e.Message()));
                    rc = 1;
                    continue;
                }
                std::printf("%-26s %7d %6d %12.3f %10.3f %10.3f  %s\n",
                            qPrintable(LapReport(report).Template), rows, pages, procedure, best,
                            worst, best < 1.0 ? "ok" : "SLOW");
            }
            ExecOn(admin, "DROP DATABASE bench_reports");
        } catch (const Exception& e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
            rc = 1;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            rc = 1;
        }
    }
    QSqlDatabase::removeDatabase("benchadmin");
    if (own) RunScript({"stop", dir});
    return rc;
}
