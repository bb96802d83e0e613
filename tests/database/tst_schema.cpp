// The schema a creation from nothing leaves: tables, columns, keys and foreign keys compared
// with the documented schema, the seed rows, and what the keys do.

#include "DBFixture.h"
#include "DBScript.h"
#include "DBUpgrade.h"
#include "ExpectedSchema.h"
#include "TestServer.h"

#include <QTest>

// Each private slot is a QtTest case, and QtTest runs them in the order they are declared, all
// against one database. The early cases only read it. From columnsAfterLoginPatches on, cases see
// the patched columns and the rows that earlier cases insert, so the cases must stay in this
// order.
class TestSchema : public QObject
{
    Q_OBJECT
    QSqlDatabase db;

private slots:
    void initTestCase();
    void tables();
    void columnsAsCreated();
    void indexes();
    void foreignKeys();
    void routines();
    void seedRowsAfterCreation();
    void columnsAfterLoginPatches();
    void restrictingKeysRefuseDelete_data();
    void restrictingKeysRefuseDelete();
    void keyChangeCascades_data();
    void keyChangeCascades();
    void deletingLevelDeletesItsRights();
    void uniqueKeysRefuseDuplicates_data();
    void uniqueKeysRefuseDuplicates();
    void newHireDefaults();
};

void TestSchema::initTestCase()
{
    // Builds the database from nothing, once for the whole class. The schema and seed checks that
    // follow read it before any case has written to it.
    db = CreatedDatabase(testsupport::DatabaseNameForThisProgram());
}

void TestSchema::tables()
{
    // Tables, columns, indexes and foreign keys are each read from the live database as text lines
    // and compared with the expected schema's lines. The third argument names which comparison
    // failed.
    CompareLines(actual::Tables(db), expected::Tables(), "tables");
}

void TestSchema::columnsAsCreated()
{
    // The creation leaves out the three columns the login-time patches add.
    CompareLines(actual::Columns(db), expected::Columns(false), "columns");
}

void TestSchema::indexes()
{
    CompareLines(actual::Indexes(db), expected::Indexes(), "indexes");
}

void TestSchema::foreignKeys()
{
    CompareLines(actual::ForeignKeys(db), expected::ForeignKeys(), "foreign keys");
}

void TestSchema::routines()
{
    // RowsOf gives each row as one string with the columns joined by '|'. This query lists the
    // schema's routines with their definer, security type, determinism and data access.
    QStringList rows = RowsOf(
        db, "select routine_name, routine_type, definer, security_type, is_deterministic, "
            "sql_data_access from information_schema.routines where routine_schema = database() "
            "order by routine_name");
    // Both lists are sorted with the same QString sort, so the server's collation order can't make
    // equal sets compare unequal.
    rows.sort();
    QStringList expectedRows;
    // terbilang and jejak_teks are expected as NO SQL functions and every other name as a CONTAINS
    // SQL procedure. Only sp_lapmaster runs as INVOKER. All are expected with definer root@% and
    // as not deterministic. For example, terbilang gives "terbilang|FUNCTION|root@%|DEFINER|NO|NO
    // SQL".
    for (const QString& name : RoutineNames()) {
        const bool function =
            name == QLatin1String("terbilang") || name == QLatin1String("jejak_teks");
        // The masters' copies run with the rights of the report that makes them.
        const bool invoker = name == QLatin1String("sp_lapmaster");
        expectedRows << QStringLiteral("%1|%2|root@%|%3|NO|%4")
                            .arg(name, function ? "FUNCTION" : "PROCEDURE",
                                 invoker ? "INVOKER" : "DEFINER",
                                 function ? "NO SQL" : "CONTAINS SQL");
    }
    expectedRows.sort();
    QCOMPARE(rows, expectedRows);
}

void TestSchema::seedRowsAfterCreation()
{
    // RowsOf prints datetimes in ISO form with milliseconds, which is why aupdate reads
    // 2016-01-04T00:00:00.000.
    QCOMPARE(RowsOf(db, "select aid, aname, aver, aupdate from applog"),
             QStringList{"1|taksi|1.0|2016-01-04T00:00:00.000"});
    QCOMPARE(RowsOf(db, "select * from user_level"), QStringList{"1|Administrator"});
    // A SQL NULL comes back as the text NULL, so the seeded admin user has no employee linked.
    QCOMPARE(RowsOf(db, "select iduser, uname, nama, idkaryawan, pwd = md5(''), idlevel, aktif "
                        "from user"),
             QStringList{"1|admin|Administrator|NULL|1|1|1"});
    // The Administrator level starts with three rights rows, for menus 1 to 3, with every flag
    // set.
    QCOMPARE(RowsOf(db, "select * from user_hakakses order by idmenu"),
             (QStringList{"1|1|1|1|1|1|1", "1|2|1|1|1|1|1", "1|3|1|1|1|1|1"}));
    QCOMPARE(RowsOf(db, "select idpelanggan, nama, jenis from pelanggan"),
             QStringList{"1|Pelanggan Umum|1"});
    // Every other table must start empty; QVERIFY2 puts the table's name in the failure message.
    for (const char* table : {"bahanbakar", "gantishift", "jabatan", "jenissopir", "jenistaksi",
                              "karyawan", "pembagian", "pemilik", "setting", "shift", "sopir",
                              "taksi", "terminal", "zona", "tujuan", "sewa", "tarif", "tempnomor"})
        QVERIFY2(Value(db, QStringLiteral("select count(*) from %1").arg(table)).toInt() == 0,
                 table);
}

