/*
 * Checks login verification, the rights and shift a login loads, and the login, password change
 * and about dialogs against a seeded database. initTestCase adds levels with and without rights
 * rows and users of several kinds, and every test starts with nobody logged in because init clears
 * the user. Click handlers are called directly with EAbort caught by Aborted, while modal runs are
 * answered by WhenShown polling for the dialog. The shift tests insert their own shift rows and
 * remove them, and reset TerminalId, so later tests start without shifts.
 */
#include "AboutUnit.h"
#include "AppFixture.h"
#include "Application.h"
#include "ArDBModule.h"
#include "GantiPasswordUnit.h"
#include "JejakAudit.h"
#include "LoginUnit.h"
#include "RightsUnit.h"
#include "ScriptedMessages.h"
#include "TypeUnit.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace apptest;

class TestLogin : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void verify_data();
    void verify();
    void rightsOfTheLevel_data();
    void rightsOfTheLevel();
    void levelWithoutRightsKeepsItsLevel();
    void employeeOfTheUser();
    void reverifyKeepsShift();
    void wrongLoginKeepsDialogOpen();
    void loginPatchesAndLatestShift();
    void loginTakesItsTerminalsShift_data();
    void loginTakesItsTerminalsShift();
    void loginWithoutShiftChange();
    void failingPatchKeepsDialogOpen();
    void passwordChangeRefusals_data();
    void passwordChangeRefusals();
    void changedPasswordLogsIn_data();
    void changedPasswordLogsIn();
    void showLoginReturnsResult();
    void aboutFadesOut();

private:
    // Runs a click handler as the event loop would: the silent abort ends it quietly.
    template <typename F> static bool Aborted(F&& f)
    {
        try {
            f();
        } catch (const EAbort&) {
            return true;
        }
        return false;
    }
    // Parented to the test object, so it lives for the whole run.
    TArDB* FDB = nullptr;
};

// Runs fn on the first visible T as soon as a modal run has shown it.
template <typename T> static void WhenShown(std::function<void(T*)> fn)
{
    // Without a parent the timer lives until deleteLater below; until a form is found it keeps
    // firing every 10 ms.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, fn] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            T* form = qobject_cast<T*>(top);
            // Also looks inside top-level windows, so a form placed in a host dialog is found.
            if (!form) form = top->findChild<T*>();
            if (form && form->isVisible()) {
                // Stopped before fn runs, so a nested event loop inside fn cannot fire it a second
                // time.
                timer->stop();
                timer->deleteLater();
                fn(form);
                return;
            }
        }
    });
    // Must be started before the blocking call, whose modal loop is where the timer fires.
    timer->start(10);
}

void TestLogin::initTestCase()
{
    FDB = new TArDB(this);
    QSqlDatabase con = SeededDatabase(FDB);
    // The audit journal's triggers, as the upgrade at every start puts them in place.
    QCOMPARE(EnsureJejak(con), QStringList());
    AddLevel(2, "Kosong", {});
    // Columns are status, tambah, ubah, hapus, cetak: menu 17 has access, change and print, and
    // menu 18 has every right except access.
    AddLevel(3, "Kasir", {"17:1,0,1,0,1", "5:1,1,1,1,1", "18:0,1,1,1,1"});
    // Menu 99 lies outside the menus the login reads.
    AddLevel(4, "Aneh", {"2:1,1,1,1,1", "99:1,1,1,1,1"});
    AddUser(2, "kasir", "rahasia", 3);
    // Level 1, inactive (aktif 0), with an empty password.
    AddUser(3, "nonaktif", "", 1, 0);
    AddUser(4, "kosong", "x", 2);
    AddUser(5, "aneh", "x", 4);
    // Stored by the users screen: the digest of the UTF-8 text in upper case.
    Exec(QStringLiteral("insert into user (iduser, uname, nama, pwd, idlevel) values "
                        "(6, 'budi', 'Budi', '%1', 3)")
             .arg(MD5Hex(QStringLiteral("a\\b'ñ"))));
}

void TestLogin::init()
{
    ClearUser();
}

