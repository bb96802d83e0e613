// Recovery from a database outage: the program runs on a private server of its own, which
// the tests stop and start. While the server is away every path reports the lost
// connection; once it is back every path works again at its first try, with the
// after-connect step (server time, after-connect signal) run again.
#include "Application.h"
#include "ArConnection.h"
#include "ArDBModule.h"
#include "ArDataSet.h"
#include "ArTransaction.h"
#include "DataDtlForm.h"
#include "GantiPasswordUnit.h"
#include "GridUnit.h"
#include "JabatanUnit.h"
#include "LoginUnit.h"
#include "MenuUtamaUnit.h"
#include "ScriptedMessages.h"
#include "TestServer.h"
#include "TypeUnit.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace testsupport;

namespace {
const QString kLost = QStringLiteral("Database terputus, sedang mencoba koneksi ulang");
const QString kDatabase = QStringLiteral("kw_outage");
// A server time far in the past. It is set just before the restart, so a year after 2020
// afterwards shows that the reconnect read the server's clock again instead of keeping this value.
const QDateTime kLongAgo(QDate(2001, 1, 1), QTime(0, 0));
// Root's password once the database exists. Before that the private server takes "test", which the
// setup passes only to the create command.
const QString kPassword = QStringLiteral("kopi417");

// One action of the program, run as its handler would run it: the result of the action (for
// comparison after the restart) or an exception.
using TAction = std::function<QString()>;
} // namespace

// QtTest runs init and cleanup around every slot below. FDB lives for the whole run, so its
// connection state carries from one case into the next.
class TestOutage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void everyPathRecovers_data();
    void everyPathRecovers();
    void restartWhileIdleIsInvisibleToReads();
    void noEmptyMessage_data();
    void noEmptyMessage();
    void transactionGuardRollsBackAndRestoresAutocommit();
    void passwordChangeAfterOutage();
    void positionEditedDuringOutageIsSaved();
    void statusPanelFollowsServer();

private:
    // Runs the private server script and waits for it. The current test fails if the script takes
    // over two minutes or exits non-zero, and its stderr becomes the failure text. A failed
    // QVERIFY returns only from this helper, so the caller carries on.
    void Server(const QStringList& args);
    void Stop() { Server({"stop", FDir}); }
    // Restarts on the port read in initTestCase, so the host and port the module connected with
    // stay valid across every restart.
    void Start() { Server({"start", FDir, QString::number(FPort), "test"}); }
    QString Value(const QString& sql);
    // Runs the action as a handler does; returns the message shown, empty when it worked.
    QString RunHandled(const TAction& action, QString* result = nullptr);

    // The server's data folder under the scratch directory. The server also writes its chosen port
    // into a "port" file there.
    QString FDir;
    int FPort = 0;
    std::unique_ptr<TArDB> FDB;
    // Created in init and deleted in cleanup. RunHandled and the checks read its Shown list and
    // LastText.
    TScriptedMessages* FMessages = nullptr;
};

void TestOutage::Server(const QStringList& args)
{
    QProcess p;
    p.start(PrivateServerScript(), args);
    QVERIFY(p.waitForFinished(120000));
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
}

QString TestOutage::Value(const QString& sql)
{
    // Through a connection of the test's own, never the module's.
    QSqlDatabase con = QSqlDatabase::database("outage-check", false);
    if (!con.isValid()) {
        con = QSqlDatabase::addDatabase(kDriverName, "outage-check");
        con.setHostName("127.0.0.1");
        con.setPort(FPort);
        con.setUserName("root");
        con.setPassword(kPassword);
        con.setDatabaseName(kDatabase);
    }
    if (!con.isOpen()) OpenConnection(con);
    QSqlQuery q(con);
    if (!q.exec(sql) || !q.next()) {
        con.close(); // a restart since the last look
        OpenConnection(con);
        q = QSqlQuery(con);
        if (!q.exec(sql) || !q.next()) return QStringLiteral("<none>");
    }
    return q.value(0).toString();
}

