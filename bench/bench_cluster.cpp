// The hire save on the three-node loopback cluster against one server, and the throughput of
// hire-load with 4 workstations on both. The saves alternate between the two, one at a time
// (the time of one save, as a cashier waits for it), so that whatever else the machine does
// weighs on both alike; the figure is the median of each.
//
// The single server is a private server of its own under the build folder ("create" gives
// the built-in account its default password, which the test run's server must keep). The
// cluster is tools/galera-cluster's under SORVANA_GALERA_DIR (default: galera-bench in the
// build folder) on SORVANA_GALERA_BASE_PORT (default 9700); one already running there is used
// as it is, otherwise it is started and stopped at the end. Goal: the cluster's save within
// 2.0x of the single server's on loopback.

#include "AdminCommand.h"
#include "ArConnection.h"
#include "ArDBModule.h"
#include "HireLoad.h"
#include "Sewa.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

const int kSerialHires = 300;

int Run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(program, args);
    if (!p.waitForFinished(300000)) return -1;
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

int Admin(const TConnectionFields& fields, const QStringList& command)
{
    QString sink;
    QTextStream out(&sink), err(stderr);
    return RunAdminCommand(QStringList{QStringLiteral("sorvana-admin"), "--host", fields.Host,
                                       "--port", QString::number(fields.Port), "--user",
                                       fields.User, "--password", fields.Password, "--database",
                                       fields.Database} +
                               command,
                           out, err);
}

struct TFigures
{
    double PerSecond4 = 0; // hires per second, 4 workstations
    bool NoneLost = false;
};

TFigures Measure(const TConnectionFields& fields)
{
    TFigures figures;
    if (Admin(fields, {"create"}) != 0 || Admin(fields, {"seed-master", "--yes"}) != 0 ||
        Admin(fields, {"seed-demo", "--days", "1", "--yes"}) != 0)
        return figures;
    QString sink;
    QTextStream out(&sink);
    THireLoadOptions load;
    load.Workstations = 4;
    load.Hires = 250;
    const THireLoadResult four = RunHireLoad(fields, load, out);
    figures.PerSecond4 = four.Seconds > 0 ? four.Saved / four.Seconds : 0;
    figures.NoneLost = four.NoneLost();
    return figures;
}

