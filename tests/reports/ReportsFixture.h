#pragma once
// Shared by the report tests: a database built like "Buat Database" with the master seed,
// a small counter of hires, shifts and parties in March 2026 (and one hire in April), and
// the independent SQL sums the printed totals are checked against.

#include "ReportDocument.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

class TArDB;

namespace reportstest {

inline const QDate kFrom(2026, 3, 1);
inline const QDate kTo(2026, 3, 31);

// The program's database module connected to this program's fresh database.
TArDB* Module();
// Builds the database and the fixture rows (once per program).
void FixtureDatabase();
// Another database, built and seeded but with no fixture rows (for the demo data).
QSqlDatabase SeededDatabase(const QString& name);

QVariant Value(const QString& sql);
void Exec(const QString& sql);

// The hires a report covers for one filter key (0 = all), as a WHERE condition on `sewa sw`.
QString HireCondition(int report, int key, const QDate& from, const QDate& to);

// Numbers printed in the bands of one kind, in document order.
QList<double> BandNumbers(const ReportDocument& document, ReportBandType band);
// Rows of the main dataset that got a data band.
int PrintedRows(const ReportDocument& document);
// Removes from numbers the first one within half a rupiah of value; false when none is.
bool TakeNumber(QList<double>& numbers, double value);

} // namespace reportstest
