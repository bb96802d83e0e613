#pragma once
// The lowest layer under the database module: opening a connection with the session
// settings the whole program relies on, and turning driver errors into EDatabaseError.

#include "ArExceptions.h"
#include "CommonUnit.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QVariant>
#include <utility>

// Name of the driver used for every connection.
inline constexpr const char* kDriverName = "QMYSQL";

// MySQL error numbers that say the connection is gone (the server went away, restarted or
// dropped the client); the next statement opens the connection again.
bool IsConnectionLost(int number);
// Refused or unreachable server.
bool IsConnectFailure(int number);

// Throws EDatabaseError built from a driver error. A failure without a message of its own
// says what was being done ("Perintah UPDATE pada tabel user gagal"). With the connection,
// a lost connection is closed so that the next statement reopens it.
[[noreturn]] void RaiseDBError(const QSqlError& error, const QString& statement = QString());
[[noreturn]] void RaiseDBError(const QSqlError& error, const QString& statement,
                               QSqlDatabase& db);
// The same for an error that is already an exception.
[[noreturn]] void RethrowDBError(const EDatabaseError& error, QSqlDatabase& db);

// "UPDATE pada tabel user": the verb and first table of a statement, for messages.
QString DescribeStatement(const QString& statement);

// Opens the connection (when it is not open yet) and sets the session: UTF-8, READ
// COMMITTED, auto-commit on, strict sql_mode, a large group_concat_max_len. "localhost"
// is reached over TCP at 127.0.0.1 because the system always names a port.
void OpenConnection(QSqlDatabase& db);

// Called before every statement: a closed connection is opened again, the main connection
// through the database module so that its after-connect step runs.
void EnsureOpen(QSqlDatabase& db);
// Who reopens which connection: returns true when it took care of db. The database module
// installs itself here for the main connection.
using TReopenHook = bool (*)(QSqlDatabase& db);
void SetReopenHook(TReopenHook hook);

// Whether a transaction guard holds the connection: statements are then never retried,
// because a lost connection has taken the transaction with it.
bool InTransaction(const QSqlDatabase& db);
void SetInTransaction(const QSqlDatabase& db, bool inTransaction);

// Runs a read (which raises its errors with the connection, see RaiseDBError) on an open
// connection. When the connection turns out to be lost (the server restarted since the last
// statement) and no transaction is running, the read runs once more on a new connection:
// reading twice does no harm, and the user never sees a failure the program could mend.
template <class F> auto RunRead(QSqlDatabase& db, F&& read)
{
    EnsureOpen(db);
    try {
        return read();
    } catch (const EDatabaseError& e) {
        if (!IsConnectionLost(e.Number()) || InTransaction(db)) throw;
    }
    EnsureOpen(db);
    return read();
}

// Executes one statement without a result set; throws EDatabaseError.
void ExecOn(QSqlDatabase& db, const QString& sql);
// The same with values bound to the statement's "?" markers in order.
void ExecOn(QSqlDatabase& db, const QString& sql, const QVariantList& values);
