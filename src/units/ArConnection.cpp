/*
 * Turns Qt SQL driver failures into EDatabaseError and opens MySQL connections with a fixed
 * session setup. OpenConnection runs each session statement through ExecOn, which reports through
 * RaiseDBError, so every failure on the way surfaces as one exception type carrying the MySQL
 * number and the statement.
 */
#include "ArConnection.h"

#include <QSqlDriver>
#include <QSqlQuery>

EDatabaseError::EDatabaseError(int number, const QString& message, const QString& statement)
    : Exception(message), FNumber(number), FStatement(statement)
{
}

void RaiseDBError(const QSqlError& error, const QString& statement)
{
    bool ok = false;
    // nativeErrorCode is text; a code that is not numeric, an empty one included, becomes 0, which
    // callers read as "no database number".
    int number = error.nativeErrorCode().toInt(&ok);
    if (!ok) number = 0;
    // The most specific non-empty text wins: the server's text, then the driver's, then the
    // combined text.
    QString message = error.databaseText();
    if (message.isEmpty()) message = error.driverText();
    if (message.isEmpty()) message = error.text();
    throw EDatabaseError(number, message, statement);
}

void ExecOn(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery query(db);
    if (!query.exec(sql)) RaiseDBError(query.lastError(), sql);
}

void OpenConnection(QSqlDatabase& db)
{
    if (db.isOpen()) return;
    // "localhost" would make the client take the default Unix socket and ignore the port.
    if (db.hostName().isEmpty() || db.hostName().compare("localhost", Qt::CaseInsensitive) == 0)
        db.setHostName(QStringLiteral("127.0.0.1"));
    if (db.connectOptions().isEmpty())
        db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=5"));
    if (!db.open()) RaiseDBError(db.lastError());
    // When a session statement fails the connection is closed, so the next OpenConnection redoes
    // the whole setup instead of returning early on an open but half-configured connection.
    try {
        ExecOn(db, QStringLiteral("SET NAMES utf8mb4"));
        ExecOn(db, QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED"));
        ExecOn(db, QStringLiteral("SET autocommit = 1"));
        ExecOn(db, QStringLiteral("SET SESSION sql_mode = "
                                  "'STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,"
                                  "NO_ENGINE_SUBSTITUTION'"));
        // The report procedures build long statements with GROUP_CONCAT.
        ExecOn(db, QStringLiteral("SET SESSION group_concat_max_len = 16777216"));
    } catch (...) {
        db.close();
        throw;
    }
}

void ReopenConnection(QSqlDatabase& db)
{
    // Closing first is required because OpenConnection returns at once on a connection that is
    // still open.
    db.close();
    OpenConnection(db);
}
