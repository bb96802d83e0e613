// The dated upgrade and the login-time patches.

#include "DBCreate.h"
#include "DBFixture.h"
#include "DBScript.h"
#include "DBUpgrade.h"
#include "ExpectedSchema.h"
#include "JejakAudit.h"
#include "MenuIds.h"
#include "TestServer.h"

#include <QRegularExpression>
#include <QTest>
#include <QThread>

namespace {

// Takes away one trace of every step list, so that each list shows whether it ran.
void RemoveMarkers(QSqlDatabase& db)
{
    Exec(db, "DROP PROCEDURE sp_kode");                    // 2016-01-04
    Exec(db, "DROP TABLE gantishift");                     // 2016-01-04, or the script
    Exec(db, "ALTER TABLE sewa DROP COLUMN idgantishift"); // 2016-01-28
    Exec(db, "DROP FUNCTION terbilang");                   // 2016-01-31
    Exec(db, "DROP PROCEDURE sp_laptarif");                // 2016-02-01
}

void WithLenientMode(QSqlDatabase& db, const QString& sql)
{
    TLenientSession lenient(&db);
    Exec(db, sql);
}

QString Level(QSqlDatabase& db)
{
    const QVariant v = Value(db, "select date_format(aupdate, '%Y-%m-%d') from applog where aid=1");
    return v.isNull() ? QStringLiteral("NULL") : v.toString();
}

QStringList Snapshot(QSqlDatabase& db)
{
    return actual::Tables(db) + actual::Columns(db) + actual::Indexes(db) +
           actual::ForeignKeys(db) +
           RowsOf(db, "select routine_name, created, last_altered from information_schema.routines "
                      "where routine_schema = database() order by routine_name") +
           RowsOf(db, "select * from applog") +
           RowsOf(db, "select (select count(*) from zona), (select count(*) from tujuan), "
                      "(select count(*) from tarif), (select count(*) from terminal)");
}

bool IsFunction(const QString& routine)
{
    return routine == QLatin1String("terbilang") || routine == QLatin1String("jejak_teks");
}

// A database of the version before the audit journal: no journal, no triggers, no
// jejak_teks.
void MakeWithoutJournal(QSqlDatabase& db)
{
    for (const QString& trigger :
         RowsOf(db, "select trigger_name from information_schema.triggers where "
                    "trigger_schema = database()"))
        Exec(db, QStringLiteral("DROP TRIGGER `%1`").arg(trigger));
    Exec(db, "DROP TABLE jejak");
    Exec(db, "DROP TABLE jejak_kepala");
    Exec(db, "DROP FUNCTION IF EXISTS jejak_teks");
}

// The shape of an older version: no gantishift, sewa without jenistarif and idgantishift,
// tarif keyed by zone and taxi type with the old key names, tujuan with its old key name,
// no routines, no level.
void MakeLegacy(QSqlDatabase& db)
{
    TLenientSession lenient(&db);
    for (const char* sql :
         {"SET FOREIGN_KEY_CHECKS=0", "DROP TABLE gantishift",
          "ALTER TABLE sewa DROP COLUMN jenistarif, DROP COLUMN idgantishift",
          "ALTER TABLE sewa MODIFY idkaryawan int(11) NOT NULL",
          "ALTER TABLE tarif DROP FOREIGN KEY tarif_jenistaksi, DROP FOREIGN KEY tarif_zona",
          "ALTER TABLE tarif DROP PRIMARY KEY, DROP COLUMN idtujuan, "
          "ADD PRIMARY KEY (idzona, idjenistaksi), "
          "MODIFY literbbm int(11) NULL DEFAULT NULL AFTER tarif",
          "ALTER TABLE tarif ADD CONSTRAINT tarif_idjenistaksi FOREIGN KEY (idjenistaksi) "
          "REFERENCES jenistaksi (idjenistaksi), ADD CONSTRAINT tarif_zona FOREIGN KEY "
          "(idzona) REFERENCES zona (idzona)",
          "ALTER TABLE tujuan DROP FOREIGN KEY tujuan_zona",
          "ALTER TABLE tujuan ADD CONSTRAINT tujuan_idzona FOREIGN KEY (idzona) "
          "REFERENCES zona (idzona)",
          "DELETE FROM applog", "SET FOREIGN_KEY_CHECKS=1"})
        Exec(db, QString::fromLatin1(sql));
    for (const QString& routine : RoutineNames())
        Exec(db, QStringLiteral("DROP %1 %2")
                     .arg(IsFunction(routine) ? "FUNCTION" : "PROCEDURE", routine));
    MakeWithoutJournal(db);
}

} // namespace

