// The chart object: its figures from the rows of its scope, bars at the heights of their
// data on the laid-out document, the slices of a pie, and the mistakes a template can make.

#include "ReportChartDrawing.h"
#include "ReportError.h"
#include "ReportFormat.h"
#include "ReportLayout.h"
#include "ReportTestData.h"
#include "ReportTextMeasure.h"
#include "ReportXml.h"

#include <QtTest>
#include <cmath>

using namespace reporttest;

namespace {

// A template with one band holding the chart element given (and a data band when asked).
ReportTemplate chartTemplate(const QString& band, const QString& chart, const QString& more = {})
{
    // %3 goes before the chart's band, so an extra band such as a group header comes first and the
    // chart's band stays last in Bands. The 10 mm margins shift every object by 10 in both
    // directions.
    const QString xml =
        QStringLiteral("<report version=\"1\"><page size=\"A4\" left=\"10\" top=\"10\" "
                       "right=\"10\" bottom=\"10\"/>%3<band type=\"%1\" name=\"Band\" "
                       "height=\"70\">%2</band></report>")
            .arg(band, chart, more);
    // Throws ReportError for a template the reader refuses; templateMistakesAreReported relies on
    // this.
    return ReportXml::fromXml(xml.toUtf8(), QStringLiteral("Grafik.fr3"));
}

// Hires: city, terminal, number of passengers, fare.
ReportMemorySource sampleRows()
{
    // The fourth row has a Null Sopir share and the fifth has Null for every amount, so sums can
    // be checked to leave Null out. The Surabaya rows are not adjacent, which tells group
    // instances apart from categories. Totals: tarif 590000, Sopir 58000, Pemilik 472000.
    ReportMemorySource rows({QStringLiteral("kota"), QStringLiteral("terminal"),
                             QStringLiteral("tarif"), QStringLiteral("Sopir"),
                             QStringLiteral("Pemilik")});
    rows.addRow({QStringLiteral("Surabaya"), QStringLiteral("T1"), 150000, 30000, 120000});
    rows.addRow({QStringLiteral("Sidoarjo"), QStringLiteral("T2"), 90000, 18000, 72000});
    rows.addRow({QStringLiteral("Surabaya"), QStringLiteral("T2"), 50000, 10000, 40000});
    rows.addRow({QStringLiteral("Malang"), QStringLiteral("T1"), 300000, QVariant(), 240000});
    rows.addRow(
        {QStringLiteral("Malang"), QStringLiteral("T1"), QVariant(), QVariant(), QVariant()});
    return rows;
}

ReportDocument layOut(const ReportTemplate& report, ReportMemorySource& rows)
{
    ReportData data;
    // Registered as "Data" so that [Data.kota] and the like resolve. The fixed clock keeps the
    // output independent of when the test runs.
    data.setMain(&rows, QStringLiteral("Data"));
    ReportLayout layout(report, data);
    layout.setNow(fixedNow());
    return layout.run();
}

QList<const ReportItem*> charts(const ReportDocument& document)
{
    // Pointers into document, in page then item order; they stay valid only while document lives.
    QList<const ReportItem*> found;
    for (const ReportPageOut& page : document.Pages)
        for (const ReportItem& item : page.Items)
            if (item.style().Type == ReportObjectType::Chart) found << &item;
    return found;
}

} // namespace

class TestReportChart : public QObject
{
    Q_OBJECT

private slots:
    void barsStandAtTheHeightOfTheirData();
    void figures_data();
    void figures();
    void groupBandChartTakesItsGroupsRows();
    void lineFollowsItsPoints();
    void pieSlicesShareTheCircle();
    void axisStepsAreRound_data();
    void axisStepsAreRound();
    void templateMistakesAreReported_data();
    void templateMistakesAreReported();
    void xmlRoundTrip();
};

