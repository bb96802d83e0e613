#pragma once
// Demo data for trying the program and its reports: a fleet, destinations with fares and
// a run of days of cashier shifts with hires, on a database that holds the master seed.

#include "DBCreate.h"

#include <QDate>

struct TDemoOptions
{
    int Days = 30;
    // The last day of the run; invalid: yesterday by the server's clock.
    QDate LastDay;
    unsigned Seed = 417; // the same seed gives the same counter
};

struct TDemoResult
{
    int Taxis = 0;
    int Drivers = 0;
    int Owners = 0;
    int Destinations = 0;
    int Shifts = 0; // shift changes opened and closed
    int Hires = 0;
    QDate FirstDay, LastDay;
};

// Number of hires already stored (seed-demo refuses a database with hires unless told).
int StoredHireCount();

// Fills the connected database in one transaction. Masters are added next to what is there.
TDemoResult SeedDemo(const TDemoOptions& options, const TStatusSink& sink);
