// Objects repeated per dataset column (the revenue-share parties of the report procedures),
// shrinking texts and recaps without a master data band.

#include "ReportError.h"
#include "ReportLayout.h"
#include "ReportTestData.h"
#include "ReportTextMeasure.h"
#include "ReportXml.h"

#include <QFile>
#include <QtTest>

using namespace reporttest;

namespace {

// Every object the tests build starts here, right-aligned and vertically centred; a test that
// needs another alignment, like the downward labels, overwrites Align afterwards.
ReportObject text(const QString& name, const QRectF& geometry, const QString& body)
{
    ReportObject object;
    object.Name = name;
    object.Geometry = geometry;
    object.Text = body;
    object.Align = Qt::AlignRight | Qt::AlignVCenter;
    return object;
}

// The default "b" works with partyData's fields a, b, c, b: repeating after the last b makes the
// copies cover exactly the extra columns passed to partyData, as the "after the last of a name
// twice" row of whichColumns checks.
ReportObject repeated(const QString& name, const QRectF& geometry, const QString& body,
                      const QString& after = QStringLiteral("b"))
{
    ReportObject object = text(name, geometry, body);
    object.Repeat.After = after;
    return object;
}

ReportBand band(ReportBandType type, const QString& name, double height,
                const QList<ReportObject>& objects)
{
    ReportBand result;
    result.Type = type;
    result.Name = name;
    result.Height = height;
    result.Objects = objects;
    return result;
}

// The main source is registered under the name "D". The layout's current time is pinned to
// fixedNow(), so results do not depend on when the test runs.
ReportDocument layOut(const ReportTemplate& report, const ReportMemorySource& main)
{
    ReportData data;
    data.setMain(&main, QStringLiteral("D"));
    ReportLayout layout(report, data);
    layout.setNow(fixedNow());
    return layout.run();
}

// Items of the page whose object name starts with prefix, left to right then top to bottom.
QList<const ReportItem*> items(const ReportPageOut& page, const QString& prefix)
{
    // The returned pointers point into page.Items, so they are valid only while the page they came
    // from is alive.
    QList<const ReportItem*> result;
    for (const ReportItem& item : page.Items)
        if (item.style().Object.startsWith(prefix)) result << &item;
    // The order is by top edge first and left edge second. For a one-row header, that puts copies
    // #1, #2, … in column order. stable_sort keeps items with equal top and left in page order.
    std::stable_sort(result.begin(), result.end(), [](const ReportItem* a, const ReportItem* b) {
        return a->Rect.top() != b->Rect.top() ? a->Rect.top() < b->Rect.top()
                                              : a->Rect.left() < b->Rect.left();
    });
    return result;
}

// Every item of the document, in the order laid out.
QList<const ReportItem*> allItems(const ReportDocument& document)
{
    QList<const ReportItem*> result;
    for (const ReportPageOut& page : document.Pages)
        for (const ReportItem& item : page.Items)
            result << &item;
    return result;
}

// A wrapped item's lines are joined with single spaces, so a text spread over several lines
// compares as one string with the expected title.
QStringList texts(const QList<const ReportItem*>& list)
{
    QStringList result;
    for (const ReportItem* item : list)
        result << item->lineList().join(QLatin1Char(' '));
    return result;
}

// Fields a, b, c, b (a name twice), then the extra columns; `rows` rows in groups of four.
ReportMemorySource partyData(const QStringList& extra, int rows)
{
    // A row r holds a = "grup r/4", b = r, c = "x", b = r again, then one value per extra column
    // e: null when (r + e) % 7 == 3, else 1000 * (e + 1) + r * 10.5. For example, row 0 gives
    // 1000, 2000, …; row 3 column 0 is null, and row 2 column 1 is null. Grouping on [a] therefore
    // gives groups of four rows, with a shorter last group.
    ReportMemorySource source(QStringList{"a", "b", "c", "b"} + extra);
    for (int r = 0; r < rows; ++r) {
        QVariantList row{QStringLiteral("grup %1").arg(r / 4), r, QStringLiteral("x"), r};
        for (int e = 0; e < extra.size(); ++e)
            row << ((r + e) % 7 == 3 ? QVariant() : QVariant(1000.0 * (e + 1) + r * 10.5));
        source.addRow(row);
    }
    return source;
}

} // namespace

// Each slot builds its own template and data and lays it out from scratch, so slots share no state
// and can run in any order.
class TestReportRepeat : public QObject
{
    Q_OBJECT

private slots:
    void widthOfTheCopies_data();
    void widthOfTheCopies();
    void titlesValuesAndTotals();
    void whichColumns_data();
    void whichColumns();
    void errorsNameTheObject_data();
    void errorsNameTheObject();
    void downwardsTheBandMakesRoom();
    void xmlKeepsTheSettings();
    void shrinkToFit_data();
    void shrinkToFit();
    void textsOverManyRowsAsAlone();
    void slowTextsPastWhatIsRemembered();
    void recapCountsRowsWhereTheirLineIs();
    void documentedExample();
};

