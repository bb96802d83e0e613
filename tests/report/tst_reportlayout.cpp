// Layout invariants on generated data, the receipt roll, and the template file round trip.

#include "ReportError.h"
#include "ReportFormat.h"
#include "ReportLayout.h"
#include "ReportTestData.h"
#include "ReportTextMeasure.h"
#include "ReportXml.h"

#include <QtTest>

using namespace reporttest;

namespace {

// Builds the data each layout test needs: the main source under the given alias, the Company
// dataset only when one is given, the standard variables and the fixed time. It then runs one
// pass.
ReportDocument layOut(const ReportTemplate& report, ReportMemorySource& main, const QString& alias,
                      ReportMemorySource* companySource = nullptr)
{
    ReportData data;
    data.setMain(&main, alias);
    if (companySource) data.addDataset(QStringLiteral("Company"), companySource);
    setStandardVariables(data);
    ReportLayout layout(report, data);
    layout.setNow(fixedNow());
    return layout.run();
}

// First item of the object on the page, or nullptr when the page has none.
const ReportItem* find(const ReportPageOut& page, const QString& object)
{
    for (const ReportItem& item : page.Items)
        if (item.style().Object == object) return &item;
    return nullptr;
}

} // namespace

// Each private slot is one Qt Test function; slots ending in _data fill the rows that QFETCH reads
// in their namesake.
class TestReportLayout : public QObject
{
    Q_OBJECT

private slots:
    void groupedReportInvariants_data();
    void groupedReportInvariants();
    void emptyDatasetStillLaysOutHeaders();
    void receiptRollIsAsTallAsItsContent();
    void visibilityAndNewPage();
    void tallBandDoesNotLoop();
    void xmlRoundTrip();
    void xmlErrorsNameTheLine();
    void documentedExampleWorks();
    void numbersAreNeverCut();
    void widthDecisionsMatchShaping_data();
    void widthDecisionsMatchShaping();
    void listPrintoutOfPositions();
    void landscapePage();
    void driverReceipt();
    void endOfShiftReceipt();
    void itemLines_data();
    void itemLines();
    void itemsShareTheirObjectsStyle();
    void changedItemKeepsOthersAsTheyWere();
    void repeatedNumbersShowTheirOwnText();
    void rowsMadeAheadAsPlaced_data();
    void rowsMadeAheadAsPlaced();
    void failureWhileMadeAhead();
    void readyColumnsAsRead_data();
    void readyColumnsAsRead();
};

// Edge sizes: one row of one driver, one driver over many pages, and 60 drivers over 400 rows, so
// groups often start or end near the foot of a page.
void TestReportLayout::groupedReportInvariants_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("drivers");
    QTest::newRow("one row") << 1 << 1;
    QTest::newRow("one driver, many pages") << 180 << 1;
    QTest::newRow("few drivers") << 137 << 3;
    QTest::newRow("many small groups") << 400 << 60;
}

// Walks every item of every page in order. Geometry is checked per item, headers and page numbers
// per page, and running sums across pages.
void TestReportLayout::groupedReportInvariants()
{
    QFETCH(int, rows);
    QFETCH(int, drivers);
    const ReportTemplate report = sampleTemplate(QStringLiteral("LapRekapPerSopir.fr3"));
    ReportMemorySource main = hires(rows, drivers);
    ReportMemorySource companySource = company();
    const ReportDocument document =
        layOut(report, main, QStringLiteral("LapOperasional"), &companySource);
    QVERIFY(!document.Pages.isEmpty());

    const ReportPageSetup& setup = report.Page;
    // Top edge of the page footer band: the page height less the bottom margin less the footer's
    // height. Every item outside the footer must end above it.
    const double footerTop =
        setup.pageHeight() - setup.MarginBottom - report.band(ReportBandType::PageFooter)->Height;
    // Tolerance in millimetres for comparing floating edges.
    const double eps = 0.001;
    // State carried across pages: the data rows seen, the sum since the last group footer, the sum
    // of all rows, the groups closed, and the driver of the last data row.
    int dataRows = 0;
    double groupSum = 0;
    double grandSum = 0;
    int groupsClosed = 0;
    QString openDriver;
    for (int p = 0; p < document.Pages.size(); ++p) {
        const ReportPageOut& page = document.Pages.at(p);
        // 297 × 210 mm, A4 turned landscape, on every page.
        QCOMPARE(page.Size, QSizeF(297, 210)); // landscape A4
        // Starts far below any page, so qMin takes the first real top. A page without group header
        // items keeps 1e9, so the check below fails when a continued driver has no header above
        // its rows.
        double firstDataTop = 1e9;
        double groupHeaderTop = 1e9;
        for (const ReportItem& item : page.Items) {
            // Nothing outside the page body.
            QVERIFY2(item.Rect.left() >= setup.MarginLeft - eps &&
                         item.Rect.right() <= setup.pageWidth() - setup.MarginRight + eps &&
                         item.Rect.top() >= setup.MarginTop - eps &&
                         item.Rect.bottom() <= setup.pageHeight() - setup.MarginBottom + eps,
                     qPrintable(QStringLiteral("%1 outside the body on page %2")
                                    .arg(item.style().Object)
                                    .arg(p + 1)));
            // Nothing reaches into the page footer.
            if (item.style().Band != ReportBandType::PageFooter)
                QVERIFY2(item.Rect.bottom() <= footerTop + eps,
                         qPrintable(item.style().Object + " overlaps the page footer"));
            if (item.style().Band == ReportBandType::MasterData)
                firstDataTop = qMin(firstDataTop, item.Rect.top());
            if (item.style().Band == ReportBandType::GroupHeader)
                groupHeaderTop = qMin(groupHeaderTop, item.Rect.top());
        }
        // Page and column headers on every page; the page numbers count the pages.
        QVERIFY(find(page, QStringLiteral("txtJudul")));
        QVERIFY(find(page, QStringLiteral("hdrTarif")));
        // Page p, counted from 0, must read p + 1 of the final page count, so every page knows the
        // total.
        QCOMPARE(find(page, QStringLiteral("txtHalaman"))->text(),
                 QStringLiteral("Halaman %1 dari %2").arg(p + 1).arg(document.Pages.size()));

        // A driver continued from the previous page gets the group header again above its rows.
        const ReportItem* firstName = nullptr;
        for (const ReportItem& item : page.Items)
            if (item.style().Band == ReportBandType::MasterData &&
                item.style().Object == QLatin1String("txtNoSewa")) {
                firstName = &item;
                break;
            }
        // Only from the second page on, and only if the page has a data row. openDriver still
        // holds the last driver of the earlier pages, because the loop below updates it only after
        // this check.
        if (p > 0 && firstName) {
            const QString driver =
                main.value(firstName->Row, main.fieldIndex(QStringLiteral("namasopir"))).toString();
            if (driver == openDriver)
                QVERIFY2(groupHeaderTop < firstDataTop,
                         "group header not repeated after the break");
        }

        for (const ReportItem& item : page.Items) {
            if (item.style().Object == QLatin1String("txtTotal")) {
                // Every row appears exactly once and in order: the n-th txtTotal seen must carry
                // row index n.
                QCOMPARE(item.Row, dataRows); // every row once, in order
                ++dataRows;
                groupSum += item.Value.toDouble();
                grandSum += item.Value.toDouble();
                openDriver =
                    main.value(item.Row, main.fieldIndex(QStringLiteral("namasopir"))).toString();
            } else if (item.style().Object == QLatin1String("txtSubTotal")) {
                // Each group footer's subtotal equals the rows since the previous footer; closing
                // the group starts the next sum at 0.
                QCOMPARE(item.Value.toDouble(), groupSum);
                groupSum = 0;
                ++groupsClosed;
            } else if (item.style().Object == QLatin1String("txtGrandTotal")) {
                QCOMPARE(item.Value.toDouble(), grandSum);
            } else if (item.style().Object == QLatin1String("txtSopir") && item.Row >= 0) {
                // A group header is never left alone at the foot of a page.
                bool rowFollows = false;
                for (const ReportItem& other : page.Items)
                    if (other.style().Band == ReportBandType::MasterData &&
                        other.Rect.top() >= item.Rect.bottom() - eps)
                        rowFollows = true;
                QVERIFY2(rowFollows, "group header without a row under it");
            }
        }
    }
    // After all pages: every generated row laid out, one subtotal per driver, and the grand total
    // on the last page.
    QCOMPARE(dataRows, rows);
    QCOMPARE(groupsClosed, drivers);
    QVERIFY(find(document.Pages.last(), QStringLiteral("txtGrandTotal")));
}

