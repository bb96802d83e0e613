/*
 * Builds the shared state the setup tests run against: a freshly seeded database, a separate named
 * connection on which tests run their own statements, the one database module connected to the
 * same database with a scratch setting file, and a login record. SeededDatabase must run first,
 * because it creates the database and registers the named connection that Exec, Rows and Value
 * look up. ConnectModule can be called again whenever a test has closed or redirected the module's
 * connection. WhenModal polls the open forms on a timer, so a test can act inside a modal screen
 * whose run blocks the caller.
 */
#include "SetupFixture.h"

#include "ArConnection.h"
#include "ArDBModule.h"
#include "BaseForm.h"
#include "JejakAudit.h"
#include "TestServer.h"

#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace setuptest {

namespace {
// FreshDatabase registers the test connection under this name, and Exec and Rows look it up by the
// same name, so test statements stay off the module's connection.
const char* const kConnection = "setuptest";
}

TArDB* Module()
{
    // The module is created on the first call with qApp as its parent, and every later call
    // returns that same module. It must therefore not be called before the application object
    // exists.
    static TArDB* module = new TArDB(qApp);
    return module;
}

QString SettingFile()
{
    return QDir(testsupport::ScratchDir()).filePath(QStringLiteral("setting.ini"));
}

void SeededDatabase()
{
    const QString name = testsupport::DatabaseNameForThisProgram();
    QSqlDatabase con = testsupport::FreshDatabase(name, QLatin1String(kConnection));
    testsupport::RunScripts(name,
                            {QStringLiteral("CreateDatabase.sql"), QStringLiteral("Kosongkan.sql"),
                             QStringLiteral("IsiMaster.sql")});
    // The audit journal's triggers, as the upgrade at every start puts them in place.
    const QStringList errors = EnsureJejak(con);
    // Any error while putting the triggers in place aborts the whole test program, rather than
    // letting each test fail later against an incomplete schema.
    if (!errors.isEmpty()) qFatal("%s", qPrintable(errors.join('\n')));
    // The old file is removed before the module is pointed at it, so no setting from an earlier
    // run carries over.
    QFile::remove(SettingFile());
    Module()->SetSettingFile(SettingFile());
    ConnectModule();
}

void ConnectModule()
{
    const testsupport::ServerInfo server = testsupport::Server();
    if (!Module()->ConnectTo(server.Host, server.User, server.Password,
                             testsupport::DatabaseNameForThisProgram(), server.Port))
        qFatal("cannot connect the database module");
}

void Exec(const QString& sql)
{
    QSqlDatabase con = QSqlDatabase::database(QLatin1String(kConnection));
    ExecOn(con, sql);
}

QStringList Rows(const QString& sql)
{
    return testsupport::QueryRows(QSqlDatabase::database(QLatin1String(kConnection)), sql);
}

QString Value(const QString& sql)
{
    // Only the first row is returned. An empty result gives an empty QString, because QList::value
    // returns a default value past the end.
    return Rows(sql).value(0);
}

void LoginWithRights(int idUser, int menu, THakSet rights)
{
    // The record is reset to a default user first, so rights from a previous test never survive.
    // With menu 0 or below, the user ends with no rights at all.
    CurrentUser = TUser();
    CurrentUser.IdUser = idUser;
    CurrentUser.IdLevel = 1;
    CurrentUser.UName = QStringLiteral("admin");
    CurrentUser.Nama = QStringLiteral("Administrator");
    if (menu > 0) CurrentUser.Hak[menu] = rights;
}

void WhenModal(const char* className, std::function<void(TfrmBase*)> fn)
{
    auto* poll = new QTimer(qApp);
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    const QString name = QLatin1String(className);
    // Every 20 ms this scans the open forms for one whose class name matches, which is running
    // modal and whose host is visible. The timer is stopped before fn runs, so fn is called at
    // most once.
    QObject::connect(poll, &QTimer::timeout, qApp, [poll, started, name, fn] {
        for (TfrmBase* form : OpenForms()) {
            if (form->metaObject()->className() != name || !form->IsModal() ||
                !form->Host()->isVisible())
                continue;
            poll->stop();
            poll->deleteLater();
            // fn may close or delete the form, so the later cancel goes through a QPointer, which
            // is null by then if the form is gone.
            QPointer<TfrmBase> guard(form);
            fn(form);
            // Whatever the test did, the modal run ends within the time limit.
            QTimer::singleShot(10000, qApp, [guard] {
                if (guard && guard->IsModal() && guard->Host()->isVisible())
                    guard->Host()->reject();
            });
            return;
        }
        // If no matching screen appears within 10 s, polling simply stops and fn is never called.
        if (started->elapsed() > 10000) {
            poll->stop();
            poll->deleteLater();
        }
    });
    poll->start(20);
}

} // namespace setuptest
