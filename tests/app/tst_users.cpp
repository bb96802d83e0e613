// The users screen on the real schema: the password as typed on every path (also outside
// ASCII), the password edit's states, the level box, the logged-in user's own row (their
// level locked, re-verification after a save, logout when the account no longer lets them
// in, no delete) and the server's refusals in words.

#include "AppFixture.h"
#include "Application.h"
#include "ArDBModule.h"
#include "ArDataSet.h"
#include "ArLookupCombo.h"
#include "CommonUnit.h"
#include "GantiPasswordUnit.h"
#include "GridUnit.h"
#include "KaryawanUnit.h"
#include "LoginUnit.h"
#include "MenuUtamaUnit.h"
#include "RightsUnit.h"
#include "ScriptedMessages.h"
#include "TypeUnit.h"
#include "UserUnit.h"

#include <QCheckBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

using namespace apptest;

namespace {
// Sends a real press and release, so the button's clicked signal and its connections run as for a
// user.
void Click(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

// A check box is hit on its box, at its left end.
void Tick(QCheckBox* check)
{
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(6, check->height() / 2));
}

// Chooses a level in the lookup box as a pick in its drop-down does.
void ChooseLevel(TArLookupCombo* combo, const QString& name)
{
    // findText matches the shown level names; a name missing from the list fails the check with
    // the name printed.
    const int row = combo->findText(name);
    QVERIFY2(row >= 0, qPrintable(name));
    // setCurrentIndex alone does not emit activated, the signal for a user's pick, so it is
    // emitted by hand after the index is set.
    combo->setCurrentIndex(row);
    emit combo->activated(row);
}

// Runs fn on the screen of class T once a modal run shows it; gives up after 10 s.
template <typename T> void WhenModal(std::function<void(T*)> fn)
{
    auto* timer = new QTimer;
    // Shared so that every copy of the lambda measures from the same start.
    auto waited = std::make_shared<QElapsedTimer>();
    waited->start();
    QObject::connect(timer, &QTimer::timeout, [timer, waited, fn] {
        // Looks for a form of type T among the children of the active modal dialog; it stays null
        // while no such dialog is up.
        auto* host = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        T* form = host ? host->findChild<T*>() : nullptr;
        // Keeps polling until the form appears or 10 seconds have passed.
        if (!form && waited->elapsed() < 10000) return;
        // The timer has no parent, so it stops and schedules its own deletion. On a timeout, fn is
        // never called.
        timer->stop();
        timer->deleteLater();
        if (form) fn(form);
    });
    timer->start(10);
}

// Types into a data-bound edit as the user does (it writes on leaving).
void Type(QLineEdit* edit, const QString& text)
{
    // Focus is needed both for the typed keys and for the later write on leaving; selecting all
    // makes the new text replace the old.
    edit->setFocus();
    edit->selectAll();
    // The keyboard simulation knows only Latin-1; other text comes in as an input method
    // would commit it.
    bool latin1 = true;
    // Any character at or above 0x80 sends the whole text down the input method path: "sandi-é中"
    // goes that way and "a\\b'c" goes through key clicks. An empty text types nothing and leaves
    // the edit as it was.
    for (QChar c : text)
        latin1 = latin1 && c.unicode() < 0x80;
    if (latin1) {
        QTest::keyClicks(edit, text);
    } else {
        // One commit event carries the whole text.
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(edit, &commit);
    }
}
} // namespace

// Each test slot runs after init, which leaves admin logged in with an empty password, plus user
// kasir and the levels Kasir and Supervisor.
class TestUsers : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listAndLevelBox();
    void refusedWithoutAccess();
    void newUserLogsInWithTypedPassword_data();
    void newUserLogsInWithTypedPassword();
    void screenAndPasswordChangeStoreTheSameDigest();
    void passwordEditStates();
    void editKeepsPasswordUnlessTicked();
    void ownLevelIsLocked();
    void ownRowSaveKeepsLoginAndShift();
    void ownPasswordChangeReverifies();
    void ownRowThatNoLongerLogsInLogsOut_data();
    void ownRowThatNoLongerLogsInLogsOut();
    void ownRowIsNotDeleted();
    void otherUserIsDeleted();
    void employeeFromPicker();
    void duplicateNameIsRefused();
    void levelIsRequired();

