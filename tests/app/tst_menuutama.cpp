/*
 * Runs Qt Test checks against the main menu window TfrmMenuUtama, driving it against a live test
 * database server. initTestCase seeds that database once, adds user levels and users with
 * different rights, and points the module's setting file at a scratch file; most tests then write
 * that file with WriteSetting before building a fresh window. Message boxes are answered through
 * TScriptedMessages, and dialogs and screens are replaced by swapping the window's hooks and
 * action handlers, so each test can trace which step ran in what order. The later tests rely on
 * shared state left by earlier ones: the seeded users, the CurrentUser record and CompanyInfo.
 */
#include "AboutUnit.h"
#include "ActionCatalog.h"
#include "AppFixture.h"
#include "Application.h"
#include "ArConnection.h"
#include "ArDBModule.h"
#include "BaseForm.h"
#include "LoginUnit.h"
#include "MenuUtamaUnit.h"
#include "RibbonUnit.h"
#include "RightsUnit.h"
#include "ScreenRegistry.h"
#include "ScriptedMessages.h"
#include "TestServer.h"
#include "TypeUnit.h"
#include "Version.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>

using namespace testsupport;

// Slots run in the order declared, and several share the database, the setting file and the global
// user record, so reordering them can change what a test starts from.
class TestMenuUtama : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void windowProperties();
    void withoutSettingFileAsksAndEnds();
    void declinedSettingsDialogEnds();
    void connectsAndShowsServerClock();
    void panelFollowsTheConnection();
    void panelNamesTheServerInUse();
    void closeQuestion();
    void wheelOverGridMovesOneRow();
    void catalogIsConsistent();
    void ribbonFollowsCatalog();
    void actionList_data();
    void actionList();
    void everyActionOpensSomething();
    void counterKeys_data();
    void counterKeys();
    void firstShowContinuation();
    void enabledByRights_data();
    void enabledByRights();
    void logoutClosesEveryScreen();
    void companyNameOpensSettingsFirst_data();
    void companyNameOpensSettingsFirst();
    void shiftEnd_data();
    void shiftEnd();
    void f1OpensAbout();

private:
    // Connects the module if needed, checks the credentials and marks the window logged in; the
    // seeded users all have an empty password.
    void Login(TfrmMenuUtama& w, const QString& name, const QString& password);
    // Writes the scratch setting file so the window's first show tries the given database on the
    // test server.
    void WriteSetting(const QString& database);
    // Database module shared by all tests, owned by the test object through its Qt parent.
    TArDB* FDB = nullptr;
    // Path of the setting file in the scratch directory that every window in these tests reads.
    QString FSetting;
};

void TestMenuUtama::initTestCase()
{
    // The module is created and seeded once here, and every later test reuses it.
    FDB = new TArDB(this);
    apptest::SeededDatabase(FDB);
    // The administrators hold every right, as the upgrade at the first show makes sure.
    EnsureRights(1);
    FDB->FDBCon.close(); // the connection loop tests connect by themselves
    // Levels 2 to 4 give the enabledByRights rows the rights their row names describe, and users 2
    // to 4 are bound to those levels.
    apptest::AddLevel(2, "Kosong", {});
    apptest::AddLevel(3, "Kasir", {"17:1,0,1,0,1"});
    apptest::AddLevel(4, "Supervisor", {"17:1,1,1,1,1", "4:1,0,0,0,0", "19:0,1,1,1,1"});
    apptest::AddUser(2, "kosong", "", 2);
    apptest::AddUser(3, "kasir", "", 3, 1, "Kasir Satu");
    apptest::AddUser(4, "spv", "", 4);
    // Setting the file on the module before any window exists makes every window's first show read
    // this scratch file rather than a real one.
    FSetting = QDir(ScratchDir()).filePath("setting.ini");
    FDB->SetSettingFile(FSetting);
}

void TestMenuUtama::WriteSetting(const QString& database)
{
    const ServerInfo server = Server();
    // This connection is never opened; it only carries host, credentials, port and database name
    // to SaveSetting under the "database" section.
    QSqlDatabase con = QSqlDatabase::addDatabase(kDriverName, "writer");
    con.setHostName("localhost");
    con.setUserName(server.User);
    con.setPassword(server.Password);
    con.setDatabaseName(database);
    con.setPort(server.Port);
    FDB->SaveSetting(FSetting, "database", &con);
}

