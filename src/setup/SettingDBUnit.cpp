/*
 * Builds the database setting dialog and runs its actions: connection test, database creation,
 * sample master data, backup, restore and saving. Most buttons run their work through RunAction,
 * which shows the busy cursor, disables the button during the work and sends failures to
 * ApplyErrorRules, which decides which other buttons become usable. Progress goes to the status
 * memo through FLines; FRemembered marks the line that AppendToLine extends. The test comes first
 * because it enables Simpan and backup. Simpan then reconnects, saves the settings, journals the
 * change and grants level 1 every right.
 */
#include "SettingDBUnit.h"

#include "ArDBModule.h"
#include "ArGuard.h"
#include "ArJejak.h"
#include "BackupUnit.h"
#include "ClusterCheck.h"
#include "RightsUnit.h"
#include "ScreenRegistry.h"
#include "TypeUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

const QString kConnecting = QStringLiteral("Mencoba terkoneksi dengan database....");
const QString kConnected = QStringLiteral("Database terhubung.");
const QString kSaved = QStringLiteral("Setting disimpan");
const QString kRestoreQuestion =
    QStringLiteral("Proses ini akan mengganti isi database dengan isi file backup.\r\n"
                   "Data yang sudah ditimpa tidak dapat dikembalikan\r\n"
                   "Sebaiknya lakukan proses backup terlebih dahulu\r\n"
                   "Anda yakin melanjutkan proses?");

// A memo line may carry CR LF (the error lines do); the memo shows plain line breaks.
QString MemoText(const QString& text)
{
    // CR LF is replaced before a lone CR, so each pair becomes one line break and not two.
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(u'\r', u'\n');
    return shown;
}

// The hourglass for as long as the object lives.
class TBusyCursor
{
public:
    // QApplication keeps override cursors on a stack. Each instance pushes one cursor and its
    // destructor pops it, including when the guarded code throws.
    TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};

} // namespace

// Each entry becomes one shown line because the memo does not wrap; the empty entry becomes a
// blank line.
QStringList SettingDBHelpLines()
{
    return {QStringLiteral("Bila menggunakan server bawaan, maka "),
            QStringLiteral("USERNAME, PASSWORD dan PORT tidak perlu "),
            QStringLiteral("diganti."),
            QString(),
            QStringLiteral("Bila aplikasi berada di server, NAMA SERVER diisi "),
            QStringLiteral("localhost, bila sebagai komputer klien, maka NAMA "),
            QStringLiteral("SERVER diisi nama komputer yang sudah terinstall "),
            QStringLiteral("server database.")};
}

