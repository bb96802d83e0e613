// sorvana-admin, run as a program against a private server of its own (the creation sets the
// server's root password, so it never runs against the shared test server).

#include "ArConnection.h"
#include "CommonUnit.h"
#include "DBFixture.h"
#include "DBScript.h"
#include "IniFile.h"
#include "MenuIds.h"
#include "TestServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

namespace {

// Outcome of one child run. Exit stays -1 when the process did not start or did not finish in
// time, and becomes -2 after a crash, so neither can match an exit code a test expects.
struct TRun
{
    int Exit = -1;
    QString Out;
    QString Err;
    // Empty lines are dropped, so blank lines and a trailing newline in the output never count in
    // the exact line comparisons below.
    QStringList Lines() const { return Out.split('\n', Qt::SkipEmptyParts); }
};

// The path is fixed when this test is compiled; initTestCase stops the whole run when nothing is
// built there.
const QString kAdmin = QStringLiteral(SORVANA_BINARY_DIR "/sorvana-admin");

} // namespace

// QTest runs the slots in their declared order, and they share one server and its databases.
// createOnExistingDatabaseFails needs the kw_taksi that createThenCheck made, and
// clusterCheckOutsideACluster works on the kw_beban that hireLoadOnOneServer made. Reordering or
// skipping slots changes what each one sees.
class TestAdmin : public QObject
{
    Q_OBJECT
    QString serverDir;
    // Stays 0 until initTestCase reads the port the private server chose.
    int port = 0;

    // Runs the admin program (or the copy passed as program) with the given arguments and gathers
    // its exit code and both output streams.
    TRun Run(const QStringList& arguments, const QString& mysqlPwd = QString(),
             const QString& program = kAdmin)
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // An inherited MYSQL_PWD is removed, so each run sees only the password the test passes.
        env.remove("MYSQL_PWD");
        // A null mysqlPwd leaves the variable unset, while an empty but non-null string would set
        // it to nothing.
        if (!mysqlPwd.isNull()) env.insert("MYSQL_PWD", mysqlPwd);
        // A fixed computer name lets createThenCheck compare exactly the create output line that
        // names the server.
        env.insert("COMPUTERNAME", "KASIR1");
        process.setProcessEnvironment(env);
        process.start(program, arguments);
        TRun run;
        // A run that never starts or takes longer than 120 s comes back with Exit -1 and no
        // output.
        if (!process.waitForStarted() || !process.waitForFinished(120000)) return run;
        run.Exit = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
        run.Out = QString::fromUtf8(process.readAllStandardOutput());
        run.Err = QString::fromUtf8(process.readAllStandardError());
        return run;
    }

    // Every later call uses the default password. createThenCheck passes "test", the value the
    // server was started with, for the create that sets root's password.
    QStringList Server(const QString& password = "kopi417") const
    {
        return {"--host", "127.0.0.1", "--port",     QString::number(port),
                "--user", "root",      "--password", password};
    }

    // Reuses the one connection named "private" and points it at the given database as root. It
    // can only open once create has set root's password.
    QSqlDatabase Private(const QString& database = "kw_taksi")
    {
        QSqlDatabase db = QSqlDatabase::contains("private")
                              ? QSqlDatabase::database("private", false)
                              : QSqlDatabase::addDatabase(kDriverName, "private");
        // Connection settings take effect on the next open, so an open connection would stay on
        // the database it was opened with.
        db.close();
        db.setHostName("127.0.0.1");
        db.setPort(port);
        db.setUserName("root");
        db.setPassword("kopi417");
        db.setDatabaseName(database);
        OpenConnection(db);
        return db;
    }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void usage_data();
    void usage();
    void createThenCheck();
    void createOnExistingDatabaseFails();
    void connectionFailures_data();
    void connectionFailures();
    void passwordFromEnvironment();
    void settingIniBesideTheProgram();
    void seedMasterRefusesWithHires();
    void createAsOrdinaryAccount();
    void hireLoadOnOneServer();
    void clusterCheckOutsideACluster();
    void routinesWithoutTheRootAccount();
};

