// The hire save (check, number, insert, commit through SaveSewa on its transaction guard)
// against the same statements sent raw through the MariaDB client library, and opening the
// hire entry with 500 destinations x 10 taxi types.
//
// Uses the test run's server when SORVANA_TESTSERVER_DIR names a running one, otherwise
// starts a private server of its own under the build folder and stops it at the end.
// Goals: save within 1.3x of the raw statements and under 50 ms; opening under 300 ms.

#include "ArConnection.h"
#include "ArDBModule.h"
#include "ArDataSet.h"
#include "Sewa.h"
#include "SewaUnit.h"
#include "TestServer.h"
#include "TypeUnit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mysql.h>
#include <vector>

namespace {

// Each path saves this many hires, so the loop below writes 600 in all, one per day on 600
// consecutive dates starting 2030-01-01.
const int kSaves = 300;

// Runs the private-server script with the given arguments, waits up to two minutes and returns its
// exit code; main uses it for status, start and stop.
int RunScript(const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral(SORVANA_SOURCE_DIR "/tools/mariadb-private"), args);
    p.waitForFinished(120000);
    return p.exitCode();
}

// The same hire for every save, only the date changes; taxi 1 is the one main inserts with the
// number A12, and terminal 1 and shift 1 are inserted there too.
TSewaInput Hire(const QDate& date)
{
    TSewaInput input;
    input.Tanggal = date;
    input.Jam = QTime(10, 0);
    input.NoTaksi = QStringLiteral("A12");
    input.IdTaksi = 1;
    input.IdTujuan = 1;
    input.IdPelanggan = 1;
    input.IdSopir = 1;
    input.IdTerminal = 1;
    input.NamaSopir = QStringLiteral("Andi");
    input.NamaPelanggan = QStringLiteral("Umum");
    input.BayarText = QStringLiteral("100000");
    input.Tarif = 80000;
    input.Bayar = 100000;
    input.LiterBBM = 10;
    input.HargaPerLiter = 7400;
    input.IdShift = 1;
    input.IdUser = 1;
    input.IdGantiShift = 1;
    return input;
}

// Sends a plain text query and throws with the server's message on failure. When the statement
// returns rows, the first column of the first row goes to sequence if it is asked for and not
// NULL, and the result is always freed so the connection can take the next query.
void Raw(MYSQL* mysql, const QString& sql, int* sequence = nullptr)
{
    const QByteArray bytes = sql.toUtf8();
    if (mysql_real_query(mysql, bytes.constData(), bytes.size()) != 0)
        throw Exception(QString::fromUtf8(mysql_error(mysql)));
    MYSQL_RES* result = mysql_store_result(mysql);
    if (result) {
        MYSQL_ROW row = mysql_fetch_row(result);
        if (sequence && row && row[0]) *sequence = atoi(row[0]);
        mysql_free_result(result);
    }
}

// A statement with its values bound, as the driver sends it: prepared on the server, the
// values in the binary protocol. The first column of the first row, when there is one, goes
// to first.
void RawBound(MYSQL* mysql, const TArStatement& statement, int* first = nullptr)
{
    MYSQL_STMT* stmt = mysql_stmt_init(mysql);
    const QByteArray sql = statement.SQL.toUtf8();
    if (mysql_stmt_prepare(stmt, sql.constData(), sql.size()) != 0)
        throw Exception(QString::fromUtf8(mysql_stmt_error(stmt)));
    const int count = int(statement.Values.size());
    // All buffers are sized before the loop, so the addresses stored in the binds stay valid until
    // the execute below; growing any of these vectors later would leave them dangling.
    std::vector<MYSQL_BIND> binds(count);
    std::vector<long long> ints(count);
    std::vector<double> doubles(count);
    std::vector<QByteArray> texts(count);
    std::vector<MYSQL_TIME> times(count);
    for (int i = 0; i < count; ++i) {
        const QVariant& v = statement.Values[i];
        MYSQL_BIND& b = binds[i];
        std::memset(&b, 0, sizeof b);
        // Values map by type: null to NULL, double to DOUBLE, date or date-time to DATETIME,
        // string to its UTF-8 bytes, and everything else through toLongLong, so ints and bools go
        // as 64-bit integers.
        if (v.isNull()) {
            b.buffer_type = MYSQL_TYPE_NULL;
        } else if (v.typeId() == QMetaType::Double) {
            doubles[i] = v.toDouble();
            b.buffer_type = MYSQL_TYPE_DOUBLE;
            b.buffer = &doubles[i];
        } else if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate) {
            // A date alone is sent as midnight of that day, so 2030-01-01 becomes 2030-01-01
            // 00:00:00.
            const QDateTime when =
                v.typeId() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
            MYSQL_TIME& t = times[i];
            std::memset(&t, 0, sizeof t);
            t.year = when.date().year();
            t.month = when.date().month();
            t.day = when.date().day();
            t.hour = when.time().hour();
            t.minute = when.time().minute();
            t.second = when.time().second();
            b.buffer_type = MYSQL_TYPE_DATETIME;
            b.buffer = &t;
        } else if (v.typeId() == QMetaType::QString) {
            texts[i] = v.toString().toUtf8();
            b.buffer_type = MYSQL_TYPE_STRING;
            b.buffer = texts[i].data();
            b.buffer_length = texts[i].size();
        } else {
            ints[i] = v.toLongLong();
            b.buffer_type = MYSQL_TYPE_LONGLONG;
            b.buffer = &ints[i];
        }
    }
    // Binding is skipped for a statement without values; a failed bind or execute throws with the
    // statement's error.
    if ((count && mysql_stmt_bind_param(stmt, binds.data()) != 0) || mysql_stmt_execute(stmt) != 0)
        throw Exception(QString::fromUtf8(mysql_stmt_error(stmt)));
    // The first column is fetched as a 64-bit integer and narrowed to int; if there is no row,
    // first keeps what the caller put there.
    if (first && mysql_stmt_field_count(stmt) > 0) {
        long long value = 0;
        MYSQL_BIND result;
        std::memset(&result, 0, sizeof result);
        result.buffer_type = MYSQL_TYPE_LONGLONG;
        result.buffer = &value;
        mysql_stmt_bind_result(stmt, &result);
        if (mysql_stmt_fetch(stmt) == 0) *first = int(value);
    }
    // Closing the handle also frees the statement prepared on the server.
    mysql_stmt_close(stmt);
}