void TestReportLayout::emptyDatasetStillLaysOutHeaders()
{
    const ReportTemplate report = sampleTemplate(QStringLiteral("LapRekapPerSopir.fr3"));
    // hires(0, 1) gives no rows at all.
    ReportMemorySource main = hires(0, 1);
    ReportMemorySource companySource = company();
    const ReportDocument document =
        layOut(report, main, QStringLiteral("LapOperasional"), &companySource);
    // The headers and the summary still lay out on one page, and a total over nothing shows "0".
    QCOMPARE(document.Pages.size(), 1);
    QCOMPARE(find(document.Pages.first(), QStringLiteral("txtGrandTotal"))->text(),
             QStringLiteral("0"));
}

void TestReportLayout::receiptRollIsAsTallAsItsContent()
{
    const ReportTemplate report = sampleTemplate(QStringLiteral("NotaSewa.fr3"));
    ReportMemorySource row = receiptRow();
    const ReportDocument shortText = layOut(report, row, QStringLiteral("Nota"));
    QCOMPARE(shortText.Pages.size(), 1);
    const ReportPageOut& page = shortText.Pages.first();
    QCOMPARE(page.Size.width(), 80.0);
    // The roll's height is the two margins plus every band that has no Visible expression. The
    // QCOMPARE is exact, so any gap added between bands fails.
    double expected = report.Page.MarginTop + report.Page.MarginBottom;
    // The reprint mark's band is hidden on a first print, so it takes no paper.
    for (const ReportBand& band : report.Bands)
        if (band.Visible.isEmpty()) expected += band.Height;
    QCOMPARE(page.Size.height(), expected);
    double bottom = 0;
    for (const ReportItem& item : page.Items)
        bottom = qMax(bottom, item.Rect.bottom());
    QVERIFY(bottom <= page.Size.height() - report.Page.MarginBottom + 0.001);

    // A long total in words makes the roll longer by the lines it needs.
    ReportMemorySource longRow(row.fieldNames());
    QVariantList values;
    for (int f = 0; f < row.fieldNames().size(); ++f)
        values << row.value(0, f);
    values[row.fieldIndex(QStringLiteral("terbilang"))] = QStringLiteral(
        "sembilan ratus sembilan puluh sembilan juta sembilan ratus sembilan puluh sembilan ribu "
        "sembilan ratus sembilan puluh sembilan koma tujuh puluh lima sen");
    longRow.addRow(values);
    const ReportDocument longText = layOut(report, longRow, QStringLiteral("Nota"));
    // The roll grows with the text, so this page is taller than the first one.
    QVERIFY(longText.Pages.first().Size.height() > page.Size.height());
    const ReportItem* words = find(longText.Pages.first(), QStringLiteral("txtTerbilang"));
    QVERIFY(words->lineCount() >= 3);
    // The next object starts no higher than the grown text's bottom, so it moved down instead of
    // being overlapped.
    QVERIFY(find(longText.Pages.first(), QStringLiteral("txtTerimaKasih"))->Rect.top() >=
            words->Rect.bottom() - 0.001);
}