class TestUpgrade : public QObject
{
    Q_OBJECT
    QSqlDatabase db;
    void Fresh() { db = CreatedDatabase(testsupport::DatabaseNameForThisProgram()); }

private slots:
    void listsAfterTheLevel_data();
    void listsAfterTheLevel();
    void failingStatementsAreSkipped();
    void secondRunChangesNothing();
    void tariffDataOf20151201();
    void applogWithoutVersionColumn();
    void legacyDatabaseReachesFinalShape();
    void loginPatchesAddMissingColumns();
    void staleRoutineAndMissingKeyAreRepaired();
    void receiptWithoutDrawerSumsIsRepaired();
    void administratorsHoldEveryMenu();
    void missingTableComesFromTheScript();
    void previousVersionGetsTheJournal();
};

void TestUpgrade::listsAfterTheLevel_data()
{
    QTest::addColumn<QString>("level"); // a date, or "no row", "NULL", "zero"
    QTest::addColumn<QString>("lists"); // one letter per list taken: A..E
    QTest::newRow("no row 1") << "no row"
                              << "ABCDE";
    QTest::newRow("NULL") << "NULL"
                          << "ABCDE";
    QTest::newRow("zero date") << "zero"
                               << "ABCDE";
    QTest::newRow("2015-11-30") << "2015-11-30"
                                << "ABCDE";
    QTest::newRow("2015-12-01") << "2015-12-01"
                                << "BCDE";
    QTest::newRow("2016-01-04") << "2016-01-04"
                                << "CDE";
    QTest::newRow("2016-01-28") << "2016-01-28"
                                << "DE";
    QTest::newRow("2016-02-01") << "2016-02-01"
                                << "";
}

void TestUpgrade::listsAfterTheLevel()
{
    QFETCH(QString, level);
    QFETCH(QString, lists);
    Fresh();
    RemoveMarkers(db);
    if (level == "no row") {
        Exec(db, "delete from applog");
    } else if (level == "NULL") {
        // The applog of a database whose upgrade created the table: aupdate may be NULL.
        Exec(db, "drop table applog");
        UpgradeSchema(&db); // creates it; level now 2016-02-01
        Exec(db, "update applog set aupdate = NULL");
        RemoveMarkers(db);
    } else if (level == "zero") {
        WithLenientMode(db, "update applog set aupdate = '0000-00-00 00:00:00'");
    } else {
        Exec(db, QStringLiteral("update applog set aupdate = '%1'").arg(level));
    }

    const TUpgradeResult result = UpgradeSchema(&db);

    QCOMPARE(
        Value(db, "select count(*) from terminal where idterminal = 3 and nama = 'T1B'").toInt() ==
            1,
        lists.contains('A'));
    // A table the database lacks comes from the creation script whatever the level, as the
    // routines do.
    QVERIFY(TableExists(db, "gantishift"));
    QCOMPARE(RoutineExists(db, "sp_kode"), lists.contains('B'));
    QCOMPARE(ColumnExists(db, "sewa", "idgantishift"), lists.contains('C'));
    QCOMPARE(RoutineExists(db, "terbilang"), lists.contains('D'));
    QCOMPARE(RoutineExists(db, "sp_laptarif"), lists.contains('E'));
    QCOMPARE(result.Statements > 0, !lists.isEmpty());
    QCOMPARE(Level(db), lists.isEmpty() ? level : QStringLiteral("2016-02-01"));
    QCOMPARE(RowsOf(db, "select aid, aname, aver from applog"), QStringList{"1|taksi|1.0"});
    QVERIFY(RoutineExists(db, "sp_lapsewaperiode"));
}

void TestUpgrade::failingStatementsAreSkipped()
{
    Fresh();
    // The 2016-01-28 list drops sp_lapsewapertaksi without IF EXISTS: that statement fails,
    // and everything after it still runs.
    Exec(db, "DROP PROCEDURE sp_lapsewapertaksi");
    Exec(db, "DROP FUNCTION terbilang");
    QCOMPARE(Level(db), QStringLiteral("2016-01-04"));
    const TUpgradeResult result = UpgradeSchema(&db);
    QVERIFY(result.Failed > 0);
    QVERIFY(result.Errors.contains("sp_lapsewapertaksi"));
    QVERIFY(RoutineExists(db, "sp_lapsewapertaksi"));
    QVERIFY(RoutineExists(db, "terbilang"));
    QCOMPARE(Level(db), QStringLiteral("2016-02-01"));
    CompareLines(actual::ForeignKeys(db), expected::ForeignKeys(), "foreign keys");
    CompareLines(actual::Columns(db), expected::Columns(false), "columns");
}

