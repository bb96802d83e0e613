// The database settings dialog on the real server: filling, the built-in-server check box,
// the buttons and their status lines, saving, the creation under an ordinary account, and
// its place in the main window's start-up connection loop.

#include "ArDBModule.h"
#include "DBCreate.h"
#include "IniFile.h"
#include "MenuIds.h"
#include "MenuUtamaUnit.h"
#include "ScreenRegistry.h"
#include "ScriptedMessages.h"
#include "SettingDBUnit.h"
#include "SetupFixture.h"
#include "TestServer.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace setuptest;
using namespace testsupport;

class TestSettingDB : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void fillsFromTheConnection_data();
    void fillsFromTheConnection();
    void checkBoxKeepsAndRestoresValues();
    void portTakesDigitsOnly();
    void testConnection_data();
    void testConnection();
    void saveWritesSettingAndGrantsLevelOne();
    void failedSaveKeepsDialogOpen();
    void cancelAfterTestLeavesSettingFile();
    void createUnderOrdinaryAccountThenFillMaster();
    void backupAndRestoreButtons();
    void registeredForTheAction();
    void connectionLoopFixedInTheDialog();
    void listOfServers_data();
    void listOfServers();

private:
    // The dialog with the server's own account typed in.
    void TypeServer(TfrmSettingDB& form, const QString& database,
                    const QString& password = QString(), int port = 0);
    static QString Closed() { return QString::number(ClosedPort()); }
    static int ClosedPort();
};

int TestSettingDB::ClosedPort()
{
    // A privileged port no database server listens on: the connection is refused at once.
    return 1;
}

void TestSettingDB::initTestCase()
{
    SeededDatabase();
}

void TestSettingDB::init()
{
    // Each test starts with the module connected, no setting file on disk, and user 1 logged in
    // with no menu rights.
    ConnectModule();
    QFile::remove(SettingFile());
    LoginWithRights(1, 0, {});
}

void TestSettingDB::TypeServer(TfrmSettingDB& form, const QString& database,
                               const QString& password, int port)
{
    const ServerInfo server = Server();
    // Clearing the box first keeps port, user name and password editable, so the typed values are
    // not replaced by the built-in ones.
    form.chkServerDefault->setChecked(false);
    form.edtServer->setText(server.Host);
    // Port 0 means the test server's own port.
    form.edtPort->setText(QString::number(port ? port : server.Port));
    form.edtUsername->setText(server.User);
    // A null password types the server's password, while an empty string types an empty one.
    form.edtPassword->setText(password.isNull() ? server.Password : password);
    form.edtDatabase->setText(database);
}

void TestSettingDB::fillsFromTheConnection_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("ticked");
    // The box is ticked when user root on port 9393 has the built-in password or none, or when
    // nothing is set at all. Any single differing value leaves it clear.
    QTest::newRow("built-in account") << "root" << 9393 << "kopi417" << true;
    QTest::newRow("nothing set yet") << "" << 0 << "" << true;
    QTest::newRow("root without password") << "root" << 9393 << "" << true;
    QTest::newRow("another port") << "root" << 3306 << "kopi417" << false;
    QTest::newRow("another user") << "kasir" << 9393 << "kopi417" << false;
    QTest::newRow("another password") << "root" << 9393 << "rahasia" << false;
}