void TestMenuUtama::windowProperties()
{
    // The refresh timer ticks every second but stays off until a successful first show starts it.
    TfrmMenuUtama w;
    QCOMPARE(w.windowTitle(), QString("Manajemen Operasional Sorvana - Main Menu"));
    QCOMPARE(w.minimumSize(), QSize(980, 680));
    QCOMPARE(w.statusBar()->palette().color(QPalette::Window), QColor(222, 179, 2));
    // The status bar and ribbon use the same amber window colour, while a dialog owned by the
    // window must not inherit it.
    QCOMPARE(w.findChild<QWidget*>("pagerMenu")->palette().color(QPalette::Window),
             QColor(222, 179, 2));
    // Dialogs and message boxes owned by the window keep the desktop's colours.
    QDialog owned(&w);
    QCOMPARE(owned.palette().color(QPalette::Window),
             QApplication::palette().color(QPalette::Window));
    QCOMPARE(w.tmrMain->interval(), 1000);
    QVERIFY(!w.tmrMain->isActive());
    QCOMPARE(w.ActionByName("_About")->shortcut(), QKeySequence(Qt::Key_F1));
}

void TestMenuUtama::withoutSettingFileAsksAndEnds()
{
    // With no setting file the connection cannot be made, and the scripted default answer of false
    // declines the question to change the settings, so the first show fails and the window asks to
    // end.
    QFile::remove(FSetting);
    TScriptedMessages messages;
    messages.DefaultAnswer = false;
    TfrmMenuUtama w;
    QVERIFY(!w.FirstShow());
    QVERIFY(w.Terminated());
    QCOMPARE(
        messages.Texts(),
        QStringList{"Ganti setting database kemudian mencoba terkoneksi dengan database lagi?"});
    // Even after failing, the panels show the disconnected text and an empty login name, and the
    // database settings action stays usable.
    QCOMPARE(w.PanelText(0), QString("Terputus"));
    QCOMPARE(w.PanelText(4), QString("Login : "));
    QVERIFY(w.ActionByName("_SettingDB")->isEnabled());
}

void TestMenuUtama::declinedSettingsDialogEnds()
{
    // The setting names a database that does not exist, so each connection attempt fails.
    WriteSetting("tidak_ada_database");
    TScriptedMessages messages;
    // Trace: fail, confirm 1 (yes), dialog 1 confirmed, retry fails, confirm 2 (yes), dialog 2
    // cancelled, then the first show gives up, which gives two confirms and two dialogs.
    messages.Answers = {true, true};
    TfrmMenuUtama w;
    int dialogs = 0;
    // The first time the dialog is confirmed (and the attempt fails again), then cancelled.
    w.ShowSettingDB = [&] { return ++dialogs == 1; };
    QVERIFY(!w.FirstShow());
    QCOMPARE(dialogs, 2);
    QCOMPARE(messages.Count("confirm"), 2);
    QCOMPARE(messages.Count("warning"), 0); // failed attempts are not reported
}

void TestMenuUtama::connectsAndShowsServerClock()
{
    WriteSetting(DatabaseNameForThisProgram());
    TScriptedMessages messages;
    TfrmMenuUtama w;
    bool handedOver = false;
    // AfterConnected is the hook the window calls once connected; setting it here stops the normal
    // follow-up so only the connect path is checked.
    w.AfterConnected = [&] { handedOver = true; };
    QVERIFY(w.FirstShow());
    QVERIFY(handedOver);
    QCOMPARE(messages.Shown.size(), 0);
    QVERIFY(w.tmrMain->isActive());
    // The year panel must come from the server clock rather than the local one, so the expected
    // year is read with a query on the server.
    const QDateTime server = FDB->GetValue("SELECT current_timestamp", vcDateTime).toDateTime();
    QCOMPARE(w.PanelText(1), QString::number(server.date().year()));
    // Calling the timer slot directly refreshes the status, date and time panels at once, with no
    // waiting for a real tick.
    w.tmrMainTimer();
    QCOMPARE(w.PanelText(0), QString("Terhubung"));
    const QStringList months = IndonesianMonthNames();
    QVERIFY2(w.PanelText(2).contains(months[FDB->ServerTime().date().month() - 1]),
             qPrintable(w.PanelText(2)));
    QCOMPARE(w.PanelText(2), FormatDateTime("dd mmmm yyyy", FDB->ServerTime()));
    QCOMPARE(w.PanelText(3), FormatDateTime("HH:nn", FDB->ServerTime()));
    // A fixed date pins the month name to Indonesian: 2 January 2016 formatted with "mmmm" must
    // give "Januari".
    QCOMPARE(FormatDateTime("mmmm", QDateTime(QDate(2016, 1, 2), QTime())), QString("Januari"));
}

void TestMenuUtama::panelFollowsTheConnection()
{
    WriteSetting(DatabaseNameForThisProgram());
    TScriptedMessages messages;
    TfrmMenuUtama w;
    w.ShowLoginDialog = [] { return false; };
    QVERIFY(w.FirstShow());
    FDB->FDBCon.close();
    // The 2500 ms wait covers more than two ticks of the 1000 ms timer, so the panel must change
    // through the timer alone, with no direct call.
    QTRY_COMPARE_WITH_TIMEOUT(w.PanelText(0), QString("Terputus"), 2500);
    QVERIFY(FDB->Connect());
    QTRY_COMPARE_WITH_TIMEOUT(w.PanelText(0), QString("Terhubung"), 2500);
}

