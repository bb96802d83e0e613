#pragma once
// The SQL-script runner and the scripts the program carries (sql/*.sql, compiled in):
// creation, stored routines, empty-and-reseed, master seed.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

// Receives one status line (a new line of the status memo).
using TLineSink = std::function<void(const QString&)>;

// Script names as the settings screen and the creation know them.
inline constexpr const char* kScriptCreateDatabase = "mmoSQLCreateDatabase";
inline constexpr const char* kScriptCreateProcedure = "mmoSQLCreateProcedure";
inline constexpr const char* kScriptKosongkan = "mmoSQLKosongkan";
inline constexpr const char* kScriptIsiMaster = "mmoSQLIsiMaster";
inline constexpr const char* kScriptIsiProses = "mmoSQLIsiProses";

// The text of a script by its name; empty for an unknown name.
QString SQLScript(const QString& name);

// "SET FOREIGN_KEY_CHECKS=0;" CR LF script CR LF "SET FOREIGN_KEY_CHECKS=1;"
QString WrapForeignKeyChecks(const QString& script);

// Runs a script statement by statement on one connection. The text is split at the current
// delimiter, outside quotes and comments; a line "DELIMITER x" switches the delimiter (and
// the switch stays after the run, as in the command-line client). The first failing
// statement stops the run: "Pesan kesalahan : " + message + CR LF + statement goes to the
// error sink and the EDatabaseError is thrown on.
class TSQLScript
{
public:
    explicit TSQLScript(QSqlDatabase* con = nullptr);

    QString Script;
    QString Delimiter = QStringLiteral(";");
    TLineSink OnError;

    void Execute();

    // The statements of a text as Execute would run them; delimiter is updated by
    // DELIMITER lines. Statements holding nothing but comments and blanks are left out.
    static QStringList Split(const QString& text, QString& delimiter);

private:
    QSqlDatabase* FCon;
};

// Runs the routine script with "$$" as delimiter and sets the runner's delimiter back to ";"
// afterwards, also when the script fails.
void RunRoutineScript(TSQLScript& runner);

// While it lives, the session runs with the lenient sql_mode the scripts and the upgrade were
// written for; the previous sql_mode and foreign-key checking are restored afterwards, so a
// script that stops half-way never leaves the connection with the checks off.
class TLenientSession
{
public:
    explicit TLenientSession(QSqlDatabase* con = nullptr);
    ~TLenientSession();
    TLenientSession(const TLenientSession&) = delete;
    TLenientSession& operator=(const TLenientSession&) = delete;

private:
    QSqlDatabase* FCon;
    QString FSqlMode;
    int FForeignKeyChecks = 1;
    bool FActive = false;
};

// The tables of the creation script, in its order, and the CREATE TABLE statement of one
// (empty for a table the script does not create). The script is the one place a table is
// declared: the upgrade creates the ones an older database lacks from the same text.
QStringList TableNames();
QString TableCreateSQL(const QString& name);

// The CREATE statement of one routine of the routine script (terbilang, sp_kode, ...).
QString RoutineCreateSQL(const QString& name);

// The routines of the database, in the order the routine script creates them.
QStringList RoutineNames();

// Routines carry DEFINER 'root'@'%'; a CALL fails when that account does not exist, so on
// such a server the connection's own account becomes the definer.
QString AdaptDefiner(const QString& sql, QSqlDatabase* con = nullptr);

// The given connection, else the main connection of the database module.
QSqlDatabase& ConnectionOf(QSqlDatabase* con);