void TestAdmin::initTestCase()
{
    if (!QFile::exists(kAdmin)) QFAIL("sorvana-admin is not built");
    // A server of its own in a fixed folder: one left running by an interrupted run is
    // stopped before its files are removed.
    serverDir = QStringLiteral(SORVANA_BINARY_DIR "/testserver-admin");
    // A server left running by an interrupted run is stopped before its folder is wiped, so each
    // run starts from an empty server.
    QProcess::execute(testsupport::PrivateServerScript(), {"stop", serverDir});
    QDir(serverDir).removeRecursively();
    QProcess start;
    // The script writes the port it chose into the folder's "port" file, which is read below.
    start.start(testsupport::PrivateServerScript(), {"start", serverDir, "0", "test"});
    QVERIFY(start.waitForFinished(60000));
    QVERIFY2(start.exitCode() == 0, start.readAllStandardError().constData());
    QFile portFile(serverDir + "/port");
    QVERIFY(portFile.open(QIODevice::ReadOnly));
    // The port text is trimmed so a trailing newline does not break toInt. A value that is not a
    // number gives 0, which the next check rejects.
    port = portFile.readAll().trimmed().toInt();
    QVERIFY(port > 0);
}

void TestAdmin::cleanupTestCase()
{
    // The named connection is closed and removed before the server stops. The temporary handle is
    // gone by then, so removeDatabase finds no handle still in use.
    if (QSqlDatabase::contains("private")) {
        QSqlDatabase::database("private", false).close();
        QSqlDatabase::removeDatabase("private");
    }
    // serverDir is empty only when initTestCase stopped at the build check, so there is then no
    // server to stop.
    if (!serverDir.isEmpty())
        QProcess::execute(testsupport::PrivateServerScript(), {"stop", serverDir});
}

// Argument errors exit 2 without connecting, and --help exits 0. The hire-load rows give the
// accepted ranges: 1 to 64 workstations and 1 to 100000 hires.
void TestAdmin::usage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exit");
    QTest::addColumn<QString>("text");
    QTest::newRow("no command") << QStringList{} << 2 << "Perintah belum diberikan";
    QTest::newRow("unknown") << QStringList{"drop"} << 2 << "Perintah tidak dikenal: drop";
    QTest::newRow("bad port") << QStringList{"--port", "x", "check"} << 2 << "Port tidak valid";
    // The misspelled option only has to be named somewhere in the output.
    QTest::newRow("unknown option") << QStringList{"--hots", "a", "check"} << 2 << "hots";
    QTest::newRow("help") << QStringList{"--help"} << 0 << "seed-master";
    QTest::newRow("hire-load without workstations")
        << QStringList{"hire-load", "--workstations", "0"} << 2
        << "Nilai --workstations harus 1 sampai 64: 0";
    QTest::newRow("hire-load, hires no number")
        << QStringList{"hire-load", "--hires", "banyak"} << 2
        << "Nilai --hires harus 1 sampai 100000: banyak";
}

void TestAdmin::usage()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exit);
    QFETCH(QString, text);
    // No server options are passed: each row fails, or prints help, before any connection is
    // tried.
    const TRun run = Run(arguments);
    QCOMPARE(run.Exit, exit);
    // The stream a message goes to is not fixed per row, so stdout and stderr are searched
    // together. Both are printed when the check fails.
    QVERIFY2((run.Out + run.Err).contains(text), qPrintable(run.Out + run.Err));
}