QString TestOutage::RunHandled(const TAction& action, QString* result)
{
    // Cleared first so LastText holds only what this action showed. An empty text means nothing
    // was shown.
    FMessages->Shown.clear();
    try {
        const QString value = action();
        if (result) *result = value;
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ReportException(this, e);
    }
    return FMessages->LastText();
}

void TestOutage::initTestCase()
{
    FDir = QDir(ScratchDir()).filePath("outage");
    // Port "0" is passed on the first start and the port is then read back from FDir/port. Start
    // and Value reuse that number later.
    Server({"start", FDir, "0", "test"});
    QFile portFile(FDir + "/port");
    QVERIFY(portFile.open(QIODevice::ReadOnly));
    FPort = portFile.readAll().trimmed().toInt();
    QVERIFY(FPort > 0);

    // The program's own creation sequence and sample master data. Creating the database
    // gives root the built-in server's password.
    for (const char* command : {"create", "seed-master"}) {
        QProcess admin;
        admin.start(QStringLiteral(SORVANA_BINARY_DIR "/sorvana-admin"),
                    {"--host", "127.0.0.1", "--port", QString::number(FPort), "--user", "root",
                     "--password", qstrcmp(command, "create") == 0 ? "test" : kPassword,
                     "--database", kDatabase, "--yes", command});
        QVERIFY(admin.waitForFinished(180000));
        QVERIFY2(admin.exitCode() == 0, admin.readAllStandardError().constData());
    }
    FDB = std::make_unique<TArDB>();
    QVERIFY(FDB->ConnectTo("127.0.0.1", "root", kPassword, kDatabase, FPort));
    // INSERT IGNORE skips ids that already exist instead of failing, so positions 1 to 3 are
    // present either way. The cases edit these three rows.
    ExecSQL("INSERT IGNORE INTO jabatan (idjabatan, nama) VALUES "
            "(1, 'Manager'), (2, 'Kasir'), (3, 'Sopir')");
}

void TestOutage::cleanupTestCase()
{
    // The module is dropped before the server stops. The check connection is removed while none of
    // Value's handles are alive.
    FDB.reset();
    QSqlDatabase::removeDatabase("outage-check");
    Stop();
}

void TestOutage::init()
{
    FMessages = new TScriptedMessages;
    // A case that failed while the server was down may leave the module disconnected. Reconnecting
    // here lets every case start connected, and ClearUser drops any earlier login.
    if (!FDB->Connected()) FDB->Reconnect();
    ClearUser();
}

void TestOutage::cleanup()
{
    // Closed forms are deleted later. qWait(0) runs the queued closes and the DeferredDelete flush
    // destroys the forms before the message sink they report to is deleted.
    CloseAllForms(nullptr);
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete FMessages;
    FMessages = nullptr;
}

void TestOutage::everyPathRecovers_data()
{
    // Each number indexes the actions array in everyPathRecovers, so the rows and the lambdas must
    // stay in the same order.
    QTest::addColumn<int>("path");
    QTest::newRow("ExecSQL") << 0;
    QTest::newRow("GetValue") << 1;
    QTest::newRow("dataset open") << 2;
    QTest::newRow("dataset refresh") << 3;
    QTest::newRow("list post") << 4;
    QTest::newRow("procedure call") << 5;
    QTest::newRow("login") << 6;
    QTest::newRow("transaction guard") << 7;
}