void TestMenuUtama::panelNamesTheServerInUse()
{
    WriteSetting(DatabaseNameForThisProgram());
    TScriptedMessages messages;
    TfrmMenuUtama w;
    w.ShowLoginDialog = [] { return false; };
    QVERIFY(w.FirstShow());
    const QString port = QString::number(Server().Port);
    // Panel 5 shows the host and port of the connection in use, here the address the setting was
    // written with.
    QCOMPARE(w.PanelText(5), "Server : 127.0.0.1:" + port);
    // Two names of the test server stand for two nodes of a cluster: after a loss the
    // connection goes on to the next one, and the panel follows without a restart.
    FDB->FDBCon.close();
    // The host name now lists two host:port entries separated by a comma, both pointing at the
    // same test server.
    FDB->FDBCon.setHostName(QStringLiteral("127.0.0.1:%1,localhost:%1").arg(port));
    OpenConnection(FDB->FDBCon);
    w.tmrMainTimer();
    QCOMPARE(w.PanelText(5), "Server : 127.0.0.1:" + port);
    // The order matters: the loss alone changes nothing, a statement must run to move the
    // connection to the next host, and only the next tick shows it on the panel.
    CloseLostConnection(FDB->FDBCon);
    ExecOn(FDB->FDBCon, "SELECT 1"); // the next statement, say a hire's save
    w.tmrMainTimer();
    QCOMPARE(w.PanelText(5), "Server : localhost:" + port);
    QCOMPARE(w.PanelText(0), QString("Terhubung"));
    // The switch is silent: no message box is raised.
    QVERIFY(messages.Shown.isEmpty());
}

void TestMenuUtama::closeQuestion()
{
    TScriptedMessages messages;
    // First answer false refuses the close and the window stays visible; second answer true lets
    // it close, so the same question is asked twice.
    messages.Answers = {false, true};
    TfrmMenuUtama w;
    w.show();
    QVERIFY(!w.close());
    QVERIFY(w.isVisible());
    QVERIFY(w.close());
    QCOMPARE(messages.Texts(), QStringList({"Anda yakin ingin keluar dari aplikasi?",
                                            "Anda yakin ingin keluar dari aplikasi?"}));
}

