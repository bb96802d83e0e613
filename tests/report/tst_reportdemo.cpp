// The preview embedded in a panel and the designer with a template open, as a user sees
// them. Under ctest it checks that both windows paint their content; with
// SORVANA_REPORT_DEMO=preview or =designer it keeps the window open for
// SORVANA_REPORT_DEMO_SECONDS (default 4) so that a screenshot can be taken.

#include "ReportDesignCanvas.h"
#include "ReportDesigner.h"
#include "ReportLayout.h"
#include "ReportPreview.h"
#include "ReportTestData.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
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
    void previewInPanel();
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

void TestReportDemo::previewInPanel()
{
    // A report screen: the option panel on the left, the preview in the data panel.
    QWidget window;
    window.setWindowTitle(QStringLiteral("Laporan Operasional :: Laporan Rekap Per Sopir"));
    window.resize(1280, 900);
    auto* layout = new QHBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* options = new QFrame(&window);
    options->setFixedWidth(265);
    options->setFrameShape(QFrame::StyledPanel);
    auto* optionLayout = new QVBoxLayout(options);
    auto* choose = new QPushButton(QStringLiteral("Pilih Laporan"), options);
    QFont bold = choose->font();
    bold.setBold(true);
    choose->setFont(bold);
    optionLayout->addWidget(choose);
    optionLayout->addWidget(new QLabel(
        QStringLiteral("Dari  01/01/2026\nSampai  31/01/2026\n\nSopir: Semua"), options));
    optionLayout->addWidget(new QPushButton(QStringLiteral("Pratinjau"), options));
    optionLayout->addWidget(new QPushButton(QStringLiteral("Layout"), options));
    optionLayout->addStretch();
    layout->addWidget(options);
    auto* dataPanel = new QWidget(&window);
    layout->addWidget(dataPanel, 1);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    ReportLayout engine(fTemplate, fData);
    engine.setNow(fixedNow());
    auto* preview = new ReportPreview(dataPanel);
    preview->setDocument(engine.run());
    preview->setGeometry(dataPanel->rect());
    preview->show();
    QCoreApplication::processEvents();
    QCOMPARE(preview->currentPage(), 1);
    const QImage shot = window.grab().toImage();
    // The page area of the preview carries text and lines, not just a white sheet.
    const QRect pageArea =
        preview->geometry().translated(dataPanel->pos()).adjusted(60, 120, -60, -60);
    QVERIFY2(inkRatio(shot, pageArea) > 0.02, "the preview page looks empty");
    keepOpen(&window, "preview");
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
