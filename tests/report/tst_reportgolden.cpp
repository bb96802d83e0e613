// The templates against committed output (texts of the primitives with their band, object
// and top edge). SORVANA_UPDATE_GOLDEN=1 rewrites the files after a wanted change.

#include "ReportLayout.h"
#include "ReportTestData.h"

#include <QtTest>

using namespace reporttest;

class TestReportGolden : public QObject
{
    Q_OBJECT

private slots:
    void receipt();
    void reportGroupedByDriver();
    void operationalReports_data();
    void operationalReports();
    void endOfShiftReceipt();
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
    layout.setNow(fixedNow());
    const ReportDocument document = layout.run();
    const QString difference = compareGolden(QStringLiteral("NotaSewa.txt"), document.dump());
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    QVERIFY(!document.dump().contains(QLatin1String("CETAK ULANG")));
    // Printed again, the receipt says so above everything else.
    data.setVariable(QStringLiteral("CetakUlang"), QStringLiteral("CETAK ULANG ke-2"));
    ReportLayout again(report, data);
    again.setNow(fixedNow());
    const QString reprint = again.run().dump();
    QVERIFY2(reprint.contains(QLatin1String("CETAK ULANG ke-2")), qPrintable(reprint.left(600)));
    QVERIFY(reprint.indexOf(QLatin1String("CETAK ULANG ke-2")) <
            reprint.indexOf(QLatin1String("PT Sorvana Taksi Bandara")));
}

void TestReportGolden::reportGroupedByDriver()
{
    const ReportTemplate report = sampleTemplate(QStringLiteral("LapRekapPerSopir.fr3"));
    ReportMemorySource main = hires(130, 4);
    ReportMemorySource companySource = company();
    ReportData data;
    data.setMain(&main, QStringLiteral("LapOperasional"));
    data.addDataset(QStringLiteral("Company"), &companySource);
    setStandardVariables(data);
    ReportLayout layout(report, data);
    layout.setNow(fixedNow());
    const ReportDocument document = layout.run();
    QVERIFY(document.Pages.size() >= 3);
    const QString difference =
        compareGolden(QStringLiteral("LapRekapPerSopir.txt"), document.dump());
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestReportGolden::operationalReports_data()
{
    QTest::addColumn<QString>("name");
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
    const ReportTemplate report = sampleTemplate(name + QStringLiteral(".fr3"));
    ReportMemorySource main = procedureRows(Procedure(procedure), 40, 3);
    ReportMemorySource companySource = company();
    ReportData data;
    data.setMain(&main, QStringLiteral("LapOperasional"));
    data.addDataset(QStringLiteral("Company"), &companySource);
    setStandardVariables(data);
    ReportLayout layout(report, data);
    layout.setNow(fixedNow());
    const QString difference = compareGolden(name + QStringLiteral(".txt"), layout.run().dump());
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestReportGolden::endOfShiftReceipt()
{
    const ReportTemplate report = sampleTemplate(QStringLiteral("NotaRekapEndShift.fr3"));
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

QTEST_MAIN(TestReportGolden)
#include "tst_reportgolden.moc"