void TestLogin::verify_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("iduser");
    QTest::newRow("admin, empty password") << "admin"
                                           << "" << 1;
    // Names are matched whatever their case.
    QTest::newRow("name in capitals") << "ADMIN"
                                      << "" << 1;
    // The C++ text is a\dmin; the row expects the backslash to be dropped, so it logs in as admin.
    QTest::newRow("backslash in the name") << "a\\dmin"
                                           << "" << 1;
    QTest::newRow("wrong password") << "admin"
                                    << "admin" << 0;
    QTest::newRow("unknown user") << "tamu"
                                  << "" << 0;
    QTest::newRow("inactive user") << "nonaktif"
                                   << "" << 0;
    QTest::newRow("password as typed") << "kasir"
                                       << "rahasia" << 2;
    // Passwords, unlike names, must match in case.
    QTest::newRow("password in other case") << "kasir"
                                            << "RAHASIA" << 0;
    QTest::newRow("backslash and accent in the password") << "budi"
                                                          << "a\\b'ñ" << 6;
    // Without the backslash the digest differs, so the login fails.
    QTest::newRow("password without its backslash") << "budi"
                                                    << "ab'ñ" << 0;
    QTest::newRow("quote does not break out") << "admin' or '1'='1"
                                              << "" << 0;
}

void TestLogin::verify()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(int, iduser);
    // Success is expected exactly when the row names a user, and a failed try leaves IdUser at 0.
    QCOMPARE(VerifyLogin(name, password), iduser != 0);
    QCOMPARE(CurrentUser.IdUser, iduser);
    // The typed password is kept in CurrentUser only after a successful login.
    if (iduser) QCOMPARE(CurrentUser.Password, password);
}

void TestLogin::rightsOfTheLevel_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("menu");
    QTest::addColumn<QList<int>>("rights"); // the NHakAction values held
    // NHakAction values follow the column order, so "1,0,1,0,1" for kasir's menu 17 gives {0, 2,
    // 4}.
    QTest::newRow("admin menu 1") << "admin" << 1 << QList<int>{0, 1, 2, 3, 4};
    // Level 1 has rows only for menus 1 to 3.
    QTest::newRow("admin menu 4") << "admin" << 4 << QList<int>{};
    QTest::newRow("kasir menu 17") << "kasir" << 17 << QList<int>{0, 2, 4};
    QTest::newRow("kasir menu 5") << "kasir" << 5 << QList<int>{0, 1, 2, 3, 4};
    QTest::newRow("kasir menu 18 without access") << "kasir" << 18 << QList<int>{1, 2, 3, 4};
    QTest::newRow("menu 99 is not read") << "aneh" << 2 << QList<int>{0, 1, 2, 3, 4};
}

void TestLogin::rightsOfTheLevel()
{
    QFETCH(QString, name);
    QFETCH(int, menu);
    QFETCH(QList<int>, rights);
    // Each user's password: admin empty, kasir rahasia, the others x.
    QVERIFY(VerifyLogin(name, name == "admin" ? "" : name == "kasir" ? "rahasia" : "x"));
    THakSet expected;
    for (int r : rights)
        expected.Include(NHakAction(r));
    QVERIFY(CurrentUser.Hak[menu] == expected);
    // Rights without access open nothing.
    QCOMPARE(HasRight(menu, {haTambah}),
             expected.Contains(haStatus) && expected.Contains(haTambah));
}

void TestLogin::levelWithoutRightsKeepsItsLevel()
{
    QVERIFY(VerifyLogin("kosong", "x"));
    QCOMPARE(CurrentUser.IdUser, 4);
    // The level comes from the user row even though the level has no rights rows.
    QCOMPARE(CurrentUser.IdLevel, 2); // not the Null of the missing rights row
    QCOMPARE(CurrentUser.UName, QString("kosong"));
    for (int menu = 1; menu <= MenuCount; ++menu)
        QVERIFY(CurrentUser.Hak[menu].IsEmpty());
}

