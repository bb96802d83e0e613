// The customers list at 50,000 rows, opened as the customers screen opens it (its list
// dataset, grid and footer) and compared with the command-line client reading the same
// SELECT, and keyword passes over it as the screen's search runs them.
//
// Uses the test run's server when SORVANA_TESTSERVER_DIR names a running one, otherwise
// starts a private server of its own under the build folder and stops it at the end.
// Goals: open within 1.5x of the client, keyword pass under 50 ms.

#include "ArConnection.h"
#include "ArDBModule.h"
#include "ArDataSet.h"
#include "PelangganUnit.h"
#include "RightsUnit.h"
#include "TypeUnit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QSqlDatabase>
#include <algorithm>
#include <cstdio>

namespace {

const char* kDatabase = "bench_customers";
const char* kSelect = "select * from pelanggan";
const int kRows = 50000;

QString Script()
{
    return QStringLiteral(SORVANA_SOURCE_DIR "/tools/mariadb-private");
}

int RunScript(const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(Script(), args);
    p.waitForFinished(120000);
    return p.exitCode();
}

double ClientSeconds(int port)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("MYSQL_PWD", "test");
    p.setProcessEnvironment(env);
    p.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start("mariadb",
            {"--no-defaults", "--protocol=TCP", "-h127.0.0.1", "-P" + QString::number(port),
             "-uroot", "--batch", kDatabase, "-e", kSelect});
    p.waitForFinished(120000);
    if (p.exitCode() != 0) std::fprintf(stderr, "mariadb client failed\n");
    return t.elapsed() / 1000.0;
}

// Opens the list the way the show routine does: through the type filter, at the first row.
double ScreenOpenSeconds(int* rows)
{
    TfrmDataPelanggan form(nullptr);
    form.resize(1200, 800);
    form.show();
    QApplication::processEvents();
    QElapsedTimer t;
    t.start();
    form.SetFilterJenis(TfrmDataPelanggan::fjSemua);
    QApplication::processEvents(); // the grid takes the new rows
    const double seconds = t.elapsed() / 1000.0;
    *rows = form.qryDaftar->RecordCount();
    return seconds;
}

