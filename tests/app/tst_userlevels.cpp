// The user levels screen on the real schema: a new level's rights rows, rights-editing mode
// with clicks on cells, rows and titles, level 1 and the user's own level protected, and the
// server's refusal to delete a level in use.

#include "AppFixture.h"
#include "Application.h"
#include "ArDBModule.h"
#include "ArDataSet.h"
#include "GridUnit.h"
#include "LoginUnit.h"
#include "RightsUnit.h"
#include "ScriptedMessages.h"
#include "TypeUnit.h"
#include "UserLevelUnit.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace apptest;

namespace {
// Sends a real press and release to the button, so its clicked signal and whatever is connected to
// it run as they would for a user.
void Click(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

// One right of every menu of a level, "1" or "0" per menu in menu order.
QString RightColumn(int level, const QString& column)
{
    // Joins one column of a level's rights rows into a single string ordered by menu id. For
    // example, Supervisor's cetak column reads "11" followed by zeros. value(0) gives an empty
    // string when the query returns no row.
    return Rows(QString("select group_concat(%1 order by idmenu separator '') from user_hakakses "
                        "where idlevel=%2")
                    .arg(column)
                    .arg(level))
        .value(0);
}

// Gives one menu's five rights as digits in the order status, tambah, ubah, hapus, cetak, so
// "01000" means only Tambah is ticked.
QString RightsRow(int level, int menu)
{
    return Value(QString("select concat(status, tambah, ubah, hapus, cetak) from user_hakakses "
                         "where idlevel=%1 and idmenu=%2")
                     .arg(level)
                     .arg(menu));
}

// Finds a grid column by its header title, or -1 when no column has it; the click helpers stop on
// -1.
int ColumnOf(TfrmDataUserLevel* form, const QString& title)
{
    QAbstractItemModel* model = form->dbgDtl->model();
    for (int c = 0; c < model->columnCount(); ++c)
        if (model->headerData(c, Qt::Horizontal).toString() == title) return c;
    return -1;
}

// The grid's row of a menu.
int RowOfMenu(TfrmDataUserLevel* form, int menu)
{
    // Finds the menu in the dataset by its idmenu field, which the grid does not show, and uses
    // the record index as the grid row. The grid must therefore keep the dataset's order. Returns
    // -1 when the menu is not loaded.
    TArDataSet* ds = form->qryDtl;
    for (int r = 0; r < ds->RecordCount(); ++r)
        if (ds->RowValue(r, ds->FieldByName("idmenu")->Index()).toInt() == menu) return r;
    return -1;
}

QPoint CellCentre(TfrmDataUserLevel* form, int row, int column)
{
    // The rectangle is in viewport coordinates and is empty for a cell scrolled out of sight, so
    // callers scroll to the cell first.
    return form->dbgDtl->visualRect(form->dbgDtl->model()->index(row, column)).center();
}

void ClickCell(TfrmDataUserLevel* form, int menu, const QString& title)
{
    const int row = RowOfMenu(form, menu);
    const int column = ColumnOf(form, title);
    // A failing QVERIFY returns only from this helper; the calling test is still marked failed,
    // but its later checks run.
    QVERIFY(row >= 0 && column >= 0);
    // The cell is brought into view first because the click is aimed at its visual position.
    form->dbgDtl->scrollTo(form->dbgDtl->model()->index(row, column));
    QTest::mouseClick(form->dbgDtl->viewport(), Qt::LeftButton, {}, CellCentre(form, row, column));
}

void DoubleClickCell(TfrmDataUserLevel* form, int menu, const QString& title)
{
    const int row = RowOfMenu(form, menu);
    const int column = ColumnOf(form, title);
    QVERIFY(row >= 0 && column >= 0);
    form->dbgDtl->scrollTo(form->dbgDtl->model()->index(row, column));
    // All three events use the same point, so each one lands on the one cell.
    const QPoint at = CellCentre(form, row, column);
    // As a mouse gives it: press and release (a click), the second press as the double
    // click, and its release.
    QTest::mouseClick(form->dbgDtl->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(form->dbgDtl->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(form->dbgDtl->viewport(), Qt::LeftButton, {}, at);
}

void ClickTitle(TfrmDataUserLevel* form, const QString& title)
{
    QHeaderView* header = form->dbgDtl->horizontalHeader();
    const int column = ColumnOf(form, title);
    QVERIFY(column >= 0);
    // x is the middle of the section and y the middle of the header's height, both in header
    // viewport coordinates. The header is not scrolled, so the column must already be in view.
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}
} // namespace

// Each test slot runs between init, which resets levels, rights and users and logs in as spv, and
// cleanup, which closes every screen.
class TestUserLevels : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void layoutOfTheRightsGrid();
    void newLevelGetsNineteenEmptyRows();
    void cellClicksOnlyInSettingMode();
    void titleClickTicksThenClears();
    void titleClickOutsideModeSorts();
    void doubleClickFlipsRow();
    void levelOneIsRestoredAndStaysReadOnly();
    void protectedLevels_data();
    void protectedLevels();
    void modeEndsOnOtherLevelOrEdit();
    void deleteLevelInUseIsRefused();
    void deleteLevelRemovesItsRights();

private:
    TfrmDataUserLevel* OpenScreen();
    bool LocateLevel(TfrmDataUserLevel* form, const QString& name);
    // Created once with the test object as its parent and seeded in initTestCase; every test
    // function shares it.
    TArDB* FDB = nullptr;
    // Made new in init and deleted in cleanup, so no test sees another's messages or scripted
    // answers.
    TScriptedMessages* FMessages = nullptr;
};

void TestUserLevels::initTestCase()
{
    FDB = new TArDB(this);
    SeededDatabase(FDB);
}

void TestUserLevels::init()
{
    // Only user 1 and level 1 survive from earlier tests. Resetting the counter below the kept
    // rows makes the server continue after the highest id left, so new level ids do not keep
    // growing from test to test.
    Exec("delete from user where iduser > 1");
    Exec("delete from user_level where idlevel > 1");
    Exec("alter table user_level auto_increment=1");
    // Kasir gets no rights and Supervisor gets full rights on menus 1 and 2. The checks below
    // expect each of the three levels to end up with one row per menu, with any right not named
    // here at 0.
    AddLevel(2, "Kasir", {});
    AddLevel(3, "Supervisor", {"1:1,1,1,1,1", "2:1,1,1,1,1"});
    EnsureRights(2);
    EnsureRights(3);
    EnsureRights(1);
    // kasir holds level 2, and that is what gets the delete of Kasir refused until this user is
    // removed.
    AddUser(2, "kasir", "rahasia", 2);
    AddUser(3, "spv", "spv", 3);
    ClearUser();
    // Logging in as spv also makes Supervisor the current user's own level, which protectedLevels
    // expects to find locked.
    QVERIFY(VerifyLogin("spv", "spv")); // level 3 may open the screen
    FMessages = new TScriptedMessages;
}

void TestUserLevels::cleanup()
{
    CloseAllForms(nullptr);
    // A zero wait lets the queued events of the closing run. The deferred deletes are then
    // delivered, so the screens are gone before the next init.
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete FMessages;
    FMessages = nullptr;
}

TfrmDataUserLevel* TestUserLevels::OpenScreen()
{
    // ShowDataUserLevel leaves the screen in frmDataUserLevel, which is null when it was not
    // opened.
    ShowDataUserLevel();
    TfrmDataUserLevel* form = frmDataUserLevel;
    if (!form) return nullptr;
    // A fixed size keeps the grid's layout the same from run to run for the clicks aimed at its
    // cells and titles.
    form->resize(1000, 700);
    form->activateWindow();
    // Mouse clicks and focus checks depend on the window being active. A timeout only warns, so
    // the test's own checks report what went wrong.
    if (!QTest::qWaitForWindowActive(form)) qWarning("screen not active");
    return form;
}

bool TestUserLevels::LocateLevel(TfrmDataUserLevel* form, const QString& name)
{
    // Moving the level list's current record is how the tests switch which level's rights the grid
    // shows. Returns false when no level has that name.
    return form->qryDaftar->Locate("namalevel", name);
}

void TestUserLevels::layoutOfTheRightsGrid()
{
    TfrmDataUserLevel* form = OpenScreen();
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), QString("Data Level Akses"));
    QCOMPARE(form->grpHakAkses->title(),
             QString("Hak Klik pada header data untuk mencentang / menghilangkan semua centang  "));
    QCOMPARE(form->_SettingHak->text(), QString("Setting Hak Akses"));
    QAbstractItemModel* model = form->dbgDtl->model();
    QStringList titles;
    for (int c = 0; c < model->columnCount(); ++c)
        titles << model->headerData(c, Qt::Horizontal).toString();
    // The key columns are not shown.
    QCOMPARE(titles, (QStringList{"Nama Menu", "Status", "Tambah", "Ubah", "Hapus", "Cetak"}));
    // Supervisor has its first two menus ticked, which gives both a 1 and a 0 to check in the
    // Status column.
    QVERIFY(LocateLevel(form, "Supervisor"));
    QCOMPARE(model->rowCount(), MenuCount);
    QCOMPARE(model->data(model->index(0, 0)).toString(), QString("Pengguna"));
    QCOMPARE(model->data(model->index(18, 0)).toString(), QString("Laporan Operasional"));
    // Check cells give 0 or 1 under Qt::UserRole: row 0 is ticked for Supervisor and row 2 is not.
    QCOMPARE(model->data(model->index(0, 1), Qt::UserRole).toInt(), 1);
    QCOMPARE(model->data(model->index(2, 1), Qt::UserRole).toInt(), 0);
    QVERIFY(form->dbgDtl->IsCheckColumn(1));
    QVERIFY(!form->dbgDtl->IsCheckColumn(0));
    // The menu names take the room the rights leave; the edit panel shows only while a
    // level is edited.
    QVERIFY(form->pnlDetail->isHidden());
    QVERIFY(form->dbgDtl->columnWidth(0) > form->dbgDtl->columnWidth(1));
}