void TestReportRepeat::widthOfTheCopies_data()
{
    QTest::addColumn<bool>("share");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("span");
    QTest::addColumn<int>("columns");
    QTest::addColumn<double>("expected");
    // A4 portrait, 10 mm margins: 190 mm of body; the object starts at 100 mm.
    QTest::newRow("fixed, room enough") << false << 20.0 << 0.0 << 3 << 20.0;
    // 3 × 40 = 120 mm does not fit in the 90 mm from the object to the right margin, so the copies
    // share it: 90 / 3 = 30.
    QTest::newRow("fixed, too wide: share the room") << false << 40.0 << 0.0 << 3 << 30.0;
    // With share on, the 90 mm up to the margin is split evenly over four copies: 90 / 4 = 22.5,
    // whatever the object's own width.
    QTest::newRow("share to the margin") << true << 20.0 << 0.0 << 4 << 22.5;
    // A span limits the room to 60 mm from the object's left edge, so four shared copies get 60 /
    // 4 = 15.
    QTest::newRow("share a span") << true << 20.0 << 60.0 << 4 << 15.0;
    // 4 × 12 = 48 mm fits within the 60 mm span, so fixed copies keep their own 12 mm.
    QTest::newRow("fixed within a span") << false << 12.0 << 60.0 << 4 << 12.0;
    // A single shared copy takes the whole 90 mm.
    QTest::newRow("one column shares all") << true << 20.0 << 0.0 << 1 << 90.0;
}

// Copies are named txtP#1 … txtP#n and placed side by side. The first starts at the left margin
// plus the object's x (10 + 100). Each next copy is shifted by one width, so in the 22.5 case copy
// 3 starts at 110 + 2 × 22.5 = 155.
void TestReportRepeat::widthOfTheCopies()
{
    QFETCH(bool, share);
    QFETCH(double, width);
    QFETCH(double, span);
    QFETCH(int, columns);
    QFETCH(double, expected);
    ReportObject object =
        repeated(QStringLiteral("txtP"), QRectF(100, 0, width, 5), QStringLiteral("[COLUMNNAME]"));
    object.Repeat.Share = share;
    object.Repeat.Span = span;
    ReportTemplate report;
    report.Bands << band(ReportBandType::ColumnHeader, QStringLiteral("K"), 5, {object});
    QStringList extra;
    for (int i = 0; i < columns; ++i)
        extra << QStringLiteral("P%1").arg(i + 1);
    // One row is enough: a column header band does not depend on data rows, only on the column
    // names.
    const ReportDocument document = layOut(report, partyData(extra, 1));
    const QList<const ReportItem*> copies = items(document.Pages.first(), QStringLiteral("txtP#"));
    QCOMPARE(copies.size(), columns);
    for (int i = 0; i < columns; ++i) {
        QCOMPARE(copies.at(i)->style().Object, QStringLiteral("txtP#%1").arg(i + 1));
        QVERIFY(qAbs(copies.at(i)->Rect.width() - expected) < 1e-6);
        QVERIFY(qAbs(copies.at(i)->Rect.left() - (10 + 100 + i * expected)) < 1e-6);
    }
    // On A4 portrait, the right margin is at 210 − 10 = 200 mm; no copy may pass it.
    QVERIFY(copies.last()->Rect.right() <= 200 + 1e-6);
}