private:
    TfrmDataUser* OpenScreen();
    bool LocateUser(TfrmDataUser* form, const QString& uname);
    TArDB* FDB = nullptr;
    // Made new in init and deleted in cleanup, so each test compares only its own messages and
    // answers.
    TScriptedMessages* FMessages = nullptr;
};

void TestUsers::initTestCase()
{
    // Created once with the test object as parent and seeded for the whole run.
    FDB = new TArDB(this);
    SeededDatabase(FDB);
}

void TestUsers::init()
{
    // The admin row is restored because the own-row tests rename it, change its password or make
    // it inactive.
    Exec("delete from user where iduser > 1");
    Exec("delete from user_level where idlevel > 1");
    Exec("update user set uname='admin', nama='Administrator', pwd=md5(''), aktif=1, "
         "idlevel=1, idkaryawan=null where iduser=1");
    // Kasir gets a rights row for menu 17 only, and Supervisor gets none named.
    AddLevel(2, "Kasir", {"17:1,1,1,0,1"});
    AddLevel(3, "Supervisor", {});
    // kasir's password is rahasia; it is the list's second row next to admin.
    AddUser(2, "kasir", "rahasia", 2);
    ClearUser();
    // Logs in as admin with the empty password whose digest init stored as md5('').
    QVERIFY(VerifyLogin("admin", ""));
    FMessages = new TScriptedMessages;
}

void TestUsers::cleanup()
{
    CloseAllForms(nullptr);
    QTest::qWait(0);
    // Delivers the deferred deletes so the closed screens are gone before the next init.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete FMessages;
    FMessages = nullptr;
}

TfrmDataUser* TestUsers::OpenScreen()
{
    // ShowDataUser leaves the screen in frmDataUser, which is null when access is refused.
    ShowDataUser();
    TfrmDataUser* form = frmDataUser;
    if (!form) return nullptr;
    form->activateWindow();
    if (!QTest::qWaitForWindowActive(form)) qWarning("screen not active");
    return form;
}

bool TestUsers::LocateUser(TfrmDataUser* form, const QString& uname)
{
    return form->qryDaftar->Locate("uname", uname);
}

void TestUsers::listAndLevelBox()
{
    TfrmDataUser* form = OpenScreen();
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), QString("Data User"));
    QCOMPARE(form->dbgDaftar->model()->headerData(0, Qt::Horizontal).toString(),
             QString("Username"));
    QCOMPARE(form->dbgDaftar->model()->headerData(1, Qt::Horizontal).toString(), QString("Nama"));
    // admin and kasir are the two rows.
    QCOMPARE(form->FooterText(), QString("2 data"));
    // Browsing: no password, no check box.
    QVERIFY(form->edtPassword->isHidden());
    QVERIFY(form->FieldLabel("edtPassword")->isHidden());
    QVERIFY(form->chkGantiPassword->isHidden());
    // The levels by name.
    QStringList levels;
    for (int i = 0; i < form->cbxLevelAkses->count(); ++i)
        levels << form->cbxLevelAkses->itemText(i);
    QCOMPARE(levels, (QStringList{"Administrator", "Kasir", "Supervisor"}));
    QVERIFY(LocateUser(form, "kasir"));
    // The box follows the current row's level, so kasir shows Kasir.
    QCOMPARE(form->cbxLevelAkses->currentText(), QString("Kasir"));
    QVERIFY(form->chkAktif->isChecked());
}

void TestUsers::refusedWithoutAccess()
{
    // The set holds every right of the user menu except haStatus. That alone makes the screen
    // refuse with EAbort and a message and leaves frmDataUser null.
    CurrentUser.Hak[mnUser] = THakSet{haTambah, haUbah, haHapus, haCetak};
    QVERIFY_THROWS_EXCEPTION(EAbort, ShowDataUser());
    QCOMPARE(FMessages->Texts(), QStringList{"Anda tidak diperkenankan mengakses menu ini"});
    QVERIFY(!frmDataUser);
}

void TestUsers::newUserLogsInWithTypedPassword_data()
{
    QTest::addColumn<QString>("password");
    // The passwords cover the empty text, the input method path of Type, and characters that are
    // special in SQL string literals (backslash, quote) and in LIKE patterns (percent,
    // underscore).
    QTest::newRow("plain") << "rahasia";
    QTest::newRow("empty") << "";
    QTest::newRow("not ASCII") << "sandi-é中";
    QTest::newRow("backslash and quote") << "a\\b'c";
    QTest::newRow("percent and underscore") << "100%_x";
}

