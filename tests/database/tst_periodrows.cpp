// The report procedures compare each hire's time (or a shift change's start) with a
// half-open range, so that a key on the date serves them. They must select exactly the rows
// the earlier procedures selected by the date part: the same fixture goes through the
// earlier statement texts (ProceduresDatePart.sql, created under other names) and through
// today's, and every row, column and value must match. The fixture has hires on the first
// and the last second of days, so a range that is one second off shows.

#include "DBCreate.h"
#include "DBFixture.h"
#include "DBScript.h"
#include "DBUpgrade.h"
#include "Sewa.h"
#include "TestServer.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {

// The eight procedures whose earlier texts compared the date part; initTestCase creates an old_
// copy of each, and upgradeRecreatesDatePartProcedures puts each earlier text back under its own
// name to see the connect recreate it.
const QStringList kProcedures = {"sp_lapsewa",         "sp_lapsewaperiode",  "sp_lapsewaperkasir",
                                 "sp_lapsewapersopir", "sp_lapsewapertaksi", "sp_lapsewaperunit",
                                 "sp_lapincomeowner",  "sp_lapgantishift"};

// Reads the earlier statement texts from the Qt resource system; if the file is missing, qFatal
// ends the whole test program, since no comparison could run without it.
QString LegacyScript()
{
    QFile file(QStringLiteral(":/tests/ProceduresDatePart.sql"));
    if (!file.open(QIODevice::ReadOnly)) qFatal("ProceduresDatePart.sql is missing");
    return QString::fromUtf8(file.readAll());
}

// The earlier procedure of that name, as a CREATE statement under the name old_<name>.
QString LegacyCreate(const QString& name)
{
    QString delimiter = QStringLiteral(";");
    // The script is read and split again for each name. The match needs the backquoted name
    // directly followed by "(", so looking up sp_lapsewa does not pick up the statement of
    // sp_lapsewaperiode.
    for (const QString& statement : TSQLScript::Split(LegacyScript(), delimiter))
        if (statement.contains(QStringLiteral("PROCEDURE `%1`(").arg(name))) {
            // The loop variable is a const reference and replace changes its string, so the
            // statement is copied first.
            QString sql = statement;
            return sql.replace(QStringLiteral("PROCEDURE `%1`(").arg(name),
                               QStringLiteral("PROCEDURE `old_%1`(").arg(name));
        }
    // An empty result means the name was not found; initTestCase turns that into a failure that
    // names the procedure.
    return QString();
}

// One statement's outcome in a form that compares with QCOMPARE. When Error is set, Columns and
// Rows stay empty.
struct TResult
{
    QString Error;
    // Field names in result order, so comparing them checks both the names and the order of the
    // columns.
    QStringList Columns;
    QStringList Rows; // each row's values joined, Null as \N
};

// Without values, the text runs as it is, as the CALL statements with literal arguments do. With
// values, it is prepared and the values are bound to its placeholders by position. Only the first
// result set is read.
TResult Call(QSqlDatabase& db, const QString& sql, const QVariantList& values = {})
{
    TResult result;
    QSqlQuery query(db);
    // The rows are read once, from first to last, so no scrollable cursor is needed.
    query.setForwardOnly(true);
    // If prepare fails, the values are still bound but exec is skipped, and the error reported is
    // the one from prepare.
    bool ok = values.isEmpty() ? query.exec(sql) : query.prepare(sql);
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!values.isEmpty() && ok) ok = query.exec();
    if (!ok) {
        result.Error = query.lastError().text();
        return result;
    }
    // The record is taken before the first next(), so the column names are known even when there
    // are no rows, and an empty result still has its columns compared.
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        result.Columns << record.fieldName(i);
    while (query.next()) {
        QStringList values;
        for (int i = 0; i < record.count(); ++i)
            values << (query.value(i).isNull() ? QStringLiteral("\\N") : query.value(i).toString());
        result.Rows << values.join(QLatin1Char('|'));
    }
    return result;
}

} // namespace