void TestSettingDB::fillsFromTheConnection()
{
    QFETCH(QString, user);
    QFETCH(int, port);
    QFETCH(QString, password);
    QFETCH(bool, ticked);
    // FDBCon is taken by reference, because the dialog fills itself from the module's main
    // connection. It is closed first so the new values are not applied to an open connection.
    QSqlDatabase& con = Module()->FDBCon;
    con.close();
    con.setHostName(QString());
    con.setDatabaseName(QString());
    con.setUserName(user);
    con.setPort(port);
    con.setPassword(password);
    TfrmSettingDB form;
    QCOMPARE(form.windowTitle(), QString("Setting Database"));
    // With host and database name cleared, the dialog falls back to its defaults for both fields.
    QCOMPARE(form.edtServer->text(), QString("localhost"));
    QCOMPARE(form.edtDatabase->text(), QString("kw_taksi"));
    QCOMPARE(form.chkServerDefault->isChecked(), ticked);
    // A ticked box disables the three account fields, so the built-in account cannot be edited.
    for (QLineEdit* edit : {form.edtPort, form.edtUsername, form.edtPassword})
        QCOMPARE(edit->isEnabled(), !ticked);
    if (ticked) {
        QCOMPARE(form.edtPort->text(), QString("9393"));
        QCOMPARE(form.edtUsername->text(), QString("root"));
        QCOMPARE(form.edtPassword->text(), QString("kopi417"));
    } else {
        QCOMPARE(form.edtPort->text(), QString::number(port));
        QCOMPARE(form.edtUsername->text(), user);
        QCOMPARE(form.edtPassword->text(), password);
    }
    // Only the test, the check box and the fields are usable at first.
    QVERIFY(form.btnTestKoneksi->isEnabled());
    for (QPushButton* b : {form.btnBuatDB, form.btnFillMasterData, form.btnBackupData,
                           form.btnRestoreData, form.btnOK})
        QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
    QCOMPARE(form.btnOK->text(), QString("Simpan"));
    QCOMPARE(form.btnBatal->text(), QString("Cancel"));
    QCOMPARE(form.mmoKeterangan->toPlainText(), SettingDBHelpLines().join('\n'));
    QCOMPARE(form.edtPassword->echoMode(), QLineEdit::Password);
    // The user name is masked like the password.
    QCOMPARE(form.edtUsername->echoMode(), QLineEdit::Password);
}

void TestSettingDB::checkBoxKeepsAndRestoresValues()
{
    TfrmSettingDB form;
    // TypeServer leaves the box clear with values that differ from the built-in account, so
    // ticking it visibly overwrites them.
    TypeServer(form, "x", "lain", 3306);
    form.chkServerDefault->setChecked(true);
    QCOMPARE(form.edtPort->text(), QString("9393"));
    QCOMPARE(form.edtUsername->text(), QString("root"));
    QCOMPARE(form.edtPassword->text(), QString("kopi417"));
    QVERIFY(!form.edtPort->isEnabled());
    // Clearing it enables the three fields and keeps their values.
    form.chkServerDefault->setChecked(false);
    QVERIFY(form.edtPort->isEnabled() && form.edtUsername->isEnabled() &&
            form.edtPassword->isEnabled());
    // The typed 3306 does not come back: clearing the box keeps the built-in values it filled in.
    QCOMPARE(form.edtPort->text(), QString("9393"));
    QCOMPARE(form.edtPassword->text(), QString("kopi417"));
}

void TestSettingDB::portTakesDigitsOnly()
{
    TfrmSettingDB form;
    form.chkServerDefault->setChecked(false);
    form.edtPort->clear();
    // The letters, minus sign and space are dropped as they are typed, so only the digits reach
    // the field.
    QTest::keyClicks(form.edtPort, "33a0-6 x");
    QCOMPARE(form.edtPort->text(), QString("3306"));
    // The filter still lets Backspace delete a digit.
    QTest::keyClick(form.edtPort, Qt::Key_Backspace);
    QCOMPARE(form.edtPort->text(), QString("330"));
}

