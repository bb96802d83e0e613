#include "AboutUnit.h"
#include "AppFixture.h"
#include "Application.h"
#include "ArDBModule.h"
#include "BaseForm.h"
#include "LoginUnit.h"
#include "MenuUtamaUnit.h"
#include "RibbonUnit.h"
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
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

using namespace testsupport;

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
    void closeQuestion();
    void wheelOverGridMovesOneRow();
    void ribbonGroups_data();
    void ribbonGroups();
    void actionList_data();
    void actionList();
    void everyActionOpensSomething();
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
    void Login(TfrmMenuUtama& w, const QString& name, const QString& password);
    void WriteSetting(const QString& database);
    TArDB* FDB = nullptr;
    QString FSetting;
};

void TestMenuUtama::initTestCase()
{
    FDB = new TArDB(this);
    apptest::SeededDatabase(FDB);
    FDB->FDBCon.close(); // the connection loop tests connect by themselves
    apptest::AddLevel(2, "Kosong", {});
    apptest::AddLevel(3, "Kasir", {"17:1,0,1,0,1"});
    apptest::AddLevel(4, "Supervisor", {"17:1,1,1,1,1", "4:1,0,0,0,0", "19:0,1,1,1,1"});
    apptest::AddUser(2, "kosong", "", 2);
    apptest::AddUser(3, "kasir", "", 3, 1, "Kasir Satu");
    apptest::AddUser(4, "spv", "", 4);
    FSetting = QDir(ScratchDir()).filePath("setting.ini");
    FDB->SetSettingFile(FSetting);
}

void TestMenuUtama::WriteSetting(const QString& database)
{
    const ServerInfo server = Server();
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
    TfrmMenuUtama w;
    QCOMPARE(w.windowTitle(), QString("Manajemen Operasional Sorvana - Main Menu"));
    QCOMPARE(w.minimumSize(), QSize(980, 680));
    QCOMPARE(w.statusBar()->palette().color(QPalette::Window), QColor(222, 179, 2));
    QCOMPARE(w.findChild<QWidget*>("pagerMenu")->palette().color(QPalette::Window),
             QColor(222, 179, 2));
    // Dialogs and message boxes owned by the window keep the desktop's colours.
    QDialog owned(&w);
    QCOMPARE(owned.palette().color(QPalette::Window),
             QApplication::palette().color(QPalette::Window));
    QCOMPARE(w.tmrMain->interval(), 1000);
    QVERIFY(!w.tmrMain->isActive());
    QCOMPARE(w._About->shortcut(), QKeySequence(Qt::Key_F1));
}

void TestMenuUtama::withoutSettingFileAsksAndEnds()
{
    QFile::remove(FSetting);
    TScriptedMessages messages;
    messages.DefaultAnswer = false;
    TfrmMenuUtama w;
    QVERIFY(!w.FirstShow());
    QVERIFY(w.Terminated());
    QCOMPARE(
        messages.Texts(),
        QStringList{"Ganti setting database kemudian mencoba terkoneksi dengan database lagi?"});
    QCOMPARE(w.PanelText(0), QString("Terputus"));
    QCOMPARE(w.PanelText(4), QString("Login : "));
    QVERIFY(w._SettingDB->isEnabled());
}

void TestMenuUtama::declinedSettingsDialogEnds()
{
    WriteSetting("tidak_ada_database");
    TScriptedMessages messages;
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
    w.AfterConnected = [&] { handedOver = true; };
    QVERIFY(w.FirstShow());
    QVERIFY(handedOver);
    QCOMPARE(messages.Shown.size(), 0);
    QVERIFY(w.tmrMain->isActive());
    const QDateTime server = FDB->GetValue("SELECT current_timestamp", vcDateTime).toDateTime();
    QCOMPARE(w.PanelText(1), QString::number(server.date().year()));
    w.tmrMainTimer();
    QCOMPARE(w.PanelText(0), QString("Terhubung"));
    const QStringList months = IndonesianMonthNames();
    QVERIFY2(w.PanelText(2).contains(months[FDB->ServerTime().date().month() - 1]),
             qPrintable(w.PanelText(2)));
    QCOMPARE(w.PanelText(2), FormatDateTime("dd mmmm yyyy", FDB->ServerTime()));
    QCOMPARE(w.PanelText(3), FormatDateTime("HH:nn", FDB->ServerTime()));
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
    QTRY_COMPARE_WITH_TIMEOUT(w.PanelText(0), QString("Terputus"), 2500);
    QVERIFY(FDB->Connect());
    QTRY_COMPARE_WITH_TIMEOUT(w.PanelText(0), QString("Terhubung"), 2500);
}

