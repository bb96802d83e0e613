/*
 * Builds the test database the report tests share, fills it once with a small fixed set of rows,
 * and provides helpers to query it and to read printed numbers back from a rendered report.
 * Module() is the single database-module connection that Exec and Value run their SQL through.
 * FixtureDatabase must run before any query, because it builds the schema, connects Module() and
 * inserts the rows. HireCondition yields SQL that an independent sum can use. BandNumbers,
 * PrintedRows and TakeNumber compare the numbers a ReportDocument printed against those sums.
 */
#include "ReportsFixture.h"

#include "ArDBModule.h"
#include "DBCreate.h"
#include "DBUpgrade.h"
#include "TestServer.h"
#include "TypeUnit.h"

#include <QCoreApplication>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <cmath>

namespace reportstest {

// Created on first call, then reused for every later call. The application object must already
// exist, because it becomes the module's parent.
TArDB* Module()
{
    static TArDB* module = new TArDB(qApp);
    return module;
}

// Any failure aborts the whole test program and prints the SQL with the driver's error, so callers
// never check a result.
void Exec(const QString& sql)
{
    QSqlQuery query(Module()->FDBCon);
    if (!query.exec(sql)) qFatal("%s\n%s", qPrintable(sql), qPrintable(query.lastError().text()));
}

// Returns the first column of the first row. A query with no rows gives an invalid QVariant, and a
// failing query aborts the program.
QVariant Value(const QString& sql)
{
    QSqlQuery query(Module()->FDBCon);
    if (!query.exec(sql)) qFatal("%s\n%s", qPrintable(sql), qPrintable(query.lastError().text()));
    return query.next() ? query.value(0) : QVariant();
}

QSqlDatabase SeededDatabase(const QString& name)
{
    // The database is dropped before BuildDatabase runs, and the result of the drop is ignored.
    // After the build, the master seed and login patches are applied in that order. Errors
    // reported line by line during the build are collected so a thrown exception can print them.
    QSqlDatabase db = testsupport::FreshDatabase(name, name);
    QSqlQuery(db).exec(QStringLiteral("DROP DATABASE `%1`").arg(name));
    QStringList errors;
    try {
        BuildDatabase(db, name, [&errors](const QString& line) { errors << line; });
        RunIsiMaster(&db);
        ApplyLoginPatches(&db);
    } catch (const std::exception& e) {
        qFatal("creation failed: %s\n%s", e.what(), qPrintable(errors.join('\n')));
    }
    return db;
}

void FixtureDatabase()
{
    // The flag is set before any work, so a second call returns at once, even from another test
    // slot.
    static bool done = false;
    if (done) return;
    done = true;
    const QString name = testsupport::DatabaseNameForThisProgram();
    SeededDatabase(name);
    const testsupport::ServerInfo server = testsupport::Server();
    if (!Module()->ConnectTo(server.Host, server.User, server.Password, name, server.Port))
        qFatal("cannot connect the database module");
    SetProgramDir(QStringLiteral(SORVANA_BINARY_DIR));
    // The March hires have tarif plus addon of 100000, 195000, 160000, 135000 and 115000, so a
    // full-period grand total is 705000. The April hire, belonging to shift change 4, lies outside
    // kFrom..kTo. Cash plus transfer equals tarif plus addon on every row.
    for (const char* sql : {
             "insert into terminal (idterminal, nama) values (1, 'T1'), (2, 'T2')",
             "insert into shift (idshift, nama, masuk, lama) values (1, 'Pagi', '06:00', '08:00'), "
             "(2, 'Malam', '22:00', '08:00')",
             "insert into pemilik (idpemilik, noktp, nama) values (1, 'P1', 'Citra'), (2, 'P2', "
             "'Dedi')",
             "insert into sopir (idsopir, nosopir, nosim, nama) values (1, 'S1', 'M1', 'Budi'), "
             "(2, 'S2', 'M2', 'Agus')",
             "insert into taksi (idtaksi, notaksi, idpemilik, nopolisi, idjenistaksi, idsopir) "
             "values "
             "(1, '101', 1, 'L 1', 1, 1), (2, '102', 2, 'L 2', 2, 2)",
             "insert into karyawan (idkaryawan, nik, nama) values (1, 'K1', 'Ani'), (2, 'K2', "
             "'Eka')",
             "insert into user (iduser, uname, nama, idkaryawan, pwd, idlevel) values "
             "(2, 'ani', 'Ani', 1, md5(''), 1), (3, 'eka', 'Eka', 2, md5(''), 1)",
             "insert into zona (idzona, nama) values (1, 'Z1'), (2, 'Z2')",
             "insert into tujuan (idtujuan, idzona, namatujuan) values (1, 1, 'Waru'), (2, 2, "
             "'Gubeng')",
             "insert into tarif (idzona, idjenistaksi, idtujuan, literbbm, tarif) values "
             "(1, 1, 1, 4, 100000), (1, 2, 1, 6, 125000), (2, 1, 2, 6, 150000), (2, 2, 2, 8, "
             "175000)",
             "insert into gantishift (idgantishift, iduser, idshift, idterminal, tglawal, jamawal, "
             "saldoawal, tglakhir, jamakhir, saldoakhir, jumlahkas, nextshift_iduser, shiftopen) "
             "values "
             "(1, 2, 1, 1, '2026-03-02', '06:00', 500000, '2026-03-02', '14:00', 770000, 770000, "
             "3, 0), "
             "(2, 3, 2, 2, '2026-03-02', '22:00', 300000, '2026-03-03', '06:00', 400000, 400000, "
             "2, 0), "
             "(3, 2, 1, 1, '2026-03-05', '06:00', 500000, '2026-03-05', '14:00', 615000, 615000, "
             "3, 0), "
             "(4, 2, 1, 1, '2026-04-05', '06:00', 500000, '2026-04-05', '14:00', 580000, 580000, "
             "3, 0)",
             "insert into sewa (nosewa, tglsewa, idpelanggan, idtaksi, idsopir, idterminal, "
             "idtujuan, "
             "tarif, idshift, idkaryawan, iduser, literbbm, hargaperliter, addon, bayar, "
             "jenistarif, "
             "idgantishift, transfer, cash) values "
             "('KDL/260302/101-001', '2026-03-02 07:10:00', 1, 1, 1, 1, 1, 100000, 1, 1, 2, 4, "
             "7400, 0, 100000, 1, 1, 0, 100000), "
             "('KDL/260302/102-002', '2026-03-02 09:30:00', 1, 2, 2, 1, 2, 175000, 1, 1, 2, 8, "
             "7400, 20000, 200000, 1, 1, 0, 195000), "
             "('KDL/260302/101-003', '2026-03-02 22:40:00', 1, 1, 1, 2, 2, 160000, 2, 2, 3, 6, "
             "7400, 0, 0, 2, 2, 160000, 0), "
             "('KDL/260303/102-001', '2026-03-03 01:15:00', 1, 2, 2, 2, 1, 125000, 2, 2, 3, 6, "
             "7400, 10000, 150000, 1, 2, 0, 135000), "
             "('KDL/260305/101-001', '2026-03-05 08:00:00', 1, 1, 2, 1, 1, 100000, 1, 1, 2, 4, "
             "7400, 15000, 150000, 1, 3, 0, 115000), "
             "('KDL/260405/102-001', '2026-04-05 08:00:00', 1, 2, 1, 1, 2, 175000, 1, 1, 2, 8, "
             "7400, 0, 200000, 1, 4, 0, 175000)",
         })
        Exec(QLatin1String(sql));
}

// With key 0 only the date range applies. For example, HireCondition(2, 2, kFrom, kTo) gives
// "cast(sw.tglsewa as date) between '2026-03-01' and '2026-03-31' and sw.idsopir = 2".
QString HireCondition(int report, int key, const QDate& from, const QDate& to)
{
    const QString period = QStringLiteral("cast(sw.tglsewa as date) between '%1' and '%2'")
                               .arg(from.toString(Qt::ISODate), to.toString(Qt::ISODate));
    QString filter;
    switch (report) {
    case 0:
    case 7:
        filter = QStringLiteral("sw.idterminal = %1");
        break;
    case 1:
    case 6:
        filter = QStringLiteral("sw.idtaksi = %1");
        break;
    case 2:
        filter = QStringLiteral("sw.idsopir = %1");
        break;
    case 3:
        filter = QStringLiteral("sw.idkaryawan = %1");
        break;
    case 4:
        // The owner report reaches hires through the owner's taxis. Key 1 keeps taxi 1 only.
        filter = QStringLiteral("sw.idtaksi in (select idtaksi from taksi where idpemilik = %1)");
        break;
    // This case selects by the shift change's start date, not the hire date, and filters on the
    // shift change's terminal. So the 2026-03-03 01:15 hire counts because its shift change 2
    // started on 2026-03-02.
    case 5:
        // Shift changes started in the period, with all their hires.
        return QStringLiteral("sw.idgantishift in (select idgantishift from gantishift where "
                              "tglawal between '%1' and '%2'%3)")
            .arg(from.toString(Qt::ISODate), to.toString(Qt::ISODate),
                 key ? QStringLiteral(" and idterminal = %1").arg(key) : QString());
    }
    return key ? period + QStringLiteral(" and ") + filter.arg(key) : period;
}

// Only Text items whose value converts to a number are kept. Strings, dates and date-times are
// skipped even when they would convert, so a text such as "2026" is not taken as an amount. The
// order is pages, then items within each page.
QList<double> BandNumbers(const ReportDocument& document, ReportBandType band)
{
    QList<double> numbers;
    for (const ReportPageOut& page : document.Pages)
        for (const ReportItem& item : page.Items) {
            if (item.style().Band != band || item.style().Type != ReportObjectType::Text) continue;
            bool ok = false;
            const double value = item.Value.toDouble(&ok);
            if (ok && item.Value.typeId() != QMetaType::QString &&
                item.Value.typeId() != QMetaType::QDate &&
                item.Value.typeId() != QMetaType::QDateTime)
                numbers << value;
        }
    return numbers;
}

// A row split over several items or pages is counted once, and items with a negative Row are
// ignored.
int PrintedRows(const ReportDocument& document)
{
    QSet<int> rows;
    for (const ReportPageOut& page : document.Pages)
        for (const ReportItem& item : page.Items)
            if (item.style().Band == ReportBandType::MasterData && item.Row >= 0)
                rows.insert(item.Row);
    return int(rows.size());
}

// The tolerance of 0.5 absorbs rounding of printed amounts. Removing the match means one printed
// number cannot satisfy two checks. For example, with {705000.4, 705000} and value 705000, the
// first entry is removed and true is returned.
bool TakeNumber(QList<double>& numbers, double value)
{
    for (qsizetype i = 0; i < numbers.size(); ++i)
        if (std::abs(numbers[i] - value) < 0.5) {
            numbers.removeAt(i);
            return true;
        }
    return false;
}

} // namespace reportstest