void TestMenuUtama::wheelOverGridMovesOneRow()
{
    QStandardItemModel model(10, 2);
    QTableView grid;
    grid.setModel(&model);
    grid.resize(300, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    grid.setFocus();
    grid.setCurrentIndex(model.index(3, 0));
    // Builds a wheel event at the viewport centre with the given vertical angle delta, where 120
    // is one notch and a negative value scrolls down.
    auto wheel = [&](int delta) {
        QWheelEvent e(QPointF(50, 50), grid.viewport()->mapToGlobal(QPointF(50, 50)), QPoint(),
                      QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid.viewport(), &e);
    };
    // One notch down moves the current row from 3 to 4, then two notches up move it from 4 to 2:
    // each notch moves exactly one row rather than scrolling the view.
    wheel(-120);
    QCOMPARE(grid.currentIndex().row(), 4);
    wheel(120);
    wheel(120);
    QCOMPARE(grid.currentIndex().row(), 2);

    // Over any other control the wheel acts normally.
    QWidget other;
    QWheelEvent e(QPointF(1, 1), QPointF(1, 1), QPoint(), QPoint(0, -120), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    // For a widget that is not a grid, WheelToArrowKey returns false and leaves the event to
    // normal handling.
    QVERIFY(!TApplication::WheelToArrowKey(&other, &e));
}

// ---------------------------------------------------------------- ribbon and actions

void TestMenuUtama::catalogIsConsistent()
{
    // Each set collects names already seen so a second entry with the same key fails the check
    // with that entry's name.
    QSet<QString> pages, groups, names, buttons, places;
    QSet<int> keys;
    for (const TRibbonPage& page : RibbonPages()) {
        QVERIFY2(!pages.contains(page.Name), page.Name);
        pages << page.Name;
    }
    for (const TRibbonGroup& group : RibbonGroups()) {
        QVERIFY2(pages.contains(group.Page), group.Name);
        QVERIFY2(!groups.contains(group.Name), group.Name);
        groups << group.Name;
        // Every group must hold at least one action, since a group with none would show an empty
        // frame on the ribbon.
        QVERIFY2(!GroupActions(group.Name).isEmpty(), group.Name); // no stale group rows
    }
    for (const TActionDef& def : ActionDefs()) {
        QVERIFY2(!names.contains(def.Name), def.Name);
        names << def.Name;
        QVERIFY2(!def.Icons.isEmpty(), def.Name);
        // Only actions enabled by rights carry a menu number, in the range 1..MenuCount with
        // non-empty rights; all others must keep menu 0.
        if (def.Enable == enRight)
            QVERIFY2(def.Menu >= 1 && def.Menu <= MenuCount && !def.Rights.IsEmpty(), def.Name);
        else
            QVERIFY2(def.Menu == 0, def.Name);
        // A zero key means no shortcut; nonzero keys must be unique across all actions.
        if (def.Key) {
            QVERIFY2(!keys.contains(def.Key), def.Name);
            keys << def.Key;
        }
        // An action with no group has no ribbon button and may only be reached by shortcut or
        // code, so it must not name a button either.
        if (!def.Place.Group) {
            QVERIFY2(!def.Place.Button, def.Name);
            continue;
        }
        QVERIFY2(groups.contains(def.Place.Group), def.Name);
        QVERIFY2(def.Place.Button && !buttons.contains(def.Place.Button), def.Name);
        buttons << def.Place.Button;
        // Group plus order, such as "grpX/2", identifies a position on the ribbon; two actions on
        // one position would overlap.
        const QString place = QStringLiteral("%1/%2").arg(def.Place.Group).arg(def.Place.Order);
        QVERIFY2(!places.contains(place), def.Name); // two buttons on one spot
        places << place;
    }
}

void TestMenuUtama::ribbonFollowsCatalog()
{
    TfrmMenuUtama w;
    w.resize(1200, 700);
    w.show();
    TRibbon* ribbon = w.pagerMenu;
    QCOMPARE(ribbon->objectName(), QString("pagerMenu"));
    QCOMPARE(ribbon->currentIndex(), 0);
    // The pages as the counter knows them.
    QStringList captions;
    for (int i = 0; i < ribbon->count(); ++i)
        captions << ribbon->tabText(i);
    // The captions are pinned literally as well as compared with the catalog below, so a catalog
    // change to the page names also fails here.
    QCOMPARE(captions, QStringList({"Akses Pengguna", "Master", "Operasional", "Panduan"}));

    QCOMPARE(ribbon->count(), RibbonPages().size());
    for (int p = 0; p < RibbonPages().size(); ++p) {
        const TRibbonPage& pageDef = RibbonPages()[p];
        QCOMPARE(ribbon->tabText(p), QString(pageDef.Caption));
        QWidget* page = ribbon->widget(p);
        QCOMPARE(page->objectName(), QString(pageDef.Name));
        ribbon->setCurrentIndex(p);
        // Groups left to right in catalog order, each with its buttons in their order.
        QStringList expectedGroups, actualGroups;
        for (const TRibbonGroup& groupDef : RibbonGroups())
            if (QString(groupDef.Page) == pageDef.Name) expectedGroups << groupDef.Name;
        QList<QFrame*> frames = page->findChildren<QFrame*>(Qt::FindDirectChildrenOnly);
        // Group frames are ordered by x position because the child list order is not the visual
        // order.
        std::sort(frames.begin(), frames.end(),
                  [](QFrame* a, QFrame* b) { return a->x() < b->x(); });
        for (QFrame* frame : frames)
            actualGroups << frame->objectName();
        // A hidden group has no place of its own; it stands in the catalog's order all the same.
        for (const QString& name : expectedGroups) {
            auto* frame = page->findChild<QFrame*>(name);
            QVERIFY2(frame, qPrintable(name));
            const TRibbonGroup* groupDef = FindRibbonGroup(name);
            QCOMPARE(frame->findChild<QLabel*>(name + "Caption")->text().trimmed(),
                     QString(groupDef->Caption));
            const QList<const TActionDef*> defs = GroupActions(name);
            const bool anyVisible = std::any_of(defs.begin(), defs.end(),
                                                [](const TActionDef* d) { return d->Visible; });
            QCOMPARE(frame->isVisibleTo(&w), anyVisible);
            // A group whose actions are all invisible is hidden; it is shown briefly so its
            // buttons get laid out and can be sorted by position, then hidden again.
            if (!anyVisible) {
                actualGroups.removeAll(name);
                frame->show(); // to measure where its buttons stand
            }
            QList<QToolButton*> found = frame->findChildren<QToolButton*>();
            std::sort(found.begin(), found.end(),
                      [](QToolButton* a, QToolButton* b) { return a->x() < b->x(); });
            QStringList expected, actual;
            for (const TActionDef* def : defs)
                expected << QString(def->Place.Button) + ":" + def->Name;
            for (QToolButton* button : found) {
                QVERIFY(button->defaultAction());
                actual << button->objectName() + ":" + button->defaultAction()->objectName();
                // Each button must run the window's own action object for that name, not a copy,
                // and show the same text.
                QCOMPARE(button->defaultAction(),
                         w.ActionByName(button->defaultAction()->objectName()));
                QCOMPARE(button->text(), button->defaultAction()->text());
                QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
                QVERIFY2(!button->icon().isNull(), qPrintable(button->objectName()));
            }
            QCOMPARE(actual, expected);
            if (!anyVisible) frame->hide();
        }
        // Hidden groups are dropped from the expected list too, so only visible groups are
        // compared in left-to-right order.
        expectedGroups.removeIf(
            [&](const QString& name) { return !page->findChild<QFrame*>(name)->isVisibleTo(&w); });
        QCOMPARE(actualGroups, expectedGroups);
    }
}

void TestMenuUtama::actionList_data()
{
    QTest::addColumn<QString>("name");
    // One data row per catalog action, named by the action, so a failure reports which action
    // broke.
    for (const TActionDef& def : ActionDefs())
        QTest::newRow(def.Name) << QString(def.Name);
}

void TestMenuUtama::actionList()
{
    QFETCH(QString, name);
    const TActionDef* def = FindActionDef(name);
    TfrmMenuUtama w;
    QCOMPARE(w.actlstn.size(), ActionDefs().size());
    QAction* action = w.ActionByName(name);
    QVERIFY(action);
    // The catalog is contiguous, so pointer subtraction gives the entry's index; the window's
    // action list must hold actions in catalog order.
    QCOMPARE(w.actlstn.indexOf(action), int(def - ActionDefs().data()));
    QCOMPARE(action->text(), QString::fromUtf8(def->Caption));
    QCOMPARE(action->isVisible(), def->Visible);
    // The button and the title band of the action's screen show one and the same picture.
    QVERIFY(!action->icon().isNull());
    // Equal cache keys mean the action uses the very icon ActionIcon returns for the name, not
    // just a similar picture.
    QCOMPARE(action->icon().cacheKey(), ActionIcon(name).cacheKey());
    QCOMPARE(action->shortcut(), def->Key ? QKeySequence(def->Key) : QKeySequence());
    if (def->Key) {
        // Shortcuts work from any window of the application, and the tooltip ends with the key in
        // brackets, for example " (F6)".
        QCOMPARE(action->shortcutContext(), Qt::ApplicationShortcut);
        QVERIFY2(action->toolTip().endsWith(" (" + action->shortcut().toString() + ")"),
                 qPrintable(action->toolTip()));
    }
    // Every action does something: the window's own handler or its screen's.
    QVERIFY(w.HandlesAction(name));
}

void TestMenuUtama::counterKeys_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QKeySequence>("key");
    // These four keys and captions are pinned separately from the catalog so a catalog edit cannot
    // silently move the counter's keys.
    QTest::newRow("F1") << "_About"
                        << "Tentang Program" << QKeySequence(Qt::Key_F1);
    QTest::newRow("F6") << "_Sewa"
                        << "Catat Sewa" << QKeySequence(Qt::Key_F6);
    QTest::newRow("F7") << "_DataSewa"
                        << "Data Sewa" << QKeySequence(Qt::Key_F7);
    QTest::newRow("F8") << "_GantiShift"
                        << "Ganti Shift" << QKeySequence(Qt::Key_F8);
}

void TestMenuUtama::counterKeys()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QKeySequence, key);
    TfrmMenuUtama w;
    QAction* action = w.ActionByName(name);
    QVERIFY(action);
    QCOMPARE(action->text(), caption);
    QCOMPARE(action->shortcut(), key);
}

