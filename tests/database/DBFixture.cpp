/*
 * Wraps QSqlQuery for the database tests. CreatedDatabase takes a connection from
 * testsupport::FreshDatabase, drops the named database and has BuildDatabase make it again, ending
 * the whole program with the collected output lines if that throws. Exec, Value and RowsOf end the
 * program with the statement and the server's error text when a statement fails, while ErrorNumber
 * hands back the server's error number so a test can expect a failure. The Exists helpers count
 * matching information_schema rows in the current database through Value.
 */
#include "DBFixture.h"

#include "ArConnection.h"
#include "DBCreate.h"
#include "TestServer.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

QSqlDatabase CreatedDatabase(const QString& name, const QString& connectionName)
{
    QSqlDatabase db = testsupport::FreshDatabase(name, connectionName);
    // From nothing: the creation makes the database itself.
    Exec(db, QStringLiteral("DROP DATABASE `%1`").arg(name));
    // Collects each line BuildDatabase reports, so they can follow the exception text in the fatal
    // message.
    QStringList errors;
    try {
        BuildDatabase(db, name, [&errors](const QString& line) { errors << line; });
    } catch (const std::exception& e) {
        qFatal("creation failed: %s\n%s", e.what(), qPrintable(errors.join('\n')));
    }
    return db;
}

void Exec(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery query(db);
    if (!query.exec(sql)) qFatal("%s\n%s", qPrintable(sql), qPrintable(query.lastError().text()));
}

int ErrorNumber(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery query(db);
    if (query.exec(sql)) return 0;
    // The driver gives the native code as text, and toInt turns it into the server's number; a
    // successful statement returns 0 above.
    return query.lastError().nativeErrorCode().toInt();
}

QVariant Value(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery query(db);
    if (!query.exec(sql)) qFatal("%s\n%s", qPrintable(sql), qPrintable(query.lastError().text()));
    // A result without rows yields an invalid QVariant, which toInt reads as 0.
    return query.next() ? query.value(0) : QVariant();
}

QStringList RowsOf(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery query(db);
    if (!query.exec(sql)) qFatal("%s\n%s", qPrintable(sql), qPrintable(query.lastError().text()));
    QStringList rows;
    while (query.next()) {
        QStringList fields;
        for (int i = 0; i < query.record().count(); ++i)
            fields << (query.value(i).isNull() ? QStringLiteral("NULL")
                                               : query.value(i).toString());
        rows << fields.join(QLatin1Char('|'));
    }
    return rows;
}

bool RoutineExists(QSqlDatabase& db, const QString& name)
{
    // count(*) always returns one row, so the result is a number; the name is spliced into the SQL
    // text as given.
    return Value(db, QStringLiteral("select count(*) from information_schema.routines where "
                                    "routine_schema = database() and routine_name = '%1'")
                         .arg(name))
               .toInt() > 0;
}

bool ColumnExists(QSqlDatabase& db, const QString& table, const QString& column)
{
    return Value(db, QStringLiteral("select count(*) from information_schema.columns where "
                                    "table_schema = database() and table_name = '%1' and "
                                    "column_name = '%2'")
                         .arg(table, column))
               .toInt() > 0;
}

bool TableExists(QSqlDatabase& db, const QString& table)
{
    return Value(db, QStringLiteral("select count(*) from information_schema.tables where "
                                    "table_schema = database() and table_name = '%1'")
                         .arg(table))
               .toInt() > 0;
}