void TestUsers::newUserLogsInWithTypedPassword()
{
    QFETCH(QString, password);
    TfrmDataUser* form = OpenScreen();
    Click(form->btnTambah);
    QCOMPARE(form->qryDaftar->State(), dsInsert);
    QCOMPARE(form->focusWidget(), form->edtUsername);
    QVERIFY(form->chkAktif->isChecked()); // new accounts start active
    Type(form->edtUsername, "budi");
    Type(form->edtNama, "Budi Santoso");
    ChooseLevel(form->cbxLevelAkses, "Kasir");
    Type(form->edtPassword, password);
    Click(form->btnPost);
    QCOMPARE(FMessages->Texts(), QStringList());
    QCOMPARE(form->qryDaftar->State(), dsBrowse);
    // Rows joins a row's columns with "|"; the final 1 says no employee is linked.
    QCOMPARE(Rows("select uname, nama, idlevel, aktif, idkaryawan is null from user "
                  "where uname='budi'"),
             QStringList{"budi|Budi Santoso|2|1|1"});
    // The stored digest is the one of the UTF-8 text as typed.
    QCOMPARE(Value("select pwd from user where uname='budi'"), MD5Hex(password));
    // Logging in again with the typed text checks the whole path from the screen's digest to the
    // login; one extra letter must fail.
    ClearUser();
    QVERIFY(VerifyLogin("budi", password));
    QCOMPARE(CurrentUser.UName, QString("budi"));
    QCOMPARE(CurrentUser.IdLevel, 2);
    // Level 2's rights come with the login.
    QVERIFY(HasRight(mnSewa, {haTambah}));
    QVERIFY(!VerifyLogin("budi", password + "x"));
}

void TestUsers::screenAndPasswordChangeStoreTheSameDigest()
{
    const QString password = QStringLiteral("sandi-é中");
    TfrmDataUser* form = OpenScreen();
    QVERIFY(LocateUser(form, "kasir"));
    Click(form->btnUbah);
    // Ganti Password must be ticked before an edit writes a new password.
    Tick(form->chkGantiPassword);
    Type(form->edtPassword, password);
    Click(form->btnPost);
    QCOMPARE(FMessages->Texts(), QStringList());
    // The screen's digest is kept to compare with the dialog's.
    const QString fromScreen = Value("select pwd from user where iduser=2");
    ClearUser();
    QVERIFY(VerifyLogin("kasir", password));

    // The password change dialog, given the same text, stores the same digest.
    Exec("update user set pwd=md5('lain') where iduser=2");
    CurrentUser.Password = QStringLiteral("lain");
    TfrmGantiPassword dialog;
    dialog.show();
    dialog.edtPwdLama->setText("lain");
    dialog.edtPwdBaru->setText(password);
    dialog.edtRePwd->setText(password);
    dialog.btnOK->click();
    QCOMPARE(FMessages->LastText(), QString("Password berhasil diganti"));
    // Compared without letter case, so hex digits written in different case by the two paths still
    // match.
    QCOMPARE(Value("select pwd from user where iduser=2").toUpper(), fromScreen.toUpper());
    ClearUser();
    QVERIFY(VerifyLogin("kasir", password));
}