void TestLogin::employeeOfTheUser()
{
    // Links user 2 to an employee; Nama stays the user's name while NamaKaryawan comes from
    // karyawan.
    Exec("insert into karyawan (idkaryawan, nik, nama) values (7, 'K007', 'Siti')");
    Exec("update user set idkaryawan=7 where iduser=2");
    QVERIFY(VerifyLogin("kasir", "rahasia"));
    QCOMPARE(CurrentUser.IdKaryawan, QVariant(7));
    QCOMPARE(CurrentUser.NamaKaryawan, QString("Siti"));
    QCOMPARE(CurrentUser.Nama, QString("kasir"));
    // Unlinked again, so later tests see user 2 as the fixture made it.
    Exec("update user set idkaryawan=null where iduser=2");
}

void TestLogin::reverifyKeepsShift()
{
    QVERIFY(VerifyLogin("admin", ""));
    CurrentUser.IdShift = 2;
    CurrentUser.IdGantiShift = 9;
    CurrentUser.ShiftOpen = "1";
    // With the third argument true the shift fields set above survive; the plain login after it
    // clears them.
    QVERIFY(VerifyLogin("admin", "", true));
    QCOMPARE(CurrentUser.IdGantiShift, QVariant(9));
    QCOMPARE(CurrentUser.ShiftOpen, QString("1"));
    QVERIFY(VerifyLogin("admin", ""));
    QVERIFY(CurrentUser.IdGantiShift.isNull());
    QCOMPARE(CurrentUser.ShiftOpen, QString());
}

void TestLogin::wrongLoginKeepsDialogOpen()
{
    TScriptedMessages messages;
    TfrmLogin form;
    form.show();
    QCOMPARE(form.windowTitle(), QString("Login"));
    QCOMPARE(form.edtPassword->echoMode(), QLineEdit::Password);
    form.edtUsername->setText("admin");
    form.edtPassword->setText("salah");
    form.edtPassword->setFocus();
    // The failed try shows its message and then aborts with EAbort.
    QVERIFY(Aborted([&] { form.btnOKClick(); }));
    QCOMPARE(messages.Texts(), QStringList{"Username atau password login salah"});
    QCOMPARE(messages.Shown[0].Kind, QString("error"));
    QCOMPARE(form.ModalResult(), int(mrNone));
    QVERIFY(form.isVisible());
    QCOMPARE(form.edtPassword->text(), QString("salah")); // the input stays for another try
    // Focus goes back to the name field, while both fields keep their text.
    QCOMPARE(form.focusWidget(), form.edtUsername);
    QCOMPARE(CurrentUser.IdUser, 0);

    // The inactive user gets the very same words.
    messages.Clear();
    form.edtUsername->setText("nonaktif");
    form.edtPassword->setText("");
    QVERIFY(Aborted([&] { form.btnOKClick(); }));
    QCOMPARE(messages.Texts(), QStringList{"Username atau password login salah"});

    // Both tries are in the audit journal with the name tried, never the password.
    QCOMPARE(Rows("select kunci, keterangan, komputer is not null, iduser is null from jejak "
                  "where jenis = 'Login gagal' order by urut"),
             (QStringList{"admin|Username atau password salah|1|1",
                          "nonaktif|Username atau password salah|1|1"}));
    // No before or after values are stored for a failed login.
    QCOMPARE(Value("select count(*) from jejak where jenis = 'Login gagal' and (sebelum is not "
                   "null or sesudah is not null)"),
             QStringLiteral("0"));
}