void TestReportRepeat::titlesValuesAndTotals()
{
    // Header titles, row values, and group, page and report totals of every extra column,
    // over three pages.
    const QRectF cell(60, 0, 25, 5);
    ReportTemplate report;
    // A5 with 70 rows spreads the bands over at least three pages, so page totals, repeated
    // headers and the report total can be checked apart.
    report.Page.applySize(QStringLiteral("A5"));
    report.Bands
        << band(ReportBandType::ColumnHeader, QStringLiteral("Kolom"), 5,
                {repeated(QStringLiteral("hdr"), cell, QStringLiteral("[COLUMNNAME]"))})
        << band(ReportBandType::GroupHeader, QStringLiteral("gh"), 5, {})
        << band(ReportBandType::MasterData, QStringLiteral("Data"), 5,
                {text(QStringLiteral("txtA"), QRectF(0, 0, 30, 5), QStringLiteral("[a]")),
                 repeated(QStringLiteral("txtV"), cell, QStringLiteral("[COLUMNVALUE]"))})
        << band(ReportBandType::GroupFooter, QStringLiteral("gf"), 5,
                {repeated(QStringLiteral("txtG"), cell, QStringLiteral("[SUM(COLUMNVALUE)]"))})
        << band(ReportBandType::ReportSummary, QStringLiteral("Jumlah"), 5,
                {repeated(QStringLiteral("txtR"), cell, QStringLiteral("[SUM(COLUMNVALUE)]"))})
        << band(ReportBandType::PageFooter, QStringLiteral("Kaki"), 5,
                {repeated(QStringLiteral("txtH"), cell, QStringLiteral("[SUM(COLUMNVALUE)]")),
                 text(QStringLiteral("txtHalaman"), QRectF(0, 0, 30, 5),
                      QStringLiteral("[PAGE]/[PAGES]"))});
    // Bands[1] is the group header "gh". Its condition [a] changes every four rows, so the groups
    // are rows 0–3, 4–7, and so on.
    report.Bands[1].Condition = QStringLiteral("[a]");
    const QStringList parties{"Fee Driver", "Operasional", "Pemilik Unit"};
    const ReportMemorySource main = partyData(parties, 70);
    const ReportDocument document = layOut(report, main);
    QVERIFY(document.Pages.size() >= 3);

    const auto value = [&](int row, int k) { return main.value(row, 4 + k).toDouble(); };
    int rows = 0;
    int groupsClosed = 0;
    double reportSums[3] = {};
    for (const ReportPageOut& page : document.Pages) {
        // Every page must repeat the header copies, titled with the party names in column order.
        QCOMPARE(texts(items(page, QStringLiteral("hdr#"))), parties);
        double pageSums[3] = {};
        for (const ReportItem* item : items(page, QStringLiteral("txt"))) {
            // The copy number after '#' gives the column: txtV#2 gives k = 1. txtA and txtHalaman
            // have no '#' and give k = −1, but they match no branch below, so k is never used for
            // them.
            const int k = item->style().Object.section(QLatin1Char('#'), 1).toInt() - 1;
            if (item->style().Object.startsWith(QLatin1String("txtV#"))) {
                const QVariant expected = main.value(item->Row, 4 + k);
                QCOMPARE(item->Value, expected); // Null stays Null: an empty cell
                pageSums[k] += value(item->Row, k);
                reportSums[k] += value(item->Row, k);
                // Each data row is counted once, through its first column's copy only.
                if (k == 0) ++rows;
            } else if (item->style().Object.startsWith(QLatin1String("txtG#"))) {
                double sum = 0;
                // A group footer item carries the last row of its group. The sum runs from the
                // group's first row (Row − Row % 4) to it. For example, the footer after row 7
                // adds rows 4–7, and the last one, after row 69, adds rows 68 and 69.
                for (int r = item->Row - item->Row % 4; r <= item->Row; ++r)
                    sum += value(r, k);
                QCOMPARE(item->Value.toDouble(), sum);
                // 70 rows in groups of four are 17 full groups plus one of two rows: 18 footers.
                if (k == 0) ++groupsClosed;
            } else if (item->style().Object.startsWith(QLatin1String("txtH#"))) {
                // The page footer is the lowest band, so in the top-then-left order its items come
                // after every value row of the page. By then pageSums already holds all of that
                // page's rows.
                QVERIFY2(qAbs(item->Value.toDouble() - pageSums[k]) < 1e-6,
                         qPrintable(item->style().Object));
            } else if (item->style().Object.startsWith(QLatin1String("txtR#"))) {
                // The report summary must equal the sum over every row of the source, not only the
                // rows laid out on its page.
                double sum = 0;
                for (int r = 0; r < main.rowCount(); ++r)
                    sum += value(r, k);
                QCOMPARE(item->Value.toDouble(), sum);
            }
        }
    }
    // All 70 rows must appear exactly once across the pages.
    QCOMPARE(rows, 70);
    QCOMPARE(groupsClosed, 18);
    // A positive total in every column shows that values were actually laid out for each party,
    // not just empty copies.
    for (int k = 0; k < 3; ++k)
        QVERIFY(reportSums[k] > 0);
}

void TestReportRepeat::whichColumns_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QStringList>("titles");
    const QStringList extra{"X", "Y", "Z"};
    // Fields: a, b, c, b, X, Y, Z.
    QTest::newRow("after the last of a name twice") << ""
                                                    << "b" << extra;
    // The match on the after name ignores letter case: "B" finds the same column as "b".
    QTest::newRow("after, any letter case") << ""
                                            << "B" << extra;
    // "a" occurs once, so the repeat covers every field after it, including the first b.
    QTest::newRow("after a name once") << ""
                                       << "a" << QStringList{"b", "c", "b", "X", "Y", "Z"};
    // Repeating after the last field gives no copies and no error.
    QTest::newRow("after the last column") << ""
                                           << "Z" << QStringList{};
    // "from" starts at the named column itself, not after it.
    QTest::newRow("from a name") << "Y"
                                 << "" << QStringList{"Y", "Z"};
    // Positions count from 1: in a, b, c, b, X, Y, Z, "#5" is X.
    QTest::newRow("from a position") << "#5"
                                     << "" << extra;
    // "#1" starts at the very first field, so all seven field names become titles, the duplicate b
    // included.
    QTest::newRow("from the first position") << "#1"
                                             << "" << QStringList{"a", "b", "c", "b"} + extra;
    // A position past the seventh field gives no copies rather than an error.
    QTest::newRow("from past the end") << "#9"
                                       << "" << QStringList{};
}

