#pragma once
// Shared by the settings, connection-loop and reminder tests: this program's database with
// the real schema and the seed rows, the program's one database module connected to it, a
// scratch setting.ini, a login record with chosen rights, and a way to act inside a modal
// screen without blocking.

#include "Application.h"
#include "RightsUnit.h"
#include "TypeUnit.h"

#include <QApplication>
#include <QIcon>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTest>
#include <functional>

class TArDB;
class TfrmBase;

namespace setuptest {

TArDB* Module();

// Drops and re-creates the database with the creation script, the empty-and-reseed rows and
// the master seed; the module's main connection is connected to it and its setting file is
// a scratch setting.ini (removed).
void SeededDatabase();
// Connects the module's main connection to this program's database again.
void ConnectModule();
QString SettingFile();

// Statements on a second connection of their own, so that tests never disturb the module.
void Exec(const QString& sql);
QStringList Rows(const QString& sql);
QString Value(const QString& sql);

// Logs user id in with the given rights on one menu (none elsewhere; no menu for 0).
void LoginWithRights(int idUser, int menu, THakSet rights);

// Runs fn with the first visible modal screen of class T as soon as one is open; a modal
// screen still open 10 s later is cancelled so that a failing test never hangs.
void WhenModal(const char* className, std::function<void(TfrmBase*)> fn);

} // namespace setuptest

#define SORVANA_SETUP_TEST_MAIN(TestClass)                                                         \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        TApplication app(argc, argv);                                                              \
        QIcon::setThemeSearchPaths(QIcon::themeSearchPaths() << "/usr/share/icons");               \
        TApplication::SetupIconTheme();                                                            \
        SetProgramDir(QStringLiteral(SORVANA_BINARY_DIR));                                         \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