void TestMenuUtama::everyActionOpensSomething()
{
    // This program links the libraries as the program does and names none of the screens:
    // a screen whose object the linker dropped would leave its action doing nothing.
    const QStringList own{"_Login", "_Logout", "_GantiPassword", "_SettingDB", "_Keluar", "_About"};
    TfrmMenuUtama w;
    QStringList missing;
    // An action in neither the window's own list nor the screen registry would do nothing when
    // clicked.
    for (QAction* action : w.actlstn)
        if (!own.contains(action->objectName()) && !ScreenRoutine(action->objectName()))
            missing << action->objectName();
    QCOMPARE(missing, QStringList());
    QVERIFY(ScreenRoutine("_User"));
    QVERIFY(ScreenRoutine("_UserLevel"));
    // The window's own database action runs the settings dialog of the screens library.
    QVERIFY(ModalScreenRoutine("_SettingDB"));
}

// ---------------------------------------------------------------- logged-in state

void TestMenuUtama::Login(TfrmMenuUtama& w, const QString& name, const QString& password)
{
    // Some tests reach here with the connection closed, since initTestCase closes it and other
    // tests close it too.
    if (!FDB->Connected()) apptest::ConnectModule(FDB);
    QVERIFY(VerifyLogin(name, password));
    // SetLoggedIn runs the after-login steps, the company-name check and the reminder among them,
    // as companyNameOpensSettingsFirst shows.
    w.SetLoggedIn(true);
}

