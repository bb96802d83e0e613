#pragma once
// Fixtures shared by the report engine tests: generated hires, a receipt row, the sample
// templates and golden-file comparison.

#include "ReportData.h"
#include "ReportDataSource.h"
#include "ReportDocument.h"
#include "ReportTemplate.h"

#include <QDateTime>

namespace reporttest {

// The moment DATE/TIME/NOW report in every test, so output never depends on the clock.
QDateTime fixedNow();

// A revenue-share party: a row of `pembagian`.
struct Party
{
    QString Name;
    double Percent;
};
// The parties of the seed data, in idpembagian order (20 + 10 + 10 + 10 + 50 %).
QList<Party> seedParties();

// The result sets of the report procedures: the columns in the procedure's order with the
// duplicate names it has, then one column per party named after it.
enum class Procedure
{
    LapSewa,      // sp_lapsewa and sp_lapsewaperiode (report 0), hires by shift
    PerKasir,     // sp_lapsewaperkasir, by the recording user's name
    PerSopir,     // sp_lapsewapersopir, by driver name
    PerTaksi,     // sp_lapsewapertaksi, by taxi number
    PerUnit,      // sp_lapsewaperunit (monthly report), by taxi number
    IncomeOwner,  // sp_lapincomeowner, by hire number
    GantiShift,   // sp_lapgantishift, one row per cashier shift, by shift
    NotaEndShift, // sp_notaendshift, one cashier shift
};
QString procedureName(Procedure procedure);
QStringList procedureColumns(Procedure procedure, const QList<Party>& parties = seedParties());
// `rows` generated hires (cashier shifts for the per-shift procedures) in `groups` groups of
// the procedure's order (shifts, cashiers, drivers, taxis; days for the owner income),
// sorted as the procedure sorts them. Amounts and dates are deterministic; every fifth hire
// has no fuel data, so its party shares are Null.
ReportMemorySource procedureRows(Procedure procedure, int rows, int groups,
                                 const QList<Party>& parties = seedParties());

// Hires of the per-driver report (sp_lapsewapersopir), sorted by driver then hire number:
// `drivers` drivers with `rows` hires in all.
ReportMemorySource hires(int rows, int drivers);
// One row of the hire receipt query.
ReportMemorySource receiptRow();
// The company dataset (one row, logo as JPEG bytes).
ReportMemorySource company();
QByteArray logoJpeg();

// The standard variables of report forms.
void setStandardVariables(ReportData& data);

// A sample template from report/ in the source tree.
QString templatePath(const QString& name);
ReportTemplate sampleTemplate(const QString& name);
// The A4 per-driver sample laid out over the given hires and company, at the fixed clock.
ReportDocument layDriverReport(const ReportMemorySource& rows, const ReportMemorySource& company);
// An operational report's template laid out over rows of its procedure, with the company
// letterhead, the standard variables and the fixed clock.
// The first difference between two documents, item by item (place, lines, font, line
// height, text position, band, row and value); empty when they are the same.
QString documentDifference(const ReportDocument& actual, const ReportDocument& expected);

// threads: as ReportLayout::setThreads, made to apply to these few rows when given.
ReportDocument layOperationalReport(const QString& templateName, const ReportDataSource& rows,
                                    const ReportMemorySource& company, int threads = 0);

// Compares text with tests/report/golden/<name>; SORVANA_UPDATE_GOLDEN=1 rewrites the file.
// Returns an empty string when equal, else the first differing line.
QString compareGolden(const QString& name, const QString& actual);

QString scratchDir();

} // namespace reporttest