void TestAdmin::createThenCheck()
{
    TRun run = Run(Server("test") + QStringList{"--database", "kw_taksi", "create"});
    QVERIFY2(run.Exit == 0, qPrintable(run.Out + run.Err));
    // The exact list of lines; the sixth one carries the COMPUTERNAME that Run sets.
    QCOMPARE(run.Lines(), (QStringList{"Mencoba terkoneksi dengan database.... Database terhubung.",
                                       "Mencoba membuat database... Database berhasil dibuat",
                                       "Melengkapi hak akses Administrator... Selesai",
                                       "Database berhasil dibuat.",
                                       "Agar komputer lain bisa terkoneksi dengan database ini,",
                                       "setting Nama Server diisi dengan KASIR1",
                                       "Akun server sekarang root dengan password bawaan."}));

    run = Run(Server() + QStringList{"--database", "kw_taksi", "check"});
    QVERIFY2(run.Exit == 0, qPrintable(run.Out + run.Err));
    // The table and routine counts come from TableNames() and RoutineNames(), so the check's
    // expected output follows those lists when they change.
    QCOMPARE(run.Lines(),
             (QStringList{"Mencoba terkoneksi dengan database.... Database terhubung.",
                          "Level skema : 2016-01-04",
                          QStringLiteral("Jumlah tabel : %1").arg(TableNames().size()),
                          QStringLiteral("Rutin : lengkap (%1)").arg(RoutineNames().size())}));
    QSqlDatabase db = Private();
    // Create leaves a single user row, admin, whose pwd equals md5 of the empty string. RowsOf
    // joins the columns with '|', and the comparison gives 1.
    QCOMPARE(RowsOf(db, "select uname, pwd = md5('') from user"), QStringList{"admin|1"});

    run = Run(Server() + QStringList{"--database", "kw_taksi", "upgrade"});
    QVERIFY2(run.Exit == 0, qPrintable(run.Out + run.Err));
    // Upgrade raises the schema level that the check above reported as 2016-01-04.
    QCOMPARE(run.Lines().last(), QStringLiteral("Level skema : 2016-02-01"));

    // A database that lacks a routine is reported and the check fails.
    Exec(db, "drop procedure sp_kode");
    run = Run(Server() + QStringList{"--database", "kw_taksi", "check"});
    // A missing routine makes check exit 1 and name the routine on stdout.
    QCOMPARE(run.Exit, 1);
    QVERIFY(run.Out.contains("Rutin yang belum ada : sp_kode"));
    // Moving applog's level back makes the next upgrade run again the steps after that level.
    Exec(db, "update applog set aupdate = '2016-01-04'");
    run = Run(Server() + QStringList{"--database", "kw_taksi", "upgrade"});
    QCOMPARE(run.Exit, 0);
    QVERIFY(RoutineExists(db, "sp_kode") == false); // the last three lists do not bring it
}

void TestAdmin::createOnExistingDatabaseFails()
{
    // kw_taksi already exists from createThenCheck, so create stops at the first table.
    const TRun run = Run(Server() + QStringList{"--database", "kw_taksi", "create"});
    QCOMPARE(run.Exit, 1);
    // The server's message and the statement that failed go to stdout; the server error code
    // (1050, table exists) goes to stderr.
    QVERIFY2(run.Out.contains("Pesan kesalahan : Table 'applog' already exists\n"
                              "CREATE TABLE `applog` ("),
             qPrintable(run.Out));
    QVERIFY2(run.Err.contains("Kode : 1050"), qPrintable(run.Err));
    // The second line shows the creation attempt without its success suffix.
    QCOMPARE(run.Lines().at(1), QStringLiteral("Mencoba membuat database..."));
}

// Every row here must exit 1 with its message on stderr.
void TestAdmin::connectionFailures_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("wrong password")
        << (Server("salah") + QStringList{"check"}) << "username atau password salah";
    QTest::newRow("unreachable") << QStringList{"--host",     "127.0.0.1", "--port", "1",
                                                "--password", "x",         "check"}
                                 << "Tidak dapat terkoneksi ke server 127.0.0.1:1";
    // --host also takes a comma-separated list of host:port entries, and the message names the
    // whole list.
    QTest::newRow("a list, none reachable")
        << QStringList{"--host", "127.0.0.1:1,127.0.0.1:1", "--password", "x", "check"}
        << "Tidak dapat terkoneksi ke server 127.0.0.1:1,127.0.0.1:1";
    // Reaching the server but not the database gives a separate message.
    QTest::newRow("no such database") << (Server() + QStringList{"--database", "nope", "check"})
                                      << "Server terhubung tetapi database tidak ditemukan: nope";
    // Create checks the login first, so a wrong password ends the run before anything is made in
    // kw_lain.
    QTest::newRow("create, wrong password")
        << (Server("salah") + QStringList{"--database", "kw_lain", "create"})
        << "username atau password salah";
}