void TestMenuUtama::firstShowContinuation()
{
    WriteSetting(DatabaseNameForThisProgram());
    // An older update date makes the first show run the schema upgrade; the expected step shows it
    // becomes 2016-02-01 before the login dialog opens.
    apptest::Exec("update applog set aupdate='2016-01-04' where aid=1");
    apptest::Exec("delete from setting");
    // The stored company value holds a name key, a \x7f separator and the name with a trailing
    // line break; the expected step shows it read as plain "PT Taksi".
    apptest::Exec("insert into setting (nama, nilai) values ('company', 'Nama\x7fPT Taksi\r\n')");
    // CompanyInfo is global, so it is cleared first to prove the first show loads it again.
    CompanyInfo.fill(QString());
    TScriptedMessages messages;
    TfrmMenuUtama w;
    QStringList steps;
    // The login hook records what is already loaded when it runs, proving settings and upgrade
    // come first and the reminder only after login.
    w.ShowLoginDialog = [&] {
        // By now the settings are loaded and the schema is up to date.
        steps << "login:" + CompanyInfo[cpNama] + ":" +
                     apptest::Value("select date(aupdate) from applog where aid=1");
        return VerifyLogin("ADMIN", "");
    };
    w.SetActionHandler("_Reminder", [&] { steps << "reminder"; });
    QVERIFY(w.FirstShow());
    QCOMPARE(steps, QStringList({"login:PT Taksi:2016-02-01", "reminder"}));
    QCOMPARE(w.PanelText(1), QString::number(FDB->ServerTime().date().year()));
    QCOMPARE(w.PanelText(4), QString("Login : Administrator"));
    QVERIFY(!w.ActionByName("_Login")->isEnabled());
    QVERIFY(w.ActionByName("_Logout")->isEnabled());
    QVERIFY(messages.Shown.isEmpty());

    // A cancelled login leaves the window logged out.
    ClearUser();
    TfrmMenuUtama w2;
    w2.ShowLoginDialog = [] { return false; };
    QVERIFY(w2.FirstShow());
    QCOMPARE(CurrentUser.IdUser, 0);
    QCOMPARE(w2.PanelText(4), QString("Login : "));
    QStringList enabled;
    for (QAction* action : w2.actlstn)
        if (action->isEnabled()) enabled << action->objectName();
    // Logged out, exactly these four actions stay enabled, in action list order.
    QCOMPARE(enabled, QStringList({"_Login", "_SettingDB", "_Keluar", "_About"}));
}

void TestMenuUtama::enabledByRights_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QStringList>("enabled");
    // The two hidden actions (_Jabatan, _Reminder) count as disabled while invisible.
    const QStringList always{"_Logout", "_GantiPassword", "_SettingDB", "_Keluar", "_About"};
    // Actions with enLoggedOut are excluded from the administrator's set because they are enabled
    // only while logged out.
    QStringList everything; // the administrators may use every visible action
    for (const TActionDef& def : ActionDefs())
        if (def.Visible && def.Enable != enLoggedOut) everything << def.Name;
    QTest::newRow("administrator") << "admin" << everything;
    QTest::newRow("level without rights rows") << "kosong" << always;
    QTest::newRow("menu 17 access without add")
        << "kasir" << always + QStringList{"_DataSewa", "_GantiShift"};
    QTest::newRow("menu 17 with add, menu 4, menu 19 without access")
        << "spv" << always + QStringList{"_Sewa", "_DataSewa", "_GantiShift"};
}

void TestMenuUtama::enabledByRights()
{
    QFETCH(QString, user);
    QFETCH(QStringList, enabled);
    // A non-empty company name keeps the settings screen from opening at login, as
    // companyNameOpensSettingsFirst shows.
    CompanyInfo[cpNama] = "PT Taksi";
    TfrmMenuUtama w;
    Login(w, user, "");
    QStringList actual;
    for (QAction* action : w.actlstn)
        if (action->isEnabled()) actual << action->objectName();
    // Both lists are sorted because only the set of enabled actions matters here, not their order.
    actual.sort();
    enabled.sort();
    QCOMPARE(actual, enabled);

    // A click on a disabled button does nothing.
    int opened = 0;
    // RunAction must respect the enabled state: the handler runs once only for users with _Sewa
    // enabled.
    w.SetActionHandler("_Sewa", [&] { ++opened; });
    w.RunAction("_Sewa");
    QCOMPARE(opened, w.ActionByName("_Sewa")->isEnabled() ? 1 : 0);
}

