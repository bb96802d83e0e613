#pragma once
// The audit journal (`jejak`): its triggers, the check of its hash chain, the statements of
// its list and printout, and the events the program journals itself.
//
// The chain. Every row carries its place (`urut`, 1, 2, 3, ... without gaps), the hash of
// the row before it and its own hash, SHA-256 over its content and that previous hash. The
// one row of `jejak_kepala` holds the last place and hash. The journal's BEFORE INSERT
// trigger takes that row with a row lock (SELECT ... FOR UPDATE), so writers queue there and
// each row follows the one committed before it; on a MariaDB Galera cluster two nodes that
// wrote the head row at once meet in certification, one transaction is refused (1213) and
// runs again (RunTransaction, and the dataset layer's retry of single statements). Nothing
// depends on auto-increment values, which a cluster interleaves, nor on LOCK TABLES or
// GET_LOCK, which a cluster does not carry between nodes. The order of the chain is the order
// in which the head row was taken, which is the commit order; the server time (SYSDATE, read
// while holding the head) is kept for people, not for the order.
//
// The triggers of the audited tables are made from the tables' columns as the database has
// them (columns added at login, or by a later version, are journaled too), at the creation,
// at every upgrade run (every start) and after a restore; a trigger whose text differs, or
// whose definer account does not exist on the server (a backup restored elsewhere), is
// replaced.

#include "ArJejak.h"
#include "ArSQL.h"
#include "DBCreate.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

// ---------------------------------------------------------------- triggers

// The SQL of the hash of a journal row; row is the row's alias ("NEW" in the trigger).
QString JejakHashSQL(const QString& row);
// The hash of the chain's start (the "previous hash" of row 1).
QString JejakHashAwal();

// The trigger statements for the database as it is now (CREATE OR REPLACE ..., definer not
// yet adapted), by trigger name.
struct TJejakTrigger
{
    QString Name;
    QString Table;
    QString Body;      // from BEGIN to END
    QString SQL;       // the whole CREATE OR REPLACE statement
    bool Drop = false; // the table cannot have it yet: SQL drops it where it exists
};
QList<TJejakTrigger> JejakTriggers(QSqlDatabase& db);

// Creates the journal tables where missing, the head row where missing (taking the last row
// of the journal), and every trigger that is missing or differs. Returns the errors (each
// the server's message); an empty list when all is in place.
QStringList EnsureJejak(QSqlDatabase& db);

// ---------------------------------------------------------------- the check of the chain

struct TJejakCheck
{
    bool Utuh = true;  // nothing found wrong
    qint64 Rows = 0;   // rows checked
    quint64 First = 0; // first and last place checked (0 when none)
    quint64 Last = 0;
    QString LastHash;   // the hash of the last row checked
    quint64 BadRow = 0; // the first row found wrong (its place)
    QString Problem;    // what is wrong there, in words
};

// Recomputes the chain: every row's hash, the link to the row before and the places without
// gaps, and, when the check reaches the end, the head. A period (hire dates, both days
// included; invalid: open) limits the rows checked to those written in it, with the link to
// the row before the first. Errors throw EDatabaseError.
TJejakCheck CheckJejak(QSqlDatabase& db, const QDate& from = QDate(), const QDate& to = QDate());
// The result as the command prints it.
QString JejakCheckText(const TJejakCheck& check);

// ---------------------------------------------------------------- reading

// The kinds of events in the journal, in the order the screen offers them.
QStringList JejakKinds();

// The filter of the journal list: a period of days (both included), a user (his login
// name; "di luar program" for changes made outside the program; empty: everyone), a kind
// (empty: all) and part of a key (empty: any).
struct TJejakFilter
{
    QDate From, To;
    QString User;
    QVariant IdUser; // the user by id instead (the command line's --filter); Null: any
    QString Kind;
    QString Key;
};
inline const QString JejakLuarProgram = QStringLiteral("di luar program");

// The list of the screen and of the printout: one row per event, in the chain's order, with
// who ("pengguna"), the terminal's name, and the values before and after as text.
TArStatement JejakListStatement(const TJejakFilter& filter);
// The events of one hire (edits, deletion, receipts printed again), in order.
TArStatement JejakSewaStatement(const QString& noSewa);

// ---------------------------------------------------------------- events of the program

// Journals a receipt printed again (kind as NotaStatement's: passenger, driver, end of shift)
// and returns which reprint it is, counted from the journal: 1 for the first. Counted and
// written while holding the chain's head, so two workstations never get the same number.
int JournalReprint(int kind, const QVariant& key, QSqlDatabase* db = nullptr);
// "CETAK ULANG ke-N"; empty for 0.
QString ReprintText(int n);

// A failed login (the name tried, never the password) on the main connection; a journal
// that cannot be written is let be, the refusal still shows.
void JournalFailedLogin(const QString& userName);

// Journals an event into the database named by the fields, on a connection of its own (the
// main connection may be elsewhere or closed). With ensure, the journal's tables and triggers
// are put in place first (after a restore). Errors throw.
void JournalTo(const TConnectionFields& fields, const TJejakEntry& entry, bool ensure = false);