TfrmSettingDB::TfrmSettingDB(QObject* owner, QWidget* parent) : TfrmDialog(owner, parent)
{
    setObjectName("frmSettingDB");
    setWindowTitle(QStringLiteral("Setting Database"));
    btnOK->setText(QStringLiteral("Simpan"));
    SetButtonGlyph(btnOK, 7);

    auto* root = new QGridLayout(pnlData);
    root->setContentsMargins(10, 10, 10, 6);
    root->setHorizontalSpacing(12);
    root->setVerticalSpacing(8);

    // Left: the connection fields and the database buttons.
    auto* left = new QVBoxLayout;
    chkServerDefault = new QCheckBox(
        QStringLiteral("Menggunakan server bawaan dari aplikasi (Direkomendasikan)"), pnlData);
    chkServerDefault->setObjectName("chkServerDefault");
    left->addWidget(chkServerDefault);

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignLeft);
    auto addEdit = [&](const char* name, const QString& caption) {
        auto* edit = new QLineEdit(pnlData);
        edit->setObjectName(QLatin1String(name));
        auto* label = new QLabel(caption, pnlData);
        // name + 3 skips the first three characters of the object name, so "edtServer" gives the
        // label "lblServer".
        label->setObjectName(QStringLiteral("lbl") + QLatin1String(name + 3));
        label->setBuddy(edit);
        form->addRow(label, edit);
        return edit;
    };
    edtServer = addEdit("edtServer", QStringLiteral("Nama Server"));
    edtDatabase = addEdit("edtDatabase", QStringLiteral("Nama Database"));
    edtPort = addEdit("edtPort", QStringLiteral("Port"));
    edtUsername = addEdit("edtUsername", QStringLiteral("Username"));
    edtPassword = addEdit("edtPassword", QStringLiteral("Password"));
    // Only digits reach the port field; other keys are dropped.
    edtPort->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edtPort));
    edtPort->setMaxLength(5);
    // The username is hidden while typed, just like the password.
    for (QLineEdit* secret : {edtUsername, edtPassword}) {
        secret->setEchoMode(QLineEdit::Password);
        secret->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 35; }"));
    }
    left->addLayout(form);
    // Several servers are the nodes of one cluster; the program goes on to the next one
    // when the one in use fails.
    lblServerList = new QLabel(QStringLiteral("Beberapa server (cluster): pisahkan dengan koma, "
                                              "port boleh per server, misalnya "
                                              "db1,db2:3307,db3"),
                               pnlData);
    lblServerList->setObjectName("lblServerList");
    lblServerList->setWordWrap(true);
    left->addWidget(lblServerList);
    edtServer->setToolTip(lblServerList->text());

    auto* buttons = new QHBoxLayout;
    auto addButton = [&](QLayout* layout, const char* name, const QString& caption) {
        auto* button = new QPushButton(caption, pnlData);
        button->setObjectName(QLatin1String(name));
        // Without auto-default, focusing one of these buttons does not make it the button that
        // Enter presses.
        button->setAutoDefault(false);
        layout->addWidget(button);
        return button;
    };
    btnTestKoneksi = addButton(buttons, "btnTestKoneksi", QStringLiteral("Test Koneksi"));
    btnBuatDB = addButton(buttons, "btnBuatDB", QStringLiteral("Buat Database"));
    btnFillMasterData =
        addButton(buttons, "btnFillMasterData", QStringLiteral("Isi data contoh Master"));
    left->addLayout(buttons);

    grpKeterangan = new QGroupBox(QStringLiteral(" Keterangan "), pnlData);
    grpKeterangan->setObjectName("grpKeterangan");
    auto* helpLayout = new QVBoxLayout(grpKeterangan);
    mmoKeterangan = new QPlainTextEdit(grpKeterangan);
    mmoKeterangan->setObjectName("mmoKeterangan");
    mmoKeterangan->setReadOnly(true);
    mmoKeterangan->setFrameShape(QFrame::NoFrame);
    mmoKeterangan->setFocusPolicy(Qt::NoFocus);
    // The help text is laid out in lines of its own.
    mmoKeterangan->setLineWrapMode(QPlainTextEdit::NoWrap);
    mmoKeterangan->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mmoKeterangan->setPlainText(SettingDBHelpLines().join(u'\n'));
    {
        QPalette pal = mmoKeterangan->palette();
        // The help memo takes the window colour, so it reads as text on the dialog rather than as
        // an input field.
        pal.setColor(QPalette::Base, palette().color(QPalette::Window));
        mmoKeterangan->setPalette(pal);
    }
    helpLayout->addWidget(mmoKeterangan);
    left->addWidget(grpKeterangan, 1);
    root->addLayout(left, 0, 0);

    // Right: the progress of every action.
    grpStatus = new QGroupBox(QStringLiteral("Status "), pnlData);
    grpStatus->setObjectName("grpStatus");
    auto* statusLayout = new QVBoxLayout(grpStatus);
    mmoStatus = new QPlainTextEdit(grpStatus);
    mmoStatus->setObjectName("mmoStatus");
    mmoStatus->setReadOnly(true);
    mmoStatus->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmoStatus->setFocusPolicy(Qt::ClickFocus);
    statusLayout->addWidget(mmoStatus);
    // The status box spans both rows of the right column, beside the fields and the backup group.
    root->addWidget(grpStatus, 0, 1, 2, 1);

    // Below the fields: backup and restore.
    grpBackupRestore = new QGroupBox(QStringLiteral("Backup Restore "), pnlData);
    grpBackupRestore->setObjectName("grpBackupRestore");
    auto* backup = new QGridLayout(grpBackupRestore);
    auto* lblDirBackup = new QLabel(QStringLiteral("Directory"), grpBackupRestore);
    lblDirBackup->setObjectName("lblDirBackup");
    edtDirBackup = new QLineEdit(grpBackupRestore);
    edtDirBackup->setObjectName("edtDirBackup");
    lblDirBackup->setBuddy(edtDirBackup);
    btnDirBackup = new QToolButton(grpBackupRestore);
    btnDirBackup->setObjectName("btnDirBackup");
    btnDirBackup->setText(QStringLiteral("..."));
    btnDirBackup->setToolTip(QStringLiteral("Pilih folder backup"));
    backup->addWidget(lblDirBackup, 0, 0);
    backup->addWidget(edtDirBackup, 0, 1);
    backup->addWidget(btnDirBackup, 0, 2);
    auto* backupButtons = new QHBoxLayout;
    backupButtons->addStretch(1);
    btnBackupData = addButton(backupButtons, "btnBackupData", QStringLiteral("Backup data"));
    btnRestoreData = addButton(backupButtons, "btnRestoreData", QStringLiteral("Restore data"));
    backup->addLayout(backupButtons, 1, 0, 1, 3);
    root->addWidget(grpBackupRestore, 1, 0);
    root->setColumnStretch(0, 5);
    root->setColumnStretch(1, 4);

    SetClientSize(860, 500);

    connect(chkServerDefault, &QCheckBox::toggled, this,
            GuardedSlot(this, [this] { chkServerDefaultClick(); }));
    connect(btnTestKoneksi, &QPushButton::clicked, this,
            GuardedSlot(this, [this] { btnTestKoneksiClick(); }));
    connect(btnBuatDB, &QPushButton::clicked, this,
            GuardedSlot(this, [this] { btnBuatDBClick(); }));
    connect(btnFillMasterData, &QPushButton::clicked, this,
            GuardedSlot(this, [this] { btnFillMasterDataClick(); }));
    connect(btnBackupData, &QPushButton::clicked, this,
            GuardedSlot(this, [this] { btnBackupDataClick(); }));
    connect(btnRestoreData, &QPushButton::clicked, this,
            GuardedSlot(this, [this] { btnRestoreDataClick(); }));
    connect(btnDirBackup, &QToolButton::clicked, this,
            GuardedSlot(this, [this] { btnDirBackupClick(); }));

    // Only the test, the check box and the fields are usable at first.
    btnBuatDB->setEnabled(false);
    btnFillMasterData->setEnabled(false);
    btnBackupData->setEnabled(false);
    btnRestoreData->setEnabled(false);
    btnOK->setEnabled(false);

    edtDirBackup->setText(BackupFolder());
    FillFromConnection();
    SetInitialFocus(edtServer);
}