// The bars of a chart on the laid-out document: each as tall as its value on the axis's
// scale, all standing on the zero line, a zero value without height.
void TestReportChart::barsStandAtTheHeightOfTheirData()
{
    const ReportTemplate report = chartTemplate(
        QStringLiteral("reporttitle"),
        QStringLiteral("<chart name=\"chtKota\" x=\"5\" y=\"2\" w=\"120\" h=\"60\" kind=\"bar\" "
                       "title=\"Pendapatan per Kota\" category=\"[Data.kota]\">"
                       "<series value=\"[Data.tarif]\" caption=\"Pendapatan\"/></chart>"));
    ReportMemorySource rows = sampleRows();
    // A Gresik row of zeros adds a category whose bar has no height.
    rows.addRow({QStringLiteral("Gresik"), QStringLiteral("T1"), 0, 0, 0});
    const ReportDocument document = layOut(report, rows);
    const QList<const ReportItem*> found = charts(document);
    QCOMPARE(found.size(), 1);
    const ReportItem& item = *found.first();
    // x 5 and y 2 plus the 10 mm left and top margins give 15 and 12.
    QCOMPARE(item.Rect, QRectF(15, 12, 120, 60)); // laid out like any object of its band
    const ReportChartOut& chart = *item.chart();
    QCOMPARE(chart.Title, QStringLiteral("Pendapatan per Kota"));
    // Categories keep their order of first appearance. Surabaya adds up to 150000 + 50000 =
    // 200000, and Malang's Null fare is left out, leaving 300000.
    QCOMPARE(chart.Categories, QStringList({"Surabaya", "Sidoarjo", "Malang", "Gresik"}));
    const QList<double> values{200000, 90000, 300000, 0};
    QCOMPARE(chart.Values, QList<QList<double>>{values});

    double lowest = 0, highest = 0, step = 0;
    // The drawing's own axis: 0 to 300000 already ends on a round step, so the top stays 300000
    // and each bar is value / 300000 of the plot height.
    ReportChartDrawing::axis(0, 300000, &lowest, &highest, &step);
    QCOMPARE(highest, 300000.0);
    QList<QRectF> bars(values.size());
    for (const ReportChartShape& shape : chart.Shapes)
        if (shape.Series == 0 && shape.Point >= 0) bars[shape.Point] = shape.Points.boundingRect();
    for (int p = 0; p < values.size(); ++p) {
        const QRectF& bar = bars.at(p);
        QVERIFY2(qAbs(bar.bottom() - chart.Plot.bottom()) < 1e-6, qPrintable(QString::number(p)));
        QVERIFY(qAbs(bar.height() - values.at(p) / highest * chart.Plot.height()) < 1e-6);
        QVERIFY(bar.left() >= chart.Plot.left() && bar.right() <= chart.Plot.right());
        // A zero bar is flat on the bottom edge, so its centre may lie on the plot's border rather
        // than inside it.
        QVERIFY(chart.Plot.contains(bar.center()) || values.at(p) == 0);
        if (p > 0) QVERIFY(bar.left() > bars.at(p - 1).right()); // in category order
    }
    // The tallest reaches the top of the axis; labels say what the axis and bars mean.
    QVERIFY(qAbs(bars.at(2).top() - chart.Plot.top()) < 1e-6);
    QStringList labels;
    for (const ReportItem& label : chart.Labels)
        labels << label.text();
    // Axis labels group thousands with a dot: 300000 shows as 300.000.
    QVERIFY2(labels.contains(QStringLiteral("300.000")), qPrintable(labels.join('|')));
    QVERIFY(labels.contains(QStringLiteral("0")));
    QVERIFY(labels.contains(QStringLiteral("Malang")));
    QVERIFY(labels.contains(QStringLiteral("Pendapatan per Kota")));
    // The whole drawing stays inside the object's box.
    const QRectF box(QPointF(0, 0), item.Rect.size());
    for (const ReportChartShape& shape : chart.Shapes)
        for (const QPointF& point : shape.Points)
            QVERIFY(box.adjusted(-0.01, -0.01, 0.01, 0.01).contains(point));
    for (const ReportItem& label : chart.Labels)
        QVERIFY2(label.Rect.top() >= -0.01 && label.Rect.bottom() <= box.bottom() + 0.01,
                 qPrintable(label.text()));
    // The golden dump shows the figures.
    QVERIFY(document.dump().contains(
        QLatin1String("reporttitle chtKota 12.0: <chart bar \"Pendapatan per Kota\">\n"
                      "  kategori: Surabaya | Sidoarjo | Malang | Gresik\n"
                      "  Pendapatan: 200000.00 | 90000.00 | 300000.00 | 0.00\n")));
}

