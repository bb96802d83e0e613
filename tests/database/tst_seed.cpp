// The script runner, the empty-and-reseed script and the master seed.

#include "ArDBModule.h"
#include "DBCreate.h"
#include "DBFixture.h"
#include "DBScript.h"
#include "TestServer.h"

#include <QTest>
#include <memory>

// The Split cases touch no database. The other cases share one created database and one TArDB, and
// depend on their order. emptyingKeepsShiftChanges empties the tables, fillMasterData seeds the
// masters again, and masterSeedRows then checks what that fill left.
class TestSeed : public QObject
{
    Q_OBJECT
    QSqlDatabase db;
    // Held for the whole run; fillMasterData checks that its FDBCon connection is open after the
    // fill.
    std::unique_ptr<TArDB> module;

    // Connection fields from the test server's settings, naming the same database that
    // initTestCase created. This lets FillMasterData change the rows that db then reads.
    TConnectionFields Fields() const
    {
        const testsupport::ServerInfo server = testsupport::Server();
        return {server.Host, server.Port, server.User, server.Password,
                testsupport::DatabaseNameForThisProgram()};
    }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void split_data();
    void split();
    void stopsAtFirstFailingStatement();
    void routineScriptSetsDelimiterBack();
    void lenientSessionRestoresTheSession();
    void scriptsAreCompiledIn();
    void emptyingKeepsShiftChanges();
    void fillMasterData();
    void masterSeedRows_data();
    void masterSeedRows();
    void masterSeedTwiceIsTheSame();
};

void TestSeed::initTestCase()
{
    db = CreatedDatabase(testsupport::DatabaseNameForThisProgram());
    module = std::make_unique<TArDB>();
}

void TestSeed::cleanupTestCase()
{
    // Destroys the module when the run ends, not when the test object is destroyed.
    module.reset();
}

void TestSeed::split_data()
{
    // delimiter is both input and output. Split starts with it and leaves in it the delimiter in
    // force at the end of the text, which delimiterAfter holds.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QString>("delimiterAfter");
    // Statements come back trimmed and without their delimiter.
    QTest::newRow("plain") << "select 1; select 2;"
                           << ";" << QStringList{"select 1", "select 2"} << ";";
    // A last statement without a delimiter is still returned, and the CR LF line end is trimmed
    // away.
    QTest::newRow("no delimiter at the end") << "select 1;\r\nselect 2"
                                             << ";" << QStringList{"select 1", "select 2"} << ";";
    // Delimiters inside single, double and backtick quotes don't split, and neither does one after
    // a doubled quote.
    QTest::newRow("delimiter inside quotes")
        << "insert into t values ('a;b', \"c;d\", `e;f`); select 'it''s;';"
        << ";" << QStringList{"insert into t values ('a;b', \"c;d\", `e;f`)", "select 'it''s;'"}
        << ";";
    // A backslash-escaped quote does not end the string.
    QTest::newRow("escaped quote") << "select 'a\\';b'; select 2;"
                                   << ";" << QStringList{"select 'a\\';b'", "select 2"} << ";";
    // A block comment before a statement stays with it, and a ';' inside a -- line comment does
    // not split. Text that is only comments, such as "# z;" and the final block comment, gives no
    // statement.
    QTest::newRow("comments") << "/*kosongkan*/\nDELETE FROM a; ALTER TABLE a AUTO_INCREMENT=0;\n"
                                 "-- x; y\nselect 1; # z;\n/* end; */"
                              << ";"
                              << QStringList{"/*kosongkan*/\nDELETE FROM a",
                                             "ALTER TABLE a AUTO_INCREMENT=0", "-- x; y\nselect 1"}
                              << ";";
    // DELIMITER lines switch the splitter and are not returned. The body's semicolons stay inside
    // the procedure, and "DELIMITER ;" brings ';' back for select 3.
    QTest::newRow("DELIMITER lines")
        << "DELIMITER $$\ncreate procedure p() begin select 1; select 2; end$$\n\nDELIMITER ;\n"
           "select 3;"
        << ";" << QStringList{"create procedure p() begin select 1; select 2; end", "select 3"}
        << ";";
    // When $$ is the starting delimiter, ';' does not split.
    QTest::newRow("routine delimiter given")
        << "select 1; select 2$$ select 3$$"
        << "$$" << QStringList{"select 1; select 2", "select 3"} << "$$";
    // A DELIMITER switch with no switch back is what the caller gets back.
    QTest::newRow("switch stays") << "delimiter //\nselect 1//\nselect 2//"
                                  << ";" << QStringList{"select 1", "select 2"} << "//";
    // Whitespace, comment-only text and empty statements give an empty list.
    QTest::newRow("empty") << "  \r\n /* nothing */ ;; "
                           << ";" << QStringList{} << ";";
}

