/*
 * Creates the program's database on a server and seeds it, reporting progress through the optional
 * callbacks of a TStatusSink. CreateDatabase connects to the "mysql" schema, tries to give the
 * built-in account full rights, and switches the fields to that account when it succeeds. It then
 * reconnects and hands over to BuildDatabase, which runs the creation script, the routine script,
 * the schema upgrade and the empty-and-reseed script, in that order. Every script runs through
 * TSQLScript inside a TLenientSession, so the session's sql_mode comes back whether the script
 * finishes or throws.
 */
#include "DBCreate.h"

#include "ArDBModule.h"
#include "DBUpgrade.h"

namespace {

// Status callbacks are optional; when one is unset, the call does nothing.
void Add(const TStatusSink& status, const QString& text)
{
    if (status.AddLine) status.AddLine(text);
}

void Append(const TStatusSink& status, const QString& text)
{
    if (status.AppendToLine) status.AppendToLine(text);
}

// Quotes a name as a backtick identifier and doubles any backtick inside it, so a`b becomes `a``b`
// and the name cannot end the identifier early.
QString Identifier(const QString& name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('`'), QStringLiteral("``"));
    return QLatin1Char('`') + quoted + QLatin1Char('`');
}

// Runs a named script between FOREIGN_KEY_CHECKS=0 and =1. If a statement throws, the closing =1
// never runs; the TLenientSession destructor then puts back the session's earlier foreign-key
// setting.
void RunWrapped(const QString& scriptName, QSqlDatabase* con, const TLineSink& onError)
{
    QSqlDatabase& db = ConnectionOf(con);
    TLenientSession lenient(&db);
    TSQLScript runner(&db);
    runner.OnError = onError;
    runner.Script = WrapForeignKeyChecks(SQLScript(scriptName));
    runner.Execute();
}

