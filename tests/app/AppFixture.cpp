/*
 * Gives each test program a fresh database named for that program, rebuilt from three scripts,
 * plus a second connection named "apptest" that Exec, Rows and Value all look up by that name.
 * SeededDatabase therefore has to run before any of those helpers. AddLevel and AddUser write
 * their rows through the same connection, with text quoted by QuoteSQL.
 */
#include "AppFixture.h"

#include "ArConnection.h"
#include "ArDBModule.h"
#include "CommonUnit.h"
#include "TestServer.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>

namespace apptest {

namespace {
// The test's own connection name, kept apart from the database module's main connection.
const char* const kConnection = "apptest";
} // namespace

QSqlDatabase SeededDatabase(TArDB* db)
{
    const QString name = testsupport::DatabaseNameForThisProgram();
    QSqlDatabase con = testsupport::FreshDatabase(name, QLatin1String(kConnection));
    // The order matters: the schema first, then emptying, then the master rows.
    testsupport::RunScripts(name,
                            {QStringLiteral("CreateDatabase.sql"), QStringLiteral("Kosongkan.sql"),
                             QStringLiteral("IsiMaster.sql")});
    // With a null module only the test connection is opened.
    if (db) ConnectModule(db);
    return con;
}

void ConnectModule(TArDB* db)
{
    const testsupport::ServerInfo server = testsupport::Server();
    // A failed connect ends the whole run with qFatal, since every later test would need the
    // module.
    if (!db->ConnectTo(server.Host, server.User, server.Password,
                       testsupport::DatabaseNameForThisProgram(), server.Port))
        qFatal("cannot connect the database module");
}

void Exec(const QString& sql)
{
    QSqlDatabase con = QSqlDatabase::database(QLatin1String(kConnection));
    ExecOn(con, sql);
}

QStringList Rows(const QString& sql)
{
    return testsupport::QueryRows(QSqlDatabase::database(QLatin1String(kConnection)), sql);
}

QString Value(const QString& sql)
{
    // Only the first row; an empty result gives an empty QString, because value(0) on an empty
    // list returns the default.
    return Rows(sql).value(0);
}

void AddLevel(int idlevel, const QString& name, const QStringList& rows)
{
    Exec(QStringLiteral("insert into user_level (idlevel, namalevel) values (%1, %2)")
             .arg(idlevel)
             .arg(QuoteSQL(name)));
    for (const QString& row : rows) {
        // "17:1,0,0,0,0" splits into "17" and "1,0,0,0,0"; the second part is pasted as the five
        // right columns as it stands, and a row without a colon gives an empty part.
        const QStringList parts = row.split(u':');
        // For level 2 and "17:1,1,1,0,1" the statement reads values (2, 17, 1,1,1,0,1).
        Exec(QStringLiteral("insert into user_hakakses (idlevel, idmenu, status, tambah, ubah, "
                            "hapus, cetak) values (%1, %2, %3)")
                 .arg(idlevel)
                 .arg(parts[0])
                 .arg(parts.value(1)));
    }
}

void AddUser(int iduser, const QString& uname, const QString& password, int idlevel, int aktif,
             const QString& nama)
{
    // The digest is made by the server's md5 of the quoted password; an empty nama falls back to
    // the user name.
    Exec(QStringLiteral("insert into user (iduser, uname, nama, pwd, idlevel, aktif) values "
                        "(%1, %2, %3, md5(%4), %5, %6)")
             .arg(iduser)
             .arg(QuoteSQL(uname), QuoteSQL(nama.isEmpty() ? uname : nama), QuoteSQL(password))
             .arg(idlevel)
             .arg(aktif));
}

} // namespace apptest