void TestSeed::split()
{
    QFETCH(QString, text);
    QFETCH(QString, delimiter);
    QFETCH(QStringList, statements);
    QFETCH(QString, delimiterAfter);
    // delimiter is passed as a variable, so after this call it holds the delimiter left by Split.
    QCOMPARE(TSQLScript::Split(text, delimiter), statements);
    QCOMPARE(delimiter, delimiterAfter);
}

void TestSeed::stopsAtFirstFailingStatement()
{
    QStringList lines;
    // OnError collects each message passed to it; the second statement refers to a table that
    // doesn't exist.
    TSQLScript runner(&db);
    runner.OnError = [&lines](const QString& line) { lines << line; };
    runner.Script = "create table r1 (x int);\r\n  insert into nosuch values (1) ;\r\n"
                    "create table r2 (x int);";
    // Execute throws at the failing statement. The single message is the server's error on one
    // line and the statement on the next, trimmed and without its delimiter.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, runner.Execute());
    QCOMPARE(lines, QStringList{QStringLiteral("Pesan kesalahan : Table '%1.nosuch' doesn't exist"
                                               "\r\ninsert into nosuch values (1)")
                                    .arg(testsupport::DatabaseNameForThisProgram())});
    // The statement before the failure has run and the one after it has not. Dropping r1 leaves
    // the database as it was for the later cases.
    QVERIFY(TableExists(db, "r1"));
    QVERIFY(!TableExists(db, "r2"));
    Exec(db, "drop table r1");
}

void TestSeed::routineScriptSetsDelimiterBack()
{
    // The procedure is created, then the third statement fails.
    TSQLScript runner(&db);
    runner.Script = "DROP PROCEDURE IF EXISTS rp$$\n"
                    "CREATE PROCEDURE rp() BEGIN SELECT 1; SELECT 2; END$$\n"
                    "select nosuch$$\n";
    // Left to itself the runner keeps the delimiter the failing script had...
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, [&] {
        // Setting the delimiter inside the lambda lets the failing Execute run as one expression
        // inside the macro.
        runner.Delimiter = "$$";
        runner.Execute();
    }());
    // After the failure the runner still holds $$.
    QCOMPARE(runner.Delimiter, QStringLiteral("$$"));
    // ...the routine script sets it back, after a failure and after success.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, RunRoutineScript(runner));
    QCOMPARE(runner.Delimiter, QStringLiteral(";"));
    QVERIFY(RoutineExists(db, "rp"));
    // The success path must also end with ';'.
    runner.Script = "DROP PROCEDURE rp$$";
    RunRoutineScript(runner);
    QCOMPARE(runner.Delimiter, QStringLiteral(";"));
    QVERIFY(!RoutineExists(db, "rp"));
    runner.Script = "select 1; select 2;";
    // A plain ';' script then runs with the delimiter that was set back.
    runner.Execute();
}

void TestSeed::lenientSessionRestoresTheSession()
{
    // The session is strict before the lenient scope, so the scope's effect can be seen.
    const QString strict = Value(db, "select @@session.sql_mode").toString();
    QVERIFY(strict.contains("STRICT_TRANS_TABLES"));
    {
        // While this object is alive the session mode is NO_ENGINE_SUBSTITUTION.
        TLenientSession lenient(&db);
        QCOMPARE(Value(db, "select @@session.sql_mode").toString(),
                 QStringLiteral("NO_ENGINE_SUBSTITUTION"));
        TSQLScript runner(&db);
        // The wrapped script turns foreign key checks off and then fails, so the checks are still
        // off inside the scope.
        runner.Script = WrapForeignKeyChecks("select nosuch;");
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, runner.Execute());
        QCOMPARE(Value(db, "select @@foreign_key_checks").toInt(), 0);
    }
    // Leaving the scope restores the strict mode and turns foreign key checks back on, even though
    // the script stopped partway.
    QCOMPARE(Value(db, "select @@session.sql_mode").toString(), strict);
    QCOMPARE(Value(db, "select @@foreign_key_checks").toInt(), 1);
}

