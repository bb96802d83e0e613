// The templates against committed output (texts of the primitives with their band, object
// and top edge). SORVANA_UPDATE_GOLDEN=1 rewrites the files after a wanted change.

#include "ReportLayout.h"
#include "ReportTestData.h"

#include <QtTest>
#include <numeric>

using namespace reporttest;

// Each private slot runs as one Qt Test function, and a slot ending in _data fills the rows that
// QFETCH reads in its namesake. compareGolden returns an empty string when a dump matches the
// committed file, and a difference text otherwise, which QVERIFY2 prints on failure.
class TestReportGolden : public QObject
{
    Q_OBJECT

private slots:
    void receipt();
    void reportGroupedByDriver();
    void operationalReports_data();
    void operationalReports();
    void endOfShiftReceipt();
    void chartsAgreeWithTheirTables();
    void longHireNumbersStayWhole_data();
    void longHireNumbersStayWhole();
};

void TestReportGolden::receipt()
{
    const ReportTemplate report = sampleTemplate(QStringLiteral("NotaSewa.fr3"));
    ReportMemorySource row = receiptRow();
    ReportData data;
    data.setMain(&row, QStringLiteral("Nota"));
    data.setVariable(QStringLiteral("NamaPerusahaan"), QStringLiteral("PT Sorvana Taksi Bandara"));
    data.setVariable(QStringLiteral("AlamatPerusahaan"),
                     QStringLiteral("Jl. Raya Juanda No. 1, Sidoarjo"));
    data.setVariable(QStringLiteral("TelpPerusahaan"), QStringLiteral("031-8668000"));
    data.setVariable(QStringLiteral("Logo"), logoJpeg());
    data.setVariable(QStringLiteral("CetakUlang"), QString()); // a first print
    ReportLayout layout(report, data);
    // The clock is pinned before run(), so any time the receipt prints is the same on every run
    // and the dump can match the committed text.
    layout.setNow(fixedNow());
    const ReportDocument document = layout.run();
    const QString difference = compareGolden(QStringLiteral("NotaSewa.txt"), document.dump());
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    // With CetakUlang empty, the reprint text must appear nowhere in the dump.
    QVERIFY(!document.dump().contains(QLatin1String("CETAK ULANG")));
    // Printed again, the receipt says so above everything else.
    data.setVariable(QStringLiteral("CetakUlang"), QStringLiteral("CETAK ULANG ke-2"));
    // A new ReportLayout is built over the same ReportData after its variable changed, and it is
    // pinned to the same time.
    ReportLayout again(report, data);
    again.setNow(fixedNow());
    const QString reprint = again.run().dump();
    QVERIFY2(reprint.contains(QLatin1String("CETAK ULANG ke-2")), qPrintable(reprint.left(600)));
    // Compared by position in the dump text: the mark's first occurrence must come before the
    // company name's.
    QVERIFY(reprint.indexOf(QLatin1String("CETAK ULANG ke-2")) <
            reprint.indexOf(QLatin1String("PT Sorvana Taksi Bandara")));
}