// The statements SaveSewa sends for one new hire, through the client library alone.
void RawSave(MYSQL* mysql, const TSewaInput& input)
{
    // Autocommit is turned off and a transaction opened, so the sequence read and the insert
    // commit together, then autocommit is restored for the next query on this connection.
    Raw(mysql, QStringLiteral("SET autocommit = 0"));
    Raw(mysql, QStringLiteral("START TRANSACTION"));
    // Starts at 0, so if the sequence statement returns no row the hire is numbered with sequence
    // 0.
    int sequence = 0;
    RawBound(mysql, SewaSequenceStatement(input.Tanggal), &sequence);
    // The hire number is built from the date, the taxi number and the sequence just read, then
    // bound into the insert.
    RawBound(mysql, SewaStatement(input, SewaNumber(input.Tanggal, input.NoTaksi, sequence)));
    Raw(mysql, QStringLiteral("COMMIT"));
    Raw(mysql, QStringLiteral("SET autocommit = 1"));
}

// Takes a copy, so sorting leaves the caller's samples in order. For an even count it picks the
// upper middle: 300 samples give index 150, 7 give index 3.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    // Forced to offscreen so the hire form can be built without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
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
    // Exported again so that anything in this process reading SORVANA_TESTSERVER_DIR finds the
    // server chosen here, including a private one just started.
    qputenv("SORVANA_TESTSERVER_DIR", dir.toUtf8());

    int rc = 0;
    {
        // Parented to the application, so it lives until the application is destroyed, not only to
        // the end of this block.
        auto* module = new TArDB(&app);
        try {
            QSqlDatabase db = testsupport::FreshDatabase(QStringLiteral("bench_sewa"));
            testsupport::RunScripts(
                QStringLiteral("bench_sewa"),
                {QStringLiteral("CreateDatabase.sql"), QStringLiteral("CreateProcedure.sql"),
                 QStringLiteral("Kosongkan.sql"), QStringLiteral("IsiMaster.sql")});
            module->FDBCon = db;
            // Both columns default to 0, so inserts that leave them out still succeed.
            ExecOn(db, "Alter table sewa add column transfer decimal(19,4) NOT NULL default 0, "
                       "add column cash decimal(19,4) NOT NULL default 0");
            // A fleet of the size of a busy airport: 500 destinations, 10 taxi types, every fare.
            ExecOn(db,
                   "insert into zona (idzona, nama, urutan) select seq, concat('Zona ', seq), seq "
                   "from seq_1_to_10");
            ExecOn(db, "insert into jenistaksi (idjenistaksi, nama, idbahanbakar) select seq, "
                       "concat('Jenis ', seq), 1 from seq_3_to_10");
            ExecOn(db,
                   "insert into tujuan (idtujuan, idzona, namatujuan) select seq, 1 + seq mod 10, "
                   "concat('Tujuan nomor ', seq) from seq_1_to_500");
            // One fare for each destination and taxi type; destination 37, for example, gets fare
            // 50000 + 3700 = 53700 and 5 + 37 mod 20 = 22 litres.
            ExecOn(db, "insert into tarif (idzona, idjenistaksi, idtujuan, literbbm, tarif) select "
                       "t.idzona, j.idjenistaksi, t.idtujuan, 5 + t.idtujuan mod 20, "
                       "50000 + t.idtujuan * 100 from tujuan t cross join jenistaksi j");
            ExecOn(db, "insert into pemilik (idpemilik, nama, noktp) values (1, 'Pemilik', 'K1')");
            ExecOn(
                db,
                "insert into sopir (idsopir, nosopir, nosim, nama) select seq, concat('S', seq), "
                "concat('SIM', seq), concat('Sopir ', seq) from seq_1_to_60");
            // Taxi 1 is numbered A12 as in Hire; the type 1 + seq mod 10 spreads the 60 taxis over
            // types 1 to 10.
            ExecOn(
                db,
                "insert into taksi (idtaksi, notaksi, idpemilik, nopolisi, idjenistaksi, idsopir) "
                "select seq, if(seq = 1, 'A12', concat('T', seq)), 1, concat('B ', seq, ' TX'), "
                "1 + seq mod 10, seq from seq_1_to_60");
            ExecOn(db, "insert into terminal (idterminal, nama) values (1, 'Terminal 1')");
            ExecOn(db, "insert into shift (idshift, nama) values (1, 'Pagi')");
            module->SetServerTime(module->RefreshServerTime());

            // A second connection through the client library alone; its charset, isolation and
            // sql_mode are set here, before any timing starts.
            MYSQL* mysql = mysql_init(nullptr);
            if (!mysql_real_connect(mysql, "127.0.0.1", "root", "test", "bench_sewa", port, nullptr,
                                    0))
                throw Exception(QString::fromUtf8(mysql_error(mysql)));
            Raw(mysql, QStringLiteral("SET NAMES utf8mb4"));
            Raw(mysql, QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED"));
            Raw(mysql,
                QStringLiteral(
                    "SET SESSION sql_mode = "
                    "'STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_ENGINE_SUBSTITUTION'"));

            // Each hire on a date of its own, alternating between the two paths, so that both
            // number against tables of the same size.
            std::vector<double> viaSave, viaRaw;
            const QDate start(2030, 1, 1);
            // Save i uses the even day and raw save i the odd day after it: i = 0 gives 2030-01-01
            // and 2030-01-02, so no date is numbered twice.
            for (int i = 0; i < kSaves; ++i) {
                QElapsedTimer t;
                t.start();
                SaveSewa(Hire(start.addDays(2 * i)));
                viaSave.push_back(t.nsecsElapsed() / 1e6);
                t.restart();
                RawSave(mysql, Hire(start.addDays(2 * i + 1)));
                viaRaw.push_back(t.nsecsElapsed() / 1e6);
            }
            mysql_close(mysql);
            // Medians, so a few slow outliers among the 300 samples do not move the figure.
            const double save = Median(viaSave), raw = Median(viaRaw);
            std::printf("hire save, median of %d: SaveSewa %.2f ms, raw client library %.2f ms, "
                        "ratio %.2f (goal <= 1.3, < 50 ms)\n",
                        kSaves, save, raw, save / raw);

            // The form is opened as user 1 on shift 1 with the shift open, at terminal 1, matching
            // the rows inserted above.
            CurrentUser.IdUser = 1;
            CurrentUser.IdKaryawan = QVariant();
            CurrentUser.IdShift = 1;
            CurrentUser.IdGantiShift = 1;
            CurrentUser.ShiftOpen = QStringLiteral("1");
            TerminalId = 1;
            std::vector<double> opening;
            for (int i = 0; i < 7; ++i) {
                QElapsedTimer t;
                t.start();
                {
                    TfrmSewa form(&app);
                    form.OnClearForm();
                    opening.push_back(t.nsecsElapsed() / 1e6);
                    // Printed once, after the sample is taken, so the output does not count toward
                    // the first opening.
                    if (i == 0)
                        std::printf("hire entry drop-down: %d destinations, %d columns\n",
                                    form.qryTujuan->RecordCount(), form.qryTujuan->FieldCount());
                }
            }
            std::printf("opening the hire entry (500 destinations x 10 taxi types), median of 7: "
                        "%.1f ms (goal < 300 ms)\n",
                        Median(opening));
            // Reached only when every step succeeded; after an exception the database is left in
            // place.
            ExecOn(db, "DROP DATABASE bench_sewa");
        } catch (const Exception& e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
            rc = 1;
        }
    }
    // Only a server this program started itself is stopped; a running test server is left as it
    // was.
    if (own) RunScript({"stop", dir});
    return rc;
}