// All the slots share one connection and its data. QTest runs them in the order they are declared,
// and the order matters here: sameRowsFromMastersOnDiskAndWithoutParties calls sp_lapmaster, which
// upgradeBringsMasterCopies drops before its upgrade.
class TestPeriodRows : public QObject
{
    Q_OBJECT
    QSqlDatabase db;

private slots:
    void initTestCase();
    void sameRows_data();
    void sameRows();
    void sameListRows_data();
    void sameListRows();
    void upgradeRecreatesDatePartProcedures();
    void upgradeMendsShiftPaymentSubquery();
    void sameRowsFromMastersOnDiskAndWithoutParties();
    void upgradeBringsMasterCopies();
};

void TestPeriodRows::initTestCase()
{
    db = CreatedDatabase(testsupport::DatabaseNameForThisProgram());
    UpgradeSchema(&db); // the first connect: the reseed set the level back
    // The inserts below use idjenistaksi, idlevel and idpelanggan values that they don't insert
    // themselves.
    ApplyLoginPatches(&db);
    RunIsiMaster(&db);
    // Worked counts from these rows: nine hires in all; six start in March (four on 1 March, at
    // 00:00:00, 05:59:59, 13:00 and 23:59:59, one on the 15th, one at 23:59:59 on the 31st); three
    // fall between 31 March and 1 April. Seven shift changes exist, and five start in March.
    for (const char* sql :
         {"insert into terminal (idterminal, nama) values (1, 'T1'), (2, 'T2')",
          "insert into shift (idshift, nama) values (1, 'Pagi'), (2, 'Malam')",
          "insert into pemilik (idpemilik, noktp, nama) values (1, 'P1', 'Citra'), "
          "(2, 'P2', 'Dedi')",
          "insert into taksi (idtaksi, notaksi, idpemilik, nopolisi, idjenistaksi) values "
          "(1, '101', 1, 'L 1', 1), (2, '102', 2, 'L 2', 2), (3, '103', 1, 'L 3', 1)",
          "insert into sopir (idsopir, nosopir, nosim, nama) values (1, 'S1', 'M1', 'Budi'), "
          "(2, 'S2', 'M2', 'Agus')",
          "insert into karyawan (idkaryawan, nik, nama) values (1, 'K1', 'Ani'), "
          "(2, 'K2', 'Eka')",
          "insert into user (iduser, uname, nama, idkaryawan, idlevel) values "
          "(2, 'ani', 'Ani', 1, 1), (3, 'eka', 'Eka', 2, 1)",
          "insert into zona (idzona, nama, urutan) values (1, 'Dekat', 1), (2, 'Jauh', 2)",
          "insert into tujuan (idtujuan, idzona, namatujuan) values (1, 1, 'Juanda'), "
          "(2, 2, 'Malang')",
          "insert into tarif (idzona, idjenistaksi, idtujuan, literbbm, tarif) values "
          "(1, 1, 1, 2, 100000), (1, 2, 1, 3, 120000), (2, 1, 2, 10, 400000)",
          // Shift changes starting on the last day of February, the first and last of
          // March and the first of April; two on one day at two terminals.
          "insert into gantishift (idgantishift, iduser, idshift, idterminal, tglawal, "
          "jamawal, saldoawal, tglakhir, jamakhir, nextshift_iduser, shiftopen) values "
          "(1, 2, 2, 1, '2026-02-28', '22:00', 100000, '2026-03-01', '06:00', 3, 0), "
          "(2, 3, 1, 1, '2026-03-01', '06:00', 50000, '2026-03-01', '14:00', 2, 0), "
          "(3, 2, 1, 2, '2026-03-01', '06:00', 0, '2026-03-01', '14:00', null, 0), "
          "(4, 3, 2, 2, '2026-03-31', '22:00', 25000, '2026-04-01', '06:00', 2, 0), "
          "(5, 2, 1, 1, '2026-04-01', '06:00', 0, null, null, null, 1), "
          "(6, 3, 1, 2, '2026-03-15', '06:00', 10000, '2026-03-15', '14:00', null, 0), "
          // A shift without hires: its sums are Null, not zero.
          "(7, 2, 2, 1, '2026-03-20', '14:00', 30000, '2026-03-20', '22:00', 3, 0)",
          // Hires on the first and the last second of days, around the month's ends.
          "insert into sewa (nosewa, tglsewa, idpelanggan, idtaksi, idsopir, idterminal, "
          "idtujuan, tarif, idshift, idkaryawan, idsales, iduser, literbbm, hargaperliter, "
          "addon, bayar, idgantishift, transfer, cash) values "
          "('KDL/260228/101-001', '2026-02-28 23:59:59', 1, 1, 1, 1, 1, 100000, 2, 1, null, "
          "2, 2, 7400, 0, 100000, 1, 0, 100000), "
          "('KDL/260301/102-001', '2026-03-01 00:00:00', 1, 2, 2, 1, 2, 400000, 2, 1, 2, 2, "
          "10, 7400, 5000, 405000, 1, 0, 405000), "
          "('KDL/260301/101-002', '2026-03-01 05:59:59', 1, 1, 1, 1, 1, 100000, 2, 1, null, "
          "2, null, null, 0, 0, 1, 100000, 0), "
          "('KDL/260301/103-003', '2026-03-01 13:00:00', 1, 3, 2, 2, 1, 120000, 1, 2, null, "
          "3, 3, 7400, 0, 150000, 3, 0, 120000), "
          "('KDL/260301/102-004', '2026-03-01 23:59:59', 1, 2, 1, 1, 1, 90000, 1, 2, null, 3, "
          "2, 7400, 10000, 100000, 2, 0, 100000), "
          "('KDL/260315/101-001', '2026-03-15 09:30:00', 1, 1, 2, 2, 2, 400000, 1, 2, 1, 3, "
          "10, 7400, 0, 400000, 6, 0, 400000), "
          "('KDL/260331/103-001', '2026-03-31 23:59:59', 1, 3, 1, 2, 1, 100000, 2, 2, null, "
          "3, 2, 7400, 0, 100000, 4, 0, 100000), "
          "('KDL/260401/102-001', '2026-04-01 00:00:00', 1, 2, 2, 2, 2, 400000, 2, 2, null, "
          "3, 10, 7400, 0, 400000, 4, 0, 400000), "
          "('KDL/260401/101-002', '2026-04-01 07:00:00', 1, 1, 1, 1, 1, 100000, 1, 1, null, "
          "2, 2, 7400, 0, 100000, 5, 0, 100000)"})
        Exec(db, QString::fromLatin1(sql));
    // For each procedure, this loop checks that the earlier text exists and compares the date
    // part, checks that today's text has no cast at all, and then creates the earlier text as
    // old_<name>.
    for (const QString& name : kProcedures) {
        const QString legacy = LegacyCreate(name);
        QVERIFY2(!legacy.isEmpty(), qPrintable(name));
        // The earlier texts really compare the date part; today's never do.
        QVERIFY2(legacy.contains(QLatin1String("cast(sw.tglsewa as date)")) ||
                     legacy.contains(QLatin1String("cast(g.tglawal as date)")),
                 qPrintable(name));
        // The check is on any "cast(", not only on the date columns, so a cast added anywhere in
        // today's text would fail here.
        QVERIFY2(!RoutineCreateSQL(name).contains(QLatin1String("cast(")), qPrintable(name));
        Exec(db, AdaptDefiner(legacy, &db));
    }
}