// The same SELECT into a bare dataset: the screen's share of the opening is the rest.
double RawOpenSeconds(QSqlDatabase& db)
{
    QElapsedTimer t;
    t.start();
    TArDataSet ds;
    ds.SetConnection(db);
    ds.SetSQL(kSelect);
    ds.Open();
    return t.elapsed() / 1000.0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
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
        auto* module = new TArDB(&app);
        QSqlDatabase& db = module->FDBCon;
        db = QSqlDatabase::addDatabase(kDriverName, "bench");
        db.setHostName("127.0.0.1");
        db.setPort(port);
        db.setUserName("root");
        db.setPassword("test");
        try {
            OpenConnection(db);
            ExecOn(db, QString("CREATE DATABASE IF NOT EXISTS %1").arg(kDatabase));
            ExecOn(db, QString("USE %1").arg(kDatabase));
            ExecOn(db, "DROP TABLE IF EXISTS pelanggan");
            // As the creation script makes it.
            ExecOn(db,
                   "CREATE TABLE `pelanggan` (`idpelanggan` INTEGER(11) NOT NULL AUTO_INCREMENT, "
                   "`nama` VARCHAR(60) DEFAULT '', `alamat` VARCHAR(150) DEFAULT '', "
                   "`jenis` TINYINT(1) DEFAULT 0, `img` BLOB, PRIMARY KEY (`idpelanggan`), "
                   "KEY `jenis` (`jenis`)) ENGINE=InnoDB CHARACTER SET 'utf8' "
                   "COLLATE 'utf8_general_ci'");
            // Names and addresses of realistic length; one customer in fifty has a photo.
            ExecOn(db,
                   QStringLiteral(
                       "INSERT INTO pelanggan (nama, alamat, jenis, img) SELECT "
                       "CONCAT(ELT(1 + seq MOD 5, 'Hotel ', 'PT ', 'Villa ', 'Bapak ', 'Ibu '), "
                       "ELT(1 + seq MOD 7, 'Melati', 'Kenanga', 'Wisata Bali', 'Santoso', "
                       "'Made Wirawan', 'Surya', 'Cendana'), ' ', seq), "
                       "CONCAT('Jl. ', ELT(1 + seq MOD 4, 'Raya Kuta', 'Bypass Ngurah Rai', "
                       "'Sunset Road', 'Gatot Subroto'), ' No. ', seq MOD 300, ', ', "
                       "ELT(1 + seq MOD 3, 'Denpasar', 'Badung', 'Gianyar')), seq MOD 2, "
                       "IF(seq MOD 50 = 0, REPEAT(UNHEX('FFD8FFE0A1B2C3D4'), 500), NULL) "
                       "FROM seq_1_to_%1")
                       .arg(kRows));
            db.close();
            db.setDatabaseName(kDatabase);
            OpenConnection(db);

            CurrentUser = TUser();
            CurrentUser.IdUser = 1;
            CurrentUser.Hak[mnPelanggan] = {haStatus, haTambah, haUbah, haHapus, haCetak};

            ClientSeconds(port); // warm the server's buffer pool
            double client = 1e9, screen = 1e9, raw = 1e9;
            int rows = 0;
            for (int i = 0; i < 3; ++i) {
                client = std::min(client, ClientSeconds(port));
                screen = std::min(screen, ScreenOpenSeconds(&rows));
                raw = std::min(raw, RawOpenSeconds(db));
            }
            if (rows != kRows) std::fprintf(stderr, "wrong row count %d\n", rows);

            // Keyword passes as the search pause ends them, on the screen's list.
            TfrmDataPelanggan form(nullptr);
            form.resize(1200, 800);
            form.show(); // a hidden grid sizes its columns over every row, a shown one does not
            QApplication::processEvents();
            form.SetFilterJenis(TfrmDataPelanggan::fjSemua);
            QApplication::processEvents();
            // Each keyword's best of three (the machine is shared); the goal holds for the worst.
            double filterWorst = 0;
            TArDataSet plain;
            plain.SetConnection(db);
            plain.SetSQL(kSelect);
            plain.Open();
            for (const char* keyword :
                 {"melati 4242", "sunset", "tidak ada", "gianyar", "villa", "no. 29"}) {
                double best = 1e9, plainBest = 1e9;
                for (int i = 0; i < 3; ++i) {
                    form.qryDaftar->SetKeyword(QString());
                    plain.SetKeyword(QString());
                    QElapsedTimer t;
                    t.start();
                    form.qryDaftar->SetKeyword(keyword);
                    best = std::min(best, t.nsecsElapsed() / 1e6);
                    t.restart();
                    plain.SetKeyword(keyword);
                    plainBest = std::min(plainBest, t.nsecsElapsed() / 1e6);
                }
                filterWorst = std::max(filterWorst, best);
                std::printf("keyword \"%s\": screen %.1f ms, dataset alone %.1f ms, %d rows\n",
                            keyword, best, plainBest, form.qryDaftar->RecordCount());
            }
            form.qryDaftar->SetKeyword(QString());
            QElapsedTimer t;
            t.start();
            form.SetFilterJenis(TfrmDataPelanggan::fjHotel); // re-reads from the server
            const double typeMs = t.nsecsElapsed() / 1e6;

            std::printf("rows: %d customers\n", kRows);
            std::printf("mariadb --batch:          %.3f s\n", client);
            std::printf("customers screen opens:   %.3f s  ratio %.2f (goal <= 1.5)\n", screen,
                        screen / client);
            std::printf("bare dataset opens:       %.3f s  ratio %.2f\n", raw, raw / client);
            std::printf("keyword pass:             %.1f ms worst (goal < 50)\n", filterWorst);
            std::printf("type filter (with reload): %.1f ms, %d rows\n", typeMs,
                        form.qryDaftar->RecordCount());
            ExecOn(db, QString("DROP DATABASE %1").arg(kDatabase));
        } catch (const Exception& e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
            rc = 1;
        }
        db.close();
        db = QSqlDatabase();
    }
    QSqlDatabase::removeDatabase("bench");
    if (own) RunScript({"stop", dir});
    return rc;
}