void TfrmSettingDB::FillFromConnection()
{
    QString host, database, user, password;
    int port = 0;
    // Without a database module everything stays empty and the port stays 0, which the check below
    // reads as the built-in server.
    if (TArDB* db = ArDB()) {
        host = db->FDBCon.hostName();
        database = db->FDBCon.databaseName();
        user = db->FDBCon.userName();
        password = db->FDBCon.password();
        port = db->FDBCon.port();
    }
    // The connection reaches "localhost" over TCP as 127.0.0.1; the field keeps the name
    // the user knows.
    if (host.isEmpty() || host == QLatin1String("127.0.0.1")) host = QStringLiteral("localhost");
    edtServer->setText(host);
    edtDatabase->setText(database.isEmpty() ? QStringLiteral("kw_taksi") : database);
    edtPort->setText(QString::number(port));
    edtUsername->setText(user);
    edtPassword->setText(password);

    // Each of user, port and password must be empty or equal its built-in value; a single
    // differing value leaves the box unchecked.
    const bool builtIn = (user.isEmpty() || user == QLatin1String(kDefaultServerUser)) &&
                         (port == 0 || port == kDefaultPort) &&
                         (password.isEmpty() || password == QLatin1String(kDefaultServerPassword));
    // The blocker keeps setChecked from firing the toggled slot, so chkServerDefaultClick runs
    // exactly once, directly below, even when the state did not change.
    const QSignalBlocker blocker(chkServerDefault);
    chkServerDefault->setChecked(builtIn);
    chkServerDefaultClick();
}

void TfrmSettingDB::chkServerDefaultClick()
{
    const bool builtIn = chkServerDefault->isChecked();
    // Checking the box overwrites port, user and password with the built-in values. Unchecking
    // keeps what the fields show and only makes them editable.
    if (builtIn) {
        edtPort->setText(QString::number(kDefaultPort));
        edtUsername->setText(QLatin1String(kDefaultServerUser));
        edtPassword->setText(QLatin1String(kDefaultServerPassword));
    }
    for (QLineEdit* edit : {edtPort, edtUsername, edtPassword})
        edit->setEnabled(!builtIn);
}

// ---------------------------------------------------------------- status memo

void TfrmSettingDB::AddLine(const QString& text)
{
    FLines.append(text);
    // The new line becomes the one AppendToLine extends. For example, "Mencoba ..." is followed on
    // the same line by "Database terhubung.".
    FRemembered = int(FLines.size()) - 1;
    RenderStatus();
}