void TestUserLevels::newLevelGetsNineteenEmptyRows()
{
    TfrmDataUserLevel* form = OpenScreen();
    Click(form->btnTambah);
    // In insert mode the name edit takes focus, and the rights action stays off until the row is
    // posted.
    QCOMPARE(form->focusWidget(), form->edtNama);
    QVERIFY(!form->_SettingHak->isEnabled());
    QTest::keyClicks(form->edtNama, "Kasir Malam");
    Click(form->btnPost);
    QCOMPARE(FMessages->Texts(), QStringList());
    // The id is looked up by name because it comes from the server's counter.
    const QString id = Value("select idlevel from user_level where namalevel='Kasir Malam'");
    QVERIFY(!id.isEmpty());
    // A posted level gets one rights row per menu with all five rights at 0, so the sum over them
    // is 0.
    QCOMPARE(Value("select count(*) from user_hakakses where idlevel=" + id),
             QString::number(MenuCount));
    QCOMPARE(
        Value("select sum(status+tambah+ubah+hapus+cetak) from user_hakakses where idlevel=" + id),
        QString("0"));
    QCOMPARE(form->qryDaftar->FieldByName("namalevel")->AsString(), QString("Kasir Malam"));
    QCOMPARE(form->dbgDtl->model()->rowCount(), MenuCount);
    // "Setting Hak Akses" then lets the rights be ticked.
    QVERIFY(form->_SettingHak->isEnabled());
    Click(form->btnSetting);
    QVERIFY(form->SettingHak());
    QCOMPARE(form->_SettingHak->text(), QString("Selesai Setting"));
    // In the mode, a click on a cell writes straight to the table: only Tambah of menu 17 turns to
    // 1.
    ClickCell(form, 17, "Tambah");
    QCOMPARE(RightsRow(id.toInt(), 17), QString("01000"));
    Click(form->btnSetting);
    QVERIFY(!form->SettingHak());
    QCOMPARE(form->_SettingHak->text(), QString("Setting Hak Akses"));
}

