// The report templates on the real procedures: a database built as the program builds it,
// a few hires, every report procedure called through the dataset the report screens use.
// The columns each procedure returns are exactly those the in-memory test data imitates
// (so the template tests on that data hold for the real results), and every template
// lays out over its procedure's result with one column per party and totals that add up.

#include "ArDataSet.h"
#include "DBCreate.h"
#include "DBUpgrade.h"
#include "ReportError.h"
#include "ReportLayout.h"
#include "ReportTestData.h"
#include "TestServer.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using namespace reporttest;

namespace {

// Adapts an open TArDataSet to the ReportDataSource interface the layout reads, forwarding every
// call unchanged; it only borrows the dataset pointer, so the dataset must outlive the source.
class DataSetSource : public ReportDataSource
{
public:
    explicit DataSetSource(TArDataSet* dataset) : fDataSet(dataset) {}
    QStringList fieldNames() const override { return fDataSet->FieldNames(); }
    int rowCount() const override { return fDataSet->RecordCount(); }
    QVariant value(int row, int field) const override { return fDataSet->RowValue(row, field); }

private:
    TArDataSet* fDataSet;
};

// Runs one statement and aborts the whole test program with the SQL and the driver's error text if
// it fails, so a broken fixture stops the run instead of surfacing later as a misleading report
// mismatch.
void exec(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery query(db);
    if (!query.exec(sql)) qFatal("%s\n%s", qPrintable(sql), qPrintable(query.lastError().text()));
}

// Party names in seedParties() order, the order expected for both the column headers and the
// receipt labels.
QStringList seedPartyNames()
{
    QStringList names;
    for (const Party& party : seedParties())
        names << party.Name;
    return names;
}

} // namespace

class TestReportProcedures : public QObject
{
    Q_OBJECT
    QSqlDatabase db;

private slots:
    void initTestCase();
    void templatesOnTheirProcedures_data();
    void templatesOnTheirProcedures();
    void endOfShiftReceipt();
};

// Drops the freshly provided database so BuildDatabase starts from nothing, as the program would;
// lines reported during creation are collected and printed only if creation throws.
void TestReportProcedures::initTestCase()
{
    const QString name = testsupport::DatabaseNameForThisProgram();
    db = testsupport::FreshDatabase(name);
    exec(db, QStringLiteral("DROP DATABASE `%1`").arg(name));
    QStringList errors;
    try {
        BuildDatabase(db, name, [&errors](const QString& line) { errors << line; });
        ApplyLoginPatches(&db);
        RunIsiMaster(&db);
    } catch (const std::exception& e) {
        qFatal("creation failed: %s\n%s", e.what(), qPrintable(errors.join('\n')));
    }
    // Existing hires and shift changes are cleared first so the row counts below are exact, and
    // the referenced terminals, shifts, owners, taxis, drivers, staff, users and destinations are
    // inserted before sewa; the four hires fall on 5, 6 and 7 January, two sit on the midnight
    // boundary, and the second has null fuel data.
    for (const char* sql :
         {"delete from sewa", "delete from gantishift",
          "insert into terminal (idterminal, nama) values (1, 'T1'), (2, 'T2')",
          "insert into shift (idshift, nama) values (1, 'Pagi'), (2, 'Malam')",
          "insert into pemilik (idpemilik, noktp, nama) values (1, 'P1', 'Citra'), "
          "(2, 'P2', 'Dedi')",
          "insert into taksi (idtaksi, notaksi, idpemilik, nopolisi, idjenistaksi) values "
          "(1, '101', 1, 'L 1', 1), (2, '102', 2, 'L 2', 2)",
          "insert into sopir (idsopir, nosopir, nosim, nama) values (1, 'S1', 'M1', 'Budi'), "
          "(2, 'S2', 'M2', 'Agus')",
          "insert into karyawan (idkaryawan, nik, nama) values (1, 'K1', 'Kasir Ani'), "
          "(2, 'K2', 'Sales Eka')",
          "insert into user (iduser, uname, nama, idkaryawan, idlevel) values "
          "(2, 'ani', 'Ani', 1, 1)",
          "insert into zona (idzona, nama, urutan) values (1, 'Dekat', 1), (2, 'Jauh', 2)",
          "insert into tujuan (idtujuan, idzona, namatujuan) values (1, 1, 'Juanda'), "
          "(2, 2, 'Malang')",
          "insert into gantishift (idgantishift, iduser, idshift, idterminal, tglawal, jamawal, "
          "tglakhir, jamakhir, saldoawal, jumlahkas, nextshift_iduser) values "
          "(1, 2, 1, 1, '2016-01-05', '06:00:00', '2016-01-05', '13:59:00', 100000, 435000, 1), "
          "(2, 1, 2, 2, '2016-01-06', '14:00:00', '2016-01-06', '21:59:00', 0, 150000, null)",
          "insert into sewa (nosewa, tglsewa, idpelanggan, idtaksi, idsopir, idterminal, "
          "idtujuan, tarif, idshift, idkaryawan, idsales, iduser, literbbm, hargaperliter, "
          "addon, bayar, idgantishift) values "
          "('KDL/160105/101-001', '2016-01-05 08:00:00', 1, 1, 1, 1, 1, 100000, 1, 1, 2, 2, 2, "
          "7400, 5000, 105000, 1), "
          "('KDL/160105/102-002', '2016-01-05 23:59:59', 1, 2, 2, 2, 1, 80000, 1, 2, null, 1, "
          "null, null, 0, 80000, 1), "
          "('KDL/160106/101-001', '2016-01-06 00:00:00', 1, 1, 2, 2, 2, 150000, 2, 1, null, 2, 3, "
          "7400, 0, 150000, 2), "
          "('KDL/160107/102-001', '2016-01-07 10:00:00', 1, 2, 1, 1, 1, 50000, 1, 2, null, 1, 1, "
          "7400, 0, 50000, 2)"})
        exec(db, QString::fromLatin1(sql));
}

