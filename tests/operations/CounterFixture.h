#pragma once
// Shared by the counter tests: this program's database with the schema, the routines and a
// small fleet (zones, destinations, two taxi types, taxis with drivers, fares), the
// program's database module on it, and a cashier logged in with an open shift at a
// terminal.

#include "RightsUnit.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

class TArDB;

namespace countertest {

// Destinations, taxis and fares of the sample fleet.
inline constexpr int kJakarta = 1; // zone A; fares for both taxi types
inline constexpr int kBekasi = 2;  // zone A; a fare for type 1 only
inline constexpr int kBogor = 3;   // zone B; no fare at all
inline constexpr int kTaksiA12 = 1; // type 1 (80,000 to Jakarta), driver Andi
inline constexpr int kTaksiB7 = 2;  // type 2 (100,000 to Jakarta), driver Bambang
inline constexpr int kTaksiPanjang = 3; // number "LONG123", too long for a hire number

TArDB* Module();
// A fresh database with everything above; the module's main connection points at it.
QSqlDatabase FleetDatabase();
// An extra connection on the same database (a second workstation).
QSqlDatabase OpenWorkstation(const QString& connectionName);
void Exec(const QString& sql);
QStringList Rows(const QString& sql);
// A cashier (user 1, employee 1) with every right on the hire menu, shift 1 open as
// shift change 1, at terminal 1.
void LoginCashier(THakSet rights = {haStatus, haTambah, haUbah, haHapus, haCetak});
// Runs fn as soon as the next modal loop runs; a modal window still open after 10 s is
// closed so that a failing test never hangs.
void InModal(std::function<void()> fn);

} // namespace countertest
