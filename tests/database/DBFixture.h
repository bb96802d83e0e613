#pragma once
// Small helpers shared by the database tests.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

// A database built as "Buat Database" builds it (CREATE DATABASE, tables, routines, upgrade,
// empty-and-reseed), on the run's server under the given name, without touching the
// server's accounts. The connection is open on it.
QSqlDatabase
CreatedDatabase(const QString& name,
                const QString& connectionName = QLatin1String(QSqlDatabase::defaultConnection));

// Runs a statement; fails the test program on an error.
void Exec(QSqlDatabase& db, const QString& sql);
// The server's error number of a statement (0 when it succeeds).
int ErrorNumber(QSqlDatabase& db, const QString& sql);
// The first column of the first row (invalid QVariant without a row).
QVariant Value(QSqlDatabase& db, const QString& sql);
// Every row as "v1|v2|..." with "NULL" for Null.
QStringList RowsOf(QSqlDatabase& db, const QString& sql);
bool RoutineExists(QSqlDatabase& db, const QString& name);
bool ColumnExists(QSqlDatabase& db, const QString& table, const QString& column);
bool TableExists(QSqlDatabase& db, const QString& table);