void TestSettingDB::testConnection_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("port"); // empty: the server's
    // A user id for LoginWithRights; which user is logged in decides whether restore is offered.
    QTest::addColumn<int>("user");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("enabled");
    const QString trying = "Mencoba terkoneksi dengan database....";
    // The test button stays enabled after every outcome.
    const QStringList always{"btnTestKoneksi"};
    QTest::newRow("connected as user 1")
        << DatabaseNameForThisProgram() << QString() << QString() << 1
        << QStringList{trying + " Database terhubung.", ""}
        << always + QStringList{"btnOK", "btnBackupData", "btnRestoreData"};
    // Only user 1 also gets restore; any other user gets save and backup only.
    QTest::newRow("connected as another user: no restore")
        << DatabaseNameForThisProgram() << QString() << QString() << 2
        << QStringList{trying + " Database terhubung.", ""}
        << always + QStringList{"btnOK", "btnBackupData"};
    // The server answers but the database is missing: create and restore are offered, and save is
    // not.
    QTest::newRow("database missing") << "kw_tidak_ada" << QString() << QString() << 2
                                      << QStringList{trying,
                                                     "Server terhubung tetapi database tidak "
                                                     "ditemukan",
                                                     ""}
                                      << always + QStringList{"btnBuatDB", "btnRestoreData"};
    // On the closed port only the test button remains.
    QTest::newRow("server not reachable")
        << DatabaseNameForThisProgram() << QString() << Closed() << 1
        << QStringList{trying, "Tidak dapat terkoneksi ke server", ""} << always;
    QTest::newRow("wrong password")
        << DatabaseNameForThisProgram() << "salah" << QString() << 1
        << QStringList{trying,
                       "Terjadi kesalahan \r\nPesan : Access denied for user "
                       "'root'@'localhost' (using password: YES)\r\nKode : 1045",
                       ""}
        << always;
    // "-" empties the port field, and the dialog reports the empty port as an error.
    QTest::newRow("empty port") << DatabaseNameForThisProgram() << QString() << "-" << 1
                                << QStringList{trying,
                                               "Terjadi kesalahan \r\nPesan : Port harus diisi "
                                               "dengan angka",
                                               ""}
                                << always;
}

void TestSettingDB::testConnection()
{
    QFETCH(QString, database);
    QFETCH(QString, password);
    QFETCH(QString, port);
    QFETCH(int, user);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, enabled);
    LoginWithRights(user, 0, {});
    TScriptedMessages messages;
    TfrmSettingDB form;
    TypeServer(form, database, password);
    // A null port keeps the port TypeServer typed.
    if (port == "-")
        form.edtPort->clear();
    else if (!port.isNull())
        form.edtPort->setText(port);
    form.btnTestKoneksi->click();
    QStringList actual = form.StatusLines();
    // The server names the client host as it saw it.
    for (QString& line : actual)
        line.replace("'root'@'127.0.0.1'", "'root'@'localhost'");
    QCOMPARE(actual, lines);
    QStringList on;
    // Collects every enabled button whose object name starts with btn, except Cancel, and sorts
    // them so layout order does not matter.
    for (QPushButton* b : form.findChildren<QPushButton*>())
        if (b->isEnabled() && b->objectName().startsWith("btn") && b->objectName() != "btnBatal")
            on << b->objectName();
    on.sort();
    enabled.sort();
    QCOMPARE(on, enabled);
    QVERIFY(messages.Shown.isEmpty()); // status lines only, no message box
    // The status memo holds the same lines as StatusLines, with the CRLF inside error text shown
    // as plain newlines.
    QCOMPARE(form.mmoStatus->toPlainText(), form.StatusLines().join('\n').replace("\r\n", "\n"));
}

