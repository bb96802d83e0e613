// The designer with a template open, as a user sees it. Under ctest it checks that its
// canvas paints the template's bands; with SORVANA_REPORT_DEMO=designer it keeps the window
// open for SORVANA_REPORT_DEMO_SECONDS (default 4) so that a screenshot can be taken. The
// preview embedded in the real report screen is tests/reports/tst_lapscreen's.

#include "ReportDesignCanvas.h"
#include "ReportDesigner.h"
#include "ReportTestData.h"

#include <QTimer>
#include <QtTest>

using namespace reporttest;

namespace {

// Share of pixels that are not the background colour.
double inkRatio(const QImage& image, const QRect& area)
{
    const QRgb background = image.pixel(area.center());
    int ink = 0;
    int total = 0;
    for (int y = area.top(); y < area.bottom(); y += 3)
        for (int x = area.left(); x < area.right(); x += 3) {
            ++total;
            if (image.pixel(x, y) != background) ++ink;
        }
    return total ? double(ink) / total : 0;
}

void keepOpen(QWidget* window, const char* name)
{
    if (qEnvironmentVariable("SORVANA_REPORT_DEMO") != QLatin1String(name)) return;
    window->move(0, 0);
    window->show();
    window->raise();
    QEventLoop loop;
    bool set = false;
    const int seconds = qEnvironmentVariableIntValue("SORVANA_REPORT_DEMO_SECONDS", &set);
    QTimer::singleShot((set ? seconds : 4) * 1000, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

class TestReportDemo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void designerWithTemplate();

private:
    ReportMemorySource fRows;
    ReportMemorySource fCompany;
    ReportData fData;
    ReportTemplate fTemplate;
};

void TestReportDemo::initTestCase()
{
    // The program's icon theme, as the application sets it.
    if (QDir(QStringLiteral("/usr/share/icons/breeze")).exists())
        QIcon::setThemeName(QStringLiteral("breeze"));
    fRows = hires(130, 4);
    fCompany = company();
    fData.setMain(&fRows, QStringLiteral("LapOperasional"));
    fData.addDataset(QStringLiteral("Company"), &fCompany);
    setStandardVariables(fData);
    fTemplate = sampleTemplate(QStringLiteral("LapRekapPerSopir.fr3"));
}

void TestReportDemo::designerWithTemplate()
{
    ReportDesigner designer;
    designer.setTemplate(fTemplate, templatePath(QStringLiteral("LapRekapPerSopir.fr3")));
    designer.setData(&fData);
    designer.resize(1280, 900);
    designer.select(3, 5); // the fare of a row: the property panel shows it
    designer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&designer));
    QCOMPARE(designer.selectedObjectPtr()->Name, QStringLiteral("txtTarif"));
    const QImage canvas = designer.canvas()->grab().toImage();
    const QRectF band = designer.canvas()->bandRect(3);
    QVERIFY2(inkRatio(canvas, band.toRect().adjusted(2, 2, -2, -2)) > 0.02,
             "the data band shows nothing");
    keepOpen(&designer, "designer");
}

QTEST_MAIN(TestReportDemo)
#include "tst_reportdemo.moc"