void TfrmSettingDB::AppendToLine(const QString& text)
{
    // When no line is remembered, the text starts a line of its own.
    if (FRemembered < 0 || FRemembered >= FLines.size()) {
        AddLine(text);
        return;
    }
    FLines[FRemembered] += QLatin1Char(' ') + text;
    RenderStatus();
}

void TfrmSettingDB::AddMessage(const QString& text)
{
    // Unlike AddLine, this leaves FRemembered alone, so a later AppendToLine still extends the
    // earlier line and not this message.
    FLines.append(text);
    RenderStatus();
}

void TfrmSettingDB::RenderStatus()
{
    // The whole memo is rebuilt from FLines on every change and then scrolled to its end.
    QStringList shown;
    for (const QString& line : FLines)
        shown << MemoText(line);
    mmoStatus->setPlainText(shown.join(u'\n'));
    mmoStatus->verticalScrollBar()->setValue(mmoStatus->verticalScrollBar()->maximum());
    // Long operations run on this thread; the new line is painted before they go on.
    mmoStatus->repaint();
}

TStatusSink TfrmSettingDB::StatusSink()
{
    // The QPointer turns calls made after the dialog is destroyed into calls that do nothing.
    QPointer<TfrmSettingDB> self(this);
    TStatusSink sink;
    sink.AddLine = [self](const QString& text) {
        if (self) self->AddLine(text);
    };
    sink.AppendToLine = [self](const QString& text) {
        if (self) self->AppendToLine(text);
    };
    sink.AddMessage = [self](const QString& text) {
        if (self) self->AddMessage(text);
    };
    return sink;
}

// ---------------------------------------------------------------- actions

TConnectionFields TfrmSettingDB::Fields() const
{
    TConnectionFields fields;
    fields.Host = edtServer->text().trimmed();
    bool ok = false;
    fields.Port = edtPort->text().trimmed().toInt(&ok, 10);
    // An empty port gives this plain Exception, which carries no server code, so ApplyErrorRules
    // reports it as code 0.
    if (!ok) throw Exception(QStringLiteral("Port harus diisi dengan angka"));
    // User and password are taken as typed, while host and database are trimmed.
    fields.User = edtUsername->text();
    fields.Password = edtPassword->text();
    fields.Database = edtDatabase->text().trimmed();
    return fields;
}

bool TfrmSettingDB::ConnectFields(const QString& database)
{
    TArDB* db = ArDB();
    if (!db) throw Exception(QStringLiteral("Modul database belum dibuat"));
    const TConnectionFields fields = Fields();
    return db->ConnectTo(fields.Host, fields.User, fields.Password, database, fields.Port);
}

void TfrmSettingDB::RunAction(QPushButton* button, const std::function<void()>& body,
                              bool* keepDisabled)
{
    // Focus is read before disabling the button, because disabling a focused button moves the
    // focus away.
    const bool focused = button->hasFocus();
    {
        TBusyCursor busy;
        button->setEnabled(false);
        try {
            body();
            // keepDisabled is read after the body runs, so the body decides. btnBuatDB passes its
            // result, so a successful creation leaves that button disabled.
            button->setEnabled(!(keepDisabled && *keepDisabled));
        } catch (const EAbort&) {
            button->setEnabled(true);
        } catch (const std::exception& e) {
            button->setEnabled(true);
            ApplyErrorRules(e);
        }
    }
    // Disabling the button moved the focus on; it comes back while the button is usable.
    if (focused && button->isEnabled()) button->setFocus();
    // A blank line separates each action's output from the next one and becomes the remembered
    // line.
    AddLine(QString());
}

void TfrmSettingDB::ApplyErrorRules(const std::exception& error)
{
    // Any failure first takes away save, create and fill; only the database-not-found case below
    // gives create and restore back.
    btnBuatDB->setEnabled(false);
    btnOK->setEnabled(false);
    btnFillMasterData->setEnabled(false);

    const auto* dbError = dynamic_cast<const EDatabaseError*>(&error);
    const int number = dbError ? dbError->Number() : 0;
    QString message;
    if (const auto* e = dynamic_cast<const Exception*>(&error))
        message = e->Message();
    else
        message = QString::fromLocal8Bit(error.what());

    if (number == 18) {
        AddLine(QStringLiteral("Tidak dapat terkonesi dengan database"));
    } else if (number == 1049) {
        // The server answered but has no such database, so create and restore become usable, the
        // two ways to get one.
        btnBuatDB->setEnabled(true);
        btnRestoreData->setEnabled(true);
        AddLine(QStringLiteral("Server terhubung tetapi database tidak ditemukan"));
    } else if (number == 2003 || number == 2002) {
        // A refused connection on this platform is 2002, an unreachable host 2003.
        AddLine(QStringLiteral("Tidak dapat terkoneksi ke server"));
    } else if (number == 0) {
        // Not a server error (a port that is no number, a missing module): no code to show.
        AddLine(QStringLiteral("Terjadi kesalahan \r\nPesan : ") + message);
    } else {
        AddLine(QStringLiteral("Terjadi kesalahan \r\nPesan : ") + message +
                QStringLiteral("\r\nKode : ") + QString::number(number));
    }
}