// Each data row sets only one of from and after. The "from" rows pass an empty after, so
// repeated() leaves After empty.
void TestReportRepeat::whichColumns()
{
    QFETCH(QString, from);
    QFETCH(QString, after);
    QFETCH(QStringList, titles);
    ReportObject object =
        repeated(QStringLiteral("hdr"), QRectF(0, 0, 20, 5), QStringLiteral("[COLUMNNAME]"), after);
    object.Repeat.From = from;
    ReportTemplate report;
    report.Bands << band(ReportBandType::ColumnHeader, QStringLiteral("K"), 5, {object});
    const ReportDocument document = layOut(report, partyData({"X", "Y", "Z"}, 2));
    QCOMPARE(texts(items(document.Pages.first(), QStringLiteral("hdr#"))), titles);
}

void TestReportRepeat::errorsNameTheObject_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("withData");
    QTest::addColumn<QString>("message");
    // The messages are matched with contains(), so each row pins only the part that names the
    // object, the attribute or the cause.
    QTest::newRow("unknown column after")
        << ""
        << "namauser"
        << "[COLUMNNAME]" << true
        << "Kesalahan di objek txtP, repeatafter=\"namauser\": kolom tidak ada di dataset utama";
    QTest::newRow("unknown column from")
        << "Lumera"
        << ""
        << "[COLUMNNAME]" << true
        << "Kesalahan di objek txtP, repeatfrom=\"Lumera\": kolom tidak ada di dataset utama";
    QTest::newRow("position 0") << "#0"
                                << ""
                                << "[COLUMNNAME]" << true
                                << "repeatfrom=\"#0\": nomor kolom tidak sah";
    // Without setMain, there is no main dataset to take columns from, and the error must say so.
    QTest::newRow("without a main dataset") << ""
                                            << "b"
                                            << "[COLUMNNAME]" << false << "tidak ada dataset utama";
    // Neither from nor after is set, so the object is not repeated and COLUMNVALUE is refused.
    // Position 6 counts from 1: "[SUM(" takes 5 characters, and COLUMNVALUE starts at the 6th.
    QTest::newRow("column value in an ordinary object")
        << ""
        << ""
        << "[SUM(COLUMNVALUE)]" << true
        << "Kesalahan di objek txtP, posisi 6: COLUMNVALUE hanya untuk objek yang berulang per "
           "kolom (repeatfrom atau repeatafter)";
}

// A report summary band is laid out once, so each row reaches the column lookup exactly once. If
// run() returns without a ReportError, the test fails.
void TestReportRepeat::errorsNameTheObject()
{
    QFETCH(QString, from);
    QFETCH(QString, after);
    QFETCH(QString, body);
    QFETCH(bool, withData);
    QFETCH(QString, message);
    ReportObject object = repeated(QStringLiteral("txtP"), QRectF(0, 0, 20, 5), body, after);
    object.Repeat.From = from;
    ReportTemplate report;
    report.Bands << band(ReportBandType::ReportSummary, QStringLiteral("S"), 5, {object});
    const ReportMemorySource main = partyData({"X"}, 2);
    ReportData data;
    if (withData) data.setMain(&main, QStringLiteral("D"));
    ReportLayout layout(report, data);
    try {
        layout.run();
        QFAIL("no error");
    } catch (const ReportError& error) {
        QVERIFY2(error.message().contains(message), qPrintable(error.message()));
    }
}

// On an 80 mm roll, the copies go down instead of across. Four parties stacked from y 10 in 4 mm
// steps sit at 10, 14, 18 and 22. The last ends at 26, so the 12 mm band grows to 26 mm.
void TestReportRepeat::downwardsTheBandMakesRoom()
{
    // A receipt lists the parties one under the other; what follows comes after the last.
    ReportObject label =
        repeated(QStringLiteral("lbl"), QRectF(0, 10, 30, 4), QStringLiteral("[COLUMNNAME]"));
    // A downward label is aligned top-left, unlike the right-aligned default from text().
    label.Align = Qt::AlignLeft | Qt::AlignTop;
    label.Repeat.Down = true;
    ReportObject amount =
        repeated(QStringLiteral("txt"), QRectF(30, 10, 40, 4), QStringLiteral("Rp [COLUMNVALUE]"));
    amount.Format = QStringLiteral("#,##0");
    amount.Repeat.Down = true;
    ReportTemplate report;
    report.Page.Size = QStringLiteral("Roll");
    report.Page.Width = 80;
    report.Bands << band(ReportBandType::MasterData, QStringLiteral("Data"), 12,
                         {text(QStringLiteral("txtJudul"), QRectF(0, 0, 70, 5),
                               QStringLiteral("Pembagian")),
                          label, amount})
                 << band(ReportBandType::ReportSummary, QStringLiteral("Penutup"), 6,
                         {text(QStringLiteral("txtAkhir"), QRectF(0, 0, 70, 5),
                               QStringLiteral("Terima kasih"))});
    const QStringList parties{"Fee Driver", "Operasional", "Lumera", "Angkasa Pura"};
    ReportMemorySource main = partyData(parties, 1);
    const ReportDocument document = layOut(report, main);
    const ReportPageOut& page = document.Pages.first();
    const QList<const ReportItem*> labels = items(page, QStringLiteral("lbl#"));
    // Stacked labels keep the column order of the parties.
    QCOMPARE(texts(labels), parties);
    for (int i = 0; i < labels.size(); ++i)
        QCOMPARE(labels.at(i)->Rect.top(), report.Page.MarginTop + 10 + 4 * i);
    // Row 0 gives the first party 1000 × 1 + 0 × 10.5 = 1000. The format #,##0 writes it with a
    // dot as the thousands separator. The "txt#" prefix excludes txtJudul and txtAkhir, which have
    // no '#'.
    QCOMPARE(items(page, QStringLiteral("txt#")).first()->text(), QStringLiteral("Rp 1.000"));
    // The band grew from 12 to 10 + 4 x 4 = 26 mm; the summary follows it.
    QCOMPARE(items(page, QStringLiteral("txtAkhir")).first()->Rect.top(),
             report.Page.MarginTop + 26);
    // The roll page's height follows its content: top margin, the grown 26 mm band, the 6 mm
    // summary and the bottom margin.
    QCOMPARE(page.Size.height(), report.Page.MarginTop + 26 + 6 + report.Page.MarginBottom);
}

