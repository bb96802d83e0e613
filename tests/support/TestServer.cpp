/*
 * Connects tests to the database server started for the test run. Server() finds it through a
 * folder holding a port file, and every other helper calls Server() first. FreshDatabase gives a
 * test an empty database through a separate admin connection. RunClient and RunScripts feed SQL to
 * the mariadb command-line client. QueryRows flattens results to text for easy comparison, and
 * ScratchDir gives each test program its own folder.
 */
#include "TestServer.h"

#include "ArConnection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace testsupport {

ServerInfo Server()
{
    ServerInfo info;
    // The environment variable takes precedence over the folder built into the program.
    QString dir = qEnvironmentVariable("SORVANA_TESTSERVER_DIR");
    if (dir.isEmpty()) dir = QStringLiteral(SORVANA_TESTSERVER_DIR);
    info.Dir = dir;
    QFile portFile(QDir(dir).filePath("port"));
    if (!portFile.open(QIODevice::ReadOnly))
        qFatal("The test server is not running (no %s); run the tests through ctest.",
               qPrintable(portFile.fileName()));
    // Text that is not a number gives port 0.
    info.Port = portFile.readAll().trimmed().toInt();
    return info;
}

QString DatabaseNameForThisProgram()
{
    // The name is built from the executable's name up to its first dot, and any other character is
    // made safe for SQL. For example "tst-ardb" becomes "t_tst_ardb".
    QString name = QFileInfo(QCoreApplication::applicationFilePath()).baseName();
    name.replace(QRegularExpression("[^A-Za-z0-9_]"), "_");
    return QStringLiteral("t_") + name;
}

QSqlDatabase FreshDatabase(const QString& name, const QString& connectionName)
{
    const ServerInfo server = Server();
    {
        // The admin connection has no database name, so it can drop and create the test database.
        // It is reused on later calls and closed again at the end of this block.
        const QString adminName = QStringLiteral("testsupport_admin");
        QSqlDatabase admin = QSqlDatabase::contains(adminName)
                                 ? QSqlDatabase::database(adminName, false)
                                 : QSqlDatabase::addDatabase(kDriverName, adminName);
        admin.setHostName(server.Host);
        admin.setPort(server.Port);
        admin.setUserName(server.User);
        admin.setPassword(server.Password);
        OpenConnection(admin);
        // Dropping first means every call starts from an empty database, even when an earlier run
        // left tables behind.
        ExecOn(admin, QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(name));
        ExecOn(admin, QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4").arg(name));
        admin.close();
    }
    QSqlDatabase db = QSqlDatabase::contains(connectionName)
                          ? QSqlDatabase::database(connectionName, false)
                          : QSqlDatabase::addDatabase(kDriverName, connectionName);
    // An existing connection of this name is closed first, so the new host, port and database take
    // effect when it is opened again.
    db.close();
    db.setHostName(server.Host);
    db.setPort(server.Port);
    db.setUserName(server.User);
    db.setPassword(server.Password);
    db.setDatabaseName(name);
    OpenConnection(db);
    return db;
}

QByteArray RunClient(const QString& database, const QString& sql)
{
    const ServerInfo server = Server();
    QProcess client;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The password is handed to the client through its environment rather than its command line.
    env.insert("MYSQL_PWD", server.Password);
    client.setProcessEnvironment(env);
    // --no-defaults keeps the user's option files out of the run. --batch gives plain
    // tab-separated output.
    QStringList args = {"--no-defaults",
                        "--protocol=TCP",
                        "-h",
                        server.Host,
                        "-P",
                        QString::number(server.Port),
                        "-u",
                        server.User,
                        "--batch",
                        "--default-character-set=utf8mb4"};
    // With an empty name the client starts without a default database, so the SQL must name or
    // select one itself.
    if (!database.isEmpty()) args << database;
    client.start("mariadb", args);
    if (!client.waitForStarted()) qFatal("mariadb client does not start");
    client.write(sql.toUtf8());
    client.closeWriteChannel();
    // The wait has no time limit, so a statement that never ends keeps the test hanging.
    client.waitForFinished(-1);
    const QByteArray err = client.readAllStandardError();
    // Any non-zero exit stops the whole test program, with the client's error text in the message.
    if (client.exitCode() != 0) qFatal("mariadb client failed: %s", err.constData());
    return client.readAllStandardOutput();
}

void RunScripts(const QString& database, const QStringList& scriptFiles)
{
    // The scripts run in a lenient SQL mode with foreign-key checks off, so tables can refer to
    // ones that a later script creates.
    QString sql =
        QStringLiteral("SET sql_mode='NO_ENGINE_SUBSTITUTION';\nSET FOREIGN_KEY_CHECKS=0;\n");
    for (const QString& name : scriptFiles) {
        QFile file(QStringLiteral(SORVANA_SOURCE_DIR "/sql/") + name);
        if (!file.open(QIODevice::ReadOnly)) qFatal("cannot read %s", qPrintable(file.fileName()));
        // The newline after each file keeps a file's last statement from running into the first
        // line of the next file.
        sql += QString::fromUtf8(file.readAll()) + QStringLiteral("\n");
    }
    RunClient(database, sql + QStringLiteral("SET FOREIGN_KEY_CHECKS=1;\n"));
}

QStringList QueryRows(QSqlDatabase db, const QString& sql)
{
    QSqlQuery query(db);
    if (!query.exec(sql)) RaiseDBError(query.lastError(), sql);
    QStringList rows;
    while (query.next()) {
        QStringList columns;
        for (int i = 0; i < query.record().count(); ++i)
            columns << (query.value(i).isNull() ? QStringLiteral("NULL")
                                                : query.value(i).toString());
        rows << columns.join(u'|');
    }
    return rows;
}

QString PrivateServerScript()
{
    return QStringLiteral(SORVANA_SOURCE_DIR "/tools/mariadb-private");
}

QString ScratchDir()
{
    // The path is kept for the life of the program, so the folder is only emptied on the first
    // call. Later calls return it as it is.
    static QString dir;
    if (dir.isEmpty()) {
        dir = QStringLiteral(SORVANA_BINARY_DIR "/scratch/") +
              QFileInfo(QCoreApplication::applicationFilePath()).baseName();
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
    }
    return dir;
}

} // namespace testsupport
