#include "ArConnection.h"

#include "ArJejak.h"

#include <QRegularExpression>
#include <QMutex>
#include <QSet>
#include <QSqlDriver>
#include <QSqlQuery>

EDatabaseError::EDatabaseError(int number, const QString& message, const QString& statement)
    : Exception(message), FNumber(number), FStatement(statement)
{
}

namespace {
TReopenHook gReopenHook = nullptr;
// Connection names; guarded because a save path may run on a connection of its own thread
// (the benchmark and the concurrency tests run workstations side by side).
QSet<QString> gInTransaction;
QMutex gInTransactionLock;

// The message of a failure the driver gave no words for.
QString FallbackMessage(const QString& statement, bool closed)
{
    if (closed) return QStringLiteral("Koneksi ke database terputus");
    const QString what = DescribeStatement(statement);
    return what.isEmpty() ? QStringLiteral("Perintah ke database gagal")
                          : QStringLiteral("Perintah %1 gagal").arg(what);
}

int ErrorNumber(const QSqlError& error)
{
    bool ok = false;
    const int number = error.nativeErrorCode().toInt(&ok);
    return ok ? number : 0;
}

QString ErrorText(const QSqlError& error)
{
    QString message = error.databaseText();
    if (message.isEmpty()) message = error.driverText();
    if (message.isEmpty()) message = error.text();
    return message.trimmed();
}
} // namespace

bool IsConnectionLost(int number)
{
    // 2006 gone away, 2013 lost during a query, 2055 lost at a handshake step,
    // 4031 disconnected by the server for inactivity.
    return number == 2006 || number == 2013 || number == 2055 || number == 4031;
}

bool IsConnectFailure(int number)
{
    return number == 18 || number == 2002 || number == 2003 || number == 2005;
}

QString DescribeStatement(const QString& statement)
{
    static const QRegularExpression verbRe(QStringLiteral("^\\s*(\\w+)"));
    static const QRegularExpression tableRe(
        QStringLiteral("\\b(?:from|into|update|table|call)\\s+`?([\\w.]+)`?"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch verb = verbRe.match(statement);
    if (!verb.hasMatch()) return QString();
    QString text = verb.captured(1).toUpper();
    const QRegularExpressionMatch table = tableRe.match(statement);
    if (table.hasMatch()) {
        const bool call = text == QLatin1String("CALL");
        text += (call ? QStringLiteral(" ") : QStringLiteral(" pada tabel ")) + table.captured(1);
    } else if (text == QLatin1String("CALL")) {
        static const QRegularExpression procRe(QStringLiteral("^\\s*call\\s+`?([\\w.]+)"),
                                               QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch proc = procRe.match(statement);
        if (proc.hasMatch()) text += QLatin1Char(' ') + proc.captured(1);
    }
    return text;
}

void RaiseDBError(const QSqlError& error, const QString& statement)
{
    QString message = ErrorText(error);
    if (message.isEmpty()) message = FallbackMessage(statement, false);
    throw EDatabaseError(ErrorNumber(error), message, statement);
}

void RaiseDBError(const QSqlError& error, const QString& statement, QSqlDatabase& db)
{
    int number = ErrorNumber(error);
    QString message = ErrorText(error);
    // A statement on a connection that is no longer open fails without a number.
    const bool closed = !db.isOpen();
    if (closed && number == 0) number = 2006;
    if (message.isEmpty()) message = FallbackMessage(statement, closed);
    RethrowDBError(EDatabaseError(number, message, statement), db);
}

void RethrowDBError(const EDatabaseError& error, QSqlDatabase& db)
{
    if (IsConnectionLost(error.Number()) && db.isOpen()) db.close();
    QString message = error.Message();
    if (message.trimmed().isEmpty())
        message = FallbackMessage(error.Statement(), IsConnectionLost(error.Number()));
    throw EDatabaseError(error.Number(), message, error.Statement());
}

void SetReopenHook(TReopenHook hook) { gReopenHook = hook; }

bool InTransaction(const QSqlDatabase& db)
{
    const QMutexLocker lock(&gInTransactionLock);
    return gInTransaction.contains(db.connectionName());
}

void SetInTransaction(const QSqlDatabase& db, bool inTransaction)
{
    const QMutexLocker lock(&gInTransactionLock);
    if (inTransaction)
        gInTransaction.insert(db.connectionName());
    else
        gInTransaction.remove(db.connectionName());
}

void EnsureOpen(QSqlDatabase& db)
{
    if (db.isOpen()) return;
    if (!db.isValid()) throw EDatabaseError(0, QStringLiteral("Koneksi database tidak ada"));
    if (gReopenHook && gReopenHook(db)) return;
    OpenConnection(db);
}

void ExecOn(QSqlDatabase& db, const QString& sql)
{
    EnsureOpen(db);
    QSqlQuery query(db);
    if (!query.exec(sql)) RaiseDBError(query.lastError(), sql, db);
}

void ExecOn(QSqlDatabase& db, const QString& sql, const QVariantList& values)
{
    EnsureOpen(db);
    QSqlQuery query(db);
    if (!query.prepare(sql)) RaiseDBError(query.lastError(), sql, db);
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values[i]);
    if (!query.exec()) RaiseDBError(query.lastError(), sql, db);
}

namespace {
void ExecSession(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery query(db);
    if (!query.exec(sql)) RaiseDBError(query.lastError(), sql);
}
} // namespace

void OpenConnection(QSqlDatabase& db)
{
    if (db.isOpen()) return;
    // "localhost" would make the client take the default Unix socket and ignore the port.
    if (db.hostName().isEmpty() || db.hostName().compare("localhost", Qt::CaseInsensitive) == 0)
        db.setHostName(QStringLiteral("127.0.0.1"));
    if (db.connectOptions().isEmpty())
        db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=5"));
    if (!db.open()) RaiseDBError(db.lastError());
    try {
        ExecSession(db, QStringLiteral("SET NAMES utf8mb4"));
        ExecSession(db, QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED"));
        ExecSession(db, QStringLiteral("SET autocommit = 1"));
        ExecSession(db, QStringLiteral("SET SESSION sql_mode = "
                                       "'STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,"
                                       "NO_ENGINE_SUBSTITUTION'"));
        // The report procedures build long statements with GROUP_CONCAT.
        ExecSession(db, QStringLiteral("SET SESSION group_concat_max_len = 16777216"));
        // Who works here, for the audit journal's triggers.
        ApplyJejakSession(db);
    } catch (...) {
        db.close();
        throw;
    }
}

