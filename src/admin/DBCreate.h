#pragma once
// The creation of a database ("Buat Database"), the empty-and-reseed script and the master
// seed ("Isi data contoh Master"), reporting their progress as status-memo lines.

#include "DBScript.h"

#include <QString>
#include <functional>

// The status memo of the database settings screen: AddLine adds a line and remembers it,
// AppendToLine appends (after a space) to the remembered line, AddMessage adds a line
// without remembering it (the script runner's "Pesan kesalahan" lines; AddLine when unset).
struct TStatusSink
{
    std::function<void(const QString&)> AddLine;
    std::function<void(const QString&)> AppendToLine;
    std::function<void(const QString&)> AddMessage;

    TLineSink MessageSink() const { return AddMessage ? AddMessage : AddLine; }
};

// The five fields of the database settings screen.
struct TConnectionFields
{
    QString Host;
    int Port = 9393;
    QString User;
    QString Password;
    QString Database;
};

// The account of the built-in server.
inline constexpr const char* kDefaultServerUser = "root";
inline constexpr const char* kDefaultServerPassword = "kopi417";

// The text of the information box after a successful creation.
QString DatabaseCreatedMessage();

// The whole "Buat Database" sequence on the main connection: server accounts, CREATE
// DATABASE, tables, routines, upgrade, empty-and-reseed. When the account step succeeds the
// fields change to the built-in account. Returns false when a connection stayed closed
// without an error; errors are thrown on after the status lines are written.
bool CreateDatabase(TConnectionFields& fields, const TStatusSink& status);

// "Isi data contoh Master" on the main connection: connects with the fields, empties and
// reseeds, then fills the master data. Returns false when the connection stayed closed.
bool FillMasterData(const TConnectionFields& fields, const TStatusSink& status);

// Steps after the connection of the creation: CREATE DATABASE and USE, the tables, the
// routines, the upgrade and the empty-and-reseed, on the given connection.
void BuildDatabase(QSqlDatabase& db, const QString& name, const TLineSink& onError = {});

// The empty-and-reseed script and the master seed, each wrapped between foreign-key
// switches, under the lenient sql_mode. The runner's error line goes to onError.
void RunKosongkan(QSqlDatabase* con = nullptr, const TLineSink& onError = {});
void RunIsiMaster(QSqlDatabase* con = nullptr, const TLineSink& onError = {});