void TestReportLayout::visibilityAndNewPage()
{
    // Template built in code: a group header by driver with no objects that starts a new page, and
    // a data band shown only for rows whose tarif exceeds 100000.
    ReportTemplate report;
    ReportBand data;
    data.Type = ReportBandType::MasterData;
    data.Name = QStringLiteral("Data");
    data.Height = 5;
    data.Visible = QStringLiteral("[tarif > 100000]");
    ReportObject text;
    text.Name = QStringLiteral("txt");
    text.Geometry = QRectF(0, 0, 50, 5);
    text.Text = QStringLiteral("[nosewa]");
    data.Objects << text;
    ReportBand header;
    header.Type = ReportBandType::GroupHeader;
    header.Name = QStringLiteral("gh");
    header.Condition = QStringLiteral("[namasopir]");
    header.NewPageBefore = true;
    report.Bands << header << data;
    ReportMemorySource main = hires(40, 4);
    const ReportDocument document = layOut(report, main, QStringLiteral("L"));
    // hires(40, 4) has four drivers, and NewPageBefore puts each on its own page.
    QCOMPARE(document.Pages.size(), 4); // one page per driver
    int shown = 0;
    for (int r = 0; r < main.rowCount(); ++r)
        shown += main.value(r, main.fieldIndex("tarif")).toDouble() > 100000;
    int items = 0;
    for (const ReportPageOut& page : document.Pages)
        items += int(page.Items.size());
    // The header has no objects and each shown row has one, so the items on all pages equal the
    // rows passing the visibility test.
    QCOMPARE(items, shown);
}

void TestReportLayout::tallBandDoesNotLoop()
{
    ReportTemplate report;
    // A5 is 210 mm tall, so the 400 mm band can never fit; the layout must still move on after
    // placing it.
    report.Page.applySize(QStringLiteral("A5"));
    ReportBand data;
    data.Type = ReportBandType::MasterData;
    data.Name = QStringLiteral("Data");
    data.Height = 400; // taller than the page
    ReportObject text;
    text.Name = QStringLiteral("txt");
    text.Geometry = QRectF(0, 0, 50, 390);
    text.Text = QStringLiteral("[nosewa]");
    data.Objects << text;
    report.Bands << data;
    ReportMemorySource main = hires(3, 1);
    const ReportDocument document = layOut(report, main, QStringLiteral("L"));
    // Three rows, one page each, rather than an endless search for room.
    QCOMPARE(document.Pages.size(), 3);
    for (const ReportPageOut& page : document.Pages)
        QVERIFY(page.Items.first().Rect.bottom() <= 210 - report.Page.MarginBottom + 0.001);
}

void TestReportLayout::xmlRoundTrip()
{
    for (const QString& name :
         {QStringLiteral("NotaSewa.fr3"), QStringLiteral("LapRekapPerSopir.fr3"),
          QStringLiteral("DataJabatan.fr3"), QStringLiteral("NotaDriver.fr3"),
          QStringLiteral("NotaRekapEndShift.fr3"), QStringLiteral("LapDetailRekapEndShift.fr3"),
          QStringLiteral("LapRekapPerTaksi.fr3"), QStringLiteral("LapRekapPerKasir.fr3"),
          QStringLiteral("LapIncomeOwner.fr3"), QStringLiteral("LapPergantianShift.fr3"),
          QStringLiteral("LapBulanan.fr3")}) {
        // Each sample template is read, written out and read again.
        const ReportTemplate loaded = sampleTemplate(name);
        QVERIFY(!loaded.Bands.isEmpty());
        const QByteArray xml = ReportXml::toXml(loaded);
        const ReportTemplate again = ReportXml::fromXml(xml, name);
        // The reread template must equal the loaded one, and writing it again must give the same
        // bytes, so writing loses nothing and is stable.
        QVERIFY2(again == loaded, qPrintable(name));
        QCOMPARE(ReportXml::toXml(again), xml);
    }
    const ReportTemplate receipt = sampleTemplate(QStringLiteral("NotaSewa.fr3"));
    QVERIFY(receipt.Page.isRoll());
    QCOMPARE(receipt.Page.Width, 80.0);
    const ReportTemplate report = sampleTemplate(QStringLiteral("LapRekapPerSopir.fr3"));
    // The third band (index 2) groups by driver with the quoted-field form and repeats its header.
    QCOMPARE(report.Bands.at(2).Condition, QStringLiteral("[LapOperasional.\"namasopir\"]"));
    QVERIFY(report.Bands.at(2).RepeatHeader);
}

void TestReportLayout::xmlErrorsNameTheLine()
{
    // The bad band type sits on the third text line (report, page, band). The error must name that
    // line together with the file name and the bad value.
    const QByteArray bad =
        "<report>\n<page size=\"A4\"/>\n<band type=\"nonsense\" name=\"x\"/>\n</report>\n";
    try {
        ReportXml::fromXml(bad, QStringLiteral("Rusak.fr3"));
        QFAIL("no error");
    } catch (const ReportError& error) {
        QVERIFY2(error.message().contains("Rusak.fr3") && error.message().contains("baris 3") &&
                     error.message().contains("nonsense"),
                 qPrintable(error.message()));
    }
    // A template path that cannot be opened throws as well.
    QVERIFY_THROWS_EXCEPTION(ReportError,
                             ReportXml::load(QStringLiteral("/nonexistent/NotaSewa.fr3")));
    // Left and right margins of 30 + 30 = 60 mm exceed the 58 mm roll width, and reading this must
    // throw.
    QVERIFY_THROWS_EXCEPTION(
        ReportError,
        ReportXml::fromXml(
            "<report><page size=\"Roll\" width=\"58\" left=\"30\" right=\"30\"/></report>"));
}