void TestLogin::loginPatchesAndLatestShift()
{
    Exec("insert into shift (idshift, nama, masuk, lama) values (1, 'Pagi', '07:00', '08:00'), "
         "(2, 'Siang', '15:00', '08:00')");
    // Both changes are on terminal 1; the second is open, has the higher id and was made by user
    // 2.
    Exec("insert into gantishift (idgantishift, iduser, idshift, idterminal, tglawal, shiftopen) "
         "values (1, 1, 1, 1, '2016-01-01', 0), (2, 2, 2, 1, '2016-01-01', 1)");
    TerminalId = 1;
    // Before the login sewa has no cash column; the login's patches add it.
    QVERIFY(Rows("desc sewa").filter(QRegularExpression("^cash\\|")).isEmpty());
    TScriptedMessages messages;
    TfrmLogin form;
    // Typed in mixed case; UName then holds admin.
    form.edtUsername->setText("Admin");
    QVERIFY(!Aborted([&] { form.btnOKClick(); }));
    QCOMPARE(form.ModalResult(), int(mrOk));
    QCOMPARE(messages.Shown.size(), 0);
    QCOMPARE(CurrentUser.UName, QString("admin"));
    // The latest shift change of the terminal, whoever made it.
    QCOMPARE(CurrentUser.IdGantiShift, QVariant(2));
    QCOMPARE(CurrentUser.ShiftOpen, QString("1"));
    // The shift comes from the chosen change's idshift, here 2.
    QCOMPARE(CurrentUser.IdShift.toInt(), 2);
    // The login-time patches added their columns.
    QCOMPARE(Rows("desc sewa").filter(QRegularExpression("^(cash|transfer)\\|")).size(), 2);
    QCOMPARE(Rows("desc pembagian").filter(QRegularExpression("^rupiah\\|")).size(), 1);
    Exec("delete from gantishift");
    Exec("delete from shift");
    // The globals and rows are reset so the other tests run without a terminal or shifts.
    TerminalId = QVariant();
}

void TestLogin::loginTakesItsTerminalsShift_data()
{
    // Two counters on one database: the east one (terminal 1) closed its last shift, the west
    // one (terminal 2) has an open shift with a higher id than any of the east.
    QTest::addColumn<QVariant>("terminal");
    QTest::addColumn<QVariant>("idGantiShift");
    QTest::addColumn<QString>("open");
    QTest::addColumn<QVariant>("idShift");
    // Terminal 1 has changes 1 and 3; 3 is the later one, closed, on shift 1.
    QTest::newRow("east: its own closed shift, not the west's open one")
        << QVariant(1) << QVariant(3) << "0" << QVariant(1);
    // Terminal 2 has changes 2 and 4; 4 is open, on shift 2.
    QTest::newRow("west: its open shift") << QVariant(2) << QVariant(4) << "1" << QVariant(2);
    // No change for terminal 5, so every shift field ends null or empty.
    QTest::newRow("a counter without shifts yet") << QVariant(5) << QVariant() << "" << QVariant();
    QTest::newRow("a workstation without a terminal")
        << QVariant() << QVariant() << "" << QVariant();
}

void TestLogin::loginTakesItsTerminalsShift()
{
    QFETCH(QVariant, terminal);
    QFETCH(QVariant, idGantiShift);
    QFETCH(QString, open);
    QFETCH(QVariant, idShift);
    Exec("insert into shift (idshift, nama, masuk, lama) values (1, 'Pagi', '07:00', '08:00'), "
         "(2, 'Siang', '15:00', '08:00')");
    Exec("insert into gantishift (idgantishift, iduser, idshift, idterminal, tglawal, shiftopen) "
         "values (1, 1, 1, 1, '2016-01-01', 0), (2, 2, 2, 2, '2016-01-01', 0), "
         "(3, 2, 1, 1, '2016-01-02', 0), (4, 1, 2, 2, '2016-01-02', 1)");
    TerminalId = terminal;
    // A leftover value the login must replace, or clear when the terminal has no change.
    CurrentUser.IdShift = 5; // left from before: the login replaces it
    TScriptedMessages messages;
    TfrmLogin form;
    form.edtUsername->setText("admin");
    QVERIFY(!Aborted([&] { form.btnOKClick(); }));
    QCOMPARE(CurrentUser.IdGantiShift, idGantiShift);
    QCOMPARE(CurrentUser.ShiftOpen, open);
    QCOMPARE(CurrentUser.IdShift, idShift);
    QVERIFY(messages.Shown.isEmpty());
    Exec("delete from gantishift");
    Exec("delete from shift");
    TerminalId = QVariant();
}

