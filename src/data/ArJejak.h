#pragma once
// The audit journal (table `jejak`) as the connection sees it: who is working here, and
// writing one event of the program itself.
//
// Changes to hires, shifts, tariffs, users, levels and rights are journaled by triggers on
// those tables, whichever client sends them; the triggers learn who made the change from
// session variables that every connection of the program sets when it opens (and again
// after a reconnect, which opens it anew). A change without them is journaled as made
// outside the program. Events that change no table row (a receipt printed again, a backup,
// a failed login) are written by the program through WriteJejak.
//
// The journal's own trigger gives every row its place in the chain, the server time, the
// session's identity and the hash, so a row written here carries only what happened.

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// Who works on this program's connections.
struct TJejakIdentity
{
    QString Program;     // the executable's name ("sorvana", "sorvana-admin")
    QVariant IdUser;     // Null: nobody logged in
    QString UName;       // the login name; empty when nobody is logged in
    QString Komputer;    // the workstation's name
    QVariant IdTerminal; // Null: the workstation has no terminal
};

// The identity every connection opened from now on takes; applied at once to the main
// connection when it is open. Program and Komputer, when left empty, are this executable
// and this computer.
void SetJejakIdentity(const TJejakIdentity& identity);
TJejakIdentity JejakIdentity();

// "SET @jejak_program=..., ...": the session variables the triggers read.
QString JejakSessionSQL(const TJejakIdentity& identity);
// Sets them on an open connection; errors throw EDatabaseError.
void ApplyJejakSession(QSqlDatabase& db);

// One event of the program. Tabel names what it concerns (a table, or "database",
// "login"), Jenis what happened ("Nota dicetak ulang"), Kunci the key of the row or thing.
// Sebelum and Sesudah hold JSON objects (JejakJson) or nothing.
struct TJejakEntry
{
    QString Tabel;
    QString Jenis;
    QString Kunci;
    QString Keterangan;
    QString Sebelum;
    QString Sesudah;
};

// The compact JSON text of a map (keys in order); empty for an empty map.
QString JejakJson(const QVariantMap& values);

// Appends the event to the journal on the connection, inside whatever transaction runs there.
// Errors throw EDatabaseError.
void WriteJejak(QSqlDatabase& db, const TJejakEntry& entry);
