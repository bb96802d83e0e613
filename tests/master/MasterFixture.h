#pragma once
// Shared by the master-screen tests: this program's database with the tables of the
// creation script on the program's one database module, a login record with chosen rights,
// and small helpers to drive modal screens without blocking.

#include "RightsUnit.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

class TArDB;

namespace mastertest {

// Creates the module (once), a fresh database with the schema, and points the module's
// main connection at it.
QSqlDatabase SchemaDatabase();
TArDB* Module();

// Runs statements on the main connection; fails the test program on error.
void Exec(const QString& sql);
// Every row of the query, columns joined by "|".
QStringList Rows(const QString& sql);

// Logs in user 1 with the given rights on one menu (and none elsewhere).
void LoginWithRights(int menu, THakSet rights);

// Runs fn as soon as the next modal loop runs; a modal window still open 10 s later is
// closed so that a failing test never hangs.
void InModal(std::function<void()> fn);

} // namespace mastertest