void TestSchema::columnsAfterLoginPatches()
{
    // This changes the shared database, so it must run after the schema and seed reads above.
    // Every later case sees the patched columns.
    ApplyLoginPatches(&db);
    CompareLines(actual::Columns(db), expected::Columns(true), "columns after the patches");
    // The patches add columns only: the indexes must still match the expected list.
    CompareLines(actual::Indexes(db), expected::Indexes(), "indexes after the patches");
}

// One row of every master table, all used by one hire and one tariff.
static void InsertChain(QSqlDatabase& db)
{
    // Parents are inserted before children so that each foreign key finds its row. Every id is 1,
    // the row that the restricting cases try to delete and the cascading cases rename. The hire
    // also uses customer 1 and user 1, which come from the seed.
    for (const char* sql :
         {"insert into jabatan (idjabatan, nama) values (1, 'Kasir')",
          "insert into karyawan (idkaryawan, nik, nama, idjabatan) values (1, 'K1', 'Ani', 1)",
          "insert into jenissopir (idjenissopir, nama) values (1, 'Tetap')",
          "insert into sopir (idsopir, nosopir, nosim, nama, idjenissopir) "
          "values (1, 'S1', 'SIM1', 'Budi', 1)",
          "insert into jenistaksi (idjenistaksi, nama) values (1, 'INOVA')",
          "insert into pemilik (idpemilik, noktp, nama) values (1, 'KTP1', 'Citra')",
          "insert into taksi (idtaksi, notaksi, idpemilik, nopolisi, idjenistaksi) "
          "values (1, '101', 1, 'L 1 AB', 1)",
          "insert into zona (idzona, nama) values (1, 'Zona 1')",
          "insert into tujuan (idtujuan, idzona, namatujuan) values (1, 1, 'Juanda')",
          "insert into terminal (idterminal, nama) values (1, 'T1')",
          "insert into shift (idshift, nama) values (1, 'Pagi')",
          "insert into tarif (idzona, idjenistaksi, idtujuan, literbbm, tarif) "
          "values (1, 1, 1, 2, 100000)",
          "insert into sewa (nosewa, tglsewa, idpelanggan, idtaksi, idsopir, idterminal, "
          "idtujuan, tarif, idshift, idkaryawan, idsales, iduser) values "
          "('KDL/160105/101-001', '2016-01-05 10:00', 1, 1, 1, 1, 1, 100000, 1, 1, 1, 1)"})
        Exec(db, QString::fromLatin1(sql));
}

void TestSchema::restrictingKeysRefuseDelete_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    // Row 1 of every table listed here is referenced by a row of InsertChain or of the seed.
    // user_level 1 is held by user 1 and by its rights rows, and user 1 and customer 1 are held by
    // the hire.
    for (const auto& [table, key] :
         std::initializer_list<std::pair<const char*, const char*>>{{"jabatan", "idjabatan"},
                                                                    {"jenissopir", "idjenissopir"},
                                                                    {"jenistaksi", "idjenistaksi"},
                                                                    {"pemilik", "idpemilik"},
                                                                    {"zona", "idzona"},
                                                                    {"karyawan", "idkaryawan"},
                                                                    {"pelanggan", "idpelanggan"},
                                                                    {"shift", "idshift"},
                                                                    {"sopir", "idsopir"},
                                                                    {"taksi", "idtaksi"},
                                                                    {"terminal", "idterminal"},
                                                                    {"tujuan", "idtujuan"},
                                                                    {"user", "iduser"},
                                                                    {"user_level", "idlevel"}})
        QTest::newRow(table) << QString::fromLatin1(table) << QString::fromLatin1(key);
}

void TestSchema::restrictingKeysRefuseDelete()
{
    QFETCH(QString, table);
    QFETCH(QString, key);
    // The chain is inserted only when no hire exists yet. Because every delete here is refused,
    // the first data row's chain serves all the later rows, and the cases after this one.
    if (Value(db, "select count(*) from sewa").toInt() == 0) InsertChain(db);
    // The delete must fail with error 1451, and the count after it must show that row 1 is still
    // there.
    QCOMPARE(ErrorNumber(db, QStringLiteral("delete from `%1` where %2 = 1").arg(table, key)),
             1451);
    QCOMPARE(
        Value(db, QStringLiteral("select count(*) from `%1` where %2 = 1").arg(table, key)).toInt(),
        1);
}

