/*
 * Thin wrappers over the shared test-support helpers: SchemaDatabase first gets a fresh database
 * named for this program and only then runs CreateDatabase.sql in it, while Rows and Exec pass
 * their connection and statement straight to the query and execute helpers.
 */
#include "SettingsFixture.h"

#include "ArConnection.h"
#include "TestServer.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>

namespace settingstest {

QSqlDatabase SchemaDatabase()
{
    const QString name = testsupport::DatabaseNameForThisProgram();
    QSqlDatabase db = testsupport::FreshDatabase(name);
    testsupport::RunScripts(name, {QStringLiteral("CreateDatabase.sql")});
    return db;
}

QStringList Rows(QSqlDatabase& db, const QString& sql)
{
    return testsupport::QueryRows(db, sql);
}

void Exec(QSqlDatabase& db, const QString& sql)
{
    ExecOn(db, sql);
}

} // namespace settingstest