void TestReportRepeat::xmlKeepsTheSettings()
{
    ReportObject object =
        repeated(QStringLiteral("txtP"), QRectF(75, 0, 30, 5), QStringLiteral("[COLUMNVALUE]"));
    // Share is written as repeatwidth="share", the span as repeatspan, and the After default "b"
    // as repeatafter, as the first check below expects.
    object.Repeat.Share = true;
    object.Repeat.Span = 120;
    object.Shrink = true;
    ReportObject down = object;
    down.Name = QStringLiteral("txtQ");
    // Resetting Repeat drops the copied After, Share and Span, so txtQ carries only From and Down
    // and writes repeatfrom and repeatdirection.
    down.Repeat = ReportRepeat();
    down.Repeat.From = QStringLiteral("#12");
    down.Repeat.Down = true;
    ReportTemplate report;
    report.Bands << band(ReportBandType::MasterData, QStringLiteral("Data"), 5, {object, down});
    const QByteArray xml = ReportXml::toXml(report);
    QVERIFY2(xml.contains("repeatafter=\"b\" repeatwidth=\"share\" repeatspan=\"120\""),
             xml.constData());
    QVERIFY(xml.contains("repeatfrom=\"#12\" repeatdirection=\"down\""));
    QVERIFY(xml.contains("shrink=\"true\""));
    // Reading the written XML back must give a template equal to the one written, so no setting is
    // lost on the way.
    QVERIFY(ReportXml::fromXml(xml) == report);

    // Each attribute set must be refused: from and after together, a width other than share, a
    // direction other than down, and a negative span.
    for (const char* bad :
         {"repeatfrom=\"a\" repeatafter=\"b\"", "repeatafter=\"b\" repeatwidth=\"wide\"",
          "repeatafter=\"b\" repeatdirection=\"up\"", "repeatafter=\"b\" repeatspan=\"-5\""}) {
        const QByteArray text = QByteArray("<report><band type=\"masterdata\" name=\"D\">"
                                           "<text name=\"t\" ") +
                                bad + "/></band></report>";
        QVERIFY_THROWS_EXCEPTION(ReportError, ReportXml::fromXml(text));
    }
}

void TestReportRepeat::shrinkToFit_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<bool>("shrinks");
    QTest::addColumn<int>("lines"); // 0: two or more
    // [12345] fits in 30 mm at 8 pt, so the size stays 8 and the text takes one line.
    QTest::newRow("fits as it is") << "[12345]" << 30.0 << 5.0 << false << 1;
    QTest::newRow("wide amount") << "[1234567890]" << 14.0 << 5.0 << true << 1;
    // A title of several words may shrink and also wrap over the 8 mm height; lines = 0 asks for
    // two or more lines.
    QTest::newRow("title over lines") << "Koperasi Karyawan Bandara" << 14.0 << 8.0 << true << 0;
    // Fifteen digits cannot fit 6 mm even at 4 pt, half of 8. The size stops at 4, and the text is
    // still neither cut nor broken.
    QTest::newRow("never below half") << "[123456789012345]" << 6.0 << 5.0 << true << 1;
}