void TestUserLevels::cellClicksOnlyInSettingMode()
{
    TfrmDataUserLevel* form = OpenScreen();
    QVERIFY(LocateLevel(form, "Kasir"));
    ClickCell(form, 5, "Status");
    QCOMPARE(RightsRow(2, 5), QString("00000")); // read-only outside the mode
    form->_SettingHak->trigger();
    // Status then Hapus tick two rights of menu 5, giving 10010. A second Status click clears that
    // right alone, giving 00010.
    ClickCell(form, 5, "Status");
    ClickCell(form, 5, "Hapus");
    QCOMPARE(RightsRow(2, 5), QString("10010"));
    ClickCell(form, 5, "Status");
    QCOMPARE(RightsRow(2, 5), QString("00010"));
    // The name column is not a right.
    ClickCell(form, 5, "Nama Menu");
    QCOMPARE(RightsRow(2, 5), QString("00010"));
    // The clicks write without leaving the rights dataset in an edit state.
    QCOMPARE(form->qryDtl->State(), dsBrowse);
    QCOMPARE(FMessages->Texts(), QStringList());
}

void TestUserLevels::titleClickTicksThenClears()
{
    TfrmDataUserLevel* form = OpenScreen();
    QVERIFY(LocateLevel(form, "Kasir"));
    form->_SettingHak->trigger();
    // On a column with nothing ticked, a title click ticks it for every menu and leaves the other
    // columns at 0. A second click on the same title clears it again.
    ClickTitle(form, "Cetak");
    QCOMPARE(RightColumn(2, "cetak"), QString(MenuCount, '1'));
    QCOMPARE(RightColumn(2, "status"), QString(MenuCount, '0'));
    // The grid shows the new value too, here row 4 of the Cetak column.
    QCOMPARE(form->dbgDtl->model()
                 ->data(form->dbgDtl->model()->index(4, ColumnOf(form, "Cetak")), Qt::UserRole)
                 .toInt(),
             1);
    ClickTitle(form, "Cetak");
    QCOMPARE(RightColumn(2, "cetak"), QString(MenuCount, '0'));
    // Refreshed, the grid keeps its columns and rows.
    QCOMPARE(form->dbgDtl->model()->columnCount(), 6);
    QCOMPARE(form->dbgDtl->model()->rowCount(), MenuCount);
    // Other levels are untouched.
    QCOMPARE(RightColumn(3, "cetak"), QString("11") + QString(MenuCount - 2, '0'));
}