void TestPeriodRows::sameRows_data()
{
    // Arguments are literal SQL. In '''2026-03-01''', each doubled quote stands for one quote
    // inside the string, so the procedure receives the date with its quotes already around it.
    QTest::addColumn<QString>("procedure");
    QTest::addColumn<QString>("arguments");
    // -1 skips the exact count, but sameRows still needs at least one row.
    QTest::addColumn<int>("expected"); // rows today's procedure returns
    QTest::addColumn<bool>("ordered"); // the order by is total: the rows come in one order

    // sp_lapsewa takes one day and orders by shift alone.
    QTest::newRow("sewa, a day") << "sp_lapsewa"
                                 << "null, '''2026-03-01'''" << 4 << false;
    // On 1 March only the hire at 13:00:00 was at terminal 2.
    QTest::newRow("sewa, a day, terminal 2") << "sp_lapsewa"
                                             << "2, '''2026-03-01'''" << 1 << false;
    // The one hire of 28 February is at 23:59:59, the last second of the day, which a range ending
    // one second early would drop.
    QTest::newRow("sewa, last day of February") << "sp_lapsewa"
                                                << "0, '''2026-02-28'''" << 1 << false;
    // No hire falls on 2 March; the "expected == 0" check in sameRows lets an empty result pass.
    QTest::newRow("sewa, no hires") << "sp_lapsewa"
                                    << "0, '''2026-03-02'''" << 0 << false;

    // One per-hire procedure and a key value that filters its hires without emptying them; the
    // count for that row is left unchecked (-1).
    struct TPerHire
    {
        const char* Name;
        const char* Key; // a key that selects some of the hires
    };
    // Each of the six procedures gets seven rows: March, March with 0, March with its key, one
    // day, across the month's end, the year, and reversed bounds.
    for (const TPerHire& p : {TPerHire{"sp_lapsewaperiode", "1"},
                              {"sp_lapsewaperkasir", "2"},
                              {"sp_lapsewapersopir", "2"},
                              {"sp_lapsewapertaksi", "1"},
                              {"sp_lapsewaperunit", "2"},
                              {"sp_lapincomeowner", "1"}}) {
        const QString name = QLatin1String(p.Name);
        // These procedures order by hire number last, so the rows must match in order.
        const bool ordered = true; // by hire number last
        QTest::addRow("%s, March", p.Name)
            << name << "null, '''2026-03-01''', '''2026-03-31'''" << 6 << ordered;
        QTest::addRow("%s, March, all as 0", p.Name)
            << name << "0, '''2026-03-01''', '''2026-03-31'''" << 6 << ordered;
        QTest::addRow("%s, March, key %s", p.Name, p.Key)
            << name << QStringLiteral("%1, '''2026-03-01''', '''2026-03-31'''").arg(p.Key) << -1
            << ordered;
        // 1 March to 1 March takes all four hires of that day, from 00:00:00 through 23:59:59.
        QTest::addRow("%s, one day", p.Name)
            << name << "null, '''2026-03-01''', '''2026-03-01'''" << 4 << ordered;
        // 31 March to 1 April: the hire at 23:59:59 on the 31st and the two on 1 April (00:00:00
        // and 07:00:00) give 3.
        QTest::addRow("%s, across the month's end", p.Name)
            << name << "null, '''2026-03-31''', '''2026-04-01'''" << 3 << ordered;
        // All nine hires, from 28 February to 1 April, fall in the year.
        QTest::addRow("%s, the year", p.Name)
            << name << "null, '''2026-01-01''', '''2026-12-31'''" << 9 << ordered;
        // A first date after the last must give no rows in either version.
        QTest::addRow("%s, first after last", p.Name)
            << name << "null, '''2026-03-31''', '''2026-03-01'''" << 0 << ordered;
    }
    // sp_lapgantishift orders by the shift alone.
    QTest::newRow("gantishift, March") << "sp_lapgantishift"
                                       << "null, '''2026-03-01''', '''2026-03-31'''" << 5 << false;
    // Shift changes 3, 4 and 6 start at terminal 2 in March.
    QTest::newRow("gantishift, March, terminal 2")
        << "sp_lapgantishift"
        << "2, '''2026-03-01''', '''2026-03-31'''" << 3 << false;
    // Shift changes 2 and 3 both start on 1 March, at two terminals.
    QTest::newRow("gantishift, one day") << "sp_lapgantishift"
                                         << "0, '''2026-03-01''', '''2026-03-01'''" << 2 << false;
    QTest::newRow("gantishift, last of February")
        << "sp_lapgantishift"
        << "null, '''2026-02-28''', '''2026-02-28'''" << 1 << false;
    // Shift change 4 starts on 31 March and shift change 5 on 1 April.
    QTest::newRow("gantishift, across the month's end")
        << "sp_lapgantishift"
        << "null, '''2026-03-31''', '''2026-04-01'''" << 2 << false;
    QTest::newRow("gantishift, first after last")
        << "sp_lapgantishift"
        << "null, '''2026-04-01''', '''2026-03-01'''" << 0 << false;
}

