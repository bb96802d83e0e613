// Loading 100,000 rows x 20 columns into a TArDataSet compared with the command-line client
// reading the same SELECT, one keyword filter pass, and the memory the rows take.
//
// Uses the test run's server when SORVANA_TESTSERVER_DIR names a running one, otherwise
// starts a private server of its own under the build folder and stops it at the end.
// Every figure is the best of three, the client's beside the dataset's in the same run.
// Goals: load within 0.7x of the client, the rows and the search set up by the first keyword
// under 40 MB together, a keyword filter pass under 5 ms, a sort on two fields under 100 ms.

#include "ArConnection.h"
#include "ArDataSet.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <algorithm>
#include <cstdio>
#include <malloc.h>

namespace {

// Both the command-line client and every dataset read this one statement, so their times compare
// directly.
const char* kSelect = "SELECT * FROM sewa_bench";
// The INSERT generates this many rows from seq_1_to_%1, and each load is checked against this
// count. A mismatch only prints a warning and does not stop the run.
const int kRows = 100000;

// The helper script is run with status, start or stop and a server directory.
QString Script()
{
    return QStringLiteral(SORVANA_SOURCE_DIR "/tools/mariadb-private");
}

// Returns the first three fields of /proc/loadavg (the 1, 5 and 15 minute averages), or "?" where
// the file cannot be read. It is printed so that timings taken on a busy machine can be
// recognised.
QString LoadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("?");
    return QString::fromLatin1(file.readAll()).section(u' ', 0, 2);
}

// Parses a line such as "VmRSS:   123456 kB": mid(6) gives "   123456 kB", which is trimmed and
// split, and its first word gives 123456. Returns 0 when the file or the line is missing.
long RssKiB()
{
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

// Forwards the script's standard error to ours, waits up to 120 s, and returns the exit code,
// which decides between reusing and starting a server.
int RunScript(const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(Script(), args);
    p.waitForFinished(120000);
    return p.exitCode();
}

// The time covers the client's start-up, connection, reading and exit. Output goes to the null
// device so terminal writing is not timed, and --no-defaults keeps option files out. The time is
// returned even when the client fails.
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
             "-uroot", "--batch", "bench_dataset", "-e", kSelect});
    p.waitForFinished(120000);
    if (p.exitCode() != 0) std::fprintf(stderr, "mariadb client failed\n");
    return t.elapsed() / 1000.0;
}

