#pragma once
// Access to the private MariaDB that the test run starts (see tests/CMakeLists.txt).

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace testsupport {

struct ServerInfo
{
    QString Host = "127.0.0.1";
    int Port = 0;
    QString User = "root";
    QString Password = "test";
    QString Dir; // the server's folder (port, socket, data)
};

// The run's server; fails the test program when it is not running.
ServerInfo Server();

// Drops and creates database `name` and opens connection `connectionName` on it with the
// program's session settings (OpenConnection). Returns the open connection.
QSqlDatabase
FreshDatabase(const QString& name,
              const QString& connectionName = QLatin1String(QSqlDatabase::defaultConnection));

// A database name unique to this test program (its executable name).
QString DatabaseNameForThisProgram();

// Runs SQL through the mariadb command-line client on the run's server (statements separated
// as the client does, DELIMITER allowed). Returns the client's output; fails on error.
QByteArray RunClient(const QString& database, const QString& sql);

// Runs the program's database scripts (files of sql/, in order) in `database` through the
// client, in the lenient mode the program itself runs them in, with foreign-key checks off.
void RunScripts(const QString& database, const QStringList& scriptFiles);

// Every row of the query as one text, its columns joined by "|" (Null as "NULL"); fails the
// test program's current test on error by throwing EDatabaseError.
QStringList QueryRows(QSqlDatabase db, const QString& sql);

// Path of the private-server launcher, to start extra servers (restart tests).
QString PrivateServerScript();

// A scratch folder for this test program, emptied at first use.
QString ScratchDir();

} // namespace testsupport