void TestReportLayout::documentedExampleWorks()
{
    QFile doc(QStringLiteral(SORVANA_SOURCE_DIR "/docs/report-format.md"));
    QVERIFY(doc.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(doc.readAll());
    // The example runs from the first "<?xml" to the end of the "</report>" after it; the + 9
    // takes in the nine characters of "</report>" itself.
    const int start = int(text.indexOf(QStringLiteral("<?xml")));
    const int end = int(text.indexOf(QStringLiteral("</report>"), start));
    QVERIFY(start > 0 && end > start);
    const ReportTemplate report =
        ReportXml::fromXml(text.mid(start, end - start + 9).toUtf8(), "report-format.md");
    ReportMemorySource rows({"nama"});
    // 70 rows with one field, nama, from "Jabatan 1" to "Jabatan 70".
    for (int i = 0; i < 70; ++i)
        rows.addRow({QStringLiteral("Jabatan %1").arg(i + 1)});
    ReportMemorySource companySource = company();
    const ReportDocument document = layOut(report, rows, QStringLiteral("Data"), &companySource);
    // The example spreads 70 rows over two pages; the count and the page numbers on the last page
    // confirm it.
    QCOMPARE(document.Pages.size(), 2);
    QCOMPARE(find(document.Pages.last(), QStringLiteral("txtJumlah"))->text(),
             QStringLiteral("70 jabatan"));
    QCOMPARE(find(document.Pages.last(), QStringLiteral("txtHal"))->text(),
             QStringLiteral("Halaman 2 dari 2"));
}

void TestReportLayout::numbersAreNeverCut()
{
    ReportTemplate report;
    ReportBand data;
    data.Type = ReportBandType::MasterData;
    data.Name = QStringLiteral("Data");
    data.Height = 10;
    ReportObject amount;
    amount.Name = QStringLiteral("txtJumlah");
    // 12 mm wide, too narrow for a ten-digit amount with separators.
    amount.Geometry = QRectF(0, 0, 12, 5);
    amount.Align = Qt::AlignRight | Qt::AlignVCenter;
    amount.Text = QStringLiteral("[1234567890]");
    amount.Format = QStringLiteral("#,##0");
    // A copy of the amount's settings holding one long word in a 12 × 10 mm box.
    ReportObject words = amount;
    words.Name = QStringLiteral("txtKata");
    words.Geometry = QRectF(20, 0, 12, 10);
    words.Text = QStringLiteral("Seribuduaratustigapuluhempat");
    data.Objects << amount << words;
    report.Bands << data;
    ReportMemorySource rows({"x"});
    rows.addRow({1});
    const ReportDocument document = layOut(report, rows, QStringLiteral("D"));
    // Too wide for its box, the amount stays whole on one line; a long word is cut.
    QCOMPARE(find(document.Pages.first(), QStringLiteral("txtJumlah"))->lineList(),
             QStringList{QStringLiteral("1.234.567.890")});
    QVERIFY(find(document.Pages.first(), QStringLiteral("txtKata"))->lineCount() > 1);
}

// Whether a text fits is mostly decided from its characters and their pairs without shaping
// it; at every width around the shaped one, the answer and the lines must be the shaped ones.
void TestReportLayout::widthDecisionsMatchShaping_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<double>("size");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QString>("text");
    const QStringList texts = {
        QStringLiteral("KDL/250706/261-4240"),
        QStringLiteral("19.713.735.000"),
        QStringLiteral("AVATAR WAWAN Tj. Priok LTA Yogyakarta"),
        QStringLiteral("office affiliation ffi ffl fly"),
        QStringLiteral("Fa\u00e7ade \u00c0 la Cr\u00e8me Sm\u00f8rrebr\u00f8d"),
        QStringLiteral("Rp. 1.250.000,- (T.V.A.)"),
    };
    // The templates' font, a serif with ligatures, and what a designer's "Arial" becomes.
    for (const QString& family : {QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Serif"),
                                  QStringLiteral("Arial"), QStringLiteral("URW Bookman")})
        for (const double size : {7.0, 5.25, 11.0})
            for (const bool bold : {false, true})
                for (const QString& text : texts)
                    QTest::addRow("%s %g%s %s", qPrintable(family), size, bold ? " bold" : "",
                                  qPrintable(text.left(12)))
                        << family << size << bold << text;
}

void TestReportLayout::widthDecisionsMatchShaping()
{
    QFETCH(QString, family);
    QFETCH(double, size);
    QFETCH(bool, bold);
    QFETCH(QString, text);
    QFont font(family);
    font.setPointSizeF(size);
    font.setBold(bold);
    ReportTextMeasure measure;
    // The shaped width is the reference for every step below.
    const double shaped = measure.width(font, text);
    // Half steps: never exactly the shaped width, where rounding between mm and pixels decides.
    for (int step = -40; step <= 40; ++step) {
        // The factor runs from 0.9605 to 1.0405 in 81 steps of 0.1 %. Step −1 gives 0.9995 ×
        // shaped, which must not fit; step 0 gives 1.0005 × shaped, which must.
        const double width = shaped * (1 + (step + 0.5) * 0.001);
        // A fresh measure each time, so that no width remembered from shaping decides.
        ReportTextMeasure fresh;
        // The quick decision must give exactly the answer of the shaped comparison.
        QCOMPARE(fresh.fitsWidth(font, text, width), shaped <= width);
        // Wrapped, every line but a last cut piece fits, and no line could take the next word.
        const QStringList lines = fresh.breakLines(font, text, width, true);
        // With spaces removed, the lines together must equal the text, so wrapping drops or adds
        // nothing but spaces.
        QCOMPARE(lines.join(QLatin1Char(' ')).remove(QLatin1Char(' ')),
                 QString(text).remove(QLatin1Char(' ')));
        // Lines without a space are single words or pieces of a cut word and are not checked. Each
        // line with a space is measured by the shaping measure, not by the fresh one.
        for (const QString& line : lines)
            if (line.contains(QLatin1Char(' ')))
                QVERIFY2(measure.width(font, line) <= width, qPrintable(line));
    }
}

void TestReportLayout::listPrintoutOfPositions()
{
    const ReportTemplate report = sampleTemplate(QStringLiteral("DataJabatan.fr3"));
    // tgledit is a null QDateTime in every row; all 12 rows fit on one page.
    ReportMemorySource rows({"idjabatan", "nama", "tgledit"});
    for (int i = 0; i < 12; ++i)
        rows.addRow({i + 1, QStringLiteral("Jabatan %1").arg(i + 1), QDateTime()});
    ReportMemorySource companySource = company();
    const ReportDocument document = layOut(report, rows, QStringLiteral("Jabatan"), &companySource);
    QCOMPARE(document.Pages.size(), 1);
    QCOMPARE(find(document.Pages.first(), QStringLiteral("txtJumlah"))->text(),
             QStringLiteral("Jumlah: 12 jabatan"));
    // find returns the first txtNama item, which is the first row's name.
    QCOMPARE(find(document.Pages.first(), QStringLiteral("txtNama"))->text(),
             QStringLiteral("Jabatan 1"));
}

