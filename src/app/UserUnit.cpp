/*
 * The user accounts screen: the list reads each user row with its employee's name joined in, and
 * the detail panel writes the row back through declared insert, update and delete statements over
 * the user table alone. The password is typed into an unbound edit and hashed into pwd only in
 * qryDaftarBeforePost, when "Ganti Password" is ticked or the row is new. Each state, data and
 * show event calls UpdatePasswordEdit and UpdateOwnControls again, so the password row and the
 * level box follow the current mode. Posting the logged-in user's own row is flagged before the
 * post, and qryDaftarAfterPost then calls VerifyLogin with the stored username; if that fails, the
 * session is logged out.
 */
#include "UserUnit.h"

#include "ArDBModule.h"
#include "ArGuard.h"
#include "ArLookupCombo.h"
#include "CommonUnit.h"
#include "GridUnit.h"
#include "KaryawanUnit.h"
#include "LoginUnit.h"
#include "PickerUnit.h"
#include "ScreenHost.h"
#include "ScreenRegistry.h"
#include "TypeUnit.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

QPointer<TfrmDataUser> frmDataUser;

TfrmDataUser::TfrmDataUser(QObject* owner, QWidget* parent) : TfrmDataDtl(owner, parent)
{
    setObjectName("frmDataUser");
    setWindowTitle(QStringLiteral("Data User"));
    setMinimumWidth(766);
    SetListSQL(QStringLiteral("select u.*, k.nama namakaryawan\n"
                              "from user u\n"
                              "left join karyawan k on k.idkaryawan=u.idkaryawan"));
    // The list joins the employee's name, so the row is written by declared statements over
    // the user table's own columns. tgledit is left to the server, which stamps every change.
    qryDaftar->SetKeyFields({QStringLiteral("iduser")});
    qryDaftar->SetInsertSQL(
        QStringLiteral("insert into user (iduser, uname, nama, idkaryawan, pwd, idlevel, aktif) "
                       "values (:iduser, :uname, :nama, :idkaryawan, :pwd, :idlevel, :aktif)"));
    // The where clause uses OLD_iduser, the key as it was read, so a row whose iduser was changed
    // in the panel still finds itself.
    qryDaftar->SetModifySQL(QStringLiteral(
        "update user set iduser=:iduser, uname=:uname, nama=:nama, idkaryawan=:idkaryawan, "
        "pwd=:pwd, idlevel=:idlevel, aktif=:aktif where iduser=:OLD_iduser"));
    qryDaftar->SetDeleteSQL(QStringLiteral("delete from user where iduser=:OLD_iduser"));
    // New rows start active; 1 is also chkAktif's ValueChecked, so the box shows ticked.
    qryDaftar->OnNewRecord = [](TArDataSet& ds) {
        ds.FieldByName(QStringLiteral("aktif"))->SetValue(1);
    };
    SetColumns({{QStringLiteral("uname"), QStringLiteral("Username")},
                {QStringLiteral("nama"), QStringLiteral("Nama")}});

    // An account without a name cannot log in, and the level is required by the table.
    edtUsername = AddField<TDBEdit>(QStringLiteral("Username"), "edtUsername", "uname", Required);
    edtNama = AddField<TDBEdit>(QStringLiteral("Nama"), "edtNama", "nama");

    edtPassword = new QLineEdit(pnlDtl);
    edtPassword->setObjectName("edtPassword");
    edtPassword->setEchoMode(QLineEdit::Password);
    AddFieldRow(QStringLiteral("Password"), "edtPassword", edtPassword);
    chkGantiPassword = new QCheckBox(QStringLiteral("Ganti Password"), pnlDtl);
    chkGantiPassword->setObjectName("chkGantiPassword");
    AddFieldRow(QString(), "chkGantiPassword", chkGantiPassword);
    // Ticking or clearing the box enables or greys the password edit at once, not only at the next
    // state change.
    connect(chkGantiPassword, &QCheckBox::toggled, this,
            GuardedSlot(this, [this] { UpdatePasswordEdit(); }));

    qryLevel = new TArDataSet(this);
    qryLevel->setObjectName("qryLevel");
    // The levels query gets the module's connection only when the database module exists.
    if (ArDB()) qryLevel->SetConnection(ArDB()->FDBCon);
    qryLevel->SetSQL(QStringLiteral("select * from user_level"));
    qryLevel->SetReadOnly(true);
    cbxLevelAkses = new TArLookupCombo(pnlDtl);
    cbxLevelAkses->setObjectName("cbxLevelAkses");
    AddFieldRow(QStringLiteral("Level Akses"), "cbxLevelAkses", cbxLevelAkses,
                QStringLiteral("idlevel"), Required);

    auto* karyawan = new QWidget(pnlDtl);
    karyawan->setObjectName("pnlKaryawan");
    auto* row = new QHBoxLayout(karyawan);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    edtKaryawan = new TDBEdit(karyawan);
    edtKaryawan->setObjectName("edtKaryawan");
    edtKaryawan->SetDataSet(qryDaftar);
    edtKaryawan->SetDataField(QStringLiteral("namakaryawan"));
    edtKaryawan->SetReadOnly(true);
    edtKaryawan->setFocusPolicy(Qt::ClickFocus);
    btnCariKaryawan = new QToolButton(karyawan);
    btnCariKaryawan->setObjectName("btnCariKaryawan");
    btnCariKaryawan->setToolTip(QStringLiteral("Cari Karyawan"));
    SetButtonGlyph(btnCariKaryawan, 11);
    row->addWidget(edtKaryawan, 1);
    row->addWidget(btnCariKaryawan);
    karyawan->setFocusProxy(btnCariKaryawan);
    AddFieldRow(QStringLiteral("Karyawan"), "edtKaryawan", karyawan);
    connect(btnCariKaryawan, &QToolButton::clicked, this,
            GuardedSlot(this, [this] { btnCariKaryawanClick(); }));

    chkAktif = AddField<TDBCheckBox>(QStringLiteral("Aktif"), "chkAktif", "aktif");
    chkAktif->setText(QStringLiteral("Aktif"));
    chkAktif->ValueChecked = QStringLiteral("1");
    chkAktif->ValueUnchecked = QStringLiteral("0");

    SetTitleFromAction(QStringLiteral("_User"));
    SetRights(mnUser);

    // The levels by name; the copy is the box's own, read when the screen is made.
    qryLevel->Open();
    qryLevel->SortBy(QStringLiteral("namalevel"));
    cbxLevelAkses->SetListSource(qryLevel, QStringLiteral("idlevel"), QStringLiteral("namalevel"));
    cbxLevelAkses->SetDropDownColumns({QStringLiteral("namalevel")}, {QStringLiteral("Level")},
                                      {-1});
    // The box lists qryLevel's rows but reads and writes idlevel of the current user row.
    cbxLevelAkses->SetDataSource(qryDaftar, QStringLiteral("idlevel"));
    // Run once here so the panel and the password row match the dataset's state before any state
    // change arrives.
    SwitchEditState();
    UpdatePasswordEdit();
}