void TestUserLevels::titleClickOutsideModeSorts()
{
    TfrmDataUserLevel* form = OpenScreen();
    QVERIFY(LocateLevel(form, "Supervisor"));
    // Outside the mode, a title click sorts by that column and leaves the rights untouched.
    ClickTitle(form, "Status");
    QCOMPARE(RightColumn(3, "status"), QString("11") + QString(MenuCount - 2, '0'));
    QCOMPARE(form->qryDtl->SortFields(), QStringList{"Status"});
    // Sorting by name moves Bahan Bakar to the first row, where Pengguna stood before.
    ClickTitle(form, "Nama Menu");
    QCOMPARE(form->dbgDtl->model()->data(form->dbgDtl->model()->index(0, 0)).toString(),
             QString("Bahan Bakar"));
}

void TestUserLevels::doubleClickFlipsRow()
{
    TfrmDataUserLevel* form = OpenScreen();
    QVERIFY(LocateLevel(form, "Kasir"));
    form->_SettingHak->trigger();
    // The spy shows that the press, release, press, release sequence produces exactly one double
    // click.
    QSignalSpy dbl(form->dbgDtl, &QAbstractItemView::doubleClicked);
    // On the name column, a double click turns all five rights of the row on when none were set,
    // and a second one turns them off again.
    DoubleClickCell(form, 9, "Nama Menu");
    QCOMPARE(dbl.count(), 1);
    QCOMPARE(RightsRow(2, 9), QString("11111"));
    DoubleClickCell(form, 9, "Nama Menu");
    QCOMPARE(RightsRow(2, 9), QString("00000"));
    // On a right's cell the row is judged as it was before the double click began.
    ClickCell(form, 10, "Ubah");
    // In the mode, this click ticks Ubah alone.
    QCOMPARE(RightsRow(2, 10), QString("00100"));
    // Waiting past the double-click interval keeps this click from pairing with the next press.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    // The first click of the double click ticks Tambah, giving 01100. The double click judges the
    // row from 00100, which is not all ticked, so it sets all five. The next pair starts from
    // 11111 and clears all five.
    DoubleClickCell(form, 10, "Tambah");
    QCOMPARE(RightsRow(2, 10), QString("11111"));
    DoubleClickCell(form, 10, "Tambah");
    QCOMPARE(RightsRow(2, 10), QString("00000"));
}

void TestUserLevels::levelOneIsRestoredAndStaysReadOnly()
{
    // Level 1's rights are cleared on menus below 5, and its rows for menus above 15 are removed.
    Exec("update user_hakakses set tambah=0, cetak=0 where idlevel=1 and idmenu<5");
    Exec("delete from user_hakakses where idlevel=1 and idmenu>15");
    TfrmDataUserLevel* form = OpenScreen();
    QVERIFY(LocateLevel(form, "Administrator"));
    // Triggering the mode on level 1 restores a full row per menu instead of entering the mode.
    // Value joins the two results with "|", so with nineteen menus it reads "19|95".
    form->_SettingHak->trigger();
    QCOMPARE(Value("select count(*), sum(status+tambah+ubah+hapus+cetak) from user_hakakses "
                   "where idlevel=1"),
             QStringLiteral("%1|%2").arg(MenuCount).arg(5 * MenuCount));
    QVERIFY(!form->SettingHak());
    QCOMPARE(form->_SettingHak->text(), QString("Setting Hak Akses"));
    QCOMPARE(form->dbgDtl->model()->rowCount(), MenuCount);
    // Clicks on level 1's cells change nothing, and menu 3 stays 11111.
    ClickCell(form, 3, "Cetak");
    QCOMPARE(RightsRow(1, 3), QString("11111"));
}