// Each row gives the template file name, the procedure as an int (for the QTest column type), the
// column after which the party columns begin, and the expected row count: 4 for the four hires, 2
// for the two shift changes.
void TestReportProcedures::templatesOnTheirProcedures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("procedure");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("rows");
    QTest::newRow("LapDetailRekapEndShift")
        << "LapDetailRekapEndShift" << int(Procedure::LapSewa) << "namauser" << 4;
    QTest::newRow("LapRekapPerTaksi")
        << "LapRekapPerTaksi" << int(Procedure::PerTaksi) << "namauser" << 4;
    QTest::newRow("LapRekapPerSopir")
        << "LapRekapPerSopir" << int(Procedure::PerSopir) << "namauser" << 4;
    QTest::newRow("LapRekapPerKasir")
        << "LapRekapPerKasir" << int(Procedure::PerKasir) << "namauser" << 4;
    QTest::newRow("LapIncomeOwner")
        << "LapIncomeOwner" << int(Procedure::IncomeOwner) << "Total" << 4;
    QTest::newRow("LapPergantianShift")
        << "LapPergantianShift" << int(Procedure::GantiShift) << "Total" << 2;
    QTest::newRow("LapBulanan") << "LapBulanan" << int(Procedure::PerUnit) << "namapemilik" << 4;
}