void TestUpgrade::secondRunChangesNothing()
{
    Fresh();
    Exec(db, "delete from applog");
    QVERIFY(UpgradeSchema(&db).Statements > 0);
    const QStringList before = Snapshot(db);
    QThread::msleep(1100); // anything rewritten would carry a later time
    const TUpgradeResult second = UpgradeSchema(&db);
    QCOMPARE(second.Statements, 0);
    QCOMPARE(second.Failed, 0);
    QCOMPARE(Snapshot(db), before);
}

void TestUpgrade::tariffDataOf20151201()
{
    Fresh();
    RunIsiMaster(&db);
    const QList<int> zones = {2,  3,  4,  5,  6,  7,  9,  10, 11, 12, 13, 14, 15,  16,  17, 18,
                              19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31,  32,  33, 34,
                              35, 36, 37, 38, 39, 40, 41, 42, 43, 46, 47, 48, 49,  50,  51, 52,
                              53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 71, 99, 100, 101, 102};
    QStringList zoneRows = {"(1, 'Carter')", "(500, 'Kosong')"};
    QStringList tujuanRows = {"(1, 'Kota')"};
    for (int z : zones) {
        zoneRows << QStringLiteral("(%1, 'Z%1')").arg(z);
        tujuanRows << QStringLiteral("(%1, 'T%1')").arg(z);
    }
    {
        TLenientSession lenient(&db);
        Exec(db, "SET SESSION sql_mode = 'NO_AUTO_VALUE_ON_ZERO'");
        Exec(db, "insert into zona (idzona, nama) values (0, 'Dalam')");
    }
    Exec(db, "insert into zona (idzona, nama) values " + zoneRows.join(','));
    Exec(db, "insert into tujuan (idzona, namatujuan) values " + tujuanRows.join(','));
    Exec(db, "insert into tarif (idzona, idjenistaksi, idtujuan, literbbm, tarif) values "
             "(500, 1, 0, 1, 1), (2, 1, 0, 1, 1)");
    Exec(db, "delete from applog");

    UpgradeSchema(&db);

    QCOMPARE(Value(db, "select count(*) from zona where idzona in (1, 500)").toInt(), 0);
    QCOMPARE(RowsOf(db, "select idzona, nama, urutan from zona where idzona in (0, 76, 78, 79) "
                        "order by idzona"),
             (QStringList{"0|Dalam|0", "76|Carter kota 2 Jam|9001", "78|Carter kota 4 Jam|9002",
                          "79|Carter kota 6 Jam|9003"}));
    QCOMPARE(RowsOf(db, "select idzona, namatujuan from tujuan where idzona in (76, 78, 79) "
                        "order by idzona, namatujuan"),
             (QStringList{"76|Kota", "76|Surabaya & Sidoarjo", "78|Surabaya & Sidoarjo",
                          "79|Surabaya & Sidoarjo"}));
    QCOMPARE(Value(db, "select count(*) from tarif").toInt(), 134);
    QCOMPARE(Value(db, "select count(*) from tarif where idtujuan = 0").toInt(), 134);
    QCOMPARE(RowsOf(db,
                    "select idzona, idjenistaksi, literbbm, cast(tarif as signed) from tarif where "
                    "(idzona, idjenistaksi) in ((0, 1), (2, 1), (2, 2), (36, 2), (43, 1), "
                    "(79, 2), (102, 1)) order by idzona, idjenistaksi"),
             (QStringList{"0|1|0|0", "2|1|2|50000", "2|2|3|80000", "36|2|28|975000",
                          "43|1|52|1050000", "79|2|16|600000", "102|1|0|0"}));
    QCOMPARE(Value(db, "select sum(tarif) from tarif").toDouble(), 45435000.0 + 49685000.0);
}

void TestUpgrade::applogWithoutVersionColumn()
{
    Fresh();
    Exec(db, "delete from applog");
    Exec(db, "alter table applog drop column aver");
    UpgradeSchema(&db);
    QVERIFY(ColumnExists(db, "applog", "aver"));
    QCOMPARE(RowsOf(db, "select aid, aname, aver from applog"), QStringList{"1|taksi|1.0"});
    QCOMPARE(Level(db), QStringLiteral("2016-02-01"));
}