void TestReportGolden::reportGroupedByDriver()
{
    // hires(130, 4) gives 130 rows over 4 drivers. Three or more pages make sure the golden file
    // covers page breaks inside the grouped report.
    const ReportDocument document = layDriverReport(hires(130, 4), company());
    QVERIFY(document.Pages.size() >= 3);
    const QString difference =
        compareGolden(QStringLiteral("LapRekapPerSopir.txt"), document.dump());
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestReportGolden::operationalReports_data()
{
    QTest::addColumn<QString>("name");
    // The procedure is stored as an int and cast back to Procedure when fetched. Each row's name
    // picks both the template and its golden file.
    QTest::addColumn<int>("procedure");
    // The per-driver report is the one above, over more rows.
    QTest::newRow("per shift") << "LapDetailRekapEndShift" << int(Procedure::LapSewa);
    QTest::newRow("per taxi") << "LapRekapPerTaksi" << int(Procedure::PerTaksi);
    QTest::newRow("per cashier") << "LapRekapPerKasir" << int(Procedure::PerKasir);
    QTest::newRow("owner income") << "LapIncomeOwner" << int(Procedure::IncomeOwner);
    QTest::newRow("shift changes") << "LapPergantianShift" << int(Procedure::GantiShift);
    QTest::newRow("monthly") << "LapBulanan" << int(Procedure::PerUnit);
}

void TestReportGolden::operationalReports()
{
    QFETCH(QString, name);
    QFETCH(int, procedure);
    // The same 40 generated rows are laid out once alone and then with helper threads.
    const ReportMemorySource rows = procedureRows(Procedure(procedure), 40, 3);
    const ReportDocument document =
        layOperationalReport(name + QStringLiteral(".fr3"), rows, company());
    const QString difference = compareGolden(name + QStringLiteral(".txt"), document.dump());
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    // With the rows made ahead by helper threads: the same pages to the item.
    for (int threads : {2, 3}) {
        const ReportDocument helped =
            layOperationalReport(name + QStringLiteral(".fr3"), rows, company(), threads);
        QCOMPARE(helped.dump(), document.dump());
        // The dump holds only texts with their band, object and top edge. documentDifference goes
        // item by item, so a difference outside those still fails here; an empty result means the
        // documents agree.
        const QString itemDifference = documentDifference(helped, document);
        QVERIFY2(itemDifference.isEmpty(), qPrintable(itemDifference));
    }
}

void TestReportGolden::endOfShiftReceipt()
{
    const ReportTemplate report = sampleTemplate(QStringLiteral("NotaRekapEndShift.fr3"));
    // One row for the end-of-shift receipt. setStandardVariables fills the variables the template
    // reads, instead of each being set by hand.
    ReportMemorySource row = procedureRows(Procedure::NotaEndShift, 1, 1);
    ReportData data;
    data.setMain(&row, QStringLiteral("Nota"));
    setStandardVariables(data);
    ReportLayout layout(report, data);
    layout.setNow(fixedNow());
    const QString difference =
        compareGolden(QStringLiteral("NotaRekapEndShift.txt"), layout.run().dump());
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

// The charts that open the monthly and the owners' reports show the figures of the tables
// under them: the grand totals, each day's total, each party's share.
void TestReportGolden::chartsAgreeWithTheirTables()
{
    // Both reports get the same generated data as operationalReports, so these checks look at the
    // same documents the golden files describe.
    const auto layOut = [](const QString& name, Procedure procedure) {
        return layOperationalReport(name, procedureRows(procedure, 40, 3), company());
    };
    // Collects every item of an object across all pages. It matches the name itself, or the name
    // followed by '#' and a suffix, so txtSubTotal also matches txtSubTotal#2 but not
    // txtSubTotalX.
    const auto items = [](const ReportDocument& document, const QString& prefix) {
        QList<const ReportItem*> found;
        for (const ReportPageOut& page : document.Pages)
            for (const ReportItem& item : page.Items)
                if (item.style().Object == prefix ||
                    item.style().Object.startsWith(prefix + QLatin1Char('#')))
                    found << &item;
        return found;
    };
    // Sums one chart series, starting from 0.0 so that the sum is a double.
    const auto total = [](const QList<double>& values) {
        return std::accumulate(values.cbegin(), values.cend(), 0.0);
    };
    const ReportDocument monthly = layOut(QStringLiteral("LapBulanan.fr3"), Procedure::PerUnit);
    const QList<const ReportItem*> hires = items(monthly, QStringLiteral("chtSewaHarian"));
    const QList<const ReportItem*> revenue = items(monthly, QStringLiteral("chtPendapatanHarian"));
    // Exactly one chart item of each kind, so first() below is that chart.
    QCOMPARE(hires.size(), 1);
    QCOMPARE(revenue.size(), 1);
    // The first series of each chart must add up to the value of the first grand-total item.
    // QCOMPARE on doubles compares with qFuzzyCompare, so rounding in the sum does not fail it.
    QCOMPARE(total(hires.first()->chart()->Values.first()),
             items(monthly, QStringLiteral("txtGrandJumlah")).first()->Value.toDouble());
    QCOMPARE(total(revenue.first()->chart()->Values.first()),
             items(monthly, QStringLiteral("txtGrandTotal")).first()->Value.toDouble());
    // The days in date order although the rows come by taxi.
    QStringList days = hires.first()->chart()->Categories;
    QStringList sorted = days;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(days, sorted);
    // A set drops repeats, so equal sizes mean no day appears twice.
    QCOMPARE(days.size(), QSet<QString>(days.cbegin(), days.cend()).size());

    const ReportDocument owners =
        layOut(QStringLiteral("LapIncomeOwner.fr3"), Procedure::IncomeOwner);
    const ReportChartOut& perOwner =
        *items(owners, QStringLiteral("chtPemilikHarian")).first()->chart();
    const QList<const ReportItem*> dayTotals = items(owners, QStringLiteral("txtSubTotal"));
    // One category per day subtotal, in the same order, so the index day pairs a chart column with
    // its table total.
    QCOMPARE(perOwner.Categories.size(), dayTotals.size());
    for (int day = 0; day < dayTotals.size(); ++day) {
        double sum = 0;
        // Each owner is one series. Adding every owner's value at the day index must give that
        // day's subtotal.
        for (const QList<double>& owner : perOwner.Values)
            sum += owner.at(day);
        QCOMPARE(sum, dayTotals.at(day)->Value.toDouble());
    }
    const ReportChartOut& split = *items(owners, QStringLiteral("chtPembagian")).first()->chart();
    const QList<const ReportItem*> shares = items(owners, QStringLiteral("txtGrandPihak"));
    // The split chart has one series per party, as many as seedParties() and as many as the
    // txtGrandPihak items, in the same order. Each series' first value is that party's share.
    QCOMPARE(split.Series.size(), shares.size());
    QCOMPARE(split.Series.size(), seedParties().size());
    for (int party = 0; party < shares.size(); ++party) {
        QCOMPARE(split.Series.at(party), seedParties().at(party).Name);
        QCOMPARE(split.Values.at(party).first(), shares.at(party)->Value.toDouble());
    }
}

void TestReportGolden::longHireNumbersStayWhole_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("procedure");
    QTest::newRow("per shift") << "LapDetailRekapEndShift" << int(Procedure::LapSewa);
    QTest::newRow("per taxi") << "LapRekapPerTaksi" << int(Procedure::PerTaksi);
    QTest::newRow("per driver") << "LapRekapPerSopir" << int(Procedure::PerSopir);
    QTest::newRow("per cashier") << "LapRekapPerKasir" << int(Procedure::PerKasir);
    QTest::newRow("owner income") << "LapIncomeOwner" << int(Procedure::IncomeOwner);
}

// A busy year numbers a taxi's hires of a day past 999: the number is printed whole, on one
// line, in a smaller font if it must be, never cut.
void TestReportGolden::longHireNumbersStayWhole()
{
    QFETCH(QString, name);
    QFETCH(int, procedure);
    const QString longNumber = QStringLiteral("KDL/250706/261-4240");
    const ReportMemorySource generated = procedureRows(Procedure(procedure), 40, 3);
    const QStringList fields = generated.fieldNames();
    // indexOf returns -1 when the field is absent, which the QVERIFY turns into a failure instead
    // of a run with nothing replaced.
    const int column = int(fields.indexOf(QStringLiteral("nosewa")));
    QVERIFY(column >= 0);
    // A copy of the generated rows with the same fields. It differs only in row 0's nosewa, which
    // gets the long number.
    ReportMemorySource main(fields);
    for (int row = 0; row < generated.rowCount(); ++row) {
        QVariantList values;
        for (int field = 0; field < fields.size(); ++field)
            values << (row == 0 && field == column ? QVariant(longNumber)
                                                   : generated.value(row, field));
        main.addRow(values);
    }
    const ReportDocument document =
        layOperationalReport(name + QStringLiteral(".fr3"), main, company());
    // An item counts if its lines, joined without a separator, start with the number's first 11
    // characters and contain "261-", so the number is caught even when wrapped. Its lines are then
    // stored joined with '|'. A number broken after its second slash would show as
    // "KDL/250706/|261-4240" and fail the compare below.
    QStringList printed;
    for (const ReportPageOut& page : document.Pages)
        for (const ReportItem& item : page.Items)
            if (item.style().Object == QStringLiteral("txtNoSewa") &&
                item.lineList().join(QString()).startsWith(longNumber.left(11)) &&
                item.lineList().join(QString()).contains(QStringLiteral("261-")))
                printed << item.lineList().join(QLatin1Char('|'));
    // Exactly one such item across all pages, printed as one line holding the whole number.
    QCOMPARE(printed, QStringList{longNumber});
}

// QTEST_MAIN supplies main() to run every slot. The .moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(TestReportGolden)
#include "tst_reportgolden.moc"