// A new hire for the database behind db, from its seeded master data.
TSewaInput HireOn(QSqlDatabase& db)
{
    const auto value = [&db](const QString& sql, int column = 0) {
        QSqlQuery q(db);
        if (!q.exec(sql) || !q.next()) throw Exception("no seeded data: " + sql);
        return q.value(column);
    };
    const QString taxi = QStringLiteral(
        "select t.idtaksi, t.notaksi, t.idsopir, s.nama from taksi t join sopir s on s.idsopir = "
        "t.idsopir where char_length(trim(t.notaksi)) between 1 and 4 order by t.idtaksi limit 1");
    TSewaInput in;
    in.Tanggal = QDate::currentDate();
    in.Jam = QTime::currentTime();
    in.IdTaksi = value(taxi, 0);
    in.NoTaksi = value(taxi, 1).toString().trimmed();
    in.IdSopir = value(taxi, 2);
    in.NamaSopir = value(taxi, 3).toString();
    in.IdTujuan = value(QStringLiteral("select min(idtujuan) from tujuan"));
    in.IdShift = value(QStringLiteral("select min(idshift) from shift"));
    in.IdGantiShift = value(QStringLiteral("select max(idgantishift) from gantishift"));
    in.IdPelanggan = 1;
    in.NamaPelanggan = QStringLiteral("Pelanggan Umum");
    in.IdUser = 1;
    in.IdTerminal = 1;
    in.Tarif = 80000;
    in.Bayar = 100000;
    in.BayarText = QStringLiteral("100000");
    return in;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The hire save on both, one after the other in turn, so that whatever else the machine does
// weighs on both alike: the median time of one save on each.
std::pair<double, double> SavesInTurn(const TConnectionFields& a, const TConnectionFields& b)
{
    double medianA = 0, medianB = 0;
    {
        QSqlDatabase dbA = QSqlDatabase::addDatabase(QLatin1String(kDriverName), "bench_a");
        QSqlDatabase dbB = QSqlDatabase::addDatabase(QLatin1String(kDriverName), "bench_b");
        for (auto [db, fields] : {std::pair{&dbA, &a}, std::pair{&dbB, &b}}) {
            db->setHostName(fields->Host);
            db->setPort(fields->Port);
            db->setUserName(fields->User);
            db->setPassword(fields->Password);
            db->setDatabaseName(fields->Database);
            OpenConnection(*db);
        }
        const TSewaInput hireA = HireOn(dbA), hireB = HireOn(dbB);
        std::vector<double> timesA, timesB;
        for (int i = 0; i < kSerialHires; ++i) {
            QElapsedTimer clock;
            clock.start();
            SaveSewa(hireA, &dbA);
            timesA.push_back(clock.nsecsElapsed() / 1e6);
            clock.restart();
            SaveSewa(hireB, &dbB);
            timesB.push_back(clock.nsecsElapsed() / 1e6);
        }
        medianA = Median(timesA);
        medianB = Median(timesB);
        dbA.close();
        dbB.close();
    }
    QSqlDatabase::removeDatabase("bench_a");
    QSqlDatabase::removeDatabase("bench_b");
    return {medianA, medianB};
}

void DropDatabase(const QString& client, const QStringList& connection, const QString& name)
{
    Run(client, connection + QStringList{"-e", "DROP DATABASE IF EXISTS " + name});
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString script = QStringLiteral(SORVANA_SOURCE_DIR "/tools/mariadb-private");
    const QString dir = QStringLiteral(SORVANA_BINARY_DIR "/benchserver-cluster");
    const bool ownSingle = Run(script, {"status", dir}) != 0;
    if (ownSingle && Run(script, {"start", dir, "0", "kopi417"}) != 0) return 1;
    QFile portFile(dir + "/port");
    portFile.open(QIODevice::ReadOnly);
    const int singlePort = portFile.readAll().trimmed().toInt();

    const QString galera = QStringLiteral(SORVANA_SOURCE_DIR "/tools/galera-cluster");
    QString galeraDir = qEnvironmentVariable("SORVANA_GALERA_DIR");
    if (galeraDir.isEmpty()) galeraDir = QStringLiteral(SORVANA_BINARY_DIR "/galera-bench");
    const int base = qEnvironmentVariableIntValue("SORVANA_GALERA_BASE_PORT") > 0
                         ? qEnvironmentVariableIntValue("SORVANA_GALERA_BASE_PORT")
                         : 9700;
    const QStringList galeraArgs = {"--dir", galeraDir, "--base-port", QString::number(base)};
    const bool ownCluster = Run(galera, galeraArgs + QStringList{"status"}) != 0;
    if (ownCluster && Run(galera, galeraArgs + QStringList{"start"}) != 0) {
        std::fprintf(stderr, "the loopback cluster did not start (galera-4, mariadb-backup)\n");
        if (ownSingle) Run(script, {"stop", dir});
        return 1;
    }

    int rc = 0;
    {
        TArDB module;
        TConnectionFields single;
        single.Host = QStringLiteral("127.0.0.1");
        single.Port = singlePort;
        single.User = QStringLiteral("root");
        single.Password = QStringLiteral("kopi417");
        single.Database = QStringLiteral("bench_cluster_single");
        TConnectionFields cluster = single;
        cluster.Host = QStringLiteral("127.0.0.1:%1,127.0.0.1:%2,127.0.0.1:%3")
                           .arg(base + 1)
                           .arg(base + 2)
                           .arg(base + 3);
        cluster.Port = base + 1;
        cluster.Database = QStringLiteral("bench_cluster");
        const QStringList singleClient = {"--no-defaults", "-h127.0.0.1",
                                          "-P" + QString::number(singlePort), "-uroot",
                                          "-pkopi417"};
        const QStringList clusterClient = {"--no-defaults", "-h127.0.0.1",
                                           "-P" + QString::number(base + 1), "-uroot", "-pkopi417"};
        DropDatabase("mariadb", singleClient, single.Database);
        DropDatabase("mariadb", clusterClient, cluster.Database);
        try {
            const TFigures one = Measure(single);
            const TFigures three = Measure(cluster);
            const auto [singleSave, clusterSave] = SavesInTurn(single, cluster);
            std::printf("hire save, in turn, median of %d: single server %.2f ms, cluster of 3 "
                        "%.2f ms, ratio %.2f (goal <= 2.0)\n",
                        kSerialHires, singleSave, clusterSave,
                        singleSave > 0 ? clusterSave / singleSave : 0.0);
            std::printf("hire-load 4 workstations x 250: single server %.1f hires/s, "
                        "cluster of 3 %.1f hires/s\n",
                        one.PerSecond4, three.PerSecond4);
            if (!one.NoneLost || !three.NoneLost) {
                std::fprintf(stderr, "hires lost or doubled\n");
                rc = 1;
            }
        } catch (const Exception& e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
            rc = 1;
        }
        DropDatabase("mariadb", singleClient, single.Database);
        DropDatabase("mariadb", clusterClient, cluster.Database);
    }
    if (ownCluster) Run(galera, galeraArgs + QStringList{"stop"});
    if (ownSingle) Run(script, {"stop", dir});
    return rc;
}