void TestUpgrade::legacyDatabaseReachesFinalShape()
{
    Fresh();
    MakeLegacy(db);
    QVERIFY(!TableExists(db, "gantishift"));
    UpgradeSchema(&db);
    ApplyLoginPatches(&db);
    CompareLines(actual::Tables(db), expected::Tables(), "tables");
    CompareLines(actual::Columns(db), expected::Columns(true), "columns");
    CompareLines(actual::Indexes(db), expected::Indexes(), "indexes");
    CompareLines(actual::ForeignKeys(db), expected::ForeignKeys(), "foreign keys");
    for (const QString& routine : RoutineNames())
        QVERIFY2(RoutineExists(db, routine), qPrintable(routine));
    QCOMPARE(Level(db), QStringLiteral("2016-02-01"));
}

void TestUpgrade::loginPatchesAddMissingColumns()
{
    Fresh();
    RunIsiMaster(&db);
    Exec(db, "insert into zona (idzona, nama) values (1, 'Z1')");
    {
        TLenientSession lenient(&db);
        Exec(db, "ALTER TABLE tarif DROP PRIMARY KEY, DROP COLUMN idtujuan, "
                 "ADD PRIMARY KEY (idzona, idjenistaksi)");
    }
    // The start's upgrade: the tariff's journal triggers name idtujuan, so they wait for the
    // login patches instead of refusing every write to the table.
    QVERIFY(EnsureJejak(db).isEmpty());
    QCOMPARE(Value(db, "select count(*) from information_schema.triggers where trigger_schema = "
                       "database() and event_object_table = 'tarif'")
                 .toInt(),
             0);
    Exec(db, "insert into tarif (idzona, idjenistaksi, literbbm, tarif) values (1, 1, 2, 100000), "
             "(1, 2, 3, 120000)");
    QVERIFY(!ColumnExists(db, "pembagian", "rupiah"));

    ApplyLoginPatches(&db);

    for (const char* column :
         {"pembagian.rupiah", "tarif.idtujuan", "sewa.transfer", "sewa.cash"}) {
        const QStringList parts = QString::fromLatin1(column).split('.');
        QVERIFY2(ColumnExists(db, parts[0], parts[1]), column);
    }
    QCOMPARE(RowsOf(db, "select idzona, idjenistaksi, idtujuan, literbbm from tarif order by 2"),
             (QStringList{"1|1|0|2", "1|2|0|3"}));
    QCOMPARE(RowsOf(db, "select rupiah from pembagian group by rupiah"), QStringList{"0"});
    QCOMPARE(Value(db, "select count(*) from information_schema.triggers where trigger_schema = "
                       "database() and event_object_table = 'tarif'")
                 .toInt(),
             3);
    CompareLines(actual::Columns(db), expected::Columns(true), "columns");
    CompareLines(actual::Indexes(db), expected::Indexes(), "indexes");
    // Another fare for the same zone and type but a second destination is a row of its own.
    Exec(db, "insert into tarif (idzona, idjenistaksi, idtujuan, tarif) values (1, 1, 5, 1)");

    const QStringList before = Snapshot(db);
    ApplyLoginPatches(&db);
    QCOMPARE(Snapshot(db), before);
}

void TestUpgrade::staleRoutineAndMissingKeyAreRepaired()
{
    // A database at the latest level whose owners' report still joins the tariff rows, and
    // whose hires have no key on the shift: both are mended, without touching the level.
    Fresh();
    UpgradeSchema(&db);
    QCOMPARE(Level(db), QStringLiteral("2016-02-01"));
    QString old = RoutineCreateSQL("sp_lapincomeowner");
    QVERIFY(!old.contains("LEFT JOIN tarif ta"));
    old.replace(
        "    'LEFT JOIN lap_jenistaksi jt",
        "    'LEFT JOIN tarif ta ON ta.idzona = z.idzona\\n',\n    'LEFT JOIN lap_jenistaksi jt");
    QVERIFY(old.contains("LEFT JOIN tarif ta"));
    Exec(db, "DROP PROCEDURE sp_lapincomeowner");
    Exec(db, old);
    Exec(db, "ALTER TABLE sewa DROP KEY idgantishift");
    const QString definition = "select routine_definition from information_schema.routines "
                               "where routine_schema = database() and routine_name = "
                               "'sp_lapincomeowner'";
    QVERIFY(Value(db, definition).toString().contains("LEFT JOIN tarif ta"));

    const TUpgradeResult result = UpgradeSchema(&db);

    QCOMPARE(result.Statements, 0);
    QCOMPARE(result.Failed, 0);
    QVERIFY(!Value(db, definition).toString().contains("LEFT JOIN tarif ta"));
    CompareLines(actual::Indexes(db), expected::Indexes(), "indexes");
    QCOMPARE(Level(db), QStringLiteral("2016-02-01"));
}