void TestOutage::everyPathRecovers()
{
    QFETCH(int, path);
    // A dataset opened before the outage, for the refresh and the post.
    std::unique_ptr<TArDataSet> list(OpenQuery("select * from jabatan order by idjabatan"));
    list->SetUpdateTable("jabatan");
    // Each post call increments this counter. The two failing calls try "Pos 1" and "Pos 2", and
    // the successful one writes "Pos 3". The final comparison with the server's value therefore
    // proves the post made after the restart is the one that landed.
    int round = 0;
    const TAction actions[] = {
        [] {
            ExecSQL("UPDATE jabatan SET nama = nama WHERE idjabatan = 1");
            return QStringLiteral("ok");
        },
        [] { return ArDB()->GetValue("select count(*) from jabatan", vcInteger).toString(); },
        [] {
            std::unique_ptr<TArDataSet> ds(OpenReadOnlyQuery("select nama from jabatan"));
            return QString::number(ds->RecordCount());
        },
        [&list] {
            RefreshDataSet(list.get(), 0);
            return QString::number(list->RecordCount());
        },
        [&list, &round] {
            list->First();
            // A failed post can leave the dataset in edit, so Edit is called only from browse.
            if (list->State() == dsBrowse) list->Edit();
            list->FieldByName("nama")->SetAsString(QStringLiteral("Pos %1").arg(++round));
            list->Post();
            return list->FieldByName("nama")->AsString();
        },
        [] {
            std::unique_ptr<TArDataSet> ds(OpenReadOnlyQuery(
                "CALL sp_lapsewapersopir(null, '2026-01-01', '2026-01-31')"));
            return QStringLiteral("called");
        },
        [] { return VerifyLogin("admin", "") ? QStringLiteral("in") : QStringLiteral("out"); },
        [] {
            // If ExecSQL throws, the guard is destroyed without Commit.
            TArTransaction transaction;
            ExecSQL("UPDATE jabatan SET nama = nama WHERE idjabatan = 1");
            transaction.Commit();
            return QStringLiteral("committed");
        },
    };
    const TAction& action = actions[path];

    // For each path: stop the server, expect kLost on two runs, start it again, then expect
    // success on the very first run.
    Stop();
    QString result;
    QCOMPARE(RunHandled(action), kLost);
    QVERIFY(!FDB->Connected());
    // Asked again while the server is still away: the same words, never an empty message.
    QCOMPARE(RunHandled(action), kLost);

    Start();
    FDB->SetServerTime(kLongAgo);
    // The spy is created after Start, so it counts only the reconnect made by the action. That
    // count must be exactly one.
    QSignalSpy reconnected(FDB.get(), &TArDB::AfterConnect);
    const QString shown = RunHandled(action, &result);
    QVERIFY2(shown.isEmpty(), qPrintable(shown));
    QVERIFY(!result.isEmpty());
    QVERIFY(FDB->Connected());
    QCOMPARE(reconnected.count(), 1);
    // The server's clock was read again by the reconnect.
    QVERIFY(FDB->ServerTime().date().year() > 2020);
    // Only the post path writes a value that can be compared with the server. The other paths are
    // checked only for a non-empty result.
    if (path == 4) QCOMPARE(Value("select nama from jabatan where idjabatan = 1"), result);
}

void TestOutage::restartWhileIdleIsInvisibleToReads()
{
    QVERIFY(FDB->Connected());
    Stop();
    Start();
    // The connection still looks open; the first read finds it lost and reads again on a
    // new connection without bothering the user.
    QVERIFY(FDB->Connected());
    QString result;
    const QString shown = RunHandled(
        [] { return ArDB()->GetValue("select count(*) from jabatan", vcInteger).toString(); },
        &result);
    QVERIFY2(shown.isEmpty(), qPrintable(shown));
    QVERIFY(result.toInt() > 0);
    // A write after a restart is never sent twice: it fails once, the next one works.
    Stop();
    Start();
    QCOMPARE(RunHandled([] {
                 ExecSQL("UPDATE jabatan SET nama = nama WHERE idjabatan = 1");
                 return QStringLiteral("ok");
             }),
             kLost);
    QVERIFY(RunHandled([] {
                ExecSQL("UPDATE jabatan SET nama = nama WHERE idjabatan = 1");
                return QStringLiteral("ok");
            }).isEmpty());
}

void TestOutage::noEmptyMessage_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("expected");
    // The expected text names the verb and the table or procedure; the backquotes in the insert
    // row disappear (`sewa` becomes sewa). An empty statement falls back to the generic wording.
    QTest::newRow("update") << "UPDATE user SET pwd = 'x'" << "Perintah UPDATE pada tabel user gagal";
    QTest::newRow("insert") << "INSERT INTO `sewa` (a) VALUES (1)"
                            << "Perintah INSERT pada tabel sewa gagal";
    QTest::newRow("call") << "CALL sp_kode('x')" << "Perintah CALL sp_kode gagal";
    QTest::newRow("none") << "" << "Perintah ke database gagal";
}