namespace {
// The database section of the settings as the journal records it; the password only as
// whether it changed.
QVariantMap SavedSettings()
{
    const TIniFile ini = ArDB()->Settings();
    const QString section = QStringLiteral("database");
    // The password is compared through its stored bytes in hex, so a change shows up without the
    // plain text being read.
    return {{QStringLiteral("server"), ini.ReadString(section, "server")},
            {QStringLiteral("port"), ini.ReadString(section, "port")},
            {QStringLiteral("username"), ini.ReadString(section, "username")},
            {QStringLiteral("databasename"), ini.ReadString(section, "databasename")},
            {QStringLiteral("password"),
             QString::fromLatin1(ini.ReadBytes(section, "password").toHex())}};
}

// Into the database now connected: the settings that changed, before and after. The setting
// is saved whether or not the journal takes it (an older database without one).
void JournalSettings(const QVariantMap& before, const QVariantMap& after)
{
    QVariantMap was, now;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        // Only keys whose value differs are kept. Example: port "3306" before and "3307" after
        // gives was {port: 3306} and now {port: 3307}.
        if (before.value(it.key()) == it.value()) continue;
        const bool secret = it.key() == QLatin1String("password");
        was.insert(it.key(), secret ? QStringLiteral("(disembunyikan)") : before.value(it.key()));
        now.insert(it.key(), secret ? QStringLiteral("(diganti)") : it.value());
    }
    if (now.isEmpty()) return;
    // A database error from the journal is swallowed so the save still counts; any other exception
    // propagates.
    try {
        WriteJejak(ArDB()->FDBCon,
                   {QStringLiteral("database"), QStringLiteral("Setting database diubah"),
                    after.value(QStringLiteral("databasename")).toString(), ComputerName(),
                    JejakJson(was), JejakJson(now)});
    } catch (const EDatabaseError&) {
    }
}
} // namespace

void TfrmSettingDB::btnTestKoneksiClick()
{
    RunAction(btnTestKoneksi, [this] {
        AddLine(kConnecting);
        // Backup and restore stay off during the test and come back only after a successful
        // connection.
        btnBackupData->setEnabled(false);
        btnRestoreData->setEnabled(false);
        bool connected = false;
        try {
            connected = ConnectFields(edtDatabase->text().trimmed());
        } catch (const EAbort&) {
            // EAbort passes straight through so that RunAction's own handling applies.
            throw;
        } catch (const std::exception& e) {
            // The failure first, then what each server of a list said.
            ApplyErrorRules(e);
            // Only a server's answer says anything about the servers (a port that is no
            // number, for one, does not).
            if (dynamic_cast<const EDatabaseError*>(&e)) ShowServers(false);
            // Thrown after reporting, so RunAction re-enables the button without reporting the
            // failure a second time.
            throw EAbort();
        }
        if (connected) {
            AppendToLine(kConnected);
            btnOK->setEnabled(true);
            btnBackupData->setEnabled(true);
            // After a test, restore is offered only to the user with id 1.
            btnRestoreData->setEnabled(CurrentUser.IdUser == 1);
            ShowServers(true);
        } else {
            // ConnectTo can also fail without throwing. Then only fill is turned off here, and
            // nothing is written to the memo.
            btnFillMasterData->setEnabled(false);
        }
    });
}

void TfrmSettingDB::ShowServers(bool connected)
{
    const TConnectionFields fields = Fields();
    // More than one entry from ParseServerList makes a cluster list, as "db1,db2:3307" does.
    const bool list = ParseServerList(fields.Host, fields.Port).size() > 1;
    if (!list && !connected) return;
    const QList<TNodeState> states = ReadNodeStates(fields);
    // One server says more only when it is a cluster node.
    if (!list && (states.isEmpty() || !states[0].Galera)) return;
    // The server in use is known only after a successful connection; its line gets the " -
    // dipakai" suffix.
    const QString inUse = connected && ArDB() ? ArDB()->ServerInUse() : QString();
    for (const TNodeState& state : states)
        AddMessage(QStringLiteral("Server %1 : %2%3")
                       .arg(state.Node, state.Text(),
                            state.Node == inUse ? QStringLiteral(" - dipakai") : QString()));
}