// Each row gives a chart element and the figures it must produce over sampleRows. A series valued
// "1" counts rows: Surabaya 2, Sidoarjo 1, Malang 2, because the Malang row with a Null fare still
// has the value 1. Totals: 150000 + 90000 + 50000 + 300000 = 590000. After tarif come Sopir, 30000
// + 18000 + 10000 = 58000, and Pemilik, 472000.
void TestReportChart::figures_data()
{
    QTest::addColumn<QString>("chart");
    QTest::addColumn<QStringList>("categories");
    QTest::addColumn<QStringList>("series");
    // By terminal, T1 has Surabaya 150000 and Malang 300000 but no Sidoarjo row, so its Sidoarjo
    // point is 0, not left out; T2 gets 50000, 90000 and 0. In the sorted row the least fares are
    // Surabaya 50000, Sidoarjo 90000 and Malang 300000, in ascending order.
    QTest::addColumn<QList<QList<double>>>("values");

    // Rows with the same category add up; a Null value is left out.
    QTest::newRow("category, two series")
        << "<chart name=\"c\" x=\"0\" y=\"0\" w=\"100\" h=\"50\" category=\"[Data.kota]\">"
           "<series value=\"[Data.tarif]\" caption=\"Tarif\"/>"
           "<series value=\"1\" caption=\"Sewa\"/></chart>"
        << QStringList{"Surabaya", "Sidoarjo", "Malang"} << QStringList{"Tarif", "Sewa"}
        << QList<QList<double>>{{200000, 90000, 300000}, {2, 1, 2}};
    // Without a category, one point: the totals.
    QTest::newRow("totals") << "<chart name=\"c\" x=\"0\" y=\"0\" w=\"100\" h=\"50\">"
                               "<series value=\"[Data.tarif]\" caption=\"Tarif\"/></chart>"
                            << QStringList{""} << QStringList{"Tarif"}
                            << QList<QList<double>>{{590000}};
    // One series per terminal, in the order they first appear.
    QTest::newRow("series by a column")
        << "<chart name=\"c\" x=\"0\" y=\"0\" w=\"100\" h=\"50\" kind=\"line\" "
           "category=\"[Data.kota]\"><series value=\"[Data.tarif]\" by=\"[Data.terminal]\"/>"
           "</chart>"
        << QStringList{"Surabaya", "Sidoarjo", "Malang"} << QStringList{"T1", "T2"}
        << QList<QList<double>>{{150000, 0, 300000}, {50000, 90000, 0}};
    // One series per column after the named one (the parties of a revenue split).
    QTest::newRow("columns after")
        << "<chart name=\"c\" x=\"0\" y=\"0\" w=\"100\" h=\"50\" kind=\"pie\">"
           "<series columnsafter=\"tarif\"/></chart>"
        << QStringList{""} << QStringList{"Sopir", "Pemilik"}
        << QList<QList<double>>{{58000}, {472000}};
    // In the order of another value: the cities by their least fare.
    QTest::newRow("sorted")
        << "<chart name=\"c\" x=\"0\" y=\"0\" w=\"100\" h=\"50\" category=\"[Data.kota]\" "
           "sortby=\"[Data.tarif]\"><series value=\"[Data.tarif]\"/></chart>"
        << QStringList{"Surabaya", "Sidoarjo", "Malang"} << QStringList{""}
        << QList<QList<double>>{{200000, 90000, 300000}};
    // Negating the fare reverses the order: the least values are −300000 for Malang, −150000 for
    // Surabaya and −90000 for Sidoarjo. With a group, ghKota starts a new instance at each change
    // of city in row order, giving Surabaya, Sidoarjo, Surabaya, Malang; the two adjacent Malang
    // rows form one instance.
    QTest::newRow("sorted, descending text")
        << "<chart name=\"c\" x=\"0\" y=\"0\" w=\"100\" h=\"50\" category=\"[Data.kota]\" "
           "sortby=\"0 - Data.tarif\"><series value=\"[Data.tarif]\"/></chart>"
        << QStringList{"Malang", "Surabaya", "Sidoarjo"} << QStringList{""}
        << QList<QList<double>>{{300000, 200000, 90000}};
    // The instances of a group are the points, labelled by the category expression.
    QTest::newRow("group instances")
        << "<chart name=\"c\" x=\"0\" y=\"0\" w=\"100\" h=\"50\" group=\"ghKota\" "
           "category=\"UPPER(Data.kota)\"><series value=\"[Data.tarif]\"/></chart>"
        << QStringList{"SURABAYA", "SIDOARJO", "SURABAYA", "MALANG"} << QStringList{""}
        << QList<QList<double>>{{150000, 90000, 50000, 300000}};
}

