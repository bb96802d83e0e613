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

// Hires of the per-driver report, sorted by driver then hire number: `drivers` drivers
// with `rows` hires in all; amounts are deterministic.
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

// Compares text with tests/report/golden/<name>; SORVANA_UPDATE_GOLDEN=1 rewrites the file.
// Returns an empty string when equal, else the first differing line.
QString compareGolden(const QString& name, const QString& actual);

QString scratchDir();

} // namespace reporttest