void TestUsers::passwordEditStates()
{
    TfrmDataUser* form = OpenScreen();
    QVERIFY(LocateUser(form, "kasir"));
    // Edit: the password stays unless "Ganti Password" is ticked.
    Click(form->btnUbah);
    // Edit mode shows the password edit and the check box, but the box is unticked and the edit
    // disabled.
    QCOMPARE(form->qryDaftar->State(), dsEdit);
    QCOMPARE(form->focusWidget(), form->edtUsername);
    QVERIFY(form->edtPassword->isVisible());
    QVERIFY(form->chkGantiPassword->isVisible());
    QVERIFY(!form->chkGantiPassword->isChecked());
    QVERIFY(!form->edtPassword->isEnabled());
    // While disabled, the edit's base color is the form's button color; once ticked, it takes
    // kEditColor like the other edits.
    QCOMPARE(form->edtPassword->palette().color(QPalette::Base),
             form->palette().color(QPalette::Button));
    Tick(form->chkGantiPassword);
    QVERIFY(form->edtPassword->isEnabled());
    QCOMPARE(form->edtPassword->palette().color(QPalette::Base),
             form->edtUsername->palette().color(QPalette::Base));
    QCOMPARE(form->edtPassword->palette().color(QPalette::Base), kEditColor);
    // Cancel drops the typed text, and browsing hides both widgets again.
    QTest::keyClicks(form->edtPassword, "xyz");
    Click(form->btnCancel);
    QVERIFY(form->edtPassword->isHidden());
    QVERIFY(form->chkGantiPassword->isHidden());

    // Insert: the typed password always counts; the edit starts empty.
    Click(form->btnTambah);
    QVERIFY(form->edtPassword->isVisible());
    QCOMPARE(form->edtPassword->text(), QString());
    QVERIFY(form->chkGantiPassword->isHidden());
    // In insert mode the check box is hidden yet ticked, so the typed password is always stored.
    QVERIFY(form->chkGantiPassword->isChecked());
    QVERIFY(form->edtPassword->isEnabled());
    Click(form->btnCancel);
    // Cancelling the insert adds no row.
    QCOMPARE(form->qryDaftar->RecordCount(), 2);
}

void TestUsers::editKeepsPasswordUnlessTicked()
{
    TfrmDataUser* form = OpenScreen();
    QVERIFY(LocateUser(form, "kasir"));
    // The digest is read before the edit to show that it is kept.
    const QString digest = Value("select pwd from user where iduser=2");
    Click(form->btnUbah);
    Type(form->edtNama, "Kasir Satu");
    Click(form->btnPost);
    QCOMPARE(Rows("select nama, pwd from user where iduser=2"),
             QStringList{"Kasir Satu|" + digest});
    // The list shows the saved name without being reopened.
    QCOMPARE(form->qryDaftar->FieldByName("nama")->AsString(), QString("Kasir Satu"));

    Click(form->btnUbah);
    Tick(form->chkGantiPassword);
    Type(form->edtPassword, "baru");
    Click(form->btnPost);
    ClearUser();
    // Only the new password logs in.
    QVERIFY(!VerifyLogin("kasir", "rahasia"));
    QVERIFY(VerifyLogin("kasir", "baru"));
}

void TestUsers::ownLevelIsLocked()
{
    TfrmDataUser* form = OpenScreen();
    QVERIFY(LocateUser(form, "admin"));
    Click(form->btnUbah);
    // admin is the logged-in user, so their own level cannot be changed, while another user's can.
    QVERIFY(!form->cbxLevelAkses->isEnabled());
    Click(form->btnCancel);
    QVERIFY(LocateUser(form, "kasir"));
    Click(form->btnUbah);
    QVERIFY(form->cbxLevelAkses->isEnabled());
    ChooseLevel(form->cbxLevelAkses, "Supervisor");
    Click(form->btnPost);
    QCOMPARE(Value("select idlevel from user where iduser=2"), QString("3"));
}

void TestUsers::ownRowSaveKeepsLoginAndShift()
{
    // These shift values must survive the re-verification after the save.
    CurrentUser.IdShift = 2;
    CurrentUser.IdGantiShift = 9;
    CurrentUser.ShiftOpen = "1";
    TfrmDataUser* form = OpenScreen();
    QVERIFY(LocateUser(form, "admin"));
    Click(form->btnUbah);
    Type(form->edtNama, "Kepala Loket");
    Click(form->btnPost);
    QCOMPARE(FMessages->Texts(), QStringList());
    // Re-verified with the password typed at login: the record follows the row ...
    QCOMPARE(CurrentUser.IdUser, 1);
    QCOMPARE(CurrentUser.Nama, QString("Kepala Loket"));
    // The password typed at admin's login was empty, and the re-verification keeps that text.
    QCOMPARE(CurrentUser.Password, QString());
    // Rights are reloaded with the row: level 1 has Status on the user menu.
    QVERIFY(HasRight(mnUser, {haStatus}));
    // ... and the shift of this workstation stays.
    QCOMPARE(CurrentUser.IdShift, QVariant(2));
    QCOMPARE(CurrentUser.IdGantiShift, QVariant(9));
    QCOMPARE(CurrentUser.ShiftOpen, QString("1"));
    // The server's md5 gives lowercase hex, so the stored digest is lowered before comparing; the
    // name change left the password alone.
    QCOMPARE(Value("select pwd from user where iduser=1").toLower(), Value("select md5('')"));
}