void TestReportRepeat::shrinkToFit()
{
    QFETCH(QString, body);
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(bool, shrinks);
    QFETCH(int, lines);
    ReportObject object = text(QStringLiteral("txt"), QRectF(0, 0, width, height), body);
    object.Format = QStringLiteral("#,##0");
    object.FontSize = 8;
    object.Shrink = true;
    ReportTemplate report;
    report.Bands << band(ReportBandType::ReportSummary, QStringLiteral("S"), 10, {object});
    // One row and no extra columns: the bodies use no fields, so the data only has to exist.
    const ReportDocument document = layOut(report, partyData({}, 1));
    const ReportItem* item = items(document.Pages.first(), QStringLiteral("txt")).first();
    if (lines > 0)
        QCOMPARE(item->lineCount(), lines);
    else
        QVERIFY(item->lineCount() >= 2);
    QCOMPARE(item->style().Font.pointSizeF() < 8, shrinks);
    // Shrinking never goes below half the font size: 8 pt gives a floor of 4.
    QVERIFY(item->style().Font.pointSizeF() >= 4);
    QVERIFY(!item->Truncated);
    ReportTextMeasure measure;
    // Whole words, and within the width unless even half the size is too big.
    QCOMPARE(item->lineList().join(QLatin1Char(' ')).remove(QLatin1Char('.')),
             QString(body).remove(QLatin1Char('[')).remove(QLatin1Char(']')));
    // At the 4 pt floor, a text may still be wider than its object, so the width is checked only
    // above it. kPadX is taken off both sides.
    if (item->style().Font.pointSizeF() > 4)
        for (const QString& line : item->lineList())
            QVERIFY(measure.width(item->style().Font, line) <=
                    width - 2 * ReportTextMeasure::kPadX + 1e-3);
}

void TestReportRepeat::textsOverManyRowsAsAlone()
{
    // The texts of a busy report repeat from row to row (names, amounts) or are all
    // different (hire numbers, one word too wide for its column). Over many rows each item
    // must come out as the same text laid out alone: the same font size, lines and line
    // height, and a shrunk text at the largest size that fits.
    const QStringList numbers{QStringLiteral("KDL/250705/394-2452"), QStringLiteral("KDL/1-1"),
                              QStringLiteral("NOMOR-SANGAT-PANJANG-SEKALI-12345")};
    const QStringList names{QStringLiteral("Hendra Susanto"),
                            QStringLiteral("Koperasi Karyawan Bandara Internasional"),
                            QStringLiteral("Ani")};
    // Every fourth row gets a new hire number. The other rows cycle through three fixed ones, and
    // names cycle through three. The amount alternates between a small value and one above 123
    // million: 1000 × (r % 5) + 123456789 × (r % 2).
    ReportMemorySource many(QStringList{"nomor", "nama", "jumlah"});
    for (int r = 0; r < 60; ++r)
        many.addRow({r % 4 == 0 ? QStringLiteral("KDL/2507%1/%2-%3").arg(r).arg(r * 7).arg(r * 131)
                                : numbers.at(r % numbers.size()),
                     names.at(r % names.size()), 1000.0 * (r % 5) + 123456789.0 * (r % 2)});
    const auto objects = [] {
        ReportObject number = text(QStringLiteral("txtNomor"), QRectF(0, 0, 22, 5),
                                   QStringLiteral("[nomor]"));
        number.FontSize = 8;
        number.Shrink = true;
        number.WordWrap = true;
        ReportObject name =
            text(QStringLiteral("txtNama"), QRectF(22, 0, 20, 8), QStringLiteral("[nama]"));
        name.FontSize = 8;
        name.Shrink = true;
        name.WordWrap = true;
        ReportObject wrapped =
            text(QStringLiteral("txtNamaPanjang"), QRectF(42, 0, 18, 8), QStringLiteral("[nama]"));
        wrapped.WordWrap = true;
        ReportObject amount =
            text(QStringLiteral("txtJumlah"), QRectF(60, 0, 14, 5), QStringLiteral("[jumlah]"));
        amount.Format = QStringLiteral("#,##0");
        amount.FontSize = 8;
        amount.Shrink = true;
        return QList<ReportObject>{number, name, wrapped, amount};
    }();
    ReportTemplate report;
    report.Bands << band(ReportBandType::MasterData, QStringLiteral("D"), 8, objects);
    const ReportDocument document = layOut(report, many);
    const QList<const ReportItem*> laidOut = allItems(document);
    // Each row yields one item per object, so laidOut holds rows × objects items in row order.
    QCOMPARE(laidOut.size(), 60 * objects.size());
    ReportTextMeasure measure;
    for (int r = 0; r < 60; ++r) {
        ReportMemorySource one(QStringList{"nomor", "nama", "jumlah"});
        // Laying out the row alone, with the same template, gives the reference output for that
        // row.
        one.addRow({many.value(r, 0), many.value(r, 1), many.value(r, 2)});
        const ReportDocument alone = layOut(report, one);
        for (int o = 0; o < objects.size(); ++o) {
            // Item r × 4 + o is object o of row r. This relies on items coming out in row order
            // and, within a row, in object order, across page breaks too.
            const ReportItem& item = *laidOut.at(r * objects.size() + o);
            const ReportItem& expected = alone.Pages.first().Items.at(o);
            QCOMPARE(item.style().Object, expected.style().Object);
            QCOMPARE(item.lineList(), expected.lineList());
            QCOMPARE(item.style().Font.pointSizeF(), expected.style().Font.pointSizeF());
            QCOMPARE(item.LineHeight, expected.LineHeight);
            const ReportObject& object = objects.at(o);
            const double size = item.style().Font.pointSizeF();
            // Checked only when the text actually shrank and is above the floor. When size − 0.25
            // is below half the font size, the text sits at the 4 pt floor and may not fit at all.
            // The check assumes sizes move in 0.25 pt steps.
            if (!object.Shrink || size >= object.FontSize || size - 0.25 < object.FontSize / 2)
                continue;
            // One size larger the text no longer fits as a whole in one line: that is why
            // this one was taken. (These texts have no spaces or fit in one line.)
            if (item.lineCount() != 1 || item.text().contains(QLatin1Char(' '))) continue;
            QFont larger = item.style().Font;
            larger.setPointSizeF(size + 0.25);
            // The room for the text is the object's width less kPadX on each side, with 0.001 mm
            // allowed for rounding.
            const double inner = object.Geometry.width() - 2 * ReportTextMeasure::kPadX;
            QVERIFY2(!measure.fitsWidth(larger, item.text(), inner + 0.001),
                     qPrintable(item.text()));
            QVERIFY(measure.fitsWidth(item.style().Font, item.text(), inner + 0.001));
        }
    }
}