void TestMenuUtama::closeQuestion()
{
    TScriptedMessages messages;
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
    auto wheel = [&](int delta) {
        QWheelEvent e(QPointF(50, 50), grid.viewport()->mapToGlobal(QPointF(50, 50)), QPoint(),
                      QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid.viewport(), &e);
    };
    wheel(-120);
    QCOMPARE(grid.currentIndex().row(), 4);
    wheel(120);
    wheel(120);
    QCOMPARE(grid.currentIndex().row(), 2);

    // Over any other control the wheel acts normally.
    QWidget other;
    QWheelEvent e(QPointF(1, 1), QPointF(1, 1), QPoint(), QPoint(0, -120), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QVERIFY(!TApplication::WheelToArrowKey(&other, &e));
}

// ---------------------------------------------------------------- ribbon and actions

void TestMenuUtama::ribbonGroups_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("buttons"); // button:action
    QTest::newRow("Login User") << 0 << "grpLogin"
                                << "Login User"
                                << QStringList{"btnLogin:_Login", "btnLogout:_Logout"};
    QTest::newRow("Data Pengguna") << 0 << "grpDataPengguna"
                                   << "Data Pengguna"
                                   << QStringList{"btnUserLevel:_UserLevel", "btnOperator:_User",
                                                  "btnGantiPassword:_GantiPassword"};
    QTest::newRow("Pengaturan") << 0 << "grpPengaturan"
                                << "Pengaturan"
                                << QStringList{"btnSettingPerusahaan:_Setting",
                                               "btnSettingDB:_SettingDB"};
    QTest::newRow("exit") << 0 << "grpExit"
                          << "" << QStringList{"btnExit:_Keluar"};
    QTest::newRow("Personal") << 1 << "grpPersonal"
                              << "Personal"
                              << QStringList{"btnKaryawan:_Karyawan", "btnPemilik:_Pemilik",
                                             "btnPengemudi:_Sopir", "btnShift:_Shift"};
    QTest::newRow("Kendaraan") << 1 << "grpKendaraan"
                               << "Kendaraan"
                               << QStringList{"btnBahanBakar:_BahanBakar",
                                              "btnJenisKendaraan:_JenisKendaraan",
                                              "btnKendaraan:_Kendaraan"};
    QTest::newRow("Zona Tujuan dan Tarif")
        << 1 << "grpZonaTarif"
        << "Zona Tujuan dan Tarif"
        << QStringList{"btnZona:_Zona", "btnTujuan:_Tujuan", "btnTarif:_Tarif",
                       "btnPembagian:_Pembagian"};
    QTest::newRow("Terminal") << 1 << "grpTerminal"
                              << "Terminal" << QStringList{"btnTerminal:_Terminal"};
    QTest::newRow("Pelanggan") << 1 << "grpPelanggan"
                               << "Pelanggan" << QStringList{"btnPelanggan:_Pelanggan"};
    QTest::newRow("Sewa") << 2 << "grpSewa"
                          << "Sewa"
                          << QStringList{"btnCatatSetoran:_Sewa", "btnDataSetoran:_DataSewa"};
    QTest::newRow("Laporan") << 2 << "grpLaporan"
                             << "Laporan"
                             << QStringList{"btnGantiShift:_GantiShift",
                                            "btnLapOperasional:_LapOperasional"};
    QTest::newRow("Panduan Aplikasi") << 3 << "grpPanduan"
                                      << "Panduan Aplikasi" << QStringList{"btnAbout:_About"};
}