void TestUsers::ownPasswordChangeReverifies()
{
    TfrmDataUser* form = OpenScreen();
    QVERIFY(LocateUser(form, "admin"));
    Click(form->btnUbah);
    Tick(form->chkGantiPassword);
    // "kopi-ñ" goes down the input method path of Type.
    Type(form->edtPassword, "kopi-ñ");
    Click(form->btnPost);
    QCOMPARE(CurrentUser.IdUser, 1);
    // Saving one's own password keeps the new text in CurrentUser for later re-verifications.
    QCOMPARE(CurrentUser.Password, QString("kopi-ñ"));
    ClearUser();
    QVERIFY(VerifyLogin("admin", "kopi-ñ"));
}

void TestUsers::ownRowThatNoLongerLogsInLogsOut_data()
{
    QTest::addColumn<QString>("uname");
    QTest::addColumn<bool>("aktif");
    // The login drops backslashes from names: "ad\min" is looked up as "admin".
    QTest::newRow("name with a backslash") << "ad\\min" << true;
    // In both rows the saved account no longer logs in: either ad\min is stored while admin is
    // looked up, or the account is inactive.
    QTest::newRow("made inactive") << "admin" << false;
}

void TestUsers::ownRowThatNoLongerLogsInLogsOut()
{
    QFETCH(QString, uname);
    QFETCH(bool, aktif);
    CompanyInfo[cpNama] = QStringLiteral("Sorvana"); // no settings dialog at login
    TfrmMenuUtama menu; // not shown: it would connect by its own settings
    // SetLoggedIn turns the menu's actions on, so the check below can see the logout turn them
    // off.
    menu.SetLoggedIn(true);
    QVERIFY(menu.ActionByName("_User")->isEnabled());
    // Messages from building the menu are dropped, so only those from the save are compared.
    FMessages->Clear();
    ShowDataUser();
    // The QPointer becomes null once the screen is destroyed, which the last check waits for.
    QPointer<TfrmDataUser> form = frmDataUser.data();
    QVERIFY(form);
    // The screen opens inside the menu's MDI area.
    QCOMPARE(form->SubWindow()->mdiArea(), menu.MdiArea());
    QVERIFY(LocateUser(form, "admin"));
    form->_Edit->trigger();
    QCOMPARE(form->qryDaftar->State(), dsEdit);
    // Fields are set directly so the backslash reaches the row unchanged.
    form->qryDaftar->FieldByName("uname")->SetValue(uname);
    form->qryDaftar->FieldByName("aktif")->SetValue(aktif ? 1 : 0);
    form->actPost->trigger();
    QCOMPARE(FMessages->Texts(), QStringList());
    QCOMPARE(Rows("select uname, aktif from user where iduser=1"),
             QStringList{uname + "|" + (aktif ? "1" : "0")});
    // Logged out: the record is empty, the buttons off and the screens closed.
    QCOMPARE(CurrentUser.IdUser, 0);
    QVERIFY(!menu.ActionByName("_User")->isEnabled());
    // The screens close through queued events, so the check retries until the form is gone.
    QTRY_VERIFY(!form);
}

void TestUsers::ownRowIsNotDeleted()
{
    TfrmDataUser* form = OpenScreen();
    QVERIFY(LocateUser(form, "admin"));
    // Any confirmation would be answered yes, so only the refusal keeps the row.
    FMessages->DefaultAnswer = true;
    // Shift+Delete on the list starts the delete.
    QTest::keyClick(form->dbgDaftar, Qt::Key_Delete, Qt::ShiftModifier);
    // The warning comes in place of the confirmation question.
    QCOMPARE(FMessages->Texts(), QStringList{"User sedang aktif jadi tidak bisa dihapus"});
    QCOMPARE(FMessages->Shown[0].Kind, QString("warning"));
    QCOMPARE(Value("select count(*) from user where iduser=1"), QString("1"));
    QCOMPARE(form->qryDaftar->RecordCount(), 2);
}

