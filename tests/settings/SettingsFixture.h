#pragma once
// Shared by the settings, rights and numbering tests: a fresh database of this test program
// holding the tables of the creation script, and a compact way to compare table contents.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace settingstest {

// Drops and creates this program's database, runs sql/CreateDatabase.sql in it and returns
// the open connection.
QSqlDatabase SchemaDatabase();

// Every row of the query as one text, its columns joined by "|" (Null as "NULL").
QStringList Rows(QSqlDatabase& db, const QString& sql);

// Runs one statement on the connection; fails the test program on error.
void Exec(QSqlDatabase& db, const QString& sql);

} // namespace settingstest
