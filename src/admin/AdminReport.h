#pragma once
// The report and demo-data commands of sorvana-admin; the connection is made by the caller.

#include "DBCreate.h"

#include <QString>
#include <QTextStream>

struct TReportRequest
{
    QString Name;   // template name without extension
    QString From;   // yyyy-mm-dd
    QString To;     // yyyy-mm-dd
    QString Filter; // empty: all
    QString Out;    // output file; the format follows its extension
};

// Exports one operational report headless. Returns 0 done, 1 failed, 2 wrong usage; the
// reason goes to err in Indonesian.
int RunReportExport(const TReportRequest& request, QTextStream& out, QTextStream& err);

// Fills the connected database with demo data; refuses one with hires unless confirmed.
int RunSeedDemo(const QString& days, bool confirmed, const TStatusSink& sink, QTextStream& err);

// Checks done before connecting, so that a typo costs no connection: 0 or 2 as above.
int CheckReportRequest(const TReportRequest& request, QTextStream& err);