void TestSeed::scriptsAreCompiledIn()
{
    // The scripts are reached by name through SQLScript. An unknown name gives an empty string,
    // and the process-data script is blank.
    QVERIFY(SQLScript(kScriptCreateDatabase).startsWith("SET FOREIGN_KEY_CHECKS=0;"));
    QVERIFY(SQLScript(kScriptCreateDatabase).trimmed().endsWith("SET FOREIGN_KEY_CHECKS=1;"));
    QVERIFY(SQLScript(kScriptKosongkan).startsWith("/*kosongkan*/"));
    QVERIFY(SQLScript(kScriptIsiMaster).startsWith("/* master */"));
    QVERIFY(SQLScript(kScriptIsiProses).trimmed().isEmpty());
    QVERIFY(SQLScript("nosuch").isEmpty());
    QString delimiter = "$$";
    // The routine script is split starting from $$ and ends on ';' after its closing DELIMITER
    // line.
    const QStringList routines = TSQLScript::Split(SQLScript(kScriptCreateProcedure), delimiter);
    QCOMPARE(delimiter, QStringLiteral(";"));
    // The drops in their order, then the creates in theirs.
    QStringList heads;
    for (const QString& statement : routines)
        heads << statement.section('(', 0, 0).simplified();
    QCOMPARE(heads.mid(0, 11), (QStringList{"DROP PROCEDURE IF EXISTS `sp_notaendshift`",
                                            "DROP PROCEDURE IF EXISTS `sp_laptarif`",
                                            "DROP PROCEDURE IF EXISTS `sp_lapsewaperunit`",
                                            "DROP PROCEDURE IF EXISTS `sp_lapsewapertaksi`",
                                            "DROP PROCEDURE IF EXISTS `sp_lapsewapersopir`",
                                            "DROP PROCEDURE IF EXISTS `sp_lapsewaperkasir`",
                                            "DROP PROCEDURE IF EXISTS `sp_lapsewa`",
                                            "DROP PROCEDURE IF EXISTS `sp_lapincomeowner`",
                                            "DROP PROCEDURE IF EXISTS `sp_lapgantishift`",
                                            "DROP PROCEDURE IF EXISTS `sp_kode`",
                                            "DROP FUNCTION IF EXISTS `terbilang`"}));
    QStringList creates;
    for (const QString& head : heads)
        if (head.startsWith("CREATE")) creates << head.section('`', 1, 1);
    QCOMPARE(creates, RoutineNames());
}

void TestSeed::emptyingKeepsShiftChanges()
{
    // Rows in three master tables and two shift changes, to show which tables the emptying script
    // keeps.
    Exec(db, "insert into jabatan (idjabatan, nama) values (5, 'Kasir')");
    Exec(db, "insert into terminal (idterminal, nama) values (4, 'T4')");
    Exec(db, "insert into setting (nama, nilai) values ('company', 'x')");
    Exec(db, "insert into gantishift (idgantishift, iduser, idshift, tglawal) values "
             "(1, 1, 1, '2016-01-05'), (2, 1, 2, '2016-01-05')");
    RunKosongkan(&db);
    QCOMPARE(Value(db, "select count(*) from gantishift").toInt(), 2);
    QCOMPARE(Value(db, "select count(*) from jabatan").toInt(), 0);
    QCOMPARE(Value(db, "select count(*) from terminal").toInt(), 0);
    QCOMPARE(Value(db, "select count(*) from setting").toInt(), 0);
    // The counters start again from 1.
    Exec(db, "insert into jabatan (nama) values ('Sales')");
    QCOMPARE(Value(db, "select idjabatan from jabatan").toInt(), 1);
    Exec(db, "delete from jabatan");
}

