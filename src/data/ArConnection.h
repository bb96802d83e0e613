#pragma once
// The lowest layer under the database module: opening a connection with the session
// settings the whole program relies on, and turning driver errors into EDatabaseError.

#include "ArExceptions.h"
#include "CommonUnit.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QVariant>
#include <utility>

// Name of the driver used for every connection.
inline constexpr const char* kDriverName = "QMYSQL";

// MySQL error numbers that say the connection is gone (the server went away, restarted or
// dropped the client) or that its cluster node cannot serve any more (1047: the node left
// the cluster's primary part); the next statement opens the connection again.
bool IsConnectionLost(int number);
// Refused or unreachable server.
bool IsConnectFailure(int number);

// Throws EDatabaseError built from a driver error. A failure without a message of its own
// says what was being done ("Perintah UPDATE pada tabel user gagal"). With the connection,
// a lost connection is closed so that the next statement reopens it.
[[noreturn]] void RaiseDBError(const QSqlError& error, const QString& statement = QString());
[[noreturn]] void RaiseDBError(const QSqlError& error, const QString& statement, QSqlDatabase& db);
// The same for an error that is already an exception.
[[noreturn]] void RethrowDBError(const EDatabaseError& error, QSqlDatabase& db);

// "UPDATE pada tabel user": the verb and first table of a statement, for messages.
QString DescribeStatement(const QString& statement);

// One database server of a connection's host text.
struct TServerNode
{
    QString Host;
    int Port = 0;
    QString Text() const; // "host:port"
};

// The servers a host text names: one ("10.0.0.5") or a list of the nodes of one cluster
// ("10.0.0.5,10.0.0.6:3307,10.0.0.7"), each with its own port after a colon or else the
// given one. An IPv6 address with a port goes in brackets ("[fd00::5]:3307"). Empty entries
// are left out.
QList<TServerNode> ParseServerList(const QString& hosts, int defaultPort);

// Opens the connection (when it is not open yet) and sets the session: UTF-8, READ
// COMMITTED, auto-commit on, strict sql_mode, a large group_concat_max_len. "localhost"
// is reached over TCP at 127.0.0.1 because the system always names a port.
//
// A host text with several servers keeps the list; the servers are tried in order with a
// short connect timeout (2 s), starting with the one the connection last worked on, or with
// the next one after that when the connection was lost there. A cluster node that is not
// ready to serve (not a synced member of the cluster's primary part) is passed over. When no
// server can be opened the most telling failure is thrown (a refused password rather than a
// refused connection).
void OpenConnection(QSqlDatabase& db);

// The server the connection was last opened on ("127.0.0.1:9701"); empty before that.
QString NodeInUse(const QSqlDatabase& db);

// A connection cloned from another (to read beside it) starts on the server that one
// works on; the clone's place is dropped again when the clone is removed.
void CopyNodePlace(const QString& fromConnection, const QString& toConnection);
void DropNodePlace(const QString& connectionName);

// Closes a connection found lost (or its node unusable), so that the next statement opens it
// again, on the next server of a list.
void CloseLostConnection(QSqlDatabase& db);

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