void TestReportChart::figures()
{
    QFETCH(QString, chart);
    QFETCH(QStringList, categories);
    QFETCH(QStringList, series);
    QFETCH(QList<QList<double>>, values);
    // The zero-height ghKota header is there for the rows whose chart names it; the other rows do
    // not use it.
    const ReportTemplate report =
        chartTemplate(QStringLiteral("summary"), chart,
                      QStringLiteral("<band type=\"groupheader\" name=\"ghKota\" height=\"0\" "
                                     "condition=\"[Data.kota]\"/>"));
    ReportMemorySource rows = sampleRows();
    const ReportDocument document = layOut(report, rows);
    const QList<const ReportItem*> found = charts(document);
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.first()->chart()->Categories, categories);
    QCOMPARE(found.first()->chart()->Series, series);
    QCOMPARE(found.first()->chart()->Values, values);
}

// A chart in a group footer shows the rows of that group only, one chart per group.
void TestReportChart::groupBandChartTakesItsGroupsRows()
{
    const QString xml = QStringLiteral(
        "<report version=\"1\"><page size=\"A4\"/>"
        "<band type=\"groupheader\" name=\"ghTerminal\" height=\"5\" "
        "condition=\"[Data.terminal]\"/>"
        "<band type=\"masterdata\" name=\"Data\" height=\"5\"/>"
        "<band type=\"groupfooter\" name=\"gfTerminal\" height=\"40\">"
        "<chart name=\"chtTerminal\" x=\"0\" y=\"0\" w=\"90\" h=\"40\" title=\"[Data.terminal]\" "
        "category=\"[Data.kota]\"><series value=\"[Data.tarif]\"/></chart></band></report>");
    const ReportTemplate report = ReportXml::fromXml(xml.toUtf8(), QStringLiteral("G.fr3"));
    // The rows are in terminal order, so the footer closes twice: after the two T1 rows and after
    // the T2 row.
    ReportMemorySource rows(
        {QStringLiteral("terminal"), QStringLiteral("kota"), QStringLiteral("tarif")});
    rows.addRow({QStringLiteral("T1"), QStringLiteral("Surabaya"), 100});
    rows.addRow({QStringLiteral("T1"), QStringLiteral("Malang"), 300});
    rows.addRow({QStringLiteral("T2"), QStringLiteral("Surabaya"), 50});
    const ReportDocument document = layOut(report, rows); // the items below point into it
    const QList<const ReportItem*> found = charts(document);
    QCOMPARE(found.size(), 2);
    QCOMPARE(found.at(0)->chart()->Title, QStringLiteral("T1"));
    // Each footer's chart sums only its own group's rows, and its title expression is evaluated in
    // that group too.
    QCOMPARE(found.at(0)->chart()->Categories, QStringList({"Surabaya", "Malang"}));
    QCOMPARE(found.at(0)->chart()->Values, (QList<QList<double>>{{100, 300}}));
    QCOMPARE(found.at(1)->chart()->Title, QStringLiteral("T2"));
    QCOMPARE(found.at(1)->chart()->Values, (QList<QList<double>>{{50}}));
}

// A line passes through every point, left to right, higher for larger values.
void TestReportChart::lineFollowsItsPoints()
{
    ReportChartOut chart;
    chart.Kind = ReportChartKind::Line;
    chart.Categories = {"1", "2", "3", "4"};
    chart.Series = {"Sewa"};
    chart.Values = {{4, 8, 2, 6}};
    ReportTextMeasure measure;
    // build is called directly on an output made by hand, with no layout, so only the geometry is
    // checked.
    ReportChartDrawing::build(chart, QSizeF(100, 50), measure, ReportFormat());
    const ReportChartShape* line = nullptr;
    for (const ReportChartShape& shape : chart.Shapes)
        if (!shape.Closed && shape.Series == 0) line = &shape;
    QVERIFY(line);
    QCOMPARE(line->Points.size(), 4);
    double lowest = 0, highest = 0, step = 0;
    // y grows downward, so a larger value sits higher: plot bottom minus value / highest of the
    // plot height, with highest from axis(0, 8).
    ReportChartDrawing::axis(0, 8, &lowest, &highest, &step);
    for (int p = 0; p < 4; ++p) {
        const double expected =
            chart.Plot.bottom() - chart.Values[0][p] / highest * chart.Plot.height();
        QVERIFY(qAbs(line->Points.at(p).y() - expected) < 1e-6);
        if (p > 0) QVERIFY(line->Points.at(p).x() > line->Points.at(p - 1).x());
    }
}