void TestLogin::loginWithoutShiftChange()
{
    Exec("delete from gantishift");
    CurrentUser.IdShift = 5; // left from before: the login clears it
    TScriptedMessages messages;
    TfrmLogin form;
    form.edtUsername->setText("admin");
    QVERIFY(!Aborted([&] { form.btnOKClick(); }));
    QVERIFY(CurrentUser.IdShift.isNull());
    QVERIFY(CurrentUser.IdGantiShift.isNull());
    QCOMPARE(CurrentUser.ShiftOpen, QString());
}

void TestLogin::failingPatchKeepsDialogOpen()
{
    // Without the table the first patch check fails.
    Exec("rename table pembagian to pembagian_x");
    TScriptedMessages messages;
    TfrmLogin form;
    form.edtUsername->setText("admin");
    bool failed = false;
    try {
        form.btnOKClick();
    } catch (const EDatabaseError&) {
        failed = true;
    }
    // Renamed back before any check, so a failing check cannot leave the table renamed for later
    // tests.
    Exec("rename table pembagian_x to pembagian");
    QVERIFY(failed);
    QCOMPARE(form.ModalResult(), int(mrNone));
    // The record stays filled while the dialog is open; a cancel logs out again.
    QCOMPARE(CurrentUser.IdUser, 1);
}

void TestLogin::passwordChangeRefusals_data()
{
    QTest::addColumn<QString>("oldPassword");
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<QString>("repeated");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    // The old password is checked in its exact case.
    QTest::newRow("old password in other case") << "RAHASIA"
                                                << "baru"
                                                << "baru"
                                                << "Password lama salah"
                                                << "edtPwdLama";
    QTest::newRow("old password wrong") << "rahasia1"
                                        << "baru"
                                        << "baru"
                                        << "Password lama salah"
                                        << "edtPwdLama";
    // The repetition is compared in its exact case, and focus goes to the new password.
    QTest::newRow("repetition differs") << "rahasia"
                                        << "baru"
                                        << "Baru"
                                        << "Password baru tidak sama"
                                        << "edtPwdBaru";
}

void TestLogin::passwordChangeRefusals()
{
    QFETCH(QString, oldPassword);
    QFETCH(QString, newPassword);
    QFETCH(QString, repeated);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    QVERIFY(VerifyLogin("kasir", "rahasia"));
    // Kept to prove below that a refused change writes nothing.
    const QString digest = Value("select pwd from user where iduser=2");
    TScriptedMessages messages;
    TfrmGantiPassword form;
    form.show();
    QCOMPARE(form.windowTitle(), QString("Ganti Password"));
    form.edtPwdLama->setText(oldPassword);
    form.edtPwdBaru->setText(newPassword);
    form.edtRePwd->setText(repeated);
    form.btnOK->click();
    QCOMPARE(messages.Texts(), QStringList{message});
    QCOMPARE(messages.Shown[0].Kind, QString("warning"));
    QCOMPARE(form.ModalResult(), int(mrNone));
    QVERIFY(form.focusWidget());
    QCOMPARE(form.focusWidget()->objectName(), focus);
    QCOMPARE(Value("select pwd from user where iduser=2"), digest);
    // The password in CurrentUser is kept as it was.
    QCOMPARE(CurrentUser.Password, QString("rahasia"));
}

void TestLogin::changedPasswordLogsIn_data()
{
    QTest::addColumn<QString>("newPassword");
    QTest::newRow("plain") << "Baru123";
    // The C++ text is x\y'z\, with backslashes and a quote.
    QTest::newRow("backslash and quote") << "x\\y'z\\";
    QTest::newRow("accented") << "kopi-ñé";
    // An empty new password is accepted too.
    QTest::newRow("empty") << "";
}

void TestLogin::changedPasswordLogsIn()
{
    QFETCH(QString, newPassword);
    // Reset for each row, since the row before changed the password.
    Exec("update user set pwd=md5('rahasia') where iduser=2");
    QVERIFY(VerifyLogin("kasir", "rahasia"));
    TScriptedMessages messages;
    TfrmGantiPassword form;
    form.edtPwdLama->setText("rahasia");
    form.edtPwdBaru->setText(newPassword);
    form.edtRePwd->setText(newPassword);
    form.btnOK->click();
    QCOMPARE(messages.Texts(), QStringList{"Password berhasil diganti"});
    QCOMPARE(form.ModalResult(), int(mrOk));
    QCOMPARE(CurrentUser.Password, newPassword);
    // The stored digest is the one the users screen would store for the same text.
    QCOMPARE(Value("select upper(pwd) from user where iduser=2"), MD5Hex(newPassword));
    ClearUser();
    // After the change the old password is refused.
    QVERIFY(!VerifyLogin("kasir", "rahasia"));
    QVERIFY(VerifyLogin("kasir", newPassword));
}