void TestPeriodRows::sameRows()
{
    QFETCH(QString, procedure);
    QFETCH(QString, arguments);
    QFETCH(int, expected);
    QFETCH(bool, ordered);

    // arg with two arguments fills %1 and %2 in one pass, so a % inside the arguments is not read
    // as a placeholder.
    const TResult before = Call(db, QStringLiteral("call old_%1(%2)").arg(procedure, arguments));
    const TResult now = Call(db, QStringLiteral("call %1(%2)").arg(procedure, arguments));
    QVERIFY2(before.Error.isEmpty(), qPrintable(before.Error));
    QVERIFY2(now.Error.isEmpty(), qPrintable(now.Error));
    // Only today's count is checked against the table; the earlier procedure is held to it by the
    // row comparison below.
    if (expected >= 0) QCOMPARE(now.Rows.size(), expected);
    // Stops a row with -1 from passing on two empty results.
    QVERIFY(!now.Rows.isEmpty() || expected == 0);
    QCOMPARE(now.Columns, before.Columns);
    // When the order by is not total, the rows are compared after sorting both lists, which still
    // checks every row and how many times it appears.
    if (ordered) {
        QCOMPARE(now.Rows, before.Rows);
    } else {
        // Rows of the same shift may come in any order, in both.
        QStringList a = before.Rows, b = now.Rows;
        a.sort();
        b.sort();
        QCOMPARE(b, a);
    }
}