// Gives the built-in account full rights with the default password. Servers that do not
// accept GRANT ... IDENTIFIED BY get the account through CREATE USER and ALTER USER instead.
bool SetServerAccounts(QSqlDatabase& db, const TLineSink& onError)
{
    const QString user = QLatin1Char('\'') + QLatin1String(kDefaultServerUser) + QLatin1Char('\'');
    const QString password =
        QLatin1Char('\'') + QLatin1String(kDefaultServerPassword) + QLatin1Char('\'');
    TLenientSession lenient(&db);
    TSQLScript runner(&db);
    runner.OnError = onError;
    runner.Script = QStringLiteral("GRANT ALL PRIVILEGES ON *.* TO ") + user +
                    QStringLiteral("@'localhost' IDENTIFIED BY ") + password +
                    QStringLiteral(" WITH GRANT OPTION; \r\n") +
                    QStringLiteral("GRANT ALL PRIVILEGES ON *.* TO ") + user +
                    QStringLiteral("@'%' IDENTIFIED BY ") + password +
                    QStringLiteral(" WITH GRANT OPTION; \r\n") +
                    QStringLiteral("FLUSH PRIVILEGES; ");
    try {
        runner.Execute();
        return true;
    } catch (const EDatabaseError& e) {
        // Only a server that does not know the syntax gets the other way; a refusal for
        // lack of rights would only be refused again.
        if (e.Number() != 1064) return false;
    }
    // The fallback covers both localhost and any host. CREATE USER IF NOT EXISTS leaves an
    // existing account's password alone, so the ALTER USER after it sets the password in both
    // cases.
    QString fallback;
    for (const char* host : {"'localhost'", "'%'"}) {
        const QString account = user + QLatin1Char('@') + QLatin1String(host);
        fallback += QStringLiteral("CREATE USER IF NOT EXISTS ") + account +
                    QStringLiteral(" IDENTIFIED BY ") + password + QStringLiteral(";\r\n");
        fallback += QStringLiteral("ALTER USER ") + account + QStringLiteral(" IDENTIFIED BY ") +
                    password + QStringLiteral(";\r\n");
        fallback += QStringLiteral("GRANT ALL PRIVILEGES ON *.* TO ") + account +
                    QStringLiteral(" WITH GRANT OPTION;\r\n");
    }
    fallback += QStringLiteral("FLUSH PRIVILEGES;");
    runner.Script = fallback;
    try {
        runner.Execute();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

QString DatabaseCreatedMessage()
{
    // The server name other computers should use is this computer's name, added after the fixed
    // text.
    return QStringLiteral("Database berhasil dibuat.\r\nAgar komputer lain bisa terkoneksi "
                          "dengan database ini,\r\nsetting Nama Server diisi dengan ") +
           ComputerName();
}

void RunKosongkan(QSqlDatabase* con, const TLineSink& onError)
{
    RunWrapped(QLatin1String(kScriptKosongkan), con, onError);
}

void RunIsiMaster(QSqlDatabase* con, const TLineSink& onError)
{
    RunWrapped(QLatin1String(kScriptIsiMaster), con, onError);
}

void BuildDatabase(QSqlDatabase& db, const QString& name, const TLineSink& onError)
{
    {
        // The braces end the lenient session and the runner before UpgradeSchema, which opens a
        // lenient session of its own on the same connection.
        TLenientSession lenient(&db);
        TSQLScript runner(&db);
        runner.OnError = onError;
        // The database is created only when missing, and USE makes the creation script's tables
        // land in it; Identifier quotes the name in both places.
        runner.Script = QStringLiteral("CREATE DATABASE IF NOT EXISTS ") + Identifier(name) +
                        QStringLiteral(" CHARACTER SET 'utf8' COLLATE 'utf8_general_ci'; \r\n") +
                        QStringLiteral("USE ") + Identifier(name) + QStringLiteral(" ;\r\n") +
                        SQLScript(kScriptCreateDatabase);
        runner.Execute();
        // A reconnect from here on must land in the new database, not in "mysql".
        db.setDatabaseName(name);

        // RunRoutineScript runs the routine script with "$$" as delimiter. AdaptDefiner first
        // replaces the routines' fixed definer where the server lacks that account.
        runner.Script = AdaptDefiner(SQLScript(kScriptCreateProcedure), &db);
        RunRoutineScript(runner);
    }
    // The upgrade brings the new database to the latest schema level and repairs routines; the
    // empty-and-reseed script runs last.
    UpgradeSchema(&db);
    RunKosongkan(&db, onError);
}

bool CreateDatabase(TConnectionFields& fields, const TStatusSink& status)
{
    TArDB* module = ArDB();
    // Without the database module there is no connection to work on, so this throws instead of
    // returning false.
    if (!module) throw Exception(QStringLiteral("Modul database belum dibuat"));
    QSqlDatabase& db = module->FDBCon;
    const TLineSink onError = status.MessageSink();

    Add(status, QStringLiteral("Mencoba terkoneksi dengan database...."));
    // The first connection goes to the "mysql" schema, because the target database may not exist
    // yet.
    if (module->ConnectTo(fields.Host, fields.User, fields.Password, QStringLiteral("mysql"),
                          fields.Port)) {
        // Every error of this step is ignored; the creation goes on with the fields as
        // they are.
        try {
            if (SetServerAccounts(db, onError)) {
                fields.User = QLatin1String(kDefaultServerUser);
                fields.Password = QLatin1String(kDefaultServerPassword);
            }
        } catch (const std::exception&) {
        }
    }

    // Connects again, with the built-in account when the previous step switched the fields, and
    // returns false when the connection does not open.
    if (!module->ConnectTo(fields.Host, fields.User, fields.Password, QStringLiteral("mysql"),
                           fields.Port))
        return false;
    Append(status, QStringLiteral("Database terhubung."));
    Add(status, QStringLiteral("Mencoba membuat database..."));
    // BuildDatabase throws at the first failing statement, after the runner has written its error
    // line, so the success line below appears only when every step passed.
    BuildDatabase(db, fields.Database, onError);
    Append(status, QStringLiteral("Database berhasil dibuat"));
    return true;
}

bool FillMasterData(const TConnectionFields& fields, const TStatusSink& status)
{
    TArDB* module = ArDB();
    if (!module) throw Exception(QStringLiteral("Modul database belum dibuat"));
    Add(status, QStringLiteral("Mencoba terkoneksi dengan database..."));
    // Unlike the creation, this connects straight to the named database, which must already exist.
    if (!module->ConnectTo(fields.Host, fields.User, fields.Password, fields.Database, fields.Port))
        return false;
    Append(status, QStringLiteral("Database terhubung."));
    Add(status, QStringLiteral("Mengosongkan data...."));
    // Emptying comes before the master seed. A failure in either throws, so "Selesai" only follows
    // a complete run.
    RunKosongkan(&module->FDBCon, status.MessageSink());
    Add(status, QStringLiteral("Mengisi contoh data master..."));
    RunIsiMaster(&module->FDBCon, status.MessageSink());
    Append(status, QStringLiteral("Selesai"));
    return true;
}