void TestReportProcedures::templatesOnTheirProcedures()
{
    QFETCH(QString, name);
    QFETCH(int, procedure);
    QFETCH(QString, after);
    QFETCH(int, rows);
    TArDataSet dataset;
    dataset.SetConnection(db);
    dataset.SetReadOnly(true);
    // Each date reaches the procedure as text that carries its own single quotes; the range 5 to 7
    // January must include the hire at 10:00 on the 7th to give four rows.
    dataset.SetSQL(QStringLiteral("call %1(0, \"'2016-01-05'\", \"'2016-01-07'\")")
                       .arg(procedureName(Procedure(procedure))));
    dataset.Open();
    QCOMPARE(dataset.RecordCount(), rows);
    // The in-memory data the template tests use has exactly these columns.
    QCOMPARE(dataset.FieldNames(), procedureColumns(Procedure(procedure)));

    DataSetSource main(&dataset);
    ReportDocument document;
    try {
        // A ReportError becomes a test failure carrying its message; QFAIL returns from the test,
        // so document is never used half built.
        document = layOperationalReport(name + QStringLiteral(".fr3"), main, company());
    } catch (const ReportError& error) {
        QFAIL(qPrintable(error.message()));
    }
    QStringList titles;
    QList<double> totals;
    // Party headers are taken from the first page and grand totals from the last, where the
    // summary ends up.
    for (const ReportItem& item : document.Pages.first().Items)
        if (item.style().Object.startsWith(QLatin1String("hdrPihak#")))
            titles << item.lineList().join(QLatin1Char(' '));
    for (const ReportItem& item : document.Pages.last().Items)
        if (item.style().Object.startsWith(QLatin1String("txtGrandPihak#")))
            totals << item.Value.toDouble();
    QCOMPARE(titles, seedPartyNames());
    if (name == QLatin1String("LapPergantianShift")) {
        // TIME columns as the connection delivers them.
        const ReportItem* hours = nullptr;
        // The check on !hours keeps the first txtJam item, which belongs to shift 1 (06:00:00 to
        // 13:59:00) and must print as hours and minutes only.
        for (const ReportItem& item : document.Pages.first().Items)
            if (item.style().Object == QLatin1String("txtJam") && !hours) hours = &item;
        QVERIFY(hours);
        QCOMPARE(hours->text(), QStringLiteral("06:00 - 13:59"));
    }
    // Each party's grand total is the sum of its column; together they are the net fares
    // of the hires with fuel data.
    const int first = int(dataset.FieldNames().lastIndexOf(after)) + 1;
    QCOMPARE(totals.size(), 5);
    for (int k = 0; k < 5; ++k) {
        double sum = 0;
        for (int r = 0; r < dataset.RecordCount(); ++r)
            sum += dataset.RowValue(r, first + k).toDouble();
        // Each grand total must match its column sum to within half a cent, with the party name
        // shown on failure.
        QVERIFY2(qAbs(totals.at(k) - sum) < 0.005, qPrintable(titles.value(k)));
    }
    double all = 0;
    for (double total : totals)
        all += total;
    // 100000 - 2 x 7400, 150000 - 3 x 7400, 50000 - 7400; the second hire has no fuel data.
    QVERIFY2(qAbs(all - (85200 + 127800 + 42600)) < 0.005, qPrintable(QString::number(all)));
}

// Calls the receipt procedure for shift change 1 and lays out the receipt template directly, with
// the single result row registered as the main source under the name Nota.
void TestReportProcedures::endOfShiftReceipt()
{
    TArDataSet dataset;
    dataset.SetConnection(db);
    dataset.SetReadOnly(true);
    dataset.SetSQL(QStringLiteral(" call sp_notaendshift(1)"));
    dataset.Open();
    QCOMPARE(dataset.RecordCount(), 1);
    QCOMPARE(dataset.FieldNames(), procedureColumns(Procedure::NotaEndShift));
    DataSetSource main(&dataset);
    ReportData data;
    data.setMain(&main, QStringLiteral("Nota"));
    setStandardVariables(data);
    const ReportTemplate report = sampleTemplate(QStringLiteral("NotaRekapEndShift.fr3"));
    ReportLayout layout(report, data);
    // A fixed current time keeps any printed date independent of the clock.
    layout.setNow(fixedNow());
    const ReportDocument document = layout.run();
    QStringList labels;
    QStringList amounts;
    for (const ReportItem& item : document.Pages.first().Items) {
        if (item.style().Object.startsWith(QLatin1String("lblPihak#"))) labels << item.text();
        if (item.style().Object.startsWith(QLatin1String("txtPihak#"))) amounts << item.text();
    }
    QCOMPARE(labels, seedPartyNames());
    // Shift 1: hire 1 with fuel, net 100,000 - 2 x 7,400 = 85,200 (hire 2 has none).
    QCOMPARE(amounts, QStringList({"Rp 17.040", "Rp 8.520", "Rp 8.520", "Rp 8.520", "Rp 42.600"}));
}

QTEST_MAIN(TestReportProcedures)
#include "tst_reportprocedures.moc"