void TestPeriodRows::sameListRows_data()
{
    // The dates are bound as QDate values to placeholders, not written into the text.
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<int>("expected");
    QTest::newRow("March") << QDate(2026, 3, 1) << QDate(2026, 3, 31) << 6;
    QTest::newRow("a day") << QDate(2026, 3, 1) << QDate(2026, 3, 1) << 4;
    QTest::newRow("last of February") << QDate(2026, 2, 28) << QDate(2026, 2, 28) << 1;
    QTest::newRow("across the month's end") << QDate(2026, 3, 31) << QDate(2026, 4, 1) << 3;
    QTest::newRow("a day without hires") << QDate(2026, 3, 2) << QDate(2026, 3, 2) << 0;
    QTest::newRow("first after last") << QDate(2026, 3, 31) << QDate(2026, 3, 1) << 0;
}

void TestPeriodRows::sameListRows()
{
    // The hire list's period against the date-part condition it replaces.
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(int, expected);
    // The same order by on both statements lets the rows be compared as lists.
    const QString order = QStringLiteral(" order by sw.nosewa");
    // The earlier condition: the date part between both bounds, each bound included.
    const TResult before = Call(
        db,
        SewaListSQL() + QStringLiteral("\n where cast(sw.tglsewa as date) between ? and ?") + order,
        {from, to});
    // The condition that replaces it comes with its own SQL and the values for its placeholders,
    // and both are used as given.
    const TArStatement period = SewaPeriodCondition(from, to);
    const TResult now =
        Call(db, SewaListSQL() + QLatin1Char('\n') + period.SQL + order, period.Values);
    QVERIFY2(before.Error.isEmpty(), qPrintable(before.Error));
    QVERIFY2(now.Error.isEmpty(), qPrintable(now.Error));
    QCOMPARE(now.Rows.size(), expected);
    QCOMPARE(now.Columns, before.Columns);
    QCOMPARE(now.Rows, before.Rows);
}