void TestSchema::keyChangeCascades_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("children"); // "table.column"
    // Each row lists every child column that references the key being renamed.
    QTest::newRow("jabatan") << "jabatan"
                             << "idjabatan" << QStringList{"karyawan.idjabatan"};
    QTest::newRow("jenissopir") << "jenissopir"
                                << "idjenissopir" << QStringList{"sopir.idjenissopir"};
    QTest::newRow("jenistaksi") << "jenistaksi"
                                << "idjenistaksi"
                                << QStringList{"taksi.idjenistaksi", "tarif.idjenistaksi"};
    QTest::newRow("pemilik") << "pemilik"
                             << "idpemilik" << QStringList{"taksi.idpemilik"};
    QTest::newRow("zona") << "zona"
                          << "idzona" << QStringList{"tujuan.idzona", "tarif.idzona"};
}

void TestSchema::keyChangeCascades()
{
    QFETCH(QString, table);
    QFETCH(QString, key);
    QFETCH(QStringList, children);
    if (Value(db, "select count(*) from sewa").toInt() == 0) InsertChain(db);
    // Renames the parent key from 1 to 91. Each listed child column must then hold only 91, and
    // the distinct select shows this because the chain put a single value in each child column.
    Exec(db, QStringLiteral("update `%1` set %2 = 91 where %2 = 1").arg(table, key));
    for (const QString& child : children) {
        const QStringList parts = child.split('.');
        QCOMPARE(RowsOf(db, QStringLiteral("select distinct %2 from `%1`").arg(parts[0], parts[1])),
                 QStringList{"91"});
    }
    // Renames the key back to 1. newHireDefaults later inserts a destination in zone 1, so without
    // this step that insert would fail.
    Exec(db, QStringLiteral("update `%1` set %2 = 1 where %2 = 91").arg(table, key));
}

void TestSchema::deletingLevelDeletesItsRights()
{
    // Level 7 is not used anywhere else. Deleting it must remove both of its rights rows and leave
    // the three seeded rights of level 1 alone.
    Exec(db, "insert into user_level (idlevel, namalevel) values (7, 'Kasir')");
    Exec(db, "insert into user_hakakses (idlevel, idmenu, status) values (7, 1, 1), (7, 2, 0)");
    Exec(db, "delete from user_level where idlevel = 7");
    QCOMPARE(Value(db, "select count(*) from user_hakakses where idlevel = 7").toInt(), 0);
    QCOMPARE(Value(db, "select count(*) from user_hakakses where idlevel = 1").toInt(), 3);
}

void TestSchema::uniqueKeysRefuseDuplicates_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    // In each row the first insert must succeed (error 0). The second repeats the unique value and
    // must fail with 1062: the same user, shift and date, the same user name, the same prefix for
    // a different table, and the same licence number for a different driver. The first inserts
    // stay in the database.
    QTest::newRow("gantishift_idxuser")
        << "insert into gantishift (iduser, idshift, tglawal) values (5, 1, '2016-01-05')"
        << "insert into gantishift (iduser, idshift, tglawal) values (5, 1, '2016-01-05')";
    QTest::newRow("uname") << "insert into user (uname, idlevel) values ('budi', 1)"
                           << "insert into user (uname, idlevel) values ('budi', 1)";
    QTest::newRow("prefix") << "insert into tempnomor (tabel, prefix) values ('Sewa', 'SW')"
                            << "insert into tempnomor (tabel, prefix) values ('Lain', 'SW')";
    QTest::newRow("nosim") << "insert into sopir (nosopir, nosim) values ('S8', 'SIM8')"
                           << "insert into sopir (nosopir, nosim) values ('S9', 'SIM8')";
}

void TestSchema::uniqueKeysRefuseDuplicates()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QCOMPARE(ErrorNumber(db, first), 0);
    QCOMPARE(ErrorNumber(db, second), 1062);
}

void TestSchema::newHireDefaults()
{
    // The chain's hire sets none of these columns, so they show their defaults: tariff type Zona
    // and zero amounts.
    if (Value(db, "select count(*) from sewa").toInt() == 0) InsertChain(db);
    QCOMPARE(RowsOf(db, "select jenistarif, transfer, cash, addon, bayar from sewa"),
             QStringList{"Zona|0|0|0|0"});
    // Two fares for one zone and taxi type but different destinations are two rows.
    Exec(db, "insert into tujuan (idtujuan, idzona, namatujuan) values (2, 1, 'Sidoarjo')");
    Exec(db, "insert into tarif (idzona, idjenistaksi, idtujuan, tarif) values (1, 1, 2, 90000)");
    // The count rests on the tariff key including idtujuan: the second destination makes a second
    // row instead of a duplicate-key error.
    QCOMPARE(Value(db, "select count(*) from tarif where idzona = 1 and idjenistaksi = 1").toInt(),
             2);
}

// Makes a main() without a GUI application. The moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