void TestSeed::fillMasterData()
{
    // Zone 3 is there before the fill; the count of zero afterwards shows that the fill empties
    // the tables before it seeds them.
    Exec(db, "insert into zona (idzona, nama) values (3, 'Z')");
    QStringList lines;
    TStatusSink sink;
    // AddLine starts a new status line and AppendToLine adds text to the last one after a space.
    // This gives three lines, two of them with a result added.
    sink.AddLine = [&lines](const QString& text) { lines << text; };
    sink.AppendToLine = [&lines](const QString& text) { lines.last() += ' ' + text; };
    // The fill connects with Fields() and returns true when it succeeds.
    QVERIFY(FillMasterData(Fields(), sink));
    QCOMPARE(lines,
             (QStringList{"Mencoba terkoneksi dengan database... Database terhubung.",
                          "Mengosongkan data....", "Mengisi contoh data master... Selesai"}));
    QVERIFY(module->FDBCon.isOpen());
    QCOMPARE(Value(db, "select count(*) from zona").toInt(), 0);
}

void TestSeed::masterSeedRows_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("rows");
    // The h column must hold 32 characters, and alog must be NULL.
    QTest::newRow("applog") << "select aid, aname, aver, aupdate, alog, length(h) from applog"
                            << QStringList{"1|taksi|1.0|2016-01-04T00:00:00.000|NULL|32"};
    QTest::newRow("bahanbakar") << "select idbahanbakar, nama, hargaperliter from bahanbakar"
                                << QStringList{"1|PREMIUM|7400"};
    QTest::newRow("jenistaksi") << "select idjenistaksi, nama, idbahanbakar from jenistaksi"
                                << QStringList{"1|XENIA/AVANSA|1", "2|INOVA|1"};
    QTest::newRow("pembagian") << "select idpembagian, nama, persentase from pembagian"
                               << QStringList{"1|Fee Driver|20", "2|Operasional|10", "3|Lumera|10",
                                              "4|Angkasa Pura|10", "5|Pemilik Unit|50"};
    QTest::newRow("user_level") << "select * from user_level" << QStringList{"1|Administrator"};
    QTest::newRow("user_hakakses")
        << "select * from user_hakakses"
        << QStringList{"1|1|1|1|1|1|1", "1|2|1|1|1|1|1", "1|3|1|1|1|1|1"};
    QTest::newRow("user") << "select iduser, uname, nama, idkaryawan, pwd, idlevel, aktif "
                             "from user"
                          << QStringList{
                                 "1|admin|Administrator|NULL|d41d8cd98f00b204e9800998ecf8427e|1|1"};
    QTest::newRow("pelanggan") << "select idpelanggan, nama, alamat, jenis from pelanggan"
                               << QStringList{"1|Pelanggan Umum||1"};
    // Every other master table must be empty after the fill; each data row is named after its
    // table.
    for (const char* table :
         {"jabatan", "jenissopir", "karyawan", "pemilik", "setting", "shift", "sopir", "taksi",
          "terminal", "zona", "tujuan", "sewa", "tarif", "tempnomor"})
        QTest::newRow(table) << QStringLiteral("select * from %1").arg(QLatin1String(table))
                             << QStringList{};
}

void TestSeed::masterSeedRows()
{
    QFETCH(QString, query);
    QFETCH(QStringList, rows);
    // Reads the state that fillMasterData left, since that case runs earlier.
    QCOMPARE(RowsOf(db, query), rows);
}

void TestSeed::masterSeedTwiceIsTheSame()
{
    // One row of three group_concat values: the shares with their percentages, the taxi type names
    // and the fuel prices.
    const QString all = "select (select group_concat(concat_ws(',', idpembagian, nama, "
                        "persentase)) from pembagian), (select group_concat(nama) from "
                        "jenistaksi), (select group_concat(hargaperliter) from bahanbakar)";
    const QStringList before = RowsOf(db, all);
    // Spoils every percentage. Running the master seed again must restore exactly the earlier
    // values, with no added rows.
    Exec(db, "update pembagian set persentase = 1");
    RunIsiMaster(&db);
    QCOMPARE(RowsOf(db, all), before);
}

// Makes a main() without a GUI application; the moc include is needed for the Q_OBJECT class
// declared in this file.
QTEST_GUILESS_MAIN(TestSeed)
#include "tst_seed.moc"