void TestUserLevels::protectedLevels_data()
{
    QTest::addColumn<QString>("level");
    QTest::addColumn<bool>("ownLevel");
    // Administrator is level 1; Supervisor is the level of spv, the user init logs in.
    QTest::newRow("administrators") << "Administrator" << false;
    QTest::newRow("own level") << "Supervisor" << true;
}

void TestUserLevels::protectedLevels()
{
    QFETCH(QString, level);
    QFETCH(bool, ownLevel);
    TfrmDataUserLevel* form = OpenScreen();
    QVERIFY(LocateLevel(form, level));
    // The edit panel is disabled only for the current user's own level.
    QCOMPARE(form->pnlDetail->isEnabled(), !ownLevel);
    // Edit and delete stop without a word.
    Click(form->btnUbah);
    QCOMPARE(form->qryDaftar->State(), dsBrowse);
    // Any confirmation would be answered yes, so an empty message list shows the delete stopped
    // before asking.
    FMessages->DefaultAnswer = true;
    Click(form->btnHapus);
    QCOMPARE(FMessages->Texts(), QStringList());
    QCOMPARE(Value("select count(*) from user_level where namalevel='" + level + "'"),
             QString("1"));
    // Its rights are not opened for editing either.
    form->_SettingHak->trigger();
    QVERIFY(!form->SettingHak());
    // Moving to another level enables the panel again.
    QVERIFY(LocateLevel(form, "Kasir"));
    QVERIFY(form->pnlDetail->isEnabled());
}

void TestUserLevels::modeEndsOnOtherLevelOrEdit()
{
    TfrmDataUserLevel* form = OpenScreen();
    QVERIFY(LocateLevel(form, "Kasir"));
    form->_SettingHak->trigger();
    QVERIFY(form->SettingHak());
    // Moving to another level ends the mode, and coming back does not resume it.
    QVERIFY(LocateLevel(form, "Administrator"));
    QVERIFY(!form->SettingHak());
    QVERIFY(LocateLevel(form, "Kasir"));
    QVERIFY(!form->SettingHak());
    form->_SettingHak->trigger();
    QVERIFY(form->SettingHak());
    // Starting an edit ends the mode and disables its action while the level is being edited.
    Click(form->btnUbah);
    QCOMPARE(form->qryDaftar->State(), dsEdit);
    QVERIFY(!form->SettingHak());
    QVERIFY(!form->_SettingHak->isEnabled());
    // Cancel returns the list to browse before cleanup closes the screen.
    Click(form->btnCancel);
}

void TestUserLevels::deleteLevelInUseIsRefused()
{
    TfrmDataUserLevel* form = OpenScreen();
    QVERIFY(LocateLevel(form, "Kasir"));
    // The one scripted answer accepts the confirmation, so the delete goes on to the server.
    FMessages->Answers = {true};
    Click(form->btnHapus);
    // The second message is the server's refusal, because user kasir still has level 2.
    QCOMPARE(FMessages->Texts(),
             (QStringList{"Yakin ingin menghapus data?",
                          "Data tidak dapat dihapus karena sudah digunakan dalam proses"}));
    // The refused delete leaves the level and all its rights rows in place.
    QCOMPARE(Value("select count(*) from user_level where idlevel=2"), QString("1"));
    QCOMPARE(Value("select count(*) from user_hakakses where idlevel=2"),
             QString::number(MenuCount));
}

void TestUserLevels::deleteLevelRemovesItsRights()
{
    // With kasir removed, no user has level 2, so the delete goes through.
    Exec("delete from user where iduser=2");
    TfrmDataUserLevel* form = OpenScreen();
    QVERIFY(LocateLevel(form, "Kasir"));
    FMessages->Answers = {true};
    Click(form->btnHapus);
    QCOMPARE(FMessages->Texts(), QStringList{"Yakin ingin menghapus data?"});
    QCOMPARE(Value("select count(*) from user_level where idlevel=2"), QString("0"));
    // The level's rights rows are removed along with it.
    QCOMPARE(Value("select count(*) from user_hakakses where idlevel=2"), QString("0"));
}

int main(int argc, char** argv)
{
    // The application object must exist before any widget is built.
    TApplication app(argc, argv);
    TApplication::SetupIconTheme();
    // Points the program directory at the build directory given by the compile-time macro.
    SetProgramDir(QStringLiteral(SORVANA_BINARY_DIR));
    TestUserLevels test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_userlevels.moc"