void TestLogin::showLoginReturnsResult()
{
    Exec("update user set pwd=md5('rahasia') where iduser=2");
    TScriptedMessages messages;
    // Cancel: false, nobody logged in.
    WhenShown<TfrmLogin>([](TfrmLogin* form) {
        QVERIFY(form->edtUsername->text().isEmpty());
        // The login sits in a host dialog without a close button, so it ends through its own
        // buttons.
        QVERIFY(form->Host());
        QVERIFY(!form->Host()->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        form->btnBatal->click();
    });
    // A cancel returns false and leaves nobody logged in.
    QVERIFY(!ShowLogin());
    QCOMPARE(CurrentUser.IdUser, 0);

    WhenShown<TfrmLogin>([](TfrmLogin* form) {
        form->edtUsername->setText("kasir");
        form->edtPassword->setText("rahasia");
        form->btnOK->click();
    });
    QVERIFY(ShowLogin());
    QCOMPARE(CurrentUser.IdUser, 2);
}

void TestLogin::aboutFadesOut()
{
    TfrmAbout form;
    QCOMPARE(form.windowTitle(), QString("Tentang Program"));
    QCOMPARE(form.lblAppName->text(), QString("Manajemen Operasional Sorvana"));
    QVERIFY(form.mmoText->isReadOnly());
    QVERIFY(form.mmoText->toPlainText().isEmpty());
    // isHidden shows the button was hidden on purpose, not merely unseen because the window is not
    // shown.
    QVERIFY(!form.btnBatal->isVisible() && form.btnBatal->isHidden());
    QList<double> opacities;
    int result = -1;
    QElapsedTimer clock;
    // Runs once ShowModal's loop has started, since ShowModal blocks until the dialog ends.
    QTimer::singleShot(0, [&] {
        QDialog* host = form.Host();
        QVERIFY(host);
        // The window keeps processing its events during the fade.
        auto* probe = new QTimer(host);
        QObject::connect(probe, &QTimer::timeout,
                         [&, host] { opacities << host->windowOpacity(); });
        probe->start(100);
        clock.start();
        form.btnOK->click();
    });
    // Returns only after the fade, which is why at least 700 ms and four samples taken every 100
    // ms are expected.
    result = form.ShowModal();
    const qint64 elapsed = clock.elapsed();
    QCOMPARE(result, int(mrOk));
    QVERIFY(form.Faded());
    QVERIFY2(elapsed >= 700, qPrintable(QString::number(elapsed)));
    QVERIFY2(opacities.size() >= 4, qPrintable(QString::number(opacities.size())));
    // Opacity never rises during the fade.
    for (int i = 1; i < opacities.size(); ++i)
        QVERIFY(opacities[i] <= opacities[i - 1]);
    // The first sample, taken 100 ms after the click, is already below full opacity.
    QVERIFY(opacities.first() < 1.0);
}

// The offscreen platform cannot make windows translucent and says so at every fade step.
static QtMessageHandler gPreviousHandler = nullptr;
static void QuietOpacity(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // Drops only the messages about window opacity; every other message goes to the handler that
    // was there before.
    if (text.contains(QLatin1String("window opacity"))) return;
    if (gPreviousHandler) gPreviousHandler(type, context, text);
}

int main(int argc, char** argv)
{
    // Installed before the application is made, so messages during its start are filtered too.
    gPreviousHandler = qInstallMessageHandler(QuietOpacity);
    TApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Manajemen Operasional Sorvana"));
    TApplication::SetupIconTheme();
    TestLogin test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_login.moc"