void TestAdmin::connectionFailures()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const TRun run = Run(arguments);
    QCOMPARE(run.Exit, 1);
    QVERIFY2(run.Err.contains(message), qPrintable(run.Err));
}

// With no --password option, the password is read from MYSQL_PWD. A wrong one fails with 1045
// (access denied). Upgrade serves as a command that can be repeated on the existing database.
void TestAdmin::passwordFromEnvironment()
{
    const QStringList base = {"--host",     "127.0.0.1", "--port", QString::number(port),
                              "--database", "kw_taksi"};
    QCOMPARE(Run(base + QStringList{"upgrade"}, "kopi417").Exit, 0);
    const TRun wrong = Run(base + QStringList{"check"}, "salah");
    QCOMPARE(wrong.Exit, 1);
    QVERIFY(wrong.Err.contains("1045"));
    // The option wins over the environment.
    QCOMPARE(Run(base + QStringList{"--password", "kopi417", "upgrade"}, "salah").Exit, 0);
}

void TestAdmin::settingIniBesideTheProgram()
{
    // A copy of the program is placed in a scratch folder, so its setting.ini sits beside that
    // copy and leaves the build folder alone.
    const QString dir = testsupport::ScratchDir() + "/bin";
    QDir().mkpath(dir);
    const QString program = dir + "/sorvana-admin";
    // QFile::copy does not overwrite an existing file, so a copy left by an earlier run is removed
    // first.
    QFile::remove(program);
    QVERIFY(QFile::copy(kAdmin, program));
    TIniFile ini(dir + "/setting.ini");
    ini.WriteString("database", "server", "127.0.0.1");
    ini.WriteString("database", "username", "root");
    // The password is written through InvertBytes rather than as plain text; the run below only
    // succeeds if the program reads it back that way.
    ini.WriteBytes("database", "password", InvertBytes("kopi417"));
    ini.WriteString("database", "databasename", "kw_taksi");
    ini.WriteInteger("database", "port", port);
    ini.UpdateFile();

    // Only the command is given, so server, account, password, port and database all come from
    // setting.ini.
    TRun run = Run({"upgrade"}, QString(), program);
    QVERIFY2(run.Exit == 0, qPrintable(run.Out + run.Err));
    // A command-line --database takes precedence over the ini's databasename.
    run = Run({"--database", "nope", "upgrade"}, QString(), program);
    QCOMPARE(run.Exit, 1);
    QVERIFY(run.Err.contains("database tidak ditemukan: nope"));
    // A wrong MYSQL_PWD makes the run fail even though the ini holds the right password, so the
    // environment takes precedence over the ini.
    run = Run({"upgrade"}, "salah", program);
    QCOMPARE(run.Exit, 1);
}

void TestAdmin::seedMasterRefusesWithHires()
{
    QSqlDatabase db = Private();
    // Foreign key checks are off so the hire can name ids of 1 that have no master rows.
    Exec(db, "SET FOREIGN_KEY_CHECKS=0");
    Exec(db, "insert into sewa (nosewa, tglsewa, idpelanggan, idtaksi, idsopir, idterminal, "
             "idtujuan, tarif, idshift, iduser) values ('X1', now(), 1, 1, 1, 1, 1, 1, 1, 1)");
    Exec(db, "SET FOREIGN_KEY_CHECKS=1");
    const QStringList args = Server() + QStringList{"--database", "kw_taksi", "seed-master"};
    TRun run = Run(args);
    // With a hire present, seed-master refuses without --yes, names that option on stderr and
    // leaves the hire in place.
    QCOMPARE(run.Exit, 1);
    QVERIFY2(run.Err.contains("--yes"), qPrintable(run.Err));
    QCOMPARE(Value(db, "select count(*) from sewa").toInt(), 1);

    run = Run(args + QStringList{"--yes"});
    QVERIFY2(run.Exit == 0, qPrintable(run.Out + run.Err));
    // Exact output of a confirmed seed-master.
    QCOMPARE(run.Lines(),
             (QStringList{"Mencoba terkoneksi dengan database... Database terhubung.",
                          "Mengosongkan data....", "Mengisi contoh data master... Selesai",
                          "Melengkapi hak akses Administrator... Selesai",
                          "Pengisian contoh data master selesai"}));
    // The administrator can open every menu of a freshly seeded counter.
    QCOMPARE(Value(db, "select sum(status + tambah + ubah + hapus + cetak) from user_hakakses "
                       "where idlevel = 1")
                 .toInt(),
             5 * MenuCount);
    // The confirmed seeding emptied the hires table.
    QCOMPARE(Value(db, "select count(*) from sewa").toInt(), 0);
    // The seeding writes five pembagian rows.
    QCOMPARE(Value(db, "select count(*) from pembagian").toInt(), 5);

    // Without hires no confirmation is needed.
    run = Run(Server() + QStringList{"--database", "kw_taksi", "seed-master"});
    // The table is empty after the confirmed run, so this second seed-master succeeds without
    // --yes.
    QCOMPARE(run.Exit, 0);
}