void TestReportRepeat::slowTextsPastWhatIsRemembered()
{
    // Thousands of slow texts: a running number too wide for its column and a hire number
    // that shrinks, both new at every row, so that what the layout remembers fills up,
    // starts over and is given up; and names wrapped into lines, which come again. Every
    // text comes out as when it is laid out alone.
    const int rows = 9000;
    const QStringList names{QStringLiteral("Koperasi Karyawan Bandara Internasional"),
                            QStringLiteral("Hendra Susanto Wijaya"),
                            QStringLiteral("Terminal Dua Kedatangan")};
    ReportMemorySource many(QStringList{"nomor", "nama"});
    // The hire number mixes r % 31 with r × 7919, so nearly every row has a text not seen before.
    // The names repeat every three rows.
    for (int r = 0; r < rows; ++r)
        many.addRow({QStringLiteral("KDL/2507%1/%2").arg(r % 31).arg(r * 7919),
                     names.at(r % names.size())});
    ReportObject line = text(QStringLiteral("txtNo"), QRectF(0, 0, 4, 5), QStringLiteral("[LINE]"));
    line.FontSize = 8;
    ReportObject number =
        text(QStringLiteral("txtNomor"), QRectF(4, 0, 16, 5), QStringLiteral("[nomor]"));
    number.FontSize = 8;
    number.Shrink = true;
    ReportObject name =
        text(QStringLiteral("txtNama"), QRectF(20, 0, 18, 8), QStringLiteral("[nama]"));
    name.FontSize = 8;
    const QList<ReportObject> objects{line, number, name};
    ReportTemplate report;
    report.Bands << band(ReportBandType::MasterData, QStringLiteral("D"), 8, objects);
    const ReportDocument document = layOut(report, many);
    const QList<const ReportItem*> laidOut = allItems(document);
    QCOMPARE(laidOut.size(), rows * objects.size());
    // The fixture: running numbers too wide for their column, hire numbers shrunk.
    QVERIFY(laidOut.at(1000 * objects.size())->Rect.width() < 5);
    // Item 5000 × 3 + 1 is row 5000's hire number, which must have shrunk below 8 pt.
    QVERIFY(laidOut.at(5000 * objects.size() + 1)->style().Font.pointSizeF() < 8);
    // Every one of the first 20 rows is checked, then every 97th, to keep the 9000 single layouts
    // down.
    for (int r = 0; r < rows; r += r < 20 ? 1 : 97) {
        ReportMemorySource one(QStringList{"nomor", "nama"});
        one.addRow({many.value(r, 0), many.value(r, 1)});
        // Alone, the row's running number is written in.
        ReportTemplate alone = report;
        // Objects[0] is txtNo. Laid out alone, [LINE] would give 1, so row r's own number r + 1 is
        // written in as plain text.
        alone.Bands[0].Objects[0].Text = QString::number(r + 1);
        const ReportDocument single = layOut(alone, one);
        for (int o = 0; o < objects.size(); ++o) {
            const ReportItem& item = *laidOut.at(r * objects.size() + o);
            const ReportItem& expected = single.Pages.first().Items.at(o);
            QCOMPARE(item.lineList(), expected.lineList());
            QCOMPARE(item.style().Font.pointSizeF(), expected.style().Font.pointSizeF());
            QCOMPARE(item.LineHeight, expected.LineHeight);
            // Truncated is compared too, since the running number may not fit its column.
            QCOMPARE(item.Truncated, expected.Truncated);
        }
    }
}