void TestPeriodRows::upgradeRecreatesDatePartProcedures()
{
    // A database at the latest level with the earlier procedures: the connect recreates
    // every one of them, and leaves the others alone.
    const QString definition = QStringLiteral(
        "select routine_definition from information_schema.routines where routine_schema = "
        "database() and routine_name = '%1'");
    for (const QString& name : kProcedures) {
        // Each procedure is dropped, and then its earlier text is created under its own name,
        // undoing the old_ renaming from LegacyCreate.
        Exec(db, QStringLiteral("DROP PROCEDURE %1").arg(name));
        QString legacy = LegacyCreate(name);
        legacy.replace(QStringLiteral("PROCEDURE `old_%1`(").arg(name),
                       QStringLiteral("PROCEDURE `%1`(").arg(name));
        Exec(db, AdaptDefiner(legacy, &db));
        // Confirms that the earlier text is in place before the upgrade.
        QVERIFY(Value(db, definition.arg(name)).toString().contains(QLatin1String("cast(")));
    }
    // sp_laptarif is not in kProcedures. A comment set by ALTER would not survive if the procedure
    // were dropped and created again, so the comment shows whether it was left alone.
    Exec(db, "ALTER PROCEDURE sp_laptarif COMMENT 'tetap'");

    const TUpgradeResult result = UpgradeSchema(&db);

    // The test expects zero Statements and zero Failed, even though all eight procedures are
    // recreated below.
    QCOMPARE(result.Statements, 0);
    QCOMPARE(result.Failed, 0);
    for (const QString& name : kProcedures) {
        const QString text = Value(db, definition.arg(name)).toString();
        QVERIFY2(!text.contains(QLatin1String("cast(")), qPrintable(name));
        // Each recreated text must use an INTERVAL 1 DAY step, not the date part.
        QVERIFY2(text.contains(QLatin1String("INTERVAL 1 DAY")), qPrintable(name));
    }
    QCOMPARE(Value(db, "select routine_comment from information_schema.routines where "
                       "routine_schema = database() and routine_name = 'sp_laptarif'")
                 .toString(),
             QStringLiteral("tetap"));
    // Mended once: the next connect finds nothing to recreate.
    Exec(db, "ALTER PROCEDURE sp_lapsewapertaksi COMMENT 'tetap'");
    // A second connect: the comment set just before must survive, which shows the mended procedure
    // is not recreated again.
    UpgradeSchema(&db);
    QCOMPARE(Value(db, "select routine_comment from information_schema.routines where "
                       "routine_schema = database() and routine_name = 'sp_lapsewapertaksi'")
                 .toString(),
             QStringLiteral("tetap"));
}

void TestPeriodRows::upgradeMendsShiftPaymentSubquery()
{
    // The shift-change report as it was after the range, with the payments summed again by a
    // subquery: the connect replaces it, and the rows stay the same.
    const QString call = QStringLiteral("call sp_lapgantishift(null, '''2026-02-01''', "
                                        "'''2026-04-30''')");
    // The rows from today's procedure, taken before anything is changed.
    const TResult before = Call(db, call);
    QVERIFY2(before.Error.isEmpty(), qPrintable(before.Error));
    QString earlier = RoutineCreateSQL(QStringLiteral("sp_lapgantishift"));
    const QLatin1String sum("'SUM(sw.bayar) bayar2,");
    // Fails the test if the expected text is missing, rather than letting replace change nothing.
    QVERIFY(earlier.contains(sum));
    // The sum of payments is turned into a correlated subquery over sewa, and the procedure is
    // created again with that text.
    earlier.replace(sum, QLatin1String("'(SELECT SUM(s2.bayar) FROM sewa s2 WHERE "
                                       "s2.idgantishift = g.idgantishift) bayar2,"));
    Exec(db, "DROP PROCEDURE sp_lapgantishift");
    Exec(db, AdaptDefiner(earlier, &db));
    const TResult subquery = Call(db, call);
    QVERIFY2(subquery.Error.isEmpty(), qPrintable(subquery.Error));

    const TUpgradeResult result = UpgradeSchema(&db);
    QCOMPARE(result.Failed, 0);
    const QString text = Value(db, "select routine_definition from information_schema.routines "
                                   "where routine_schema = database() and "
                                   "routine_name = 'sp_lapgantishift'")
                             .toString();
    // After the upgrade, the subquery's alias no longer appears in the text.
    QVERIFY(!text.contains(QLatin1String("s2.idgantishift")));
    const TResult after = Call(db, call);
    QVERIFY2(after.Error.isEmpty(), qPrintable(after.Error));
    // 1 February to 30 April covers all seven shift changes, including shift change 7, which has
    // no hires.
    QCOMPARE(after.Rows.size(), 7);
    // The three results (before, with the subquery, after) are sorted and compared, since this
    // procedure orders only by shift.
    QStringList a = subquery.Rows, b = after.Rows, c = before.Rows;
    a.sort();
    b.sort();
    c.sort();
    QCOMPARE(b, a);
    QCOMPARE(c, a);
}

