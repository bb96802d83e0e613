// The summary screen's refresh (every figure of "Ringkasan": hires per hour against the four
// earlier weekdays, revenue per terminal, the month's top destinations, cash against
// transfer, the open shifts) over a year of a busy airport: 1,000,000 hires in 2026, read
// for 30 December. Goal: the whole refresh under 200 ms.
//
// The figures read the hires by half-open ranges of the schema's date key, which also holds
// the destination and the amounts; the run is repeated on a key of the date alone, so both
// figures show.
//
// Uses the test run's server when SORVANA_TESTSERVER_DIR names a running one, otherwise
// starts a private server of its own under the build folder and stops it at the end.

#include "ArConnection.h"
#include "ArDBModule.h"
#include "ArExceptions.h"
#include "DBCreate.h"
#include "DBUpgrade.h"
#include "DemoData.h"
#include "Ringkasan.h"
#include "TypeUnit.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const int kHires = 1000000;
const QDate kDay(2026, 12, 30);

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

// Best and worst of a few runs, in milliseconds.
void Measure(const char* name, const std::function<void()>& run, double* bestTotal = nullptr)
{
    double best = 1e9, worst = 0;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        const double ms = timer.nsecsElapsed() / 1e6;
        best = std::min(best, ms);
        worst = std::max(worst, ms);
    }
    std::printf("  %-34s %9.1f %9.1f\n", name, best, worst);
    if (bestTotal) *bestTotal = best;
}

double Round(const char* title)
{
    std::printf("%s\n  %-34s %9s %9s\n", title, "figure", "best ms", "worst ms");
    Measure("sewa per jam (5 hari)", [] { SewaPerJam(kDay); });
    Measure("pendapatan per terminal", [] { PendapatanPerTerminal(kDay); });
    Measure("10 tujuan teratas (bulan)", [] { TujuanTeratas(kDay); });
    Measure("tunai dan transfer", [] { KasTransfer(kDay); });
    Measure("shift terbuka", [] { ShiftTerbuka(); });
    double total = 0;
    Measure(
        "refresh (semua)", [] { LoadRingkasan(kDay); }, &total);
    std::printf("  refresh %.1f ms: %s\n", total, total < 200 ? "ok (goal < 200 ms)" : "SLOW");
    return total;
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
            ExecOn(admin, "DROP DATABASE IF EXISTS bench_ringkasan");
            BuildDatabase(admin, "bench_ringkasan");
            RunIsiMaster(&admin);
            ApplyLoginPatches(&admin);
            if (!module.ConnectTo("127.0.0.1", "root", "test", "bench_ringkasan", port)) return 1;
            UpgradeSchema();

            // The demo counter gives the fleet, the cashiers and their shifts; the year's
            // hires are generated beside it, spread evenly over 2026.
            TDemoOptions options;
            options.Days = 2;
            options.LastDay = QDate(2026, 1, 2);
            TStatusSink quiet;
            quiet.AddLine = quiet.AppendToLine = quiet.AddMessage = [](const QString&) {};
            SeedDemo(options, quiet);
            const int terminals = Count("select count(*) from terminal");
            const int firstTerminal = Count("select min(idterminal) from terminal");
            const int destinations = Count("select count(*) from tujuan");
            const int firstDestination = Count("select min(idtujuan) from tujuan");
            if (Count("select max(idterminal) - min(idterminal) + 1 from terminal") != terminals ||
                Count("select max(idtujuan) - min(idtujuan) + 1 from tujuan") != destinations)
                throw Exception(QStringLiteral("terminal and destination ids are not contiguous"));
            QElapsedTimer seeding;
            seeding.start();
            const int chunk = 100000;
            for (int from = 1; from <= kHires; from += chunk) {
                ExecSQL(QStringLiteral(
                            "insert into sewa (nosewa, tglsewa, idpelanggan, idtaksi, idsopir, "
                            "idterminal, idtujuan, tarif, idshift, iduser, addon, bayar, "
                            "transfer, cash) "
                            "select concat('BN', lpad(seq, 8, '0')), timestamp('2026-01-01') + "
                            "interval floor((seq - 1) * 31536000 / %1) second, t.idpelanggan, "
                            "t.idtaksi, t.idsopir, %2 + seq % %3, %4 + (seq * 7) % %5, "
                            "50000 + (seq % 20) * 10000, t.idshift, t.iduser, "
                            "if(seq % 7 = 0, 10000, 0), "
                            "if(seq % 5 = 0, 0, 50000 + (seq % 20) * 10000 + "
                            "if(seq % 7 = 0, 10000, 0)), "
                            "if(seq % 5 = 0, 50000 + (seq % 20) * 10000 + "
                            "if(seq % 7 = 0, 10000, 0), 0), 0 "
                            "from seq_%6_to_%7 join (select * from sewa order by nosewa limit 1) t")
                            .arg(kHires)
                            .arg(firstTerminal)
                            .arg(terminals)
                            .arg(firstDestination)
                            .arg(destinations)
                            .arg(from)
                            .arg(std::min(from + chunk - 1, kHires)));
            }
            // Each terminal's latest shift is open since the morning of the day measured and
            // holds that day's hires of its terminal.
            ExecSQL(QStringLiteral(
                "insert into gantishift (iduser, idkomputer, idshift, idterminal, tglawal, "
                "jamawal, saldoawal, shiftopen) select 1, concat('BENCH', idterminal), 100 + "
                "idterminal, "
                "idterminal, '2026-12-30', '00:00:00', 500000, 1 from terminal"));
            ExecSQL(
                QStringLiteral("update sewa s join gantishift g on g.idterminal = s.idterminal and "
                               "g.idkomputer like 'BENCH%' set s.idgantishift = g.idgantishift "
                               "where s.tglsewa >= '2026-12-30' and s.tglsewa < '2026-12-31'"));
            ExecSQL(QStringLiteral("analyze table sewa"));
            std::printf("hires: %d (%d generated in %.0f s), terminals %d, destinations %d, "
                        "hires on %s: %d\n",
                        Count("select count(*) from sewa"), kHires, seeding.elapsed() / 1000.0,
                        terminals, destinations, qPrintable(kDay.toString(Qt::ISODate)),
                        Count("select count(*) from sewa where tglsewa >= '2026-12-30' and "
                              "tglsewa < '2026-12-31'"));

            // The schema's date key also holds the destination and the amounts.
            const bool covering = Count("select count(*) from information_schema.statistics "
                                        "where table_schema = database() and table_name = 'sewa' "
                                        "and index_name = 'tglsewa' and seq_in_index = 4 and "
                                        "column_name = 'addon'") > 0;
            const double total = Round(covering ? "schema as created (key tglsewa, idtujuan, "
                                                  "tarif, addon)"
                                                : "schema as created (key WITHOUT the amounts)");
            // For comparison: the plain date key, on which the month's top ten reads every hire
            // of the month through the primary key.
            ExecSQL(QStringLiteral("alter table sewa drop key tglsewa, add key tglsewa (tglsewa)"));
            Round("for comparison: a key on tglsewa alone");
            if (total >= 200) rc = 1;
            ExecOn(admin, "DROP DATABASE bench_ringkasan");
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