void TestSettingDB::saveWritesSettingAndGrantsLevelOne()
{
    // Level 1's rights are cut down to menu 1 with delete switched off, so the save can be seen
    // writing a full row for every menu.
    Exec("delete from user_hakakses where idlevel=1 and idmenu>1");
    Exec("update user_hakakses set hapus=0 where idlevel=1");
    TScriptedMessages messages;
    TfrmSettingDB form;
    TypeServer(form, DatabaseNameForThisProgram());
    const QString folder = QDir(ScratchDir()).filePath("cadangan");
    form.edtDirBackup->setText(folder);
    form.btnTestKoneksi->click();
    // OK is enabled only after a successful test, so the test click must come first.
    form.btnOK->click();
    QCOMPARE(form.ModalResult(), int(mrOk));
    QCOMPARE(messages.Texts(), QStringList{"Setting disimpan"});
    // The first two lines belong to the test. The save connects once more and reports that before
    // its own line.
    QCOMPARE(form.StatusLines().mid(2),
             QStringList({"Mencoba terkoneksi dengan database.... Database terhubung.",
                          "Setting disimpan", ""}));
    const ServerInfo server = Server();
    TIniFile ini(SettingFile());
    QCOMPARE(ini.ReadString("database", "databasename"), DatabaseNameForThisProgram());
    QCOMPARE(ini.ReadInteger("database", "port", 0), server.Port);
    QCOMPARE(ini.ReadString("database", "username"), server.User);
    QCOMPARE(ini.ReadString("backup", "directory"), folder);
    // The password is not written as typed.
    QFile file(SettingFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Only checks that the typed password does not follow password= in the file; how it is stored
    // is not examined.
    QVERIFY(!file.readAll().contains("password=" + server.Password.toUtf8()));
    // Every menu must have a level-1 row with all rights on, so the count equals MenuCount.
    QCOMPARE(Value("select count(*) from user_hakakses where idlevel=1 and status=1 and tambah=1 "
                   "and ubah=1 and hapus=1 and cetak=1"),
             QString::number(MenuCount));
    // The audit journal has the settings that changed, the password only as changed.
    const QStringList journal =
        Rows("select kunci, json_value(sesudah, '$.databasename'), json_value(sesudah, "
             "'$.password'), json_value(sebelum, '$.password'), json_value(sesudah, '$.port') "
             "from jejak where jenis = 'Setting database diubah'");
    // Key and new database name are both the database name, and the port is the server's. Both
    // password values appear only as fixed markers, never as the password itself.
    QCOMPARE(journal, QStringList{QStringLiteral("%1|%1|(diganti)|(disembunyikan)|%2")
                                      .arg(DatabaseNameForThisProgram())
                                      .arg(server.Port)});
    // The module connects again from the file just written.
    Module()->FDBCon.close();
    // Reading the file back and reconnecting shows the saved settings, password included, still
    // open the database.
    QVERIFY(Module()->LoadSetting("database"));
    QVERIFY(Module()->Connect());
}

void TestSettingDB::failedSaveKeepsDialogOpen()
{
    TScriptedMessages messages;
    TfrmSettingDB form;
    TypeServer(form, DatabaseNameForThisProgram());
    form.btnTestKoneksi->click();
    QVERIFY(form.btnOK->isEnabled());
    form.edtPassword->setText("salah");
    form.btnOK->click();
    // mrNone keeps the dialog open after the failed save.
    QCOMPARE(form.ModalResult(), int(mrNone));
    QVERIFY(form.StatusLines().at(3).startsWith("Terjadi kesalahan \r\nPesan : Access denied"));
    QVERIFY(form.StatusLines().at(3).endsWith("\r\nKode : 1045"));
    QVERIFY(!form.btnOK->isEnabled()); // a new test opens it again
    // The failed save writes no file; init removed any earlier one.
    QVERIFY(!QFile::exists(SettingFile()));
    QVERIFY(messages.Shown.isEmpty());
}

void TestSettingDB::cancelAfterTestLeavesSettingFile()
{
    {
        // Writes a setting file naming another database and captures its bytes, which Cancel must
        // leave unchanged.
        TIniFile ini(SettingFile());
        ini.WriteString("database", "databasename", "kw_lama");
        ini.UpdateFile();
    }
    const QByteArray before = [] {
        QFile f(SettingFile());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    TfrmSettingDB form;
    TypeServer(form, DatabaseNameForThisProgram());
    form.btnTestKoneksi->click();
    form.btnBatal->click();
    QCOMPARE(form.ModalResult(), int(mrCancel));
    QFile f(SettingFile());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
    // The main connection stays with the tested values.
    QVERIFY(Module()->Connected());
    QCOMPARE(Module()->FDBCon.databaseName(), DatabaseNameForThisProgram());
}

void TestSettingDB::createUnderOrdinaryAccountThenFillMaster()
{
    // An account that may not grant: the account step is only reported and the creation
    // goes on with the fields as typed (the run's root account keeps its password).
    const QString name = DatabaseNameForThisProgram() + "_baru";
    // The database and the user are removed first, so the creation starts from the same state on
    // every run.
    Exec("DROP DATABASE IF EXISTS `" + name + "`");
    Exec("DROP USER IF EXISTS 'penyiap'@'%'");
    Exec("CREATE USER 'penyiap'@'%' IDENTIFIED BY 'p'");
    // penyiap gets every right on the new database only, plus read access to mysql.help_topic.
    Exec("GRANT ALL PRIVILEGES ON `" + name + "`.* TO 'penyiap'@'%'");
    Exec("GRANT SELECT ON mysql.help_topic TO 'penyiap'@'%'");
    TScriptedMessages messages;
    TfrmSettingDB form;
    TypeServer(form, name);
    form.edtUsername->setText("penyiap");
    form.edtPassword->setText("p");
    form.btnTestKoneksi->click();
    // With the database missing, the test offers creation.
    QVERIFY(form.btnBuatDB->isEnabled());
    form.btnBuatDB->click();
    const QStringList lines = form.StatusLines().mid(3);
    QCOMPARE(lines.value(0), QString("Mencoba terkoneksi dengan database.... Database terhubung."));
    // The account step fails with access denied; it is reported, and the creation goes on.
    QVERIFY2(lines.value(1).startsWith("Pesan kesalahan : Access denied"),
             qPrintable(lines.value(1)));
    QVERIFY(lines.contains("Mencoba membuat database... Database berhasil dibuat"));
    QCOMPARE(lines.last(), QString());
    QCOMPARE(messages.Texts(), QStringList{DatabaseCreatedMessage()});
    QVERIFY(!form.btnBuatDB->isEnabled());
    QVERIFY(form.btnOK->isEnabled());
    QVERIFY(form.btnFillMasterData->isEnabled());
    QCOMPARE(form.edtUsername->text(), QString("penyiap"));
    // After creation the new database holds exactly one user row.
    QCOMPARE(Value("select count(*) from `" + name + "`.user"), QString("1"));

    messages.Clear();
    // This terminal row is gone after the fill, which shows the fill empties tables before
    // seeding.
    Exec("insert into `" + name + "`.terminal (idterminal, nama) values (7, 'T7')");
    form.btnFillMasterData->click();
    QCOMPARE(messages.Texts(), QStringList{"Pengisian contoh data master selesai"});
    QCOMPARE(form.StatusLines().mid(form.StatusLines().size() - 4),
             QStringList({"Mencoba terkoneksi dengan database... Database terhubung.",
                          "Mengosongkan data....", "Mengisi contoh data master... Selesai", ""}));
    QCOMPARE(Value("select count(*) from `" + name + "`.terminal"), QString("0"));
    // The seed gives pembagian five rows, the same count the restore check expects below.
    QCOMPARE(Value("select count(*) from `" + name + "`.pembagian"), QString("5"));
    QVERIFY(form.btnFillMasterData->isEnabled());
    Exec("DROP DATABASE `" + name + "`");
}

void TestSettingDB::backupAndRestoreButtons()
{
    const QString folder = QDir(ScratchDir()).filePath("backup");
    // The folder is emptied and recreated, so exactly one backup file can be expected.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    TScriptedMessages messages;
    TfrmSettingDB form;
    TypeServer(form, DatabaseNameForThisProgram());
    form.edtDirBackup->setText(folder);
    form.btnTestKoneksi->click();
    form.btnBackupData->click();
    QCOMPARE(form.StatusLines().mid(2),
             QStringList({"Mencoba proses backup database.... Selesai", ""}));
    // The backup file is named host_port_database_ followed by more text, with the extension
    // .sql.kwb.
    const QStringList made = QDir(folder).entryList({"*.sql.kwb"});
    QCOMPARE(made.size(), 1);
    QVERIFY(made.first().startsWith(Server().Host + "_" + QString::number(Server().Port) + "_" +
                                    DatabaseNameForThisProgram() + "_"));
    QVERIFY(form.btnBackupData->isEnabled());

    // The restore asks first; "no" changes nothing.
    messages.Answers = {false};
    form.btnRestoreData->click();
    // Exactly one confirmation is asked, and the "no" adds no status line: the two from the test
    // plus the two from the backup.
    QCOMPARE(messages.Count("confirm"), 1);
    QCOMPARE(form.StatusLines().size(), 4);

    // Restored into another name: the rows come back.
    const QString copy = DatabaseNameForThisProgram() + "_salinan";
    Exec("DROP DATABASE IF EXISTS `" + copy + "`");
    form.edtDatabase->setText(copy);
    messages.Answers = {true};
    // FileAnswers supplies the file picked in the open dialog. The restore goes into the database
    // named in the field, which was just dropped.
    messages.FileAnswers = {QDir(folder).filePath(made.first())};
    form.btnRestoreData->click();
    QCOMPARE(form.StatusLines().mid(4),
             QStringList({"Mencoba proses restore database.... Selesai", ""}));
    QCOMPARE(Value("select count(*) from `" + copy + "`.pembagian"), QString("5"));
    QVERIFY(form.btnRestoreData->isEnabled());

    // A failing tool is no "Selesai": the line ends with the failure, the box shows it.
    messages.Clear();
    // A wrong password makes the backup tool itself fail.
    form.edtPassword->setText("salah");
    form.btnBackupData->click();
    // The last line is always empty, so the result is on the one before it.
    const QString failed = form.StatusLines().at(form.StatusLines().size() - 2);
    QVERIFY2(failed.startsWith("Mencoba proses backup database.... Gagal: "), qPrintable(failed));
    QVERIFY(!failed.contains("Selesai"));
    QCOMPARE(messages.Count("warning"), 1);
    // The failed backup leaves no extra file behind.
    QCOMPARE(QDir(folder).entryList({"*.sql.kwb"}).size(), 1);
    QVERIFY(form.btnBackupData->isEnabled());
    Exec("DROP DATABASE `" + copy + "`");
}

void TestSettingDB::registeredForTheAction()
{
    // The routine registered under this name runs the dialog modally and returns whether it was
    // accepted.
    QVERIFY(ModalScreenRoutine("_SettingDB"));
    TScriptedMessages messages;
    bool result = true;
    // WhenModal must be armed before the call, because the modal run blocks until the dialog
    // closes. Its Cancel click makes the routine return false.
    WhenModal("TfrmSettingDB",
              [](TfrmBase* form) { static_cast<TfrmSettingDB*>(form)->btnBatal->click(); });
    result = ModalScreenRoutine("_SettingDB")();
    QVERIFY(!result);
}

void TestSettingDB::connectionLoopFixedInTheDialog()
{
    // A workstation whose setting.ini names a port where no server listens: the question,
    // the dialog, the port fixed, tested and saved, and the program goes on connected.
    const ServerInfo server = Server();
    {
        // A connection object used only to carry values for SaveSetting; it writes a setting file
        // that names port 1, where nothing listens.
        QSqlDatabase writer = QSqlDatabase::addDatabase(kDriverName, "writer");
        writer.setHostName("localhost");
        writer.setUserName(server.User);
        writer.setPassword(server.Password);
        writer.setDatabaseName(DatabaseNameForThisProgram());
        writer.setPort(ClosedPort());
        Module()->SaveSetting(SettingFile(), "database", &writer);
    }
    // The connection is removed only after the block, once the writer copy no longer exists.
    QSqlDatabase::removeDatabase("writer");
    // Closing the module's connection makes FirstShow connect from the file.
    Module()->FDBCon.close();
    LoginWithRights(0, 0, {});
    ClearUser();

    TScriptedMessages messages;
    // The single yes answers the question whether to change the settings and try again.
    messages.Answers = {true};
    TfrmMenuUtama w;
    bool continued = false;
    // The flag is set only when start-up goes on past the connection.
    w.AfterConnected = [&] { continued = true; };
    QStringList seen;
    // The handler records the port and check box as the dialog opened, types the live port, tests,
    // and saves with OK.
    WhenModal("TfrmSettingDB", [&](TfrmBase* base) {
        auto* form = static_cast<TfrmSettingDB*>(base);
        seen << form->edtPort->text() << QString::number(form->chkServerDefault->isChecked());
        form->edtPort->setText(QString::number(server.Port));
        form->btnTestKoneksi->click();
        seen << form->StatusLines().value(0);
        form->btnOK->click();
    });
    // FirstShow runs the connection loop: the failed connect, the question, the modal dialog, then
    // a connect from the saved file.
    QVERIFY(w.FirstShow());
    QVERIFY(continued);
    QVERIFY(!w.Terminated());
    QCOMPARE(seen.size(), 3);
    // "0" means the box was clear, because the file's port is not the built-in one.
    QCOMPARE(seen[1], QString("0"));
    QCOMPARE(seen[2], QString("Mencoba terkoneksi dengan database.... Database terhubung."));
    QCOMPARE(messages.Texts(),
             QStringList({"Ganti setting database kemudian mencoba terkoneksi dengan database "
                          "lagi?",
                          "Setting disimpan"}));
    QVERIFY(Module()->Connected());
    // The file now names the live server's port.
    QCOMPARE(TIniFile(SettingFile()).ReadInteger("database", "port", 0), server.Port);
}

void TestSettingDB::listOfServers_data()
{
    QTest::addColumn<QString>("servers");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QStringList>("lines"); // after the first; %1: the test server's port
    // The line for port 1 continues with the failure reason, which is why lines are compared by
    // prefix.
    const QString dead = "Server 127.0.0.1:1 : tidak terjangkau (";
    // Servers are comma-separated. An entry without a port uses the port field, which the expected
    // line fills in through %1.
    QTest::newRow("a dead server, then the live one: connected on the second")
        << "127.0.0.1:1,127.0.0.1" << true
        << QStringList{dead, "Server 127.0.0.1:%1 : terjangkau, bukan node cluster (wsrep_on "
                             "mati) - dipakai"};
    // With no server reachable, the general failure comes first, then one line per entry. A space
    // after the comma is accepted.
    QTest::newRow("only dead servers: the failure, then each server")
        << "127.0.0.1:1, 127.0.0.1:1" << false
        << QStringList{"Tidak dapat terkoneksi ke server", dead, dead};
}

void TestSettingDB::listOfServers()
{
    QFETCH(QString, servers);
    QFETCH(bool, connected);
    QFETCH(QStringList, lines);
    const QString port = QString::number(Server().Port);
    TScriptedMessages messages;
    TfrmSettingDB form;
    TypeServer(form, DatabaseNameForThisProgram());
    form.edtServer->setText(servers);
    form.btnTestKoneksi->click();
    QStringList actual = form.StatusLines();
    QVERIFY(!actual.isEmpty());
    // The first line carries the overall result.
    QCOMPARE(actual.takeFirst().endsWith(" Database terhubung."), connected);
    // The trailing empty line is dropped before lines are counted.
    if (!actual.isEmpty() && actual.last().isEmpty()) actual.removeLast();
    QCOMPARE(actual.size(), lines.size());
    for (int i = 0; i < lines.size(); ++i)
        QVERIFY2(actual[i].startsWith(lines[i].arg(port)), qPrintable(actual[i]));
    QCOMPARE(form.btnOK->isEnabled(), connected);
    // ServerInUse names the entry actually used, with its port filled in.
    if (connected) QCOMPARE(ArDB()->ServerInUse(), "127.0.0.1:" + port);
    QVERIFY(messages.Shown.isEmpty());
}

SORVANA_SETUP_TEST_MAIN(TestSettingDB)
#include "tst_settingdb.moc"