void TestOutage::noEmptyMessage()
{
    QFETCH(QString, statement);
    QFETCH(QString, expected);
    // A driver failure without any words of its own.
    try {
        // QSqlError() carries no driver text, so the message can come only from the statement.
        RaiseDBError(QSqlError(), statement);
    } catch (const EDatabaseError& e) {
        QCOMPARE(e.Message(), expected);
        QCOMPARE(DBErrorText(e), "Terjadi kesalahan \r\nPesan : " + expected);
    }
    // With a native code DBErrorText appends a "Kode" line. The expected middle part is the
    // generic wording for an empty statement and DescribeStatement's text otherwise.
    QCOMPARE(DBErrorText(EDatabaseError(1146, "", statement)),
             "Terjadi kesalahan \r\nPesan : " +
                 (statement.isEmpty() ? QString("Perintah ke database gagal")
                                      : DescribeStatement(statement)) +
                 "\r\nKode : 1146");
    // An exception with empty text still produces the bare heading, never an empty message.
    ReportException(this, Exception(""));
    QCOMPARE(FMessages->LastText(), QString("Terjadi kesalahan"));
}

void TestOutage::transactionGuardRollsBackAndRestoresAutocommit()
{
    // Read over the test's own connection, so it sees only what is committed, not what the
    // module's open transaction sees.
    const QString before = Value("select nama from jabatan where idjabatan = 2");
    {
        TArTransaction transaction;
        QVERIFY(InTransaction(ArDB()->FDBCon));
        ExecSQL("UPDATE jabatan SET nama = 'dibatalkan' WHERE idjabatan = 2");
        QCOMPARE(ArDB()->GetValue("select @@autocommit", vcInteger).toInt(), 0);
        // Leaves without Commit, as a save that failed half-way does.
    }
    // Leaving the block without Commit rolls back and restores autocommit to 1. The id 2 row shows
    // its earlier name again.
    QVERIFY(!InTransaction(ArDB()->FDBCon));
    QCOMPARE(ArDB()->GetValue("select @@autocommit", vcInteger).toInt(), 1);
    QCOMPARE(Value("select nama from jabatan where idjabatan = 2"), before);

    // Moved on, committed once.
    auto begin = [] {
        TArTransaction transaction;
        ExecSQL("UPDATE jabatan SET nama = 'disimpan' WHERE idjabatan = 2");
        return transaction;
    };
    TArTransaction moved = begin();
    QVERIFY(moved.Active());
    moved.Commit();
    QVERIFY(!moved.Active());
    QCOMPARE(Value("select nama from jabatan where idjabatan = 2"), QString("disimpan"));
    // Puts the earlier name back through QuoteSQL, so the next section and later cases start from
    // the original row.
    ExecSQL("UPDATE jabatan SET nama = " + QuoteSQL(before) + " WHERE idjabatan = 2");

    // The server goes away inside the transaction: nothing is retried, the guard lets go.
    {
        // The server stops while the guard is open. Leaving the block must still clear the
        // module's transaction state, even though no rollback can reach the server.
        TArTransaction transaction;
        Stop();
        QCOMPARE(RunHandled([] {
                     ExecSQL("UPDATE jabatan SET nama = 'hilang' WHERE idjabatan = 2");
                     return QStringLiteral("ok");
                 }),
                 kLost);
    }
    QVERIFY(!InTransaction(ArDB()->FDBCon));
    Start();
    // After the restart the update has not landed, and the new connection runs with autocommit on.
    QCOMPARE(Value("select nama from jabatan where idjabatan = 2"), before);
    QCOMPARE(ArDB()->GetValue("select @@autocommit", vcInteger).toInt(), 1);
}