void TfrmSettingDB::btnOKClick()
{
    bool saved = false;
    RunAction(btnOK, [this, &saved] {
        AddLine(kConnecting);
        // A connection that fails without an exception ends the body quietly; saved stays false,
        // so the dialog stays open.
        if (!ConnectFields(edtDatabase->text().trimmed())) return;
        AppendToLine(kConnected);
        TArDB* db = ArDB();
        // The settings are read before and after SaveSetting, so the journal records exactly what
        // the save changed.
        const QVariantMap before = SavedSettings();
        db->SaveSetting(QString(), QStringLiteral("database"));
        JournalSettings(before, SavedSettings());
        // Whoever set the database up can always get into every menu.
        EnsureRights(1);
        AddLine(kSaved);
        saved = true;
    });
    // The message, the backup folder and closing happen outside RunAction, and only after a full
    // save.
    if (!saved) return;
    ShowInfo(kSaved);
    // The backup folder is stored only when Simpan succeeds.
    SetBackupFolder(edtDirBackup->text().trimmed());
    SetModalResult(mrOk);
}

void TfrmSettingDB::btnBuatDBClick()
{
    bool created = false;
    // Simpan stays off during creation and is re-enabled only when the database was created.
    btnOK->setEnabled(false);
    RunAction(
        btnBuatDB,
        [this, &created] {
            TConnectionFields fields = Fields();
            created = CreateDatabase(fields, StatusSink());
            // The account step may have switched to the built-in account.
            edtUsername->setText(fields.User);
            edtPassword->setText(fields.Password);
            if (!created) return;
            ShowInfo(DatabaseCreatedMessage());
            btnOK->setEnabled(true);
            btnFillMasterData->setEnabled(true);
        },
        &created);
}

void TfrmSettingDB::btnFillMasterDataClick()
{
    RunAction(btnFillMasterData, [this] {
        if (FillMasterData(Fields(), StatusSink()))
            ShowInfo(QStringLiteral("Pengisian contoh data master selesai"));
    });
}

void TfrmSettingDB::btnBackupDataClick()
{
    TArDB* db = ArDB();
    // Backup needs a live connection; without one the click does nothing.
    if (!db || !db->Connected()) return;
    // Backup does not go through RunAction, so its failures skip ApplyErrorRules and leave the
    // other buttons as they were.
    btnBackupData->setEnabled(false);
    Guarded(this, [this] {
        TBusyCursor busy;
        const TConnectionFields fields = Fields();
        RunBackup(BackupBaseName(edtDirBackup->text().trimmed(), fields.Host, fields.Port,
                                 fields.Database),
                  fields, StatusSink());
    });
    btnBackupData->setEnabled(true);
    AddLine(QString());
}

void TfrmSettingDB::btnRestoreDataClick()
{
    // Confirmation comes before the file choice. Refusing either one ends the click with nothing
    // changed.
    if (!Confirm(kRestoreQuestion)) return;
    const QString file = MessageService()->OpenFileName(
        this, QStringLiteral("Buka File Backup"), edtDirBackup->text().trimmed(),
        QStringLiteral("Backup Database (*.kwb *.sql)"));
    if (file.isEmpty()) return;
    btnRestoreData->setEnabled(false);
    Guarded(this, [this, &file] {
        TBusyCursor busy;
        RunRestore(file, Fields(), StatusSink());
    });
    btnRestoreData->setEnabled(true);
    AddLine(QString());
}

void TfrmSettingDB::btnDirBackupClick()
{
    const QString folder = MessageService()->ExistingDirectory(
        this, QStringLiteral("Folder Backup"), edtDirBackup->text().trimmed());
    if (!folder.isEmpty()) edtDirBackup->setText(folder);
}

bool ShowSettingDB()
{
    // The unique_ptr owns the form and destroys it once the modal loop returns, whatever the
    // result.
    std::unique_ptr<TfrmSettingDB> form(new TfrmSettingDB);
    return form->ShowModal() == mrOk;
}

REGISTER_MODAL_SCREEN("_SettingDB", ShowSettingDB);