// SetNativeLoading is called on the class, so it chooses the path for datasets opened after it.
// malloc_trim returns heap memory freed by earlier runs first, so the baseline does not hide
// reusable space.
double LoadSeconds(QSqlDatabase& db, bool native, long* rssGrowth = nullptr)
{
    TArDataSet::SetNativeLoading(native);
    malloc_trim(0);
    const long before = RssKiB();
    QElapsedTimer t;
    t.start();
    TArDataSet ds;
    ds.SetConnection(db);
    ds.SetSQL(kSelect);
    ds.Open();
    const double seconds = t.elapsed() / 1000.0;
    // Read while ds still holds its rows, so the growth includes them.
    if (rssGrowth) *rssGrowth = RssKiB() - before;
    if (ds.RecordCount() != kRows) std::fprintf(stderr, "wrong row count %d\n", ds.RecordCount());
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // A server the test run already has is reused only if the status call succeeds. Otherwise a
    // private one is started, and own marks it for stopping at the end.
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
        // This handle is opened without a database, because bench_dataset may not exist yet.
        QSqlDatabase db = QSqlDatabase::addDatabase(kDriverName, "bench");
        db.setHostName("127.0.0.1");
        db.setPort(port);
        db.setUserName("root");
        db.setPassword("test");
        try {
            OpenConnection(db);
            ExecOn(db, "CREATE DATABASE IF NOT EXISTS bench_dataset");
            ExecOn(db, "USE bench_dataset");
            // Dropping the table makes a rerun insert into an empty table rather than clash on the
            // primary key.
            ExecOn(db, "DROP TABLE IF EXISTS sewa_bench");
            // The 20 columns span text, decimal, floating, integer, date, time, datetime and TEXT
            // types, so each value conversion of the loader is exercised.
            ExecOn(db, "CREATE TABLE sewa_bench (id INT PRIMARY KEY, nosewa VARCHAR(30), "
                       "nama VARCHAR(50), alamat VARCHAR(100), kota VARCHAR(30), "
                       "telp VARCHAR(20), nopol VARCHAR(15), email VARCHAR(40), "
                       "tarif DECIMAL(19,4), addon DECIMAL(19,4), liter DOUBLE, jumlah INT, "
                       "besar BIGINT, tgl DATE, jam TIME, waktu DATETIME, status TINYINT(1), "
                       "idsopir INT, idtaksi INT, catatan TEXT) ENGINE=InnoDB");
            // For example, seq 4242 gives nama "Penumpang 4242", kota ELT(1 + 4242 mod 4 = 3) =
            // "Surabaya", nopol "B 4242 TX" and catatan NULL (4242 mod 3 = 0). Later keywords such
            // as "penumpang 4242" search text of this kind.
            ExecOn(db, QStringLiteral(
                           "INSERT INTO sewa_bench SELECT seq, CONCAT('KDL/240505/', seq MOD 900, "
                           "'-', LPAD(seq MOD 1000, 3, '0')), CONCAT('Penumpang ', seq), "
                           "CONCAT('Jl. Merdeka No. ', seq MOD 500, ', Kelurahan Sukamaju'), "
                           "ELT(1 + seq MOD 4, 'Jakarta', 'Bandung', 'Surabaya', 'Medan'), "
                           "CONCAT('0812', LPAD(seq, 8, '0')), CONCAT('B ', seq MOD 9999, ' TX'), "
                           "CONCAT('user', seq, '@mail.id'), 150000 + seq MOD 977 * 1000, "
                           "seq MOD 50 * 500, (seq MOD 40) / 4, seq MOD 1000, seq * 1000003, "
                           "'2024-01-01' + INTERVAL seq MOD 365 DAY, "
                           "SEC_TO_TIME(seq MOD 86400), "
                           "'2024-01-01 06:00:00' + INTERVAL seq MINUTE, seq MOD 2, seq MOD 300, "
                           "seq MOD 120, IF(seq MOD 3 = 0, NULL, 'catatan pendek') "
                           "FROM seq_1_to_%1")
                           .arg(kRows));
            // Reopening with bench_dataset as the database lets every later dataset run the
            // unqualified SELECT.
            db.close();
            db.setDatabaseName("bench_dataset");
            OpenConnection(db);

            ClientSeconds(port); // warm the server's buffer pool
            double client = 1e9, native = 1e9, viaQt = 1e9;
            long rssNative = 0, rssQt = 0;
            // The client and both load paths take turns in each round, so a slow spell hits all
            // three alike. Memory is read only in the first round.
            for (int i = 0; i < 3; ++i) {
                client = std::min(client, ClientSeconds(port));
                native = std::min(native, LoadSeconds(db, true, i == 0 ? &rssNative : nullptr));
                viaQt = std::min(viaQt, LoadSeconds(db, false, i == 0 ? &rssQt : nullptr));
            }

            // What a searched large list holds: the rows and the search set up by the first
            // keyword, freed memory given back before each reading.
            TArDataSet::SetNativeLoading(true);
            // The memory sequence is: trim, baseline, load, trim, then read. The same is done
            // after the first keyword, which shows what the search keeps.
            malloc_trim(0);
            const long beforeOpen = RssKiB();
            TArDataSet ds;
            ds.SetConnection(db);
            ds.SetSQL(kSelect);
            ds.Open();
            malloc_trim(0);
            const long loadedKiB = RssKiB() - beforeOpen;
            QElapsedTimer t;
            t.start();
            ds.SetKeyword("penumpang 4242");
            const double firstMs = t.nsecsElapsed() / 1e6;
            // This is read before trimming, so it also counts memory the first search freed but
            // the allocator still holds.
            const long untrimmedKiB = RssKiB() - beforeOpen;
            malloc_trim(0);
            const long searchedKiB = RssKiB() - beforeOpen;
            // Each keyword best of three; the pass is the slowest keyword's best.
            double filterWorst = 0;
            // Each run clears the keyword first, so every timed pass filters all 100,000 rows, not
            // the previous result.
            for (const char* keyword : {"penumpang 4242", "surabaya", "tidak ada", "b 77 tx"}) {
                double best = 1e9;
                for (int run = 0; run < 3; ++run) {
                    ds.SetKeyword(QString());
                    t.restart();
                    ds.SetKeyword(keyword);
                    best = std::min(best, t.nsecsElapsed() / 1e6);
                }
                filterWorst = std::max(filterWorst, best);
                std::printf("keyword filter \"%s\": %.1f ms best of 3, %d rows\n", keyword, best,
                            ds.RecordCount());
            }
            // A keyword with "|" may span fields: each row holding its longest part is
            // checked against its whole text ("|" alone: every row).
            double spanMs[2] = {1e9, 1e9};
            int spanRows[2] = {0, 0};
            const char* spanning[2] = {"4242|", "|"};
            // spanRows keeps the count from the last run; every run uses the same keyword.
            for (int k = 0; k < 2; ++k)
                for (int run = 0; run < 3; ++run) {
                    ds.SetKeyword(QString());
                    t.restart();
                    ds.SetKeyword(spanning[k]);
                    spanMs[k] = std::min(spanMs[k], t.nsecsElapsed() / 1e6);
                    spanRows[k] = ds.RecordCount();
                }
            // Clearing the keyword leaves ds unfiltered before the sorting rounds.
            ds.SetKeyword(QString());
            double sortMs = 1e9;
            for (int run = 0; run < 3; ++run) {
                // A new dataset for each run keeps the sort from starting on rows an earlier run
                // already ordered.
                TArDataSet fresh;
                fresh.SetConnection(db);
                fresh.SetSQL(kSelect);
                fresh.Open();
                t.restart();
                fresh.SortBy("kota;tarif");
                sortMs = std::min(sortMs, t.nsecsElapsed() / 1e6);
            }

            // The QSqlQuery path builds the keyword text on the first pass.
            TArDataSet::SetNativeLoading(false);
            TArDataSet qtds;
            qtds.SetConnection(db);
            qtds.SetSQL(kSelect);
            qtds.Open();
            t.restart();
            qtds.SetKeyword("surabaya");
            const double coldMs = t.nsecsElapsed() / 1e6;
            // Timing a second, different keyword shows the cost once the first pass has done its
            // setup.
            t.restart();
            qtds.SetKeyword("medan");
            const double warmMs = t.nsecsElapsed() / 1e6;

            std::printf("rows: %d x 20 columns\n", kRows);
            std::printf("mariadb --batch:        %.3f s\n", client);
            std::printf("dataset (client lib):   %.3f s  ratio %.2f (goal <= 0.7)\n", native,
                        native / client);
            std::printf("dataset (QSqlQuery):    %.3f s  ratio %.2f\n", viaQt, viaQt / client);
            std::printf("RSS growth (client lib): %.1f MB\n", rssNative / 1024.0);
            std::printf("loaded and searched once: %.1f MB (goal < 40): loading %.1f MB, first "
                        "search +%.1f MB in %.0f ms (%.1f MB before freed memory is given "
                        "back)\n",
                        searchedKiB / 1024.0, loadedKiB / 1024.0,
                        (searchedKiB - loadedKiB) / 1024.0, firstMs, untrimmedKiB / 1024.0);
            std::printf("RSS growth (QSqlQuery):  %.1f MB\n", rssQt / 1024.0);
            std::printf("keyword filter pass:    %.1f ms (slowest keyword, best of 3; goal < 5)\n",
                        filterWorst);
            std::printf("keywords with \"|\": \"%s\" %.1f ms (%d rows), \"%s\" %.1f ms (%d "
                        "rows), best of 3\n",
                        spanning[0], spanMs[0], spanRows[0], spanning[1], spanMs[1], spanRows[1]);
            std::printf("QSqlQuery-loaded rows, first filter pass (builds text): %.1f ms, "
                        "next: %.1f ms\n",
                        coldMs, warmMs);
            std::printf("sort on two fields:     %.1f ms best of 3 (goal < 100)\n", sortMs);
            std::printf("load average: %s\n", qPrintable(LoadAverage()));
            // The database is dropped only when every step succeeded. After an exception it stays
            // in place.
            ExecOn(db, "DROP DATABASE bench_dataset");
        } catch (const Exception& e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
            rc = 1;
        }
    }
    // This runs after the block, where db has gone out of scope, so no handle to "bench" remains
    // when it is removed.
    QSqlDatabase::removeDatabase("bench");
    // A server from the test run is left running; only one started here is stopped.
    if (own) RunScript({"stop", dir});
    return rc;
}