void TestMenuUtama::ribbonGroups()
{
    QFETCH(int, page);
    QFETCH(QString, group);
    QFETCH(QString, caption);
    QFETCH(QStringList, buttons);
    TfrmMenuUtama w;
    w.resize(1200, 700);
    w.show();
    TRibbon* ribbon = w.pagerMenu;
    QCOMPARE(ribbon->objectName(), QString("pagerMenu"));
    QCOMPARE(ribbon->count(), 4);
    QCOMPARE(ribbon->currentIndex(), 0);
    const QStringList pages{"Akses Pengguna", "Master", "Operasional", "Panduan"};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(ribbon->tabText(i), pages[i]);
    ribbon->setCurrentIndex(page);
    auto* frame = ribbon->widget(page)->findChild<QFrame*>(group);
    QVERIFY(frame);
    QCOMPARE(frame->findChild<QLabel*>(group + "Caption")->text().trimmed(), caption);
    // Buttons left to right in the given order, each showing its action.
    QList<QToolButton*> found = frame->findChildren<QToolButton*>();
    std::sort(found.begin(), found.end(),
              [](QToolButton* a, QToolButton* b) { return a->x() < b->x(); });
    QStringList actual;
    for (QToolButton* button : found) {
        actual << button->objectName() + ":" + button->defaultAction()->objectName();
        QCOMPARE(button->text(), button->defaultAction()->text());
        QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        QVERIFY2(!button->icon().isNull(), qPrintable(button->objectName()));
    }
    QCOMPARE(actual, buttons);
    // The reminder's button is there, hidden with its action.
    auto* reminder = ribbon->widget(0)->findChild<QToolButton*>("btnReminder");
    QVERIFY(reminder && !reminder->isVisibleTo(&w));
}

void TestMenuUtama::actionList_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("category");
    QTest::addColumn<int>("image");
    QTest::addColumn<bool>("visible");
    const QString p = "1. Pengguna", m = "2. Master", o = "4. Operasional";
    const struct
    {
        const char* name;
        const char* caption;
        QString category;
        int image;
        bool visible;
    } rows[] = {
        {"_Login", "Login", p, 11, true},
        {"_Logout", "Logout", p, 12, true},
        {"_UserLevel", "Level Pengguna", p, 17, true},
        {"_User", "Pengguna", p, 18, true},
        {"_GantiPassword", "Ganti Password", p, 16, true},
        {"_Setting", "Perusahaan", p, 22, true},
        {"_SettingDB", "Database", p, 23, true},
        {"_Keluar", "Keluar", p, 13, true},
        {"_Karyawan", "Karyawan", m, 25, true},
        {"_Pemilik", "Pemilik", m, 26, true},
        {"_Sopir", "Pengemudi", m, 28, true},
        {"_Shift", "Shift", m, 67, true},
        {"_BahanBakar", "Bahan Bakar", m, 68, true},
        {"_JenisKendaraan", "Jenis Taksi", m, 70, true},
        {"_Kendaraan", "Taksi", m, 27, true},
        {"_Zona", "Zona", m, 64, true},
        {"_Tujuan", "Tujuan", m, 66, true},
        {"_Tarif", "Tarif", m, 65, true},
        {"_Pembagian", "Pembagian", m, 29, true},
        {"_Terminal", "Terminal", m, 69, true},
        {"_Pelanggan", "Pelanggan", m, 30, true},
        {"_Sewa", "Catat Sewa", o, 36, true},
        {"_DataSewa", "Data Sewa", o, 36, true},
        {"_GantiShift", "Ganti Shift", o, 62, true},
        {"_LapOperasional", "Laporan", o, 60, true},
        {"_About", "Tentang Program", "9. Panduan", 14, true},
        {"_Jabatan", "Jabatan", m, 24, false},
        {"_Reminder", "Pengingat", p, 57, false},
    };
    for (const auto& r : rows)
        QTest::newRow(r.name) << r.name << r.caption << r.category << r.image << r.visible;
}

