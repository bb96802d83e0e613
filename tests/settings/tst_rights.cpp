// The login record and the rights model: the rights check, the refusal, the creation of a
// level's rights rows and the employee read at login.

#include "ArDBModule.h"
#include "RightsUnit.h"
#include "ScriptedMessages.h"
#include "SettingsFixture.h"
#include "TypeUnit.h"

#include <QTest>

using namespace settingstest;

// Registers THakSet so it can be a column type in the data rows below.
Q_DECLARE_METATYPE(THakSet)

class TestRights : public QObject
{
    Q_OBJECT

private:
    QSqlDatabase FDb;
    TArDB* FArDB = nullptr;

    // Children are deleted before their parents, hakakses and users before levels, and then levels
    // 1, 2 and 3 are inserted.
    void SeedLevels()
    {
        Exec(FDb, "delete from user_hakakses");
        Exec(FDb, "delete from user");
        Exec(FDb, "delete from user_level");
        Exec(FDb, "insert into user_level (idlevel, namalevel) values (1, 'Administrator'), "
                  "(2, 'Kasir'), (3, 'Supervisor')");
    }

private slots:
    void initTestCase()
    {
        FDb = SchemaDatabase();
        FArDB = new TArDB(this);
    }

    // Runs before every test so no login state leaks from one test into the next.
    void init() { ClearUser(); }

    void hasRight_data()
    {
        QTest::addColumn<int>("menu");
        QTest::addColumn<THakSet>("granted");
        QTest::addColumn<THakSet>("requested");
        QTest::addColumn<bool>("expected");

        const THakSet all = {haStatus, haTambah, haUbah, haHapus, haCetak};
        // The rows expect an empty request to be granted even with no rights, any other request to
        // need haStatus along with the requested rights, and a menu outside 1..MenuCount to be
        // refused.
        QTest::newRow("empty request, no rights") << 17 << THakSet() << THakSet() << true;
        QTest::newRow("add without access")
            << 17 << THakSet{haTambah} << THakSet{haTambah} << false;
        QTest::newRow("add with access")
            << 17 << THakSet{haStatus, haTambah} << THakSet{haTambah} << true;
        QTest::newRow("access only") << 4 << THakSet{haStatus} << THakSet{haStatus} << true;
        QTest::newRow("access, not print")
            << 4 << THakSet{haStatus} << THakSet{haStatus, haCetak} << false;
        QTest::newRow("every right") << 19 << all << all << true;
        QTest::newRow("rights of another menu") << 1 << all << THakSet{haStatus} << true;
        QTest::newRow("menu 0") << 0 << all << THakSet{haStatus} << false;
        QTest::newRow("menu after the last") << MenuCount + 1 << all << THakSet{haStatus} << false;
    }

    void hasRight()
    {
        QFETCH(int, menu);
        QFETCH(THakSet, granted);
        QFETCH(THakSet, requested);
        QFETCH(bool, expected);

        THakArray rights;
        // The clamp keeps the index inside the array; for menu 0 or MenuCount + 1 the rights land
        // on menu 1 or MenuCount, so a false result there comes from the range check, not from
        // missing rights.
        rights[std::clamp(menu, 1, MenuCount)] = granted;
        FillUser(1, 1, "admin", "Administrator", "", rights, &FDb);
        QCOMPARE(HasRight(menu, requested), expected);
    }

    void nobodyLoggedInHasNoRight()
    {
        // After init's ClearUser no user is logged in: every menu refuses haStatus yet grants the
        // empty request.
        for (int menu = 1; menu <= MenuCount; ++menu) {
            QVERIFY(!HasRight(menu, {haStatus}));
            QVERIFY(HasRight(menu, {}));
        }
    }

    void checkRightRefusesWithTheMessage()
    {
        // Collects, in Shown, the messages displayed while it is in scope, so the refusal can be
        // checked without a dialog.
        TScriptedMessages messages;
        THakArray rights;
        // The first CheckRight below passes with no message only if mnSetting is menu 3.
        rights[3] = {haStatus};
        FillUser(1, 1, "admin", "Administrator", "", rights, &FDb);

        CheckRight(mnSetting, {haStatus});
        QVERIFY(messages.Shown.isEmpty());
        // A refused right shows exactly one error message and then throws EAbort.
        QVERIFY_THROWS_EXCEPTION(EAbort, CheckRight(mnSetting, {haUbah}));
        QCOMPARE(messages.Shown.size(), 1);
        QCOMPARE(messages.Shown[0].Kind, QStringLiteral("error"));
        QCOMPARE(messages.Shown[0].Text,
                 QStringLiteral("Anda tidak diperkenankan mengakses menu ini"));
    }

    void menuNames()
    {
        QCOMPARE(MenuNames[1], QStringLiteral("Pengguna"));
        QCOMPARE(MenuNames[17], QStringLiteral("Sewa"));
        QCOMPARE(MenuNames[19], QStringLiteral("Laporan Operasional"));
    }