void TestAdmin::createAsOrdinaryAccount()
{
    // An account without the right to grant: the account step fails (and is only reported),
    // the routines get this account as definer, and the creation goes through.
    QSqlDatabase db = Private();
    // The account gets every right on kw_kasir but no grant option, which is why the account step
    // of create fails.
    Exec(db, "CREATE USER 'kasir'@'%' IDENTIFIED BY 'k'");
    Exec(db, "GRANT ALL PRIVILEGES ON `kw_kasir`.* TO 'kasir'@'%'");
    Exec(db, "GRANT SELECT ON mysql.help_topic TO 'kasir'@'%'");
    const TRun run = Run({"--host", "127.0.0.1", "--port", QString::number(port), "--user", "kasir",
                          "--password", "k", "--database", "kw_kasir", "create"});
    QVERIFY2(run.Exit == 0, qPrintable(run.Out + run.Err));
    const QStringList lines = run.Lines();
    QCOMPARE(lines.first(),
             QStringLiteral("Mencoba terkoneksi dengan database.... Database terhubung."));
    // The second line is the reported error of the account step; create carries on past it.
    QVERIFY(lines.at(1).startsWith("Pesan kesalahan : Access denied"));
    QVERIFY(lines.contains("Mencoba membuat database... Database berhasil dibuat"));
    // No line about the server account appears, because that step failed.
    QVERIFY(!run.Out.contains("Akun server sekarang"));
    // Reopens the root connection on the database that the other account created.
    QSqlDatabase kasir = Private("kw_kasir");
    QCOMPARE(Value(kasir, "select definer from information_schema.routines where routine_schema "
                          "= database() and routine_name = 'sp_kode'")
                 .toString(),
             QStringLiteral("kasir@%"));
    // Create left a single user row in kw_kasir.
    QCOMPARE(Value(kasir, "select count(*) from user").toInt(), 1);
}

void TestAdmin::hireLoadOnOneServer()
{
    // A list whose first server is dead: the workstations that start there go on to the live
    // one. Every hire is stored once, and the shifts' sums agree.
    const QStringList list = {"--host",     QStringLiteral("127.0.0.1:1,127.0.0.1:%1").arg(port),
                              "--user",     "root",
                              "--password", "kopi417",
                              "--database", "kw_beban"};
    // Both steps go through the list whose first entry cannot be reached.
    for (const char* step : {"create", "seed-master"}) {
        const TRun run = Run(list + QStringList{step});
        QVERIFY2(run.Exit == 0, qPrintable(run.Out + run.Err));
    }
    TRun run = Run(list + QStringList{"seed-demo", "--days", "1"});
    QVERIFY2(run.Exit == 0, qPrintable(run.Out + run.Err));
    // Three workstations times 20 hires gives the 60 requested, stored and unique hires in the
    // expected lines.
    run = Run(list + QStringList{"hire-load", "--workstations", "3", "--hires", "20"});
    QVERIFY2(run.Exit == 0, qPrintable(run.Out + run.Err));
    for (const QString& line :
         {QStringLiteral("Sewa diminta   : 60"), QStringLiteral("Sewa tersimpan : 60"),
          QStringLiteral("Sewa gagal     : 0"),
          QStringLiteral("Nomor sewa     : 60 unik dari 60 disimpan, tidak ada yang ganda"),
          QStringLiteral("Jumlah shift   : benar (3 shift)"),
          QStringLiteral("Hasil          : tidak ada sewa yang hilang")})
        QVERIFY2(run.Lines().contains(line), qPrintable(line + "\n" + run.Out));
    QSqlDatabase db = Private("kw_beban");
    // Every stored hire is joined through its shift to a user whose name starts with beban.
    QCOMPARE(Value(db, "select count(*) from sewa s join gantishift g on g.idgantishift = "
                       "s.idgantishift join user u on u.iduser = g.iduser where u.uname like "
                       "'beban%'")
                 .toInt(),
             60);
    // The load's cashiers cannot log in.
    QCOMPARE(Value(db, "select count(*) from user where uname like 'beban%' and aktif = 0").toInt(),
             3);
}