void TestMenuUtama::actionList()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, category);
    QFETCH(int, image);
    QFETCH(bool, visible);
    TfrmMenuUtama w;
    QCOMPARE(w.actlstn.size(), 28);
    QAction* action = w.ActionByName(name);
    QVERIFY(action);
    QCOMPARE(action->text(), caption);
    QCOMPARE(action->property("Category").toString(), category);
    QCOMPARE(action->property("ImageIndex").toInt(), image);
    QCOMPARE(action->isVisible(), visible);
    QVERIFY(!w.ilMain.value(image).isNull());
    QCOMPARE(MainImage(image).cacheKey(), action->icon().cacheKey());
}

void TestMenuUtama::everyActionOpensSomething()
{
    // This program links the libraries as the program does and names none of the screens:
    // a screen whose object the linker dropped would leave its action doing nothing.
    const QStringList own{"_Login", "_Logout", "_GantiPassword", "_SettingDB", "_Keluar", "_About"};
    TfrmMenuUtama w;
    QStringList missing;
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
    if (!FDB->Connected()) apptest::ConnectModule(FDB);
    QVERIFY(VerifyLogin(name, password));
    w.SetLoggedIn(true);
}

void TestMenuUtama::firstShowContinuation()
{
    WriteSetting(DatabaseNameForThisProgram());
    apptest::Exec("update applog set aupdate='2016-01-04' where aid=1");
    apptest::Exec("delete from setting");
    apptest::Exec("insert into setting (nama, nilai) values ('company', 'Nama\x7fPT Taksi\r\n')");
    CompanyInfo.fill(QString());
    TScriptedMessages messages;
    TfrmMenuUtama w;
    QStringList steps;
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
    QVERIFY(!w._Login->isEnabled());
    QVERIFY(w._Logout->isEnabled());
    QVERIFY(messages.Shown.isEmpty());

    // A cancelled login leaves the window logged out.
    ClearUser();
    TfrmMenuUtama w2;
    w2.ShowLoginDialog = [] { return false; };
    QVERIFY(w2.FirstShow());
    QCOMPARE(CurrentUser.IdUser, 0);
    QCOMPARE(w2.PanelText(4), QString("Login : "));
    for (QAction* action : w2.actlstn)
        QCOMPARE(action->isEnabled(), action == w2._Login || action == w2._SettingDB ||
                                          action == w2._Keluar || action == w2._About);
}

void TestMenuUtama::enabledByRights_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QStringList>("enabled");
    // The two hidden actions (_Jabatan, _Reminder) count as disabled while invisible.
    const QStringList always{"_Logout", "_GantiPassword", "_SettingDB", "_Keluar", "_About"};
    QTest::newRow("seeded administrator")
        << "admin" << always + QStringList{"_UserLevel", "_User", "_Setting"};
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
    CompanyInfo[cpNama] = "PT Taksi";
    TfrmMenuUtama w;
    Login(w, user, "");
    QStringList actual;
    for (QAction* action : w.actlstn)
        if (action->isEnabled()) actual << action->objectName();
    actual.sort();
    enabled.sort();
    QCOMPARE(actual, enabled);

    // A click on a disabled button does nothing.
    int opened = 0;
    w.SetActionHandler("_Sewa", [&] { ++opened; });
    TfrmMenuUtama::RunAction(w._Sewa);
    QCOMPARE(opened, w._Sewa->isEnabled() ? 1 : 0);
}