void TestReportRepeat::recapCountsRowsWhereTheirLineIs()
{
    // No master data band: one line per group; the page total adds the rows of the lines on
    // its page, wherever the page breaks.
    ReportTemplate report;
    report.Page.applySize(QStringLiteral("A5"));
    // The group header is 0 mm high and empty. It only marks where the groups of [a] start, so the
    // footer is the only visible line per group.
    ReportBand header = band(ReportBandType::GroupHeader, QStringLiteral("gh"), 0, {});
    header.Condition = QStringLiteral("[a]");
    report.Bands
        << header
        << band(ReportBandType::GroupFooter, QStringLiteral("gf"), 7,
                {text(QStringLiteral("txtBaris"), QRectF(0, 0, 30, 7), QStringLiteral("[SUM(b)]")),
                 text(QStringLiteral("txtJumlah"), QRectF(30, 0, 20, 7),
                      QStringLiteral("[COUNT()]"))})
        << band(ReportBandType::PageFooter, QStringLiteral("Kaki"), 6,
                {text(QStringLiteral("txtHal"), QRectF(0, 0, 30, 6), QStringLiteral("[SUM(b)]")),
                 text(QStringLiteral("txtHalJumlah"), QRectF(30, 0, 20, 6),
                      QStringLiteral("[COUNT()]"))});
    // 150 rows in fours make 37 full groups plus rows 148 and 149.
    const ReportMemorySource main = partyData({}, 150); // 38 groups of up to four rows
    const ReportDocument document = layOut(report, main);
    QVERIFY(document.Pages.size() >= 2);
    int counted = 0;
    for (const ReportPageOut& page : document.Pages) {
        double lines = 0;
        int rows = 0;
        for (const ReportItem* item : items(page, QStringLiteral("txtBaris")))
            lines += item->Value.toDouble();
        for (const ReportItem* item : items(page, QStringLiteral("txtJumlah")))
            rows += item->Value.toInt();
        // The page total must add exactly the lines laid out on that page, wherever the page broke
        // between groups.
        QCOMPARE(items(page, QStringLiteral("txtHal")).first()->Value.toDouble(), lines);
        QCOMPARE(items(page, QStringLiteral("txtHalJumlah")).first()->Value.toInt(), rows);
        counted += rows;
    }
    // Over all pages, every row is counted once: none is lost or counted twice at a break.
    QCOMPARE(counted, 150);
}

void TestReportRepeat::documentedExample()
{
    // The example is read from the format description in the source tree, so the test fails if the
    // example stops parsing or its results change.
    QFile doc(QStringLiteral(SORVANA_SOURCE_DIR "/docs/report-format.md"));
    QVERIFY(doc.open(QIODevice::ReadOnly));
    const QString markdown = QString::fromUtf8(doc.readAll());
    const qsizetype title = markdown.indexOf(QStringLiteral("title=\"Pembagian per Sopir\""));
    QVERIFY(title > 0);
    const qsizetype start = markdown.lastIndexOf(QStringLiteral("<?xml"), title);
    // The extract runs from the last "<?xml" before the title to the end of the next "</report>",
    // whose 9 characters are added to include it.
    const qsizetype end = markdown.indexOf(QStringLiteral("</report>"), title) + 9;
    const ReportTemplate report =
        ReportXml::fromXml(markdown.mid(start, end - start).toUtf8(), "report-format.md");
    // The same template is run with all seed parties and with only the first three. The number of
    // columns comes from the data, not the template.
    for (const QList<Party>& parties : {seedParties(), seedParties().mid(0, 3)}) {
        ReportMemorySource main = procedureRows(Procedure::PerSopir, 20, 2, parties);
        ReportData data;
        data.setMain(&main, QStringLiteral("LapOperasional"));
        ReportLayout layout(report, data);
        const ReportDocument document = layout.run();
        const ReportPageOut& page = document.Pages.first();
        const QList<const ReportItem*> titles = items(page, QStringLiteral("hdrPihak#"));
        QStringList names;
        for (const Party& party : parties)
            names << party.Name;
        QCOMPARE(texts(titles), names);
        // As the text says: from 75 mm to the right margin, shared evenly.
        const double width = (297 - 20 - 75) / double(parties.size());
        QVERIFY(qAbs(titles.first()->Rect.width() - width) < 1e-6);
        // The party columns start right after the last field named namauser. Party k is field
        // first + k.
        const int first = int(main.fieldNames().lastIndexOf(QStringLiteral("namauser"))) + 1;
        for (int k = 0; k < parties.size(); ++k) {
            double sum = 0;
            for (int r = 0; r < main.rowCount(); ++r)
                sum += main.value(r, first + k).toDouble();
            const QList<const ReportItem*> total =
                items(document.Pages.last(), QStringLiteral("txtJumlahPihak#%1").arg(k + 1));
            // Each party must have exactly one total, on the last page, equal to its column's sum
            // over every row.
            QCOMPARE(total.size(), 1);
            QVERIFY(qAbs(total.first()->Value.toDouble() - sum) < 1e-6);
        }
    }
}

QTEST_MAIN(TestReportRepeat)
#include "tst_reportrepeat.moc"