void TestAdmin::clusterCheckOutsideACluster()
{
    // Uses kw_beban from hireLoadOnOneServer, so that slot must run first.
    QSqlDatabase db = Private("kw_beban");
    // One InnoDB table without a primary key and one MyISAM table; cluster-check reports each of
    // them.
    Exec(db, "create table tanpa_kunci (a int) engine=InnoDB");
    Exec(db, "create table lain (a int primary key) engine=MyISAM");
    const TRun run = Run(QStringList{"--host", QStringLiteral("127.0.0.1:1,127.0.0.1:%1").arg(port),
                                     "--user", "root", "--password", "kopi417", "--database",
                                     "kw_beban", "cluster-check"});
    // The tables are dropped before the assertions, since a failing QCOMPARE returns from the slot
    // and would otherwise leave them in kw_beban.
    Exec(db, "drop table tanpa_kunci");
    Exec(db, "drop table lain");
    QCOMPARE(run.Exit, 1);
    const QStringList lines = run.Lines();
    // The reason after the parenthesis comes from the connection error, so only the prefix is
    // compared.
    QVERIFY2(lines.value(0).startsWith("Node 127.0.0.1:1 : tidak terjangkau ("),
             qPrintable(run.Out));
    QCOMPARE(lines.value(1), QStringLiteral("Node 127.0.0.1:%1 : terjangkau, bukan node cluster "
                                            "(wsrep_on mati)")
                                 .arg(port));
    // The reachable node has wsrep off, so neither of the two listed nodes counts as synced.
    QCOMPARE(lines.value(2), QStringLiteral("Cluster : 0 dari 2 node tersinkron"));
    QVERIFY2(lines.contains("Tabel tanpa primary key : tanpa_kunci"), qPrintable(run.Out));
    QVERIFY2(lines.contains("Tabel bukan InnoDB : lain (MyISAM)"), qPrintable(run.Out));
    // The verdict is the last line, and it is what makes the exit code 1.
    QCOMPARE(lines.value(lines.size() - 1), QStringLiteral("Hasil : BERMASALAH"));
}

void TestAdmin::routinesWithoutTheRootAccount()
{
    // A server without root@'%': routines re-created by the upgrade get the connecting account
    // as definer, so that calling them still works.
    QSqlDatabase db = Private();
    Exec(db, "DROP USER 'root'@'%'");
    // With applog empty, the upgrade runs every step and creates the routines again.
    Exec(db, "delete from applog");
    const TRun run = Run(Server() + QStringList{"--database", "kw_taksi", "upgrade"});
    QVERIFY2(run.Exit == 0, qPrintable(run.Out + run.Err));
    QCOMPARE(Value(db, "select definer from information_schema.routines where routine_schema = "
                       "database() and routine_name = 'terbilang'")
                 .toString(),
             QStringLiteral("root@localhost"));
    // Calling the function still works under its new definer.
    QCOMPARE(Value(db, "select terbilang(2011)").toString(), QStringLiteral("Dua Ribu Sebelas"));
    // Calling the procedure must complete without a server error; its result is not checked.
    Exec(db, "call sp_lapsewa(0, \"'2016-01-05'\")");
}

// Runs the test class without a GUI application object.
QTEST_GUILESS_MAIN(TestAdmin)
#include "tst_admin.moc"
