/*
 * Sets up the counter-operation tests around two connections: the database module connects itself
 * to a freshly created database, while the tests' own statements and row reads go through a
 * separate named connection. PrepareDatabase must run before Side, Exec, Rows or Value. Login
 * grants the given rights on every menu, and InModal drives modal screens with a timed fallback.
 */
#include "OperationsFixture.h"

#include "ArConnection.h"
#include "ArDBModule.h"
#include "BaseForm.h"
#include "TestServer.h"
#include "TypeUnit.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

namespace optest {

namespace {
const char* const kSide = "optest";
} // namespace

TArDB* Module()
{
    static TArDB* module = new TArDB(qApp);
    return module;
}

QSqlDatabase PrepareDatabase()
{
    const QString name = testsupport::DatabaseNameForThisProgram();
    QSqlDatabase side = testsupport::FreshDatabase(name, QLatin1String(kSide));
    testsupport::RunScripts(name, {QStringLiteral("CreateDatabase.sql"),
                                   QStringLiteral("CreateProcedure.sql")});
    const testsupport::ServerInfo server = testsupport::Server();
    // A module that cannot connect stops the whole run, as no test could pass without it.
    if (!Module()->ConnectTo(server.Host, server.User, server.Password, name, server.Port))
        qFatal("cannot connect the database module");
    return side;
}

QSqlDatabase Side()
{
    return QSqlDatabase::database(QLatin1String(kSide));
}

void Exec(const QString& sql)
{
    QSqlDatabase con = Side();
    ExecOn(con, sql);
}

QStringList Rows(const QString& sql)
{
    return testsupport::QueryRows(Side(), sql);
}

QString Value(const QString& sql)
{
    // Empty when the query returns no row.
    return Rows(sql).value(0);
}

void Login(int iduser, const QString& uname, THakSet rights)
{
    CurrentUser = TUser();
    CurrentUser.IdUser = iduser;
    CurrentUser.IdLevel = 1;
    CurrentUser.UName = uname;
    CurrentUser.Nama = uname;
    for (int menu = 1; menu <= MenuCount; ++menu)
        CurrentUser.Hak[menu] = rights;
}

void InModal(std::function<void()> fn)
{
    static int generation = 0;
    const int mine = ++generation;
    QTimer::singleShot(0, qApp, std::move(fn));
    QTimer::singleShot(10000, qApp, [mine] {
        if (mine != generation) return;
        // The active modal widget is closed first, which also covers dialogs that are not screens
        // of the program.
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
        for (TfrmBase* form : OpenForms())
            if (form->IsModal() && form->Host()->isVisible()) form->Host()->reject();
    });
}

} // namespace optest