void TestMenuUtama::logoutClosesEveryScreen()
{
    CompanyInfo[cpNama] = "PT Taksi";
    TScriptedMessages messages;
    messages.Answers = {false, true};
    TfrmMenuUtama w;
    w.show();
    Login(w, "admin", "");
    QPointer<TfrmBase> screen = new TfrmBase(qApp);
    screen->ShowMdi();
    QPointer<QWidget> plain = new QWidget;
    w.MdiArea()->addSubWindow(plain)->show();
    QPointer<QWidget> other = new QWidget;
    other->show();
    QCOMPARE(w.MdiArea()->subWindowList().size(), 2);

    w._Logout->trigger();
    QCOMPARE(messages.Texts(), QStringList{"Are you sure you want to logout?"});
    QCOMPARE(CurrentUser.IdUser, 1);
    QVERIFY(screen && plain && other);

    w._Logout->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!screen);
    QVERIFY(!plain);
    QVERIFY(!other);
    QVERIFY(w.MdiArea()->subWindowList().isEmpty());
    QCOMPARE(CurrentUser.IdUser, 0);
    QVERIFY(CurrentUser.Hak[mnUser].IsEmpty());
    QCOMPARE(w.PanelText(4), QString("Login : "));
    QVERIFY(w._Login->isEnabled());
    QVERIFY(!w._Logout->isEnabled() && !w._User->isEnabled() && !w._GantiPassword->isEnabled());
    QVERIFY(w.isVisible());

    // Logging in again starts without screens.
    Login(w, "admin", "");
    QVERIFY(w.MdiArea()->subWindowList().isEmpty());
}

void TestMenuUtama::companyNameOpensSettingsFirst_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("company");
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("empty name") << "admin"
                                << "" << QStringList{"setting", "reminder"};
    QTest::newRow("blank name") << "admin"
                                << "   " << QStringList{"setting", "reminder"};
    QTest::newRow("named company") << "admin"
                                   << "PT Taksi" << QStringList{"reminder"};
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
    const QVariant shift(9);
    QTest::newRow("ends at start plus length")
        << "1" << shift << "07:00:00"
        << "08:00:00" << QStringList{"14:59:58", "14:59:59", "15:00:00", "15:00:01"}
        << QList<bool>{false, false, true, false};
    QTest::newRow("a skipped second still counts")
        << "1" << shift << "07:00:00"
        << "08:00:00" << QStringList{"14:59:59", "15:00:01"} << QList<bool>{false, true};
    QTest::newRow("a jump of the clock does not")
        << "1" << shift << "07:00:00"
        << "08:00:00" << QStringList{"14:50:00", "15:00:01"} << QList<bool>{false, false};
    QTest::newRow("past midnight") << "1" << shift << "22:00:00"
                                   << "08:00:00" << QStringList{"06:00:00"} << QList<bool>{true};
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
    CurrentUser.ShiftOpen = shiftOpen;
    CurrentUser.IdShift = idShift;
    int started = 0;
    w.SetActionHandler("_GantiShift", [&] { ++started; });
    const QDate today = QDate::currentDate();
    for (int i = 0; i < ticks.size(); ++i) {
        FDB->SetServerTime(QDateTime(today, QTime::fromString(ticks[i], "HH:mm:ss")));
        QCOMPARE(w.CheckShiftEnd(), due[i]);
    }
    QCOMPARE(started, int(due.count(true)));
    ClearUser();
}

void TestMenuUtama::f1OpensAbout()
{
    // The tests that end the program for want of a connection asked the application to
    // quit, which makes every later modal loop return at once; a short run of the
    // application's own loop clears that.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    WriteSetting(DatabaseNameForThisProgram());
    TScriptedMessages messages;
    TfrmMenuUtama w;
    w.ShowLoginDialog = [] { return false; };
    w.show();
    QTRY_VERIFY(w.tmrMain->isActive());
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QApplication::setActiveWindow(&w);
    QVERIFY(w._About->isEnabled()); // also while logged out
    bool seen = false;
    QString version;
    QTimer poll;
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
    TApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Manajemen Operasional Sorvana"));
    TApplication::SetupIconTheme();
    TestMenuUtama test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_menuutama.moc"