void TestReportLayout::landscapePage()
{
    ReportTemplate report = sampleTemplate(QStringLiteral("DataJabatan.fr3"));
    // Set in memory, written out and read back, so the check shows the orientation survives the
    // XML.
    report.Page.Landscape = true;
    const QByteArray xml = ReportXml::toXml(report);
    QVERIFY(xml.contains("orientation=\"landscape\""));
    report = ReportXml::fromXml(xml);
    ReportMemorySource rows({"nama"});
    for (int i = 0; i < 40; ++i)
        rows.addRow({QStringLiteral("Jabatan %1").arg(i + 1)});
    ReportMemorySource companySource = company();
    const ReportDocument document = layOut(report, rows, QStringLiteral("Jabatan"), &companySource);
    QCOMPARE(document.Pages.first().Size, QSizeF(297, 210));
    // 40 rows need a second page when the page is landscape.
    QCOMPARE(document.Pages.size(), 2); // 40 rows do not fit on one landscape page
    for (const ReportPageOut& page : document.Pages)
        for (const ReportItem& item : page.Items)
            QVERIFY(item.Rect.bottom() <= 200.001);
}

void TestReportLayout::driverReceipt()
{
    // The driver receipt reads the same row as the passenger receipt; only the template differs.
    const ReportTemplate report = sampleTemplate(QStringLiteral("NotaDriver.fr3"));
    // receiptRow() is the same row that the passenger receipt tests use.
    ReportMemorySource row = receiptRow();
    const ReportDocument document = layOut(report, row, QStringLiteral("Nota"));
    QCOMPARE(document.Pages.size(), 1);
    const ReportPageOut& page = document.Pages.first();
    QCOMPARE(page.Size.width(), 80.0);
    QCOMPARE(find(page, QStringLiteral("txtBBMJenis"))->text(),
             QStringLiteral("6 liter Pertalite"));
    // 6 litres at 6.800 each make 40.800, with '.' as the thousands separator.
    QCOMPARE(find(page, QStringLiteral("txtBBMHarga"))->text(),
             QStringLiteral("x Rp 6.800 = Rp 40.800"));
    QCOMPARE(find(page, QStringLiteral("txtBersih"))->text(), QStringLiteral("Rp 144.200"));
    QCOMPARE(find(page, QStringLiteral("txtTtdSopir"))->text(), QStringLiteral("Hendra Saputra"));
}

void TestReportLayout::endOfShiftReceipt()
{
    const ReportTemplate report = sampleTemplate(QStringLiteral("NotaRekapEndShift.fr3"));
    // Built by hand with the end-of-shift fields; bayar2, TotalBBM, Total and Supir are Null.
    ReportMemorySource row({"idgantishift", "tglawal", "jamawal", "tglakhir", "jamakhir",
                            "saldoawal", "jumlahkas", "catatan", "namauser", "namaterminal",
                            "namashift", "namanextuser", "bayar2", "saldoakhir2", "transfer2",
                            "kasseharusnya2", "TotalBBM", "Total", "Supir"});
    // A shift without hires: the sums are Null and show as 0.
    row.addRow({7, QDate(2026, 1, 18), QStringLiteral("06:00:00"), QDate(2026, 1, 18),
                QStringLiteral("14:00:00"), 500000.0, 500000.0, QStringLiteral("Aman"),
                QStringLiteral("Sri Wahyuni"), QStringLiteral("T1A"), QStringLiteral("Pagi"),
                QStringLiteral("Budi"), QVariant(), 500000.0, 0.0, 500000.0, QVariant(), QVariant(),
                QVariant()});
    const ReportDocument document = layOut(report, row, QStringLiteral("Nota"));
    const ReportPageOut& page = document.Pages.first();
    QCOMPARE(find(page, QStringLiteral("txtMulai"))->text(),
             QStringLiteral(": 18/01/2026 06:00:00"));
    // A Null Total still prints as "Rp 0" instead of an empty text.
    QCOMPARE(find(page, QStringLiteral("txtTotal"))->text(), QStringLiteral("Rp 0"));
    QCOMPARE(find(page, QStringLiteral("txtSaldoAkhir"))->text(), QStringLiteral("Rp 500.000"));
    QCOMPARE(find(page, QStringLiteral("txtTerima"))->text(), QStringLiteral("Budi"));
}

// The lines of an item are kept as one text; what goes in comes out, line by line, also
// empty lines at either end, and one empty line is not the same as none.
void TestReportLayout::itemLines_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("keep"); // keepLines(keep) when >= 0
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("slashed"); // joinedLines(" / ")

    // "none" has no lines and "one empty" has one empty line. Both have an empty text() but differ
    // in lineCount (0 and 1) and hasLines.
    QTest::newRow("none") << QStringList() << -1 << QStringList() << QString();
    QTest::newRow("one") << QStringList{"Rp 10.000"} << -1 << QStringList{"Rp 10.000"}
                         << "Rp 10.000";
    QTest::newRow("one empty") << QStringList{""} << -1 << QStringList{""} << "";
    QTest::newRow("three") << QStringList{"a", "", "c"} << -1 << QStringList{"a", "", "c"}
                           << "a /  / c";
    QTest::newRow("empty last") << QStringList{"a", ""} << -1 << QStringList{"a", ""} << "a / ";
    QTest::newRow("empty first") << QStringList{"", "b"} << -1 << QStringList{"", "b"} << " / b";
    // keepLines(n) keeps the first n lines. Keeping 2 of "a", "", "c" leaves "a" and the empty
    // line, keeping 0 leaves none, and a count above the size leaves all.
    QTest::newRow("keep two") << QStringList{"a", "", "c"} << 2 << QStringList{"a", ""} << "a / ";
    QTest::newRow("keep one") << QStringList{"ab", "cd", "ef"} << 1 << QStringList{"ab"} << "ab";
    QTest::newRow("keep more") << QStringList{"ab", "cd"} << 5 << QStringList{"ab", "cd"}
                               << "ab / cd";
    QTest::newRow("keep none") << QStringList{"ab", "cd"} << 0 << QStringList() << QString();
}