// Each slice spans the share of the circle its value has of the total; a zero slice is
// left out but keeps its place in the legend.
void TestReportChart::pieSlicesShareTheCircle()
{
    ReportChartOut chart;
    chart.Kind = ReportChartKind::Pie;
    chart.Categories = {""};
    chart.Series = {"Sopir", "Operasional", "Kosong", "Pemilik"};
    // The values add up to 100, so each slice's share of the full circle, in percent, equals its
    // value.
    chart.Values = {{20}, {30}, {0}, {50}};
    ReportTextMeasure measure;
    ReportChartDrawing::build(chart, QSizeF(120, 50), measure, ReportFormat());
    const QPointF centre = chart.Plot.center();
    QList<double> sweeps;
    for (const ReportChartShape& shape : chart.Shapes) {
        if (shape.Point < 0 || shape.Points.size() < 4) continue; // legend squares have 4
        // The first and last point on the arc, seen from the centre.
        const QPointF a = shape.Points.at(1) - centre, b = shape.Points.last() - centre;
        // An atan2 difference can come out negative, so adding 2π turns, for example, −0.5π into
        // 1.5π.
        double sweep = std::atan2(b.y(), b.x()) - std::atan2(a.y(), a.x());
        if (sweep < 0) sweep += 2 * M_PI;
        sweeps << sweep / (2 * M_PI) * 100;
        // The arc lies on a circle whose radius is half the plot width.
        QVERIFY(qAbs(QLineF(centre, shape.Points.at(1)).length() - chart.Plot.width() / 2) < 1e-6);
    }
    // Three slices: the zero Kosong series draws none.
    QCOMPARE(sweeps.size(), 3);
    QVERIFY(qAbs(sweeps.at(0) - 20) < 1e-6);
    QVERIFY(qAbs(sweeps.at(1) - 30) < 1e-6);
    QVERIFY(qAbs(sweeps.at(2) - 50) < 1e-6);
    QStringList labels;
    for (const ReportItem& label : chart.Labels)
        labels << label.text();
    // Legend labels use a comma decimal with one decimal place; the zero series keeps its place
    // without a percentage.
    QCOMPARE(labels,
             QStringList({"Sopir (20,0%)", "Operasional (30,0%)", "Kosong", "Pemilik (50,0%)"}));
}

// Worked rows: 12345678 rounds up to 15000000 in steps of 5000000; −30 to 70 widens to −40 to 80
// in steps of 20; an all-zero range still gets 0 to 1 in steps of 0.2, so the scale has a height.
void TestReportChart::axisStepsAreRound_data()
{
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("lowest");
    QTest::addColumn<double>("highest");
    QTest::addColumn<double>("step");
    QTest::newRow("amounts") << 0.0 << 12345678.0 << 0.0 << 15000000.0 << 5000000.0;
    QTest::newRow("exact top") << 0.0 << 300000.0 << 0.0 << 300000.0 << 100000.0;
    QTest::newRow("negative") << -30.0 << 70.0 << -40.0 << 80.0 << 20.0;
    QTest::newRow("all zero") << 0.0 << 0.0 << 0.0 << 1.0 << 0.2;
    QTest::newRow("small") << 0.0 << 3.0 << 0.0 << 3.0 << 1.0;
}

void TestReportChart::axisStepsAreRound()
{
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(double, lowest);
    QFETCH(double, highest);
    QFETCH(double, step);
    double low = 0, high = 0, by = 0;
    // The results come back through the three pointers.
    ReportChartDrawing::axis(minimum, maximum, &low, &high, &by);
    QCOMPARE(low, lowest);
    QCOMPARE(high, highest);
    QCOMPARE(by, step);
}

