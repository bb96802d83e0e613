// The two sample templates against committed output (texts of the primitives with their
// band, object and top edge). SORVANA_UPDATE_GOLDEN=1 rewrites the files after a wanted change.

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
    ReportLayout layout(report, data);
    layout.setNow(fixedNow());
    const ReportDocument document = layout.run();
    const QString difference = compareGolden(QStringLiteral("NotaSewa.txt"), document.dump());
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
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

QTEST_MAIN(TestReportGolden)
#include "tst_reportgolden.moc"