void TestReportLayout::itemLines()
{
    QFETCH(QStringList, lines);
    QFETCH(int, keep);
    QFETCH(QStringList, expected);
    QFETCH(QString, slashed);
    ReportItem item;
    item.setLines(lines);
    if (keep >= 0) item.keepLines(keep);
    // Every way of reading the lines must agree: count, presence, list, iteration, index and the
    // text joined with '\n'.
    QCOMPARE(item.lineCount(), expected.size());
    QCOMPARE(item.hasLines(), !expected.isEmpty());
    QCOMPARE(item.lineList(), expected);
    QStringList walked;
    for (QStringView line : item.lines())
        walked << line.toString();
    QCOMPARE(walked, expected);
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(item.line(i), expected.at(i));
    // An index one past the last line gives an empty string.
    QCOMPARE(item.line(int(expected.size())), QString());
    QCOMPARE(item.text(), expected.join(QLatin1Char('\n')));
    // The separator goes only between lines, so an empty last line gives "a / ".
    QCOMPARE(item.joinedLines(u" / "), slashed);

    // A single line given as one is kept whole, a line feed in it included.
    item.setLine(QStringLiteral("a\nb"));
    QCOMPARE(item.lineList(), QStringList{QStringLiteral("a\nb")});
    item.clearLines();
    QVERIFY(!item.hasLines());
}

// The items of one object hold one style between them (the month's income report has two
// million); a shrinking text takes the style of its smaller size, shared as well.
void TestReportLayout::itemsShareTheirObjectsStyle()
{
    ReportTemplate report;
    ReportBand header;
    header.Type = ReportBandType::PageHeader;
    header.Name = QStringLiteral("Kepala");
    header.Height = 8;
    ReportObject title;
    title.Name = QStringLiteral("txtJudul");
    title.Geometry = QRectF(0, 0, 80, 6);
    title.Text = QStringLiteral("Daftar");
    title.Bold = true;
    header.Objects << title;
    ReportBand data;
    data.Type = ReportBandType::MasterData;
    data.Name = QStringLiteral("Data");
    data.Height = 6;
    ReportObject name;
    name.Name = QStringLiteral("txtNama");
    name.Geometry = QRectF(0, 0, 40, 5);
    // [D."nama"] reads the field nama of the dataset with alias D, the alias layOut gives the
    // rows.
    name.Text = QStringLiteral("[D.\"nama\"]");
    name.Color = QColor(10, 20, 30);
    ReportObject amount;
    amount.Name = QStringLiteral("txtJumlah");
    amount.Geometry = QRectF(45, 0, 14, 5);
    amount.Align = Qt::AlignRight | Qt::AlignVCenter;
    amount.Text = QStringLiteral("[D.\"jumlah\"]");
    amount.Format = QStringLiteral("#,##0");
    // Shrink lets the amount take a smaller font when its text is too wide for the 14 mm box.
    amount.Shrink = true;
    data.Objects << name << amount;
    report.Bands << header << data;
    ReportMemorySource rows({"nama", "jumlah"});
    // Short amounts (5, 7) and nine-digit ones alternate, so styles shared across rows can be
    // checked.
    rows.addRow({QStringLiteral("Ani"), 5});
    rows.addRow({QStringLiteral("Budi"), 123456789});
    rows.addRow({QStringLiteral("Citra"), 7});
    rows.addRow({QStringLiteral("Dedi"), 987654321});
    const ReportDocument document = layOut(report, rows, QStringLiteral("D"));
    QCOMPARE(document.Pages.size(), 1);

    QList<const ReportItem*> names, amounts;
    const ReportItem* heading = nullptr;
    for (const ReportItem& item : document.Pages.first().Items) {
        if (item.style().Object == QLatin1String("txtNama")) names << &item;
        if (item.style().Object == QLatin1String("txtJumlah")) amounts << &item;
        if (item.style().Object == QLatin1String("txtJudul")) heading = &item;
    }
    QCOMPARE(names.size(), 4);
    QCOMPARE(amounts.size(), 4);
    QVERIFY(heading);
    for (const ReportItem* item : names) {
        // Same address, not just equal values: the four name items share one style object.
        QCOMPARE(&item->style(), &names.first()->style());
        QCOMPARE(item->style().Band, ReportBandType::MasterData);
        QCOMPARE(item->style().Color, QColor(10, 20, 30));
    }
    QCOMPARE(heading->style().Band, ReportBandType::PageHeader);
    QVERIFY(heading->style().Font.bold());
    // The page header's title has its own style, separate from the data names' style.
    QVERIFY(&heading->style() != &names.first()->style());
    QCOMPARE(names.at(1)->lineList(), QStringList{QStringLiteral("Budi")});

    // The short amounts keep the object's font, the long ones share one smaller size.
    QCOMPARE(&amounts.at(0)->style(), &amounts.at(2)->style());
    QCOMPARE(&amounts.at(1)->style(), &amounts.at(3)->style());
    QVERIFY(amounts.at(1)->style().Font.pointSizeF() < amounts.at(0)->style().Font.pointSizeF());
    QCOMPARE(amounts.at(1)->style().Format, QStringLiteral("#,##0"));
    QCOMPARE(amounts.at(1)->style().Align, Qt::AlignRight | Qt::AlignVCenter);
    QCOMPARE(amounts.at(1)->lineList(), QStringList{QStringLiteral("123.456.789")});
    // The item keeps the raw value, not the formatted text.
    QCOMPARE(amounts.at(3)->Value, QVariant(987654321));
}