// The six per-hire procedures, which order by hire number and look the masters up through the lap_
// copies.
const QStringList kPerHire = {"sp_lapsewaperiode", "sp_lapsewaperkasir", "sp_lapsewapersopir",
                              "sp_lapsewapertaksi", "sp_lapsewaperunit",  "sp_lapincomeowner"};

void TestPeriodRows::sameRowsFromMastersOnDiskAndWithoutParties()
{
    // The masters' copies are kept in memory up to the session's limit for such tables; a
    // fleet of drivers beyond it is copied to the server's own temporary tables instead, and
    // without revenue-share parties the first party's columns stay empty. The rows are those
    // of the earlier procedures either way, and no copy outlives the report.
    const QString march = QStringLiteral("null, '''2026-03-01''', '''2026-03-31'''");
    // Runs every per-hire procedure for March, earlier and today's, and requires the same six rows
    // in the same order. It also requires that selecting from lap_sopir afterwards fails with an
    // error naming the table.
    const auto compareAll = [&](const char* what) {
        for (const QString& name : kPerHire) {
            const TResult before = Call(db, QStringLiteral("call old_%1(%2)").arg(name, march));
            const TResult now = Call(db, QStringLiteral("call %1(%2)").arg(name, march));
            const QString where = name + QLatin1String(", ") + QLatin1String(what) + ": ";
            QVERIFY2(before.Error.isEmpty(), qPrintable(where + before.Error));
            QVERIFY2(now.Error.isEmpty(), qPrintable(where + now.Error));
            QCOMPARE(now.Rows.size(), 6);
            QCOMPARE(now.Columns, before.Columns);
            QCOMPARE(now.Rows, before.Rows);
            const TResult copy = Call(db, QStringLiteral("select count(*) from lap_sopir"));
            QVERIFY2(copy.Error.contains(QLatin1String("lap_sopir")), qPrintable(where));
        }
    };

    QStringList drivers;
    // 600 extra drivers, 100 through 699, with long names, so that their copy outgrows the small
    // heap limit set below.
    for (int i = 100; i < 700; ++i)
        drivers << QStringLiteral("(%1, 'S%1', 'M%1', 'Pengemudi cadangan nomor %1 bandara')")
                       .arg(i);
    Exec(db, "insert into sopir (idsopir, nosopir, nosim, nama) values " + drivers.join(','));
    // The limit is 16384 bytes, for this session only.
    Exec(db, "set session max_heap_table_size = 16384");
    Exec(db, "call sp_lapmaster(true)");
    // Takes the engine from the SHOW CREATE TABLE row, for example "...) ENGINE=MEMORY DEFAULT
    // ..." gives "MEMORY".
    const auto engine = [&](const char* table) {
        const TResult shown = Call(db, QStringLiteral("show create table %1").arg(table));
        return shown.Rows.value(0).section(QLatin1String("ENGINE="), 1).section(' ', 0, 0);
    };
    // The driver copy is too large for the limit and is on disk, while the small zone copy stays
    // in memory.
    QCOMPARE(engine("lap_sopir"), QStringLiteral("InnoDB"));
    QCOMPARE(engine("lap_zona"), QStringLiteral("MEMORY"));
    // 602 is the two drivers from the fixture plus the 600 added.
    QCOMPARE(Value(db, "select count(*) from lap_sopir").toInt(), 602);
    // Called with false before compareAll, whose check needs lap_sopir to be gone.
    Exec(db, "call sp_lapmaster(false)");
    compareAll("masters on disk");
    // The limit and the extra drivers are removed, so the later comparisons and tests see the
    // fixture again.
    Exec(db, "set session max_heap_table_size = default");
    Exec(db, "delete from sopir where idsopir >= 100");

    // The revenue-share rows are kept in a temporary table, all of them are deleted for one
    // comparison, and then they are put back.
    Exec(db, "create temporary table pihak as select * from pembagian");
    QVERIFY(Value(db, "select count(*) from pihak").toInt() > 0);
    Exec(db, "delete from pembagian");
    compareAll("no parties");
    Exec(db, "insert into pembagian select * from pihak");
    Exec(db, "drop temporary table pihak");
    compareAll("parties again");
}