void TestMenuUtama::logoutClosesEveryScreen()
{
    CompanyInfo[cpNama] = "PT Taksi";
    TScriptedMessages messages;
    // First answer false refuses the logout, so the user (id 1) and all windows stay; the second
    // answer true goes ahead.
    messages.Answers = {false, true};
    TfrmMenuUtama w;
    w.show();
    Login(w, "admin", "");
    // Three kinds of window are opened: a TfrmBase screen shown in the MDI area, a plain widget
    // wrapped in an MDI sub-window, and a separate top-level widget; logout must remove all three.
    QPointer<TfrmBase> screen = new TfrmBase(qApp);
    screen->ShowMdi();
    QPointer<QWidget> plain = new QWidget;
    w.MdiArea()->addSubWindow(plain)->show();
    QPointer<QWidget> other = new QWidget;
    other->show();
    QCOMPARE(w.MdiArea()->subWindowList().size(), 2);

    w.ActionByName("_Logout")->trigger();
    QCOMPARE(messages.Texts(), QStringList{"Are you sure you want to logout?"});
    QCOMPARE(CurrentUser.IdUser, 1);
    QVERIFY(screen && plain && other);

    w.ActionByName("_Logout")->trigger();
    // The windows are deleted through deferred delete events, so those are flushed before the
    // QPointers are checked for null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!screen);
    QVERIFY(!plain);
    QVERIFY(!other);
    QVERIFY(w.MdiArea()->subWindowList().isEmpty());
    QCOMPARE(CurrentUser.IdUser, 0);
    // Logout also clears the rights of the former user, not just the user id.
    QVERIFY(CurrentUser.Hak[mnUser].IsEmpty());
    QCOMPARE(w.PanelText(4), QString("Login : "));
    QVERIFY(w.ActionByName("_Login")->isEnabled());
    QVERIFY(!w.ActionByName("_Logout")->isEnabled() && !w.ActionByName("_User")->isEnabled() &&
            !w.ActionByName("_GantiPassword")->isEnabled());
    QVERIFY(w.isVisible());

    // Logging in again starts without screens.
    Login(w, "admin", "");
    // A second login must not bring back any of the closed screens.
    QVERIFY(w.MdiArea()->subWindowList().isEmpty());
}

void TestMenuUtama::companyNameOpensSettingsFirst_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("company");
    QTest::addColumn<QStringList>("steps");
    // Empty and whitespace-only names both count as missing, so the settings screen opens before
    // the reminder.
    QTest::newRow("empty name") << "admin"
                                << "" << QStringList{"setting", "reminder"};
    QTest::newRow("blank name") << "admin"
                                << "   " << QStringList{"setting", "reminder"};
    QTest::newRow("named company") << "admin"
                                   << "PT Taksi" << QStringList{"reminder"};
    // kasir lacks the right on menu 3, so even with no name the settings screen is skipped and
    // only the reminder runs.
    QTest::newRow("no right on menu 3") << "kasir"
                                        << "" << QStringList{"reminder"};
}

void TestMenuUtama::companyNameOpensSettingsFirst()
{
    QFETCH(QString, user);
    QFETCH(QString, company);
    QFETCH(QStringList, steps);
    CompanyInfo[cpNama] = company;
    TScriptedMessages messages;
    TfrmMenuUtama w;
    QStringList actual;
    w.SetActionHandler("_Setting", [&] { actual << "setting"; });
    w.SetActionHandler("_Reminder", [&] { actual << "reminder"; });
    Login(w, user, "");
    QCOMPARE(actual, steps);
    QVERIFY(messages.Shown.isEmpty());
}