bool TfrmDataUser::IsOwnRow() const
{
    // With no row, or no logged-in user (IdUser 0), nothing counts as the own row, so an id of 0
    // never matches.
    if (!qryDaftar->Active() || qryDaftar->IsEmpty() || CurrentUser.IdUser == 0) return false;
    const TArField* id = qryDaftar->FindField(QStringLiteral("iduser"));
    return id && !id->IsNull() && id->AsInteger() == CurrentUser.IdUser;
}

void TfrmDataUser::showEvent(QShowEvent* event)
{
    TfrmDataDtl::showEvent(event);
    UpdatePasswordEdit();
    UpdateOwnControls();
}

void TfrmDataUser::dsDaftarStateChange()
{
    // The password edit is visible only while editing, so its visibility before the base handler
    // tells whether editing has just begun. The clear and the tick below therefore happen once per
    // edit, not on each later state change.
    const bool wasShown = !edtPassword->isHidden();
    TfrmDataDtl::dsDaftarStateChange();
    if (Editing() && !wasShown) {
        // A new row always gets the typed password (possibly empty); an edited row keeps
        // its password unless "Ganti Password" is ticked.
        edtPassword->clear();
        // Blocks the toggled signal so UpdatePasswordEdit does not run halfway; it is called just
        // below anyway.
        const QSignalBlocker block(chkGantiPassword);
        // Ticked on insert, so a new row always takes the typed text; cleared on edit, so the
        // stored password stays unless the user ticks it.
        chkGantiPassword->setChecked(qryDaftar->State() == dsInsert);
    }
    UpdatePasswordEdit();
    UpdateOwnControls();
    // Focus only when the screen is showing; a state change while hidden does not pull focus.
    if (Editing() && isVisible()) edtUsername->setFocus();
}

void TfrmDataUser::dsDaftarDataChange()
{
    TfrmDataDtl::dsDaftarDataChange();
    UpdateOwnControls();
}