// Changing an item's style, image or chart changes that item alone, not the others that
// shared them.
void TestReportLayout::changedItemKeepsOthersAsTheyWere()
{
    ReportObject object;
    object.Name = QStringLiteral("picLogo");
    object.Type = ReportObjectType::Picture;
    object.Geometry = QRectF(5, 5, 20, 10);
    // An item made from the object takes the object's name and type as its style and its geometry
    // as Rect.
    ReportItem first = ReportItem::FromObject(object);
    QImage logo(4, 2, QImage::Format_RGB32);
    logo.fill(Qt::red);
    first.setImage(logo);
    ReportItem second = first;
    // A copy shares the first item's style until one of them changes it.
    QCOMPARE(&second.style(), &first.style());

    // editStyle on the copy gives it a style of its own. The checks below show the first item
    // keeps its object name, its image and its lack of a chart.
    second.editStyle().Object = QStringLiteral("picLain");
    second.setImage(QImage());
    auto chart = QSharedPointer<ReportChartOut>::create();
    chart->Title = QStringLiteral("Grafik");
    second.setChart(chart);
    QCOMPARE(first.style().Object, QStringLiteral("picLogo"));
    QCOMPARE(first.style().Type, ReportObjectType::Picture);
    QCOMPARE(first.image().size(), QSize(4, 2));
    QVERIFY(!first.chart());
    QCOMPARE(second.style().Object, QStringLiteral("picLain"));
    QCOMPARE(second.style().Type, ReportObjectType::Picture);
    QVERIFY(second.image().isNull());
    QCOMPARE(second.chart()->Title, QStringLiteral("Grafik"));
    QCOMPARE(second.Rect, QRectF(5, 5, 20, 10));

    // An item made without an object has the default look and nothing else.
    const ReportItem plain;
    QCOMPARE(plain.style().Type, ReportObjectType::Text);
    QCOMPARE(plain.style().Color, QColor(Qt::black));
    QVERIFY(plain.image().isNull());
    QVERIFY(!plain.chart());
    QVERIFY(!plain.hasLines());
}

// Numbers an object shows again take the text it made for them before: every item still
// shows its own value, whether it comes back soon or late, as an integer or a fraction.
void TestReportLayout::repeatedNumbersShowTheirOwnText()
{
    ReportTemplate report;
    ReportBand data;
    data.Type = ReportBandType::MasterData;
    data.Name = QStringLiteral("Data");
    data.Height = 5;
    ReportObject amount;
    amount.Name = QStringLiteral("txtJumlah");
    amount.Geometry = QRectF(0, 0, 40, 5);
    amount.Text = QStringLiteral("[D.\"x\"]");
    amount.Format = QStringLiteral("#,##0.00");
    // The same object without a format, so formatted and unformatted texts are both checked for
    // each value.
    ReportObject plain = amount;
    plain.Name = QStringLiteral("txtPolos");
    plain.Geometry = QRectF(50, 0, 40, 5);
    plain.Format.clear();
    data.Objects << amount << plain;
    report.Bands << data;

    // Values equal as numbers but different in type or sign, a large one, fractions and Null.
    QVariantList values{5, 5.0, 0.0, -0.0, qlonglong(5), 1e12, 2.5, -2.5, QVariant()};
    // Each of 300 rounds adds a new value (i*7 as an int every third round, i*0.25 otherwise),
    // then one of the first nine values again. That makes 609 values, and the first nine come back
    // at short and long distances.
    for (int i = 0; i < 300; ++i)
        values << (i % 3 == 0 ? QVariant(i * 7) : QVariant(i * 0.25)) << values.at(i % 9);
    ReportMemorySource rows({"x"});
    for (const QVariant& value : values)
        rows.addRow({value});
    const ReportDocument document = layOut(report, rows, QStringLiteral("D"));

    ReportFormat format;
    // The reference format uses the report's own separators so that its text can be compared with
    // the item's.
    format.Decimal = report.DecimalSeparator;
    format.Thousands = report.ThousandSeparator;
    int checked = 0;
    for (const ReportPageOut& page : document.Pages)
        for (const ReportItem& item : page.Items) {
            const QVariant value = values.at(item.Row);
            QCOMPARE(item.Value, value);
            // Each item's text must equal a fresh format of its own value, so a text reused from
            // an earlier value that displays differently fails here.
            QCOMPARE(item.text(), format.display(value, item.style().Format));
            ++checked;
        }
    // Two objects per row give two items per value: 1218 for 609 values.
    QCOMPARE(checked, 2 * values.size());
}

// QTEST_MAIN supplies main(). The code after the .moc include is still part of this file and
// defines the remaining slots.
QTEST_MAIN(TestReportLayout)
#include "tst_reportlayout.moc"

namespace {
// Groups with totals, LINE, rows left out by the band's visibility, a text that grows, a
// shrinking one, one that waits for the page count, and a page break after some rows.
const char* kMadeAheadXml = R"(<report title="Ahead">
<band type="pageheader" name="Kepala" height="8">
  <text name="txtHal" x="0" y="0" w="60" h="6">Hal [PAGE] dari [PAGES]</text>
</band>
<band type="groupheader" name="ghGrup" height="6" condition="[a]" keeptogether="true">
  <text name="txtGrup" x="0" y="0" w="60" h="6">[a] ([SUM(b)])</text>
</band>
<band type="masterdata" name="Data" height="4.6" cangrow="true" visible="[b mod 7 &lt;&gt; 3]">
  <text name="txtBaris" x="0" y="0" w="8" h="4.6">[LINE]</text>
  <text name="txtNama" x="8" y="0" w="22" h="4.6" cangrow="true" wrap="true">[c] [a] [c]</text>
  <text name="txtJumlah" x="30" y="0" w="12" h="4.6" shrink="true" format="#,##0">[b * 1000003]</text>
  <text name="txtBagian" x="42" y="0" w="18" h="4.6" format="#,##0.00">[b / (SUM(b) + 1)]</text>
  <text name="txtDari" x="60" y="0" w="20" h="4.6">[PAGES]</text>
</band>
<band type="groupfooter" name="gfGrup" height="6" group="ghGrup" newpageafter="true">
  <text name="txtTotal" x="30" y="0" w="30" h="6" format="#,##0">[SUM(b)]</text>
</band>
<band type="pagefooter" name="Kaki" height="6">
  <text name="txtHalTotal" x="0" y="0" w="40" h="6" format="#,##0">[SUM(b)]</text>
</band>
</report>)";

// Column a names the group: "grup 0" for rows 0–36, "grup 1" from row 37, 19 groups for 700 rows.
// b is the row index. c is a long text on every fifth row and a short one otherwise, so row 40 is
// in group 1 with the long text.
ReportMemorySource madeAheadRows(int rows)
{
    ReportMemorySource source(QStringList{"a", "b", "c"});
    for (int r = 0; r < rows; ++r)
        source.addRow({QStringLiteral("grup %1").arg(r / 37), r,
                       r % 5 == 0 ? QStringLiteral("Koperasi Karyawan Bandara Internasional")
                                  : QStringLiteral("Sopir %1").arg(r % 11)});
    return source;
}