void TestUpgrade::receiptWithoutDrawerSumsIsRepaired()
{
    // The end-of-shift receipt of an older program, without the transfers and the cash
    // expected in the drawer: recreated at the next connect, the level untouched.
    Fresh();
    UpgradeSchema(&db);
    QString old = RoutineCreateSQL("sp_notaendshift");
    QVERIFY(old.contains("kasseharusnya2"));
    old.remove(QRegularExpression("\\s*'IFNULL\\(SUM\\(sw.transfer\\), 0\\) transfer2,\\\\n',"));
    old.remove(QRegularExpression(
        "\\s*'g.saldoawal \\+ IFNULL\\(SUM\\(IF\\(sw.bayar[^\\n]*kasseharusnya2,\\\\n',"));
    QVERIFY2(!old.contains("transfer2") && !old.contains("kasseharusnya2"), qPrintable(old));
    Exec(db, "DROP PROCEDURE sp_notaendshift");
    Exec(db, old);
    const QString definition = "select routine_definition from information_schema.routines "
                               "where routine_schema = database() and routine_name = "
                               "'sp_notaendshift'";
    QVERIFY(!Value(db, definition).toString().contains("kasseharusnya2"));

    const TUpgradeResult result = UpgradeSchema(&db);

    QCOMPARE(result.Statements, 0);
    QCOMPARE(result.Failed, 0);
    QVERIFY(Value(db, definition).toString().contains("kasseharusnya2"));
    QCOMPARE(Level(db), QStringLiteral("2016-02-01"));
    // A second connect finds nothing to mend: the routine it would recreate keeps a mark.
    Exec(db, "ALTER PROCEDURE sp_notaendshift COMMENT 'tetap'");
    UpgradeSchema(&db);
    QCOMPARE(Value(db, "select routine_comment from information_schema.routines where "
                       "routine_schema = database() and routine_name = 'sp_notaendshift'")
                 .toString(),
             QStringLiteral("tetap"));
}

void TestUpgrade::administratorsHoldEveryMenu()
{
    // A new database holds the seed's three rights rows; a menu the program gained since, or
    // a right taken away by hand, is granted to the administrators by the next upgrade.
    // Other levels keep what they have.
    Fresh();
    const QString level1 = "select count(*), sum(status + tambah + ubah + hapus + cetak), "
                           "min(idmenu), max(idmenu) from user_hakakses where idlevel=1";
    const QStringList complete{QStringLiteral("%1|%2|1|%1").arg(MenuCount).arg(5 * MenuCount)};
    QCOMPARE(Value(db, "select count(*) from user_hakakses where idlevel=1").toInt(), 3);
    UpgradeSchema(&db);
    QCOMPARE(RowsOf(db, level1), complete);

    Exec(db, "update user_hakakses set tambah=0 where idlevel=1 and idmenu=2");
    Exec(db, "insert into user_level (idlevel, namalevel) values (2, 'Kasir')");
    Exec(db, "insert into user_hakakses (idlevel, idmenu, status) values (2, 1, 1)");
    const TUpgradeResult result = UpgradeSchema(&db);
    QCOMPARE(result.Statements, 0);
    QCOMPARE(result.Failed, 0);
    QCOMPARE(RowsOf(db, level1), complete);
    QCOMPARE(RowsOf(db, "select * from user_hakakses where idlevel=2"),
             QStringList{"2|1|1|0|0|0|0"});

    // Without an administrator level there is nobody to grant to, and nothing fails.
    Exec(db, "delete from user where idlevel=1");
    Exec(db, "delete from user_level where idlevel=1");
    const TUpgradeResult without = UpgradeSchema(&db);
    QCOMPARE(without.Failed, 0);
    QCOMPARE(Value(db, "select count(*) from user_hakakses where idlevel=1").toInt(), 0);
}

