#pragma once
// A busy airport's year for the benchmarks: 8 terminals, each with three cashier shifts a
// day, 300 taxis with a driver each, and 1,200,000 hires over 365 days. Every hire is drawn
// into the hire entry's own record (TSewaInput), numbered as the save numbers it (the day's
// next sequence over all terminals, in the order of the hires' times) and written with the
// save's own column list and values (SewaStatement), bound as the save binds them; only
// many rows share one INSERT. With ThroughSave each hire goes through SaveSewa instead, one
// transaction each, which writes the same rows (tests/benchdata checks this) but takes an
// hour for a year.
//
// Generating a year takes minutes, so EnsureYearDatabase keeps the database on the
// benchmarks' own server and builds it again only when the options or the generator change.

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <functional>

struct TYearOptions
{
    QDate FirstDay = QDate(2025, 1, 1);
    int Days = 365;
    int Hires = 1200000;
    int Terminals = 8;
    int Taxis = 300;
    unsigned Seed = 2025;
    bool ThroughSave = false;
};

struct TYearResult
{
    int Hires = 0;
    int Shifts = 0;
    // The calendar month with the most hires, and its count.
    QDate BusyMonth;
    int BusyMonthHires = 0;
};

using TYearProgress = std::function<void(const QString&)>;

// Fills the database open on db, which holds the tables, the routines and the master seed
// (BuildDatabase, RunIsiMaster, ApplyLoginPatches): the counter's masters, the shift changes
// and the hires of the options.
TYearResult FillYear(QSqlDatabase& db, const TYearOptions& options,
                     const TYearProgress& progress = {});

// The year database `name` on the server that admin (an open connection) reaches: kept when
// it holds the year of these options from this generator, else dropped and built anew.
// Afterwards admin is connected to it, and the upgrade of a connect has run on it.
TYearResult EnsureYearDatabase(QSqlDatabase& admin, const QString& name,
                               const TYearOptions& options, const TYearProgress& progress = {});

// A database `name` with the same masters as the year database `year` (same server) and
// only the hires and shift changes of the days from..to: the same days as the year holds
// them, on a table that holds nothing else.
void CopyDays(QSqlDatabase& admin, const QString& year, const QString& name, const QDate& from,
              const QDate& to);

// The benchmarks' own server folder for the year database (kept between runs), started
// when it is not running. Returns its port, 0 on failure; started tells whether this call
// started it.
int StartYearServer(bool* started);
void StopYearServer();