// One pass over main under alias D, with the fixed time and the given thread count; no standard
// variables are set.
ReportDocument layOutAhead(const ReportTemplate& report, const ReportDataSource& main, int threads)
{
    ReportData data;
    data.setMain(&main, QStringLiteral("D"));
    ReportLayout layout(report, data);
    layout.setNow(fixedNow());
    layout.setThreads(threads, 1);
    return layout.run();
}
// Rows with some columns ready, as a dataset has the columns it converted while its rows
// arrived. Its value() knows nothing of those columns: a layout that asks it for them shows
// empty cells.
class ReadyColumns : public ReportDataSource
{
public:
    // Copies every value of each listed column into fReady. The other columns keep an empty
    // vector, which marks them as not ready.
    ReadyColumns(const ReportMemorySource& rows, const QStringList& ready) : fRows(rows)
    {
        fReady.resize(size_t(rows.fieldNames().size()));
        for (const QString& name : ready) {
            const int field = rows.fieldIndex(name);
            for (int row = 0; row < rows.rowCount(); ++row)
                fReady[size_t(field)].push_back(rows.value(row, field));
        }
    }
    QStringList fieldNames() const override { return fRows.fieldNames(); }
    int rowCount() const override { return fRows.rowCount(); }
    // A ready column gives Null here, so any cell read through value() for it lays out empty and
    // differs from the expected document.
    QVariant value(int row, int field) const override
    {
        return fReady[size_t(field)].empty() ? fRows.value(row, field) : QVariant();
    }
    // For a ready column, a pointer to its rowCount() values in row order; otherwise nullptr.
    const QVariant* column(int field) const override
    {
        return fReady[size_t(field)].empty() ? nullptr : fReady[size_t(field)].data();
    }

private:
    // Held by reference, so the source passed in must outlive this object, as main does in
    // readyColumnsAsRead.
    const ReportMemorySource& fRows;
    std::vector<std::vector<QVariant>> fReady;
};
} // namespace

void TestReportLayout::rowsMadeAheadAsPlaced_data()
{
    QTest::addColumn<int>("rows");
    QTest::newRow("none") << 0;
    QTest::newRow("one") << 1;
    QTest::newRow("a block and one") << 17;
    QTest::newRow("many pages") << 700;
}

void TestReportLayout::rowsMadeAheadAsPlaced()
{
    // Helper threads make the rows of the master data band ahead while the pass places
    // them: every page, item, line, font and value as the pass alone makes them.
    QFETCH(int, rows);
    // The template from kMadeAheadXml, read once for all thread counts.
    const ReportTemplate report = ReportXml::fromXml(kMadeAheadXml);
    const ReportMemorySource main = madeAheadRows(rows);
    // One thread is the reference; 2 and 4 threads must give the same dump and no item difference.
    const ReportDocument alone = layOutAhead(report, main, 1);
    for (int threads : {2, 4}) {
        const ReportDocument helped = layOutAhead(report, main, threads);
        QCOMPARE(helped.dump(), alone.dump());
        const QString difference = documentDifference(helped, alone);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
    // The fixture's own checks need the 700-row data.
    if (rows < 700) return;
    // The fixture has what it claims: rows left out, texts grown and shrunk, more pages.
    QVERIFY(alone.Pages.size() > 19);
    bool grown = false;
    bool shrunk = false;
    int shown = 0;
    for (const ReportPageOut& page : alone.Pages)
        for (const ReportItem& item : page.Items) {
            shown += item.style().Object == QLatin1String("txtBaris");
            grown = grown || (item.style().Object == QLatin1String("txtNama") && item.lineCount() > 1);
            shrunk = shrunk || (item.style().Object == QLatin1String("txtJumlah") &&
                                item.style().Font.pointSizeF() < 9);
        }
    QVERIFY(grown);
    QVERIFY(shrunk);
    // visible="[b mod 7 <> 3]" hides rows 3, 10, …, 696, that is (696 − 3) / 7 + 1 = 100 of 700;
    // each shown row has one txtBaris.
    QCOMPARE(shown, rows - 100); // every seventh row is left out
}

void TestReportLayout::readyColumnsAsRead_data()
{
    QTest::addColumn<QStringList>("ready");
    QTest::newRow("the group key") << QStringList{"a"};
    QTest::newRow("the summed number") << QStringList{"b"};
    QTest::newRow("every column") << QStringList{"a", "b", "c"};
}

void TestReportLayout::readyColumnsAsRead()
{
    // Columns the source has ready are read where they are, by every thread of the layout
    // (groups, totals, rows made ahead), and lay out as the same values read one by one.
    QFETCH(QStringList, ready);
    const ReportTemplate report = ReportXml::fromXml(kMadeAheadXml);
    const ReportMemorySource main = madeAheadRows(700);
    // Reference: the plain source, read one value at a time, with one thread.
    const ReportDocument expected = layOutAhead(report, main, 1);
    const ReadyColumns source(main, ready);
    // value() gives Null for ready columns, so a match with one thread and with two shows that
    // those columns were read through column().
    for (int threads : {1, 2}) {
        const QString difference =
            documentDifference(layOutAhead(report, source, threads), expected);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
}

void TestReportLayout::failureWhileMadeAhead()
{
    // A row that cannot be evaluated fails the report with its error, whichever thread
    // made it, and no thread is left behind.
    const ReportTemplate report = ReportXml::fromXml(R"(<report>
<band type="masterdata" name="Data" height="5">
  <text name="txtBagi" x="0" y="0" w="30" h="5">[100 div (b - 650)]</text>
</band></report>)");
    // b − 650 is zero at row 650, deep in the data, where helper threads may be making rows ahead.
    const ReportMemorySource main = madeAheadRows(700);
    for (int threads : {1, 2, 4}) {
        // Each thread count must throw ReportError; a normal return reaches QFAIL.
        try {
            layOutAhead(report, main, threads);
            QFAIL("no error");
        } catch (const ReportError& error) {
            // The message must contain "nol" whichever thread evaluated the row.
            QVERIFY2(error.message().contains(QStringLiteral("nol")), qPrintable(error.message()));
        }
    }
}
