/*
 * Backs every master-screen test with one TArDB module, created on first use and parented to the
 * application, whose FDBCon connection all helpers here use. SchemaDatabase must run before Exec
 * or Rows, because it points that connection at a fresh database built from the creation script.
 * LoginWithRights replaces the whole current user record. InModal pairs the queued work with a
 * timed guard that rejects any visible modal screen left open.
 */
#include "MasterFixture.h"

#include "ArConnection.h"
#include "ArDBModule.h"
#include "BaseForm.h"
#include "TestServer.h"
#include "TypeUnit.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>

namespace mastertest {

TArDB* Module()
{
    // Created once for the program's life and owned by qApp, so every test shares the same module
    // and connection.
    static TArDB* module = new TArDB(qApp);
    return module;
}

QSqlDatabase SchemaDatabase()
{
    const QString name = testsupport::DatabaseNameForThisProgram();
    QSqlDatabase db = testsupport::FreshDatabase(name);
    testsupport::RunScripts(name, {QStringLiteral("CreateDatabase.sql")});
    Module()->FDBCon = db;
    return db;
}

void Exec(const QString& sql)
{
    ExecOn(Module()->FDBCon, sql);
}

QStringList Rows(const QString& sql)
{
    return testsupport::QueryRows(Module()->FDBCon, sql);
}

void LoginWithRights(int menu, THakSet rights)
{
    CurrentUser = TUser();
    CurrentUser.IdUser = 1;
    CurrentUser.IdLevel = 1;
    CurrentUser.UName = QStringLiteral("admin");
    CurrentUser.Nama = QStringLiteral("Administrator");
    CurrentUser.Hak[menu] = rights;
}

void InModal(std::function<void()> fn)
{
    static int generation = 0;
    // Each call takes a new generation number. A guard whose number is no longer the newest
    // returns without closing anything, so only the latest call's guard can close screens.
    const int mine = ++generation;
    QTimer::singleShot(0, qApp, std::move(fn));
    QTimer::singleShot(10000, qApp, [mine] {
        if (mine != generation) return; // a later modal run has its own guard
        for (TfrmBase* form : OpenForms())
            if (form->IsModal() && form->Host()->isVisible()) form->Host()->reject();
    });
}

} // namespace mastertest