void TestPeriodRows::upgradeBringsMasterCopies()
{
    // A database whose per-hire reports still look the masters up in their tables and which
    // lacks the procedure that copies them: the connect adds it and recreates the reports.
    const QString definition = QStringLiteral(
        "select routine_definition from information_schema.routines where routine_schema = "
        "database() and routine_name = '%1'");
    // Matches a lap_ prefix on a word followed by a space, so "lap_taksi tx" becomes "taksi tx"
    // and the report reads the master table itself.
    const QRegularExpression copy(QStringLiteral("\\blap_(\\w+) "));
    Exec(db, "DROP PROCEDURE sp_lapmaster");
    for (const QString& name : kPerHire) {
        QString earlier = RoutineCreateSQL(name);
        // The calls are removed only in this exact form, two spaces and a newline included; the
        // check below catches any lap_ left over.
        QVERIFY(earlier.contains(QLatin1String("CALL sp_lapmaster(TRUE)")));
        earlier.remove(QStringLiteral("  CALL sp_lapmaster(TRUE);\n"));
        earlier.remove(QStringLiteral("  CALL sp_lapmaster(FALSE);\n"));
        earlier.replace(copy, QStringLiteral("\\1 "));
        QVERIFY2(!earlier.contains(QLatin1String("lap_")), qPrintable(earlier));
        Exec(db, QStringLiteral("DROP PROCEDURE %1").arg(name));
        Exec(db, AdaptDefiner(earlier, &db));
    }
    const QString march = QStringLiteral("null, '''2026-03-01''', '''2026-03-31'''");
    // Rows of the reports that read the tables directly, kept by name to compare after the
    // upgrade.
    QMap<QString, TResult> before;
    for (const QString& name : kPerHire) {
        before[name] = Call(db, QStringLiteral("call %1(%2)").arg(name, march));
        QVERIFY2(before[name].Error.isEmpty(), qPrintable(before[name].Error));
    }

    const TUpgradeResult result = UpgradeSchema(&db);

    QCOMPARE(result.Failed, 0);
    // The upgrade must have created sp_lapmaster again, once.
    QCOMPARE(Value(db, "select count(*) from information_schema.routines where routine_schema = "
                       "database() and routine_name = 'sp_lapmaster'")
                 .toInt(),
             1);
    for (const QString& name : kPerHire) {
        // Each report must look the masters up through the copies again, as the alias text shows.
        QVERIFY2(Value(db, definition.arg(name)).toString().contains("lap_taksi tx"),
                 qPrintable(name));
        const TResult now = Call(db, QStringLiteral("call %1(%2)").arg(name, march));
        QVERIFY2(now.Error.isEmpty(), qPrintable(now.Error));
        QCOMPARE(now.Columns, before[name].Columns);
        QCOMPARE(now.Rows, before[name].Rows);
    }
}

// Provides main with a QCoreApplication and no GUI. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestPeriodRows)
#include "tst_periodrows.moc"
