#pragma once
// The lowest layer under the database module: opening a connection with the session
// settings the whole program relies on, and turning driver errors into EDatabaseError.

#include "CommonUnit.h"

#include <QSqlDatabase>
#include <QSqlError>

// A failure reported by the database or the data layer. Number is the MySQL error number,
// 0 when the data layer gave none.
class EDatabaseError : public Exception
{
public:
    EDatabaseError(int number, const QString& message, const QString& statement = QString());
    int Number() const { return FNumber; }
    QString Statement() const { return FStatement; }

private:
    int FNumber;
    QString FStatement;
};

// Name of the driver used for every connection.
inline constexpr const char* kDriverName = "QMYSQL";

// Throws EDatabaseError built from a driver error.
[[noreturn]] void RaiseDBError(const QSqlError& error, const QString& statement = QString());

// Opens the connection (when it is not open yet) and sets the session: UTF-8, READ
// COMMITTED, auto-commit on, strict sql_mode, a large group_concat_max_len. "localhost"
// is reached over TCP at 127.0.0.1 because the system always names a port.
void OpenConnection(QSqlDatabase& db);

// Closes and opens again; throws when the reopening fails.
void ReopenConnection(QSqlDatabase& db);

// Executes one statement without a result set; throws EDatabaseError.
void ExecOn(QSqlDatabase& db, const QString& sql);