void TestUsers::otherUserIsDeleted()
{
    TfrmDataUser* form = OpenScreen();
    QVERIFY(LocateUser(form, "kasir"));
    // The one scripted answer accepts the confirmation.
    FMessages->Answers = {true};
    Click(form->btnHapus);
    QCOMPARE(FMessages->Texts(), QStringList{"Yakin ingin menghapus data?"});
    QCOMPARE(Value("select count(*) from user where iduser=2"), QString("0"));
    // The footer count drops to 1.
    QCOMPARE(form->FooterText(), QString("1 data"));
}

void TestUsers::employeeFromPicker()
{
    // Two employees are added for the picker, and the test removes them at its end.
    Exec("insert into karyawan (idkaryawan, nik, nama) values (907, 'K907', 'Siti Aminah'), "
         "(908, 'K908', 'Bambang')");
    TfrmDataUser* form = OpenScreen();
    QVERIFY(LocateUser(form, "kasir"));
    QVERIFY(!form->btnCariKaryawan->isEnabled()); // only while editing
    Click(form->btnUbah);
    QVERIFY(form->btnCariKaryawan->isEnabled());
    // The employee name is read-only, so only the picker fills it.
    QVERIFY(form->edtKaryawan->isReadOnly());
    // Set up before the click, which blocks in the picker's modal run; the callback picks Siti
    // Aminah.
    WhenModal<TfrmDataKaryawan>([](TfrmDataKaryawan* picker) {
        QVERIFY(picker->qryDaftar->Locate("nama", "Siti Aminah"));
        picker->_Pilih->trigger();
    });
    Click(form->btnCariKaryawan);
    QCOMPARE(form->edtKaryawan->text(), QString("Siti Aminah"));
    Click(form->btnPost);
    QCOMPARE(Rows("select u.idkaryawan, k.nama from user u join karyawan k using (idkaryawan) "
                  "where u.iduser=2"),
             QStringList{"907|Siti Aminah"});
    // Escape in the picker changes nothing.
    Click(form->btnUbah);
    // Rejecting the host dialog, as Escape does, leaves the linked employee unchanged.
    WhenModal<TfrmDataKaryawan>([](TfrmDataKaryawan* picker) { picker->Host()->reject(); });
    Click(form->btnCariKaryawan);
    QCOMPARE(form->edtKaryawan->text(), QString("Siti Aminah"));
    Click(form->btnCancel);
    // The user's link is cleared before the employees are deleted, so no row points at them.
    Exec("update user set idkaryawan=null where iduser=2");
    Exec("delete from karyawan where idkaryawan in (907, 908)");
}

void TestUsers::duplicateNameIsRefused()
{
    TfrmDataUser* form = OpenScreen();
    Click(form->btnTambah);
    Type(form->edtUsername, "KASIR"); // names compare without letter case
    ChooseLevel(form->cbxLevelAkses, "Kasir");
    Click(form->btnPost);
    // Exactly one message is shown: the server's duplicate refusal.
    QCOMPARE(FMessages->Shown.size(), 1);
    QVERIFY2(FMessages->LastText().startsWith("Terjadi duplikasi data"),
             qPrintable(FMessages->LastText()));
    // Nothing typed is lost: the row is still being added.
    QCOMPARE(form->qryDaftar->State(), dsInsert);
    QCOMPARE(form->edtUsername->text(), QString("KASIR"));
    QCOMPARE(Value("select count(*) from user"), QString("2"));
}

void TestUsers::levelIsRequired()
{
    TfrmDataUser* form = OpenScreen();
    Click(form->btnTambah);
    // Posting an empty row stops at the user name first, and at the level once a name is typed.
    Click(form->btnPost);
    QCOMPARE(FMessages->LastText(), QString("Username harus diisi"));
    Type(form->edtUsername, "tamu");
    Click(form->btnPost);
    QCOMPARE(FMessages->LastText(), QString("Level Akses harus diisi"));
    // The row stays in insert after each refusal.
    QCOMPARE(form->qryDaftar->State(), dsInsert);
}

int main(int argc, char** argv)
{
    // The application object must exist before any widget is built.
    TApplication app(argc, argv);
    TApplication::SetupIconTheme();
    // Points the program directory at the build directory given by the compile-time macro.
    SetProgramDir(QStringLiteral(SORVANA_BINARY_DIR));
    TestUsers test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_users.moc"