void TestUpgrade::missingTableComesFromTheScript()
{
    // A table added to the creation script reaches a database that is already at the latest
    // level, in the script's shape, without a dated step.
    Fresh();
    UpgradeSchema(&db);
    const QStringList columns = actual::Columns(db), indexes = actual::Indexes(db);
    Exec(db, "DROP TABLE tempnomor");
    QVERIFY(!TableExists(db, "tempnomor"));

    const TUpgradeResult result = UpgradeSchema(&db);

    QCOMPARE(result.Statements, 0);
    QCOMPARE(result.Failed, 0);
    QVERIFY(TableExists(db, "tempnomor"));
    QCOMPARE(actual::Columns(db), columns);
    QCOMPARE(actual::Indexes(db), indexes);
    QCOMPARE(Level(db), QStringLiteral("2016-02-01"));
}

void TestUpgrade::previousVersionGetsTheJournal()
{
    // A counter's database of the version before the journal, hires and all, takes the
    // journal and its triggers from the upgrade at the next start; what was there before is
    // not journaled, what changes from then on is.
    Fresh();
    ApplyLoginPatches(&db);
    MakeWithoutJournal(db);
    RunIsiMaster(&db);
    Exec(db, "SET FOREIGN_KEY_CHECKS=0");
    Exec(db, "insert into sewa (nosewa, tglsewa, idpelanggan, idtaksi, idsopir, idterminal, "
             "idtujuan, tarif, idshift, iduser, literbbm, hargaperliter, addon, bayar, jenistarif, "
             "idgantishift, transfer, cash) values ('KDL/160105/A1-001', '2016-01-05 08:00:00', "
             "1, 1, 1, 1, 1, 150000, 1, 1, 10, 6450, 0, 150000, 'Zona', 1, 0, 150000)");
    Exec(db, "SET FOREIGN_KEY_CHECKS=1");
    QVERIFY(!TableExists(db, "jejak"));

    const TUpgradeResult result = UpgradeSchema(&db);
    // The dated steps of a database made from the scripts fail where their work is done
    // already and are skipped; the journal's own steps never are.
    QVERIFY2(!result.Errors.contains(
                 QRegularExpression("jejak[ _`]", QRegularExpression::CaseInsensitiveOption)),
             qPrintable(result.Errors.simplified()));
    ApplyLoginPatches(&db);

    CompareLines(actual::Tables(db), expected::Tables(), "tables");
    CompareLines(actual::Columns(db), expected::Columns(true), "columns");
    CompareLines(actual::Indexes(db), expected::Indexes(), "indexes");
    QVERIFY(RoutineExists(db, "jejak_teks"));
    QCOMPARE(Value(db, "select count(*) from information_schema.triggers where trigger_schema = "
                       "database()")
                 .toInt(),
             22);
    // Nothing from before is journaled, only the upgrade's own grants of the newer menus to
    // the administrators; the chain starts at 1.
    QCOMPARE(Value(db, "select count(*) from jejak where tabel <> 'user_hakakses'").toInt(), 0);
    QCOMPARE(Value(db, "select min(urut) from jejak").toInt(), 1);
    const int before = Value(db, "select urut from jejak_kepala").toInt();
    QCOMPARE(Value(db, "select count(*) from jejak").toInt(), before);
    Exec(db, "update sewa set tarif = 120000, cash = 120000 where nosewa = 'KDL/160105/A1-001'");
    QCOMPARE(RowsOf(db, QStringLiteral("select jenis, kunci, sebelum, sesudah from jejak where "
                                       "urut > %1")
                            .arg(before)),
             QStringList{"Sewa diubah|KDL/160105/A1-001|"
                         "{\"tarif\": 150000.0000, \"cash\": 150000.0000}|"
                         "{\"tarif\": 120000.0000, \"cash\": 120000.0000}"});
    QVERIFY(CheckJejak(db).Utuh);
    // The next start's upgrade finds everything in place.
    const QStringList triggers = RowsOf(db, "select trigger_name, created from "
                                            "information_schema.triggers where trigger_schema = "
                                            "database() order by 1");
    QThread::msleep(1100);
    const TUpgradeResult again = UpgradeSchema(&db);
    QCOMPARE(again.Failed, 0);
    QCOMPARE(RowsOf(db, "select trigger_name, created from information_schema.triggers where "
                        "trigger_schema = database() order by 1"),
             triggers);
}

QTEST_GUILESS_MAIN(TestUpgrade)
#include "tst_upgrade.moc"