void TestMenuUtama::shiftEnd_data()
{
    QTest::addColumn<QString>("shiftOpen");
    QTest::addColumn<QVariant>("idShift");
    QTest::addColumn<QString>("masuk");
    QTest::addColumn<QString>("lama");
    QTest::addColumn<QStringList>("ticks"); // server clock at each check
    QTest::addColumn<QList<bool>>("due");
    // Shift 9 runs from masuk for lama hours; with 07:00 and 8 hours it ends at 15:00:00.
    const QVariant shift(9);
    QTest::newRow("ends at start plus length")
        << "1" << shift << "07:00:00"
        << "08:00:00" << QStringList{"14:59:58", "14:59:59", "15:00:00", "15:00:01"}
        << QList<bool>{false, false, true, false};
    // From 14:59:59 to 15:00:01 the end second was passed between two checks, so it is still
    // reported.
    QTest::newRow("a skipped second still counts")
        << "1" << shift << "07:00:00"
        << "08:00:00" << QStringList{"14:59:59", "15:00:01"} << QList<bool>{false, true};
    // A jump from 14:50:00 to 15:00:01 is more than a skipped second and does not trigger the end.
    QTest::newRow("a jump of the clock does not")
        << "1" << shift << "07:00:00"
        << "08:00:00" << QStringList{"14:50:00", "15:00:01"} << QList<bool>{false, false};
    // 22:00 plus 8 hours wraps past midnight to 06:00, so a check at 06:00 is due.
    QTest::newRow("past midnight") << "1" << shift << "22:00:00"
                                   << "08:00:00" << QStringList{"06:00:00"} << QList<bool>{true};
    // A shift state other than "1", closed or unknown, or a missing shift id, never reports an
    // end.
    QTest::newRow("shift closed") << "0" << shift << "07:00:00"
                                  << "08:00:00" << QStringList{"15:00:00"} << QList<bool>{false};
    QTest::newRow("shift state unknown")
        << "" << shift << "07:00:00"
        << "08:00:00" << QStringList{"15:00:00"} << QList<bool>{false};
    QTest::newRow("no shift id") << "1" << QVariant() << "07:00:00"
                                 << "08:00:00" << QStringList{"15:00:00"} << QList<bool>{false};
}

void TestMenuUtama::shiftEnd()
{
    QFETCH(QString, shiftOpen);
    QFETCH(QVariant, idShift);
    QFETCH(QString, masuk);
    QFETCH(QString, lama);
    QFETCH(QStringList, ticks);
    QFETCH(QList<bool>, due);
    apptest::Exec("delete from shift");
    apptest::Exec(
        QString("insert into shift (idshift, nama, masuk, lama) values (9, 'Pagi', '%1', '%2')")
            .arg(masuk, lama));
    TfrmMenuUtama w;
    Login(w, "kasir", "");
    // The shift fields are set on the global user after login so each data row controls them
    // directly.
    CurrentUser.ShiftOpen = shiftOpen;
    CurrentUser.IdShift = idShift;
    int started = 0;
    w.SetActionHandler("_GantiShift", [&] { ++started; });
    const QDate today = QDate::currentDate();
    for (int i = 0; i < ticks.size(); ++i) {
        // The server clock is set explicitly for each check; only the time of day differs between
        // ticks.
        FDB->SetServerTime(QDateTime(today, QTime::fromString(ticks[i], "HH:mm:ss")));
        QCOMPARE(w.CheckShiftEnd(), due[i]);
    }
    // Each due check must start the shift change handler exactly once, so the calls equal the
    // number of true entries.
    QCOMPARE(started, int(due.count(true)));
    // Clears the global user so the next data row and later tests start logged out.
    ClearUser();
}

void TestMenuUtama::f1OpensAbout()
{
    // The tests that end the program for want of a connection asked the application to
    // quit, which makes every later modal loop return at once; a short run of the
    // application's own loop clears that.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    // Running the loop lets the queued quit be handled, so later modal loops run normally.
    QCoreApplication::exec();
    WriteSetting(DatabaseNameForThisProgram());
    TScriptedMessages messages;
    TfrmMenuUtama w;
    w.ShowLoginDialog = [] { return false; };
    w.show();
    // The timer starts once the first show has finished, which marks the window ready for key
    // presses.
    QTRY_VERIFY(w.tmrMain->isActive());
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QApplication::setActiveWindow(&w);
    QVERIFY(w.ActionByName("_About")->isEnabled()); // also while logged out
    bool seen = false;
    QString version;
    QTimer poll;
    // The F1 key opens the About dialog in a modal loop that blocks keyClick, so this 10 ms timer
    // finds the visible dialog from inside that loop, reads the version and clicks OK to end it.
    connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* about = top->findChild<TfrmAbout*>(); about && about->isVisible()) {
                poll.stop();
                seen = true;
                if (about->lblVersion->isVisible()) version = about->lblVersion->text();
                about->btnOK->click();
            }
    });
    poll.start(10);
    QTest::keyClick(&w, Qt::Key_F1);
    QVERIFY(seen);
    // The build is named by version and commit, so a counter can tell which one it runs.
    QVERIFY2(version.startsWith("Versi " + ProgramVersion() + " ") &&
                 version.contains(ProgramCommit()) && !ProgramCommit().isEmpty(),
             qPrintable(version));
}

int main(int argc, char** argv)
{
    // A TApplication is needed rather than a plain QApplication, since it provides the
    // wheel-to-row handling the grid test relies on.
    TApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Manajemen Operasional Sorvana"));
    // The icon theme is set up before any window is built, so the actions' icons are not null in
    // the icon checks.
    TApplication::SetupIconTheme();
    TestMenuUtama test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_menuutama.moc"