void TestReportChart::templateMistakesAreReported_data()
{
    QTest::addColumn<QString>("chart");
    QTest::addColumn<QString>("message");
    // Each row names a substring that must appear in the ReportError message.
    QTest::newRow("unknown field")
        << "<chart name=\"chtX\" x=\"0\" y=\"0\" w=\"50\" h=\"30\" category=\"[Data.kotaa]\">"
           "<series value=\"[Data.tarif]\"/></chart>"
        << "kotaa";
    QTest::newRow("unknown group")
        << "<chart name=\"chtX\" x=\"0\" y=\"0\" w=\"50\" h=\"30\" group=\"ghTidakAda\">"
           "<series value=\"[Data.tarif]\"/></chart>"
        << "Kesalahan di objek chtX: grup 'ghTidakAda' tidak ada di template";
    QTest::newRow("unknown column")
        << "<chart name=\"chtX\" x=\"0\" y=\"0\" w=\"50\" h=\"30\">"
           "<series columnsafter=\"Totall\"/></chart>"
        << "Kesalahan di objek chtX: columnsafter=\"Totall\": kolom tidak ada di dataset utama";
    QTest::newRow("no series") << "<chart name=\"chtX\" x=\"0\" y=\"0\" w=\"50\" h=\"30\"/>"
                               << "Kesalahan di objek chtX: grafik tanpa seri";
}

void TestReportChart::templateMistakesAreReported()
{
    QFETCH(QString, chart);
    QFETCH(QString, message);
    const ReportTemplate report = chartTemplate(QStringLiteral("summary"), chart);
    ReportMemorySource rows = sampleRows();
    try {
        // Unknown fields, groups and columns, and a chart without series, are reported only when
        // laid out, not when the template is read.
        layOut(report, rows);
        QFAIL("no error");
    } catch (const ReportError& error) {
        QVERIFY2(error.message().contains(message), qPrintable(error.message()));
    }
    // A series with neither a value nor columns is refused when the template is read.
    QVERIFY_THROWS_EXCEPTION(
        ReportError,
        chartTemplate(QStringLiteral("summary"),
                      QStringLiteral("<chart name=\"c\"><series caption=\"x\"/></chart>")));
}

void TestReportChart::xmlRoundTrip()
{
    // Sets every chart attribute: kind, a title holding an expression, category, group, fill,
    // frame, and one series of each kind.
    const ReportTemplate report = chartTemplate(
        QStringLiteral("summary"),
        QStringLiteral("<chart name=\"chtA\" x=\"1\" y=\"2\" w=\"80\" h=\"40\" kind=\"line\" "
                       "title=\"Sewa [Data.kota]\" category=\"[Data.kota]\" group=\"ghKota\" "
                       "fill=\"#fafafa\" frame=\"lrtb\"><series value=\"[Data.tarif]\" "
                       "caption=\"Tarif\" by=\"[Data.terminal]\" color=\"#112233\"/>"
                       "<series columnsafter=\"tarif\"/></chart>"),
        QStringLiteral("<band type=\"groupheader\" name=\"ghKota\" height=\"0\" "
                       "condition=\"[Data.kota]\"/>"));
    // The chart's band is last because chartTemplate puts the extra group header before it.
    const ReportObject& chart = report.Bands.last().Objects.first();
    QCOMPARE(chart.Type, ReportObjectType::Chart);
    QCOMPARE(chart.Chart.Kind, ReportChartKind::Line);
    // The title is kept as the object's Text.
    QCOMPARE(chart.Text, QStringLiteral("Sewa [Data.kota]"));
    QCOMPARE(chart.Chart.Series.size(), 2);
    QCOMPARE(chart.Chart.Series.first().Color, QColor(0x11, 0x22, 0x33));
    QCOMPARE(chart.Chart.Series.last().ColumnsAfter, QStringLiteral("tarif"));
    const QByteArray xml = ReportXml::toXml(report);
    // Writing out and reading back gives an equal template, so toXml loses no attribute.
    QCOMPARE(ReportXml::fromXml(xml, QStringLiteral("again")), report);
}

QTEST_MAIN(TestReportChart)
#include "tst_reportchart.moc"