void TestOutage::passwordChangeAfterOutage()
{
    QVERIFY(VerifyLogin("admin", ""));
    TfrmGantiPassword form;
    // Empty, matching the empty password VerifyLogin accepted above.
    form.edtPwdLama->setText(QString());
    form.edtPwdBaru->setText(QStringLiteral("rahasia-é"));
    form.edtRePwd->setText(QStringLiteral("rahasia-é"));
    Stop();
    form.btnOK->click();
    QCOMPARE(FMessages->LastText(), kLost);
    // mrNone keeps the dialog open, so the same form can be submitted again after Start.
    QCOMPARE(form.ModalResult(), mrNone);
    Start();
    form.btnOK->click();
    QCOMPARE(FMessages->LastText(), QString("Password berhasil diganti"));
    QCOMPARE(form.ModalResult(), mrOk);
    // The server compares the stored value with md5 of the new text, which includes a non-ASCII
    // character. The last statement puts md5('') back so later cases can log in with an empty
    // password.
    QCOMPARE(Value("select pwd = md5('rahasia-é') from user where uname = 'admin'"), QString("1"));
    QVERIFY(VerifyLogin("admin", QStringLiteral("rahasia-é")));
    ExecSQL("update user set pwd = md5('') where uname = 'admin'");
}

void TestOutage::positionEditedDuringOutageIsSaved()
{
    QVERIFY(VerifyLogin("admin", ""));
    ShowDataJabatan();
    TfrmDataJabatan* form = frmDataJabatan;
    QVERIFY(form);
    // Id 3 is one of the rows inserted in initTestCase.
    form->qryDaftar->Locate("idjabatan", 3);
    form->_Edit->trigger();
    QCOMPARE(form->qryDaftar->State(), dsEdit);
    // Quotes, an apostrophe, a backslash and a non-ASCII letter, all of which must come through
    // the saved SQL unchanged.
    const QString typed = QStringLiteral("Pengemudi \"Malam\" O'Neil \\ ñ");
    form->edtNama->setFocus();
    form->edtNama->selectAll();
    // Typed key by key, with characters the test's key table does not know.
    for (const QChar ch : typed) {
        // Key code 0 with the character as text makes the line edit insert that character
        // directly.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(form->edtNama, &press);
        QApplication::sendEvent(form->edtNama, &release);
    }
    QCOMPARE(form->edtNama->text(), typed);
    // Counted first, so the final check proves the retried post updated row 3 instead of inserting
    // a new one.
    const int before = Value("select count(*) from jabatan").toInt();

    Stop();
    form->actPost->trigger();
    QCOMPARE(FMessages->LastText(), kLost);
    // Everything typed is still there, in edit.
    QCOMPARE(form->qryDaftar->State(), dsEdit);
    QCOMPARE(form->edtNama->text(), typed);

    Start();
    // Cleared so that any message from the second post fails the check that follows.
    FMessages->Shown.clear();
    form->actPost->trigger();
    QVERIFY2(FMessages->Shown.isEmpty(), qPrintable(FMessages->LastText()));
    QCOMPARE(form->qryDaftar->State(), dsBrowse);
    QCOMPARE(Value("select nama from jabatan where idjabatan = 3"), typed);
    QCOMPARE(Value("select count(*) from jabatan").toInt(), before);
}

void TestOutage::statusPanelFollowsServer()
{
    QVERIFY(VerifyLogin("admin", ""));
    TfrmMenuUtama menu;
    // The main window's timer drives the panel. The two QTRY waits allow up to eleven seconds for
    // each change, and the elapsed times are only logged.
    menu.tmrMain->start();
    QTRY_COMPARE_WITH_TIMEOUT(menu.PanelText(0), QString("Terhubung"), 3000);
    Stop();
    QElapsedTimer clock;
    clock.start();
    QTRY_COMPARE_WITH_TIMEOUT(menu.PanelText(0), QString("Terputus"), 11000);
    qInfo("\"Terputus\" after %lld ms", clock.elapsed());
    Start();
    clock.restart();
    QTRY_COMPARE_WITH_TIMEOUT(menu.PanelText(0), QString("Terhubung"), 11000);
    qInfo("\"Terhubung\" after %lld ms", clock.elapsed());
    QVERIFY(FDB->Connected());
    QVERIFY(FMessages->Shown.isEmpty()); // nobody was asked anything
    menu.tmrMain->stop();
}

int main(int argc, char** argv)
{
    // TApplication exists before the test object, and SetProgramDir points the program at the
    // build folder before any slot runs.
    TApplication app(argc, argv);
    SetProgramDir(QStringLiteral(SORVANA_BINARY_DIR));
    TestOutage test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_outage.moc"