    void ensureRightsForAdministrators()
    {
        SeedLevels();
        // Values follow the table's column order: level, menu, then the status, tambah, ubah,
        // hapus and cetak flags.
        Exec(FDb, "insert into user_hakakses values (1,1,0,0,0,0,0), (1,2,1,0,1,0,0), "
                  "(1,17,0,1,0,0,0), (2,1,1,0,0,0,1)");
        // For level 1 every menu 1..MenuCount is expected with all five flags set, including rows
        // that existed with zeros, while level 2's row is left alone.
        EnsureRights(1, &FDb);

        QCOMPARE(Rows(FDb, "select count(*), sum(status+tambah+ubah+hapus+cetak), "
                           "min(idmenu), max(idmenu) from user_hakakses where idlevel=1"),
                 QStringList{QStringLiteral("%1|%2|1|%1").arg(MenuCount).arg(5 * MenuCount)});
        QCOMPARE(Rows(FDb, "select * from user_hakakses where idlevel<>1"),
                 QStringList{"2|1|1|0|0|0|1"});

        // A second run leaves MenuCount rows for level 1 plus level 2's single row.
        EnsureRights(1, &FDb); // a second run changes nothing
        QCOMPARE(Rows(FDb, "select count(*) from user_hakakses"),
                 QStringList{QString::number(MenuCount + 1)});
    }

    void ensureRightsForAnotherLevel()
    {
        SeedLevels();
        Exec(FDb, "insert into user_hakakses values (2,4,1,1,0,0,1), (1,4,1,1,1,1,1)");
        // For another level the missing menus are expected to be added with every flag zero, its
        // existing row for menu 4 kept as stored, and level 1's row untouched.
        EnsureRights(2, &FDb);

        QCOMPARE(Rows(FDb, "select count(*), sum(status+tambah+ubah+hapus+cetak) "
                           "from user_hakakses where idlevel=2 and idmenu<>4"),
                 QStringList{QStringLiteral("%1|0").arg(MenuCount - 1)});
        QCOMPARE(Rows(FDb, "select * from user_hakakses where idlevel=2 and idmenu=4"),
                 QStringList{"2|4|1|1|0|0|1"});
        QCOMPARE(Rows(FDb, "select count(*) from user_hakakses where idlevel<>2"),
                 QStringList{"1"});
        QStringList menus;
        for (int menu = 1; menu <= MenuCount; ++menu)
            menus << QString::number(menu);
        // The ordered list proves each menu appears exactly once for level 2.
        QCOMPARE(Rows(FDb, "select group_concat(idmenu order by idmenu) from user_hakakses "
                           "where idlevel=2"),
                 QStringList{menus.join(',')});
    }

    void ensureRightsForDeletedLevelCreatesNothing()
    {
        // Another workstation may delete the level meanwhile; the foreign key keeps its rows
        // out and the ignoring insert reports no error.
        SeedLevels();
        // Level 42 is not among the seeded levels 1 to 3; the call must neither add rows nor
        // throw.
        EnsureRights(42, &FDb);
        QCOMPARE(Rows(FDb, "select count(*) from user_hakakses"), QStringList{"0"});
    }

    void fillUser_data()
    {
        QTest::addColumn<int>("idUser");
        QTest::addColumn<QVariant>("idKaryawan");
        QTest::addColumn<QString>("namaKaryawan");

        // User 1 is linked to employee 7, user 2 has a null idkaryawan, and user 99 has no row at
        // all.
        QTest::newRow("with employee") << 1 << QVariant(7) << "Made Wirawan";
        QTest::newRow("without employee") << 2 << QVariant() << "";
        QTest::newRow("unknown user") << 99 << QVariant() << "";
    }

    void fillUser()
    {
        QFETCH(int, idUser);
        QFETCH(QVariant, idKaryawan);
        QFETCH(QString, namaKaryawan);

        SeedLevels();
        Exec(FDb, "delete from karyawan");
        Exec(FDb, "insert into karyawan (idkaryawan, nik, nama) values (7, 'K07', 'Made Wirawan')");
        Exec(FDb, "insert into user (iduser, uname, nama, idkaryawan, pwd, idlevel) values "
                  "(1, 'admin', 'Administrator', 7, md5(''), 1), "
                  "(2, 'kasir', 'Kasir Satu', null, md5(''), 2)");

        // Stale shift and employee values are set first so the checks prove FillUser replaces
        // them.
        CurrentUser.IdShift = 3;
        CurrentUser.IdGantiShift = 12;
        CurrentUser.ShiftOpen = "1";
        CurrentUser.IdKaryawan = 55;
        CurrentUser.NamaKaryawan = "stale";
        THakArray rights;
        rights[5] = {haStatus, haCetak};
        // Level, names and password come from these arguments for every row, even for user 1; only
        // the employee fields are read from the database row of idUser.
        FillUser(idUser, 2, "kasir", "Kasir Satu", "rahasia", rights, &FDb);

        QCOMPARE(CurrentUser.IdUser, idUser);
        QCOMPARE(CurrentUser.IdLevel, 2);
        QCOMPARE(CurrentUser.UName, QStringLiteral("kasir"));
        QCOMPARE(CurrentUser.Nama, QStringLiteral("Kasir Satu"));
        QCOMPARE(CurrentUser.Password, QStringLiteral("rahasia"));
        QCOMPARE(CurrentUser.IdKaryawan, idKaryawan);
        QCOMPARE(CurrentUser.NamaKaryawan, namaKaryawan);
        // Holds only if mnKaryawan is menu 5, where the rights were placed.
        QVERIFY(CurrentUser.Hak[mnKaryawan] == (THakSet{haStatus, haCetak}));
        // The shift part starts empty; the login takes it from the latest shift change.
        QVERIFY(CurrentUser.IdShift.isNull());
        QVERIFY(CurrentUser.IdGantiShift.isNull());
        QVERIFY(CurrentUser.ShiftOpen.isEmpty());

        // After ClearUser, IdUser is 0 and the rights given above no longer count.
        ClearUser();
        QCOMPARE(CurrentUser.IdUser, 0);
        QVERIFY(!HasRight(mnKaryawan, {haStatus}));
    }
};

QTEST_MAIN(TestRights)
#include "tst_rights.moc"
