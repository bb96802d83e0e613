#pragma once
// A load of hires as several counters make it at once, for those who size or test an
// installation (sorvana-admin hire-load): each workstation is a thread with a connection of
// its own, its own terminal, cashier and open shift, and records its hires through the hire
// entry's own save. At the end the stored hires are counted against those asked for.
//
// The load writes into the database it is given: terminals "Beban N", inactive cashiers
// "bebanN" (who cannot log in), one shift change per workstation and the hires. Use a test
// database.

#include "DBCreate.h"

#include <QStringList>
#include <QTextStream>

struct THireLoadOptions
{
    int Workstations = 4;
    int Hires = 250; // per workstation
    int Days = 1;    // hire dates spread over this many days up to today
    int PauseMs = 0; // between two hires of one workstation (a cashier's pace)
};

struct THireLoadResult
{
    int Asked = 0;     // workstations x hires
    int Saved = 0;     // saves that reported success
    int Stored = 0;    // hires of the load's shifts found in the database afterwards
    int Distinct = 0;  // distinct numbers among those saved
    int Retried = 0;   // reruns of a transaction (conflicts, taken numbers, lost connections)
    int Failed = 0;    // saves that ended with an error
    int Failovers = 0; // times a workstation went on on another server
    bool ShiftSumsRight = false;
    double Seconds = 0;
    QStringList Errors; // the first few failures and mismatches

    // Every hire asked for stored exactly once, numbers unique, every shift's sums right.
    bool NoneLost() const
    {
        return Failed == 0 && Saved == Asked && Stored == Asked && Distinct == Asked &&
               ShiftSumsRight;
    }
};

// Runs the load against the fields' server list; workstation i starts on server i of the
// list (taken in turn) and goes on to the next when its server fails. Lines of progress and
// the summary go to out. Throws Exception when the database lacks the master data (taxis
// with a driver, destinations, shifts, the walk-in customer and user level 1).
THireLoadResult RunHireLoad(const TConnectionFields& fields, const THireLoadOptions& options,
                            QTextStream& out);
