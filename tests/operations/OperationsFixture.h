#pragma once
// Shared by the counter-operation tests: this program's database with the tables and the
// stored routines, the database module's main connection on it, a second connection for the
// tests' own statements, a logged-in user, and modal screens driven without blocking.

#include "RightsUnit.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

class TArDB;

namespace optest {

// Creates the module (once), drops and creates the database with the schema and the
// routines, and connects the module to it. Returns the tests' own connection.
QSqlDatabase PrepareDatabase();
TArDB* Module();
QSqlDatabase Side();

// Statements and rows on the tests' own connection (columns joined by "|").
void Exec(const QString& sql);
QStringList Rows(const QString& sql);
QString Value(const QString& sql);

// The login record of a user with every right on every menu unless rights are given.
void Login(int iduser, const QString& uname, THakSet rights = {haStatus, haTambah, haUbah,
                                                                haHapus, haCetak});

// Runs fn as soon as the next modal loop runs; a modal window still open 10 s later is
// closed so that a failing test never hangs.
void InModal(std::function<void()> fn);

} // namespace optest

#define SORVANA_OPERATIONS_TEST_MAIN(TestClass)                                                    \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        TApplication app(argc, argv);                                                              \
        QIcon::setThemeSearchPaths(QIcon::themeSearchPaths() << "/usr/share/icons");               \
        TApplication::SetupIconTheme();                                                            \
        SetProgramDir(QStringLiteral(SORVANA_BINARY_DIR));                                         \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