void TfrmDataUser::UpdatePasswordEdit()
{
    const bool editing = Editing();
    edtPassword->setVisible(editing);
    if (QLabel* label = FieldLabel(QStringLiteral("edtPassword"))) label->setVisible(editing);
    // The checkbox and its label show only in dsEdit. On insert it stays hidden but ticked, which
    // keeps the edit enabled.
    chkGantiPassword->setVisible(qryDaftar->State() == dsEdit);
    if (QLabel* label = FieldLabel(QStringLiteral("chkGantiPassword")))
        label->setVisible(qryDaftar->State() == dsEdit);
    // Enabled only while editing with the box ticked. For example, editing without the tick leaves
    // the edit read-only and coloured like a button; on insert the edit is enabled with the
    // username edit's base colour.
    const bool enabled = editing && chkGantiPassword->isChecked();
    edtPassword->setEnabled(enabled);
    edtPassword->setReadOnly(!enabled);
    QPalette pal = edtPassword->palette();
    pal.setColor(QPalette::Base, enabled ? edtUsername->palette().color(QPalette::Base)
                                         : palette().color(QPalette::Button));
    edtPassword->setPalette(pal);
}

void TfrmDataUser::UpdateOwnControls()
{
    // Filled by the picker only, while editing or not.
    edtKaryawan->SetReadOnly(true);
    // Nobody changes their own level.
    cbxLevelAkses->setEnabled(Editing() && !IsOwnRow());
}

void TfrmDataUser::qryDaftarBeforePost()
{
    TfrmDataDtl::qryDaftarBeforePost();
    // Set here and consumed and reset by qryDaftarAfterPost, so the own-row check is made against
    // the row as it is about to be posted.
    FPostingOwnRow = IsOwnRow();
    // The digest of the typed text is stored, even for an empty text on insert. Otherwise pwd
    // keeps its stored value, and for the own row the edit gets the session's password for
    // VerifyLogin.
    if (chkGantiPassword->isChecked() || qryDaftar->State() == dsInsert)
        qryDaftar->FieldByName(QStringLiteral("pwd"))->SetValue(MD5Hex(edtPassword->text()));
    else if (FPostingOwnRow)
        edtPassword->setText(CurrentUser.Password); // for the check after the post
    TArField* karyawan = qryDaftar->FieldByName(QStringLiteral("idkaryawan"));
    // An employee id of 0 is written as Null, so 0 never stands for an employee.
    if (!karyawan->IsNull() && karyawan->AsInteger() == 0) karyawan->SetValue(QVariant());
}

void TfrmDataUser::qryDaftarAfterPost()
{
    // The flag is copied and cleared first, so it never carries over to the next post, whatever
    // follows.
    const bool own = FPostingOwnRow;
    FPostingOwnRow = false;
    // Read before the base handler runs, so the name is that of the row just posted.
    const QString uname = qryDaftar->FieldByName(QStringLiteral("uname"))->AsString();
    TfrmDataDtl::qryDaftarAfterPost();
    if (!own) return;
    // The login record follows the stored row (name, level, employee); the shift this
    // workstation is in stays as it was.
    if (VerifyLogin(uname, edtPassword->text(), true)) return;
    // The account no longer lets this user in: logged out, as at the next login.
    if (IScreenHost* host = ScreenHost())
        host->SetLoggedIn(false);
    else
        ClearUser();
}

void TfrmDataUser::_DeleteExecute()
{
    if (IsOwnRow()) ShowWarning(QStringLiteral("User sedang aktif jadi tidak bisa dihapus"), true);
    TfrmDataDtl::_DeleteExecute();
}

void TfrmDataUser::btnCariKaryawanClick()
{
    // Works only while editing. The picker is seeded with the shown name; a cancelled pick or a
    // null id leaves the row as it was.
    if (!Editing()) return;
    TDataKaryawan data;
    if (!PilihKaryawan(edtKaryawan->text(), data) || data.IdKaryawan.isNull()) return;
    qryDaftar->FieldByName(QStringLiteral("idkaryawan"))->SetValue(data.IdKaryawan);
    // namakaryawan is not in the write statements; it is set so the read-only edit shows the
    // chosen name at once.
    qryDaftar->FieldByName(QStringLiteral("namakaryawan"))->SetValue(data.Nama);
}

void ShowDataUser()
{
    ShowDataScreen<TfrmDataUser>(mnUser, frmDataUser);
}

// Registered under "_User", the same name SetTitleFromAction takes the title from.
REGISTER_SCREEN("_User", ShowDataUser);
