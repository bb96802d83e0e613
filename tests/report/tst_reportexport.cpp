// Exports open in the tools that read them: the PDF with pdftotext, the XLSX and ODT as
// zips with their parts, the CSV with one line per dataset row, images per page.

#include "ReportError.h"
#include "ReportExport.h"
#include "ReportFormat.h"
#include "ReportLayout.h"
#include "ReportPainter.h"
#include "ReportTestData.h"
#include "ReportTextMeasure.h"
#include "ReportXml.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPrinter>
#include <QProcess>
#include <QtTest>

using namespace reporttest;

namespace {

QByteArray run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // waitForFinished returns false when the program cannot start or runs past 30 s, so a missing
    // tool, a timeout, a crash or a non-zero exit all give text starting with "FAILED: " plus
    // stderr; a caller's contains() check then fails and prints that text instead of the test
    // aborting.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return QByteArray("FAILED: ") + process.readAllStandardError();
    return process.readAllStandardOutput();
}

// A page of one text item, as the layout leaves it: its lines, font and alignment in a box
// of 40 x 6 mm at (50, 30) mm.
ReportDocument oneText(const QString& text, Qt::Alignment align, bool bold)
{
    // Builds by hand what the layout would produce, so the exporters are tested apart from the
    // layout: the rectangle is in millimetres on an A4 portrait page.
    ReportItem item;
    item.Rect = QRectF(50, 30, 40, 6);
    ReportItemStyle& style = item.editStyle();
    style.Type = ReportObjectType::Text;
    style.Font = QFont(QStringLiteral("DejaVu Sans"));
    style.Font.setPointSizeF(9);
    style.Font.setBold(bold);
    // Vertical centring is always added so that the TextTop computed below matches the alignment
    // the painter is told about.
    style.Align = align | Qt::AlignVCenter;
    ReportTextMeasure measure;
    item.LineHeight = measure.lineHeight(style.Font);
    // Centres the single line in the 6 mm box: a line height of 4 mm, for example, gives TextTop =
    // (6 - 4) / 2 = 1 mm from the box's top.
    item.TextTop = (item.Rect.height() - item.LineHeight) / 2;
    item.setLine(text);
    ReportDocument document;
    // The title is the text itself, which pdfTextAndPlaces then looks for in pdfinfo's Title
    // field.
    document.Title = text;
    ReportPageOut page;
    page.Size = QSizeF(210, 297);
    page.Items = {item};
    document.Pages = {page};
    return document;
}

// "xMin yMin xMax yMax text" of each word pdftotext finds, in points.
QStringList wordBoxes(const QString& file)
{
    // With -bbox pdftotext writes an HTML page with one word element per word and its box in
    // points; "-" sends it to stdout.
    const QString html = QString::fromUtf8(
        run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file, QStringLiteral("-")}));
    QStringList words;
    // Static so the pattern is compiled once across all data rows; the text group stops at the
    // next "<", so entities in a word stay escaped.
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                       "yMax=\"([\\d.]+)\">([^<]*)</word>"));
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Space-joined so callers can pick fields with section(): 0 is xMin, 1 yMin, 2 xMax, 3
        // yMax, 4 the word, which holds no spaces since pdftotext splits on them.
        words << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(m.captured(1), m.captured(2), m.captured(3), m.captured(4),
                          m.captured(5));
    }
    return words;
}

// Debian's Python with openpyxl, the reader the spreadsheet cells are checked with; empty
// when it is missing (tools/install-deps installs python3-openpyxl).
QString openpyxlPython()
{
    // The absolute path is tried first, then whatever python3 the PATH finds; the first
    // interpreter that can import openpyxl wins.
    for (const QString& python : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
        QProcess process;
        process.start(python, {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
        if (process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
            process.exitCode() == 0)
            return python;
    }
    // An empty string is the signal callers turn into QSKIP, so the spreadsheet checks skip rather
    // than fail on machines without the reader.
    return QString();
}

// The workbook's non-empty cells as openpyxl reads them: coordinate, Python type, value
// (dates in ISO form), number format and whether openpyxl takes the cell for a date.
QJsonArray readCells(const QString& python, const QString& file)
{
    // Reads only the active sheet and skips empty cells, so a one-item document yields exactly one
    // entry; anything with isoformat (datetime, date, time) is turned into its ISO string so JSON
    // can carry it.
    static const QString script = QStringLiteral(R"(
import json, sys, openpyxl
sheet = openpyxl.load_workbook(sys.argv[1]).active
cells = []
for row in sheet.iter_rows():
    for c in row:
        if c.value is None:
            continue
        v = c.value
        cells.append({"cell": c.coordinate, "type": type(v).__name__,
                      "value": v.isoformat() if hasattr(v, "isoformat") else v,
                      "format": c.number_format, "date": c.is_date, "bold": bool(c.font.b)})
print(json.dumps(cells))
)");
    // With -c the script sees the workbook path as sys.argv[1].
    const QByteArray out = run(python, {QStringLiteral("-c"), script, file});
    // If the run failed the output is "FAILED: ..." text, which is not JSON, so the result is an
    // empty array and the caller's size comparison fails.
    return QJsonDocument::fromJson(out).array();
}

// Compact JSON of one cell, gathered into failure messages so a wrong row shows every cell's type,
// value and format.
QString cellText(const QJsonObject& cell)
{
    return QString::fromUtf8(QJsonDocument(cell).toJson(QJsonDocument::Compact));
}

// A report opening with a bar chart of fares and hires per city over its data lines, and a
// pie of the split between two parties in its summary.
ReportDocument chartReport(ReportMemorySource& rows)
{
    // The caller passes its own source because the ReportData below holds only a pointer to it;
    // the source is filled here with four fields in this order.
    rows.setFields({QStringLiteral("kota"), QStringLiteral("tarif"), QStringLiteral("Sopir"),
                    QStringLiteral("Pemilik")});
    // Surabaya appears twice, so a chart grouping by city sums it: fares 150000 + 50000 = 200000,
    // next to Sidoarjo 90000 and Malang 300000.
    rows.addRow({QStringLiteral("Surabaya"), 150000, 30000, 120000});
    rows.addRow({QStringLiteral("Sidoarjo"), 90000, 18000, 72000});
    rows.addRow({QStringLiteral("Surabaya"), 50000, 10000, 40000});
    rows.addRow({QStringLiteral("Malang"), 300000, 60000, 240000});
    // Sizes are in millimetres: the bar chart is 150 x 55 mm, the pie 120 x 40 mm. The pie's
    // series takes every column after tarif, so its categories are Sopir and Pemilik with totals
    // 30000 + 18000 + 10000 + 60000 = 118000 and 120000 + 72000 + 40000 + 240000 = 472000.
    const QByteArray xml = R"(<report version="1" title="Grafik">
  <page size="A4" left="10" top="10" right="10" bottom="10"/>
  <band type="reporttitle" name="Judul" height="62">
    <text name="txtJudul" x="0" y="0" w="100" h="6" style="bold">Pendapatan per Kota</text>
    <chart name="chtKota" x="0" y="7" w="150" h="55" kind="bar" title="Tarif dan Sewa" category="[Data.kota]">
      <series value="[Data.tarif]" caption="Tarif" color="#2f6fb3"/>
      <series value="[Data.tarif] / 1000" caption="Ribuan"/>
    </chart>
  </band>
  <band type="masterdata" name="Baris" height="5">
    <text name="txtKota" x="0" y="0" w="50" h="5">[Data.kota]</text>
    <text name="txtTarif" x="50" y="0" w="30" h="5" format="#,##0">[Data.tarif]</text>
  </band>
  <band type="summary" name="Akhir" height="45">
    <chart name="chtBagi" x="0" y="2" w="120" h="40" kind="pie" title="Pembagian">
      <series columnsafter="tarif"/>
    </chart>
  </band>
</report>)";
    // The second argument is the template's file name, used only as its name here.
    const ReportTemplate report = ReportXml::fromXml(xml, QStringLiteral("Grafik.fr3"));
    ReportData data;
    data.setMain(&rows, QStringLiteral("Data"));
    ReportLayout layout(report, data);
    // A fixed clock keeps any date the layout prints the same on every run.
    layout.setNow(fixedNow());
    return layout.run();
}

} // namespace

// Each slot writes its output into the scratch directory and reads it back with an outside tool or
// by opening the file; the shared documents are laid out once in initTestCase.
class TestReportExport : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before every other slot, so each test reads the same fReport and fReceipt and none
    // changes them.
    void initTestCase();
    void pdfReadsBack();
    void receiptPdfHasTheRollSize();
    void pdfTextAndPlaces_data();
    void pdfTextAndPlaces();
    void pdfPicture();
    void printerToPdf();
    void xlsxIsAWorkbook();
    void xlsxCellTypes_data();
    void xlsxCellTypes();
    void xlsxReportDatesAreDates();
    void csvHasOneLinePerRow();
    void odtIsATextDocument();
    void xlsxChartReadsItsCells();
    void chartInOdtPdfAndImage();
    void chartWithoutRowsExports();
    void imagesPerPage();
    void unknownExtension();
    void unwritableFileIsAnError();

private:
    // The driver report laid out from fRows and fCompany; the CSV test compares its lines against
    // fRows, so the rows stay a member.
    ReportDocument fReport;
    ReportDocument fReceipt;
    ReportMemorySource fRows;
    ReportMemorySource fCompany;
    // Kept as a member because receiptData, built inside initTestCase, points at it only through
    // setMain.
    ReportMemorySource fReceiptRow;
    QString fDir;
};

void TestReportExport::initTestCase()
{
    fDir = scratchDir();
    // 150 hires: the PDF and spreadsheet checks look for "TOTAL KESELURUHAN: 150 sewa".
    fRows = hires(150, 3);
    fCompany = company();
    fReport = layDriverReport(fRows, fCompany);
    // At least three pages are needed so the print range of pages 2 to 3 and the "Halaman N dari
    // N" checks mean something.
    QVERIFY(fReport.Pages.size() > 2);

    fReceiptRow = receiptRow();
    ReportData receiptData;
    receiptData.setMain(&fReceiptRow, QStringLiteral("Nota"));
    setStandardVariables(receiptData);
    const ReportTemplate receipt = sampleTemplate(QStringLiteral("NotaSewa.fr3"));
    ReportLayout receiptLayout(receipt, receiptData);
    receiptLayout.setNow(fixedNow());
    // The receipt template is laid out with the same fixed clock and standard variables as the
    // driver report.
    fReceipt = receiptLayout.run();
}

void TestReportExport::pdfReadsBack()
{
    const QString file = fDir + QStringLiteral("/rekap.pdf");
    ReportExport::pdf(fReport, file);
    const QString text = QString::fromUtf8(
        run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")}));
    QVERIFY2(text.contains(QStringLiteral("Laporan Rekap Per Sopir")), qPrintable(text.left(400)));
    QVERIFY(text.contains(QStringLiteral("Periode 01 Januari 2026 s/d 31 Januari 2026")));
    QVERIFY(text.contains(QStringLiteral("TOTAL KESELURUHAN: 150 sewa")));
    QVERIFY(text.contains(QStringLiteral("KDL/260101/101-001")));
    // One column per revenue-share party, titled with its name.
    for (const Party& party : seedParties())
        QVERIFY2(text.contains(party.Name), qPrintable(party.Name));
    // The last page's footer names the page count twice, "Halaman N dari N", N being the number of
    // laid-out pages.
    QVERIFY(text.contains(QStringLiteral("Halaman %1 dari %1").arg(fReport.Pages.size())));
    const QString info = QString::fromUtf8(run(QStringLiteral("pdfinfo"), {file}));
    // \b stops a count of 3 from matching "Pages: 30".
    QVERIFY2(info.contains(
                 QRegularExpression(QStringLiteral("Pages:\\s+%1\\b").arg(fReport.Pages.size()))),
             qPrintable(info));
    // A4 landscape is 297 x 210 mm, that is 841.9 x 595.3 pt, shown by pdfinfo as 842 x 595.
    QVERIFY2(info.contains(QStringLiteral("842 x 595 pts (A4)")), qPrintable(info)); // landscape
}

void TestReportExport::receiptPdfHasTheRollSize()
{
    const QString file = fDir + QStringLiteral("/nota.pdf");
    ReportExport::pdf(fReceipt, file);
    const QString info = QString::fromUtf8(run(QStringLiteral("pdfinfo"), {file}));
    // 80 mm = 226.77 pt (the PDF writer rounds to whole points); the height follows the content.
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size:\\s+(\\d+) x (\\d+) pts")).match(info);
    QVERIFY2(size.hasMatch(), qPrintable(info));
    // 80 mm x 72 / 25.4 = 226.77 pt, written as 227.
    QCOMPARE(size.captured(1).toInt(), 227);
    // The laid-out page height in millimetres, converted to points the same way, must agree within
    // 1 pt of rounding.
    QVERIFY(qAbs(size.captured(2).toDouble() - fReceipt.Pages.first().Size.height() * 72 / 25.4) <=
            1);
    const QString text =
        QString::fromUtf8(run(QStringLiteral("pdftotext"), {file, QStringLiteral("-")}));
    // The amount in words and in figures with dots as thousands separators, both as searchable
    // text.
    QVERIFY(text.contains(QStringLiteral("dua ratus ribu")));
    QVERIFY(text.contains(QStringLiteral("Rp 200.000")));
}

void TestReportExport::pdfTextAndPlaces_data()
{
    // The producer column is what pdfinfo must report: "Sorvana" when the exporter writes the PDF
    // itself, "Qt" when the text needs a font outside the embedded one and the whole document goes
    // through Qt's writer.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("align");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QString>("producer");
    // The alignment is stored as int because that is the column's declared type; the test converts
    // it back to Qt::Alignment.
    QTest::newRow("amount, right") << "Rp 1.250.000" << int(Qt::AlignRight) << false << "Sorvana";
    QTest::newRow("letters beyond ASCII, left")
        << "Café Déjà Vu" << int(Qt::AlignLeft) << false << "Sorvana";
    QTest::newRow("kerned pairs, bold, centre")
        << "AVAWA Tawang" << int(Qt::AlignHCenter) << true << "Sorvana";
    // DejaVu Sans has no Chinese: the painter takes another font for these, so the whole
    // document goes through it (the embedded font alone would show empty boxes).
    QTest::newRow("characters the font lacks")
        << "Taksi 機場" << int(Qt::AlignLeft) << false << "Qt";
}

void TestReportExport::pdfTextAndPlaces()
{
    QFETCH(QString, text);
    QFETCH(int, align);
    QFETCH(bool, bold);
    QFETCH(QString, producer);
    const QString file = fDir + QStringLiteral("/text.pdf");
    // Removing the previous row's file first means a failed export cannot pass on what an earlier
    // row left behind.
    QFile::remove(file);
    ReportExport::pdf(oneText(text, Qt::Alignment(align), bold), file);
    const QString read =
        QString::fromUtf8(run(QStringLiteral("pdftotext"), {file, QStringLiteral("-")}));
    QVERIFY2(read.contains(text), qPrintable(read));
    const QString info = QString::fromUtf8(run(QStringLiteral("pdfinfo"), {file}));
    // pdfinfo pads each label to the same column, hence the run of spaces after "Title:".
    QVERIFY2(info.contains(QStringLiteral("Title:           ") + text), qPrintable(info));
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Producer:\\s+") + producer)),
             qPrintable(info));
    // The words stand where the layout put them: inside the box's padding, flush with the
    // edge they are aligned to, and on one baseline within the box's height.
    const QStringList words = wordBoxes(file);
    QVERIFY2(!words.isEmpty(), qPrintable(file));
    // Points per millimetre, about 2.835, to compare the layout's millimetres with pdftotext's
    // points.
    const double mm = 72 / 25.4;
    // The text may stand between the box's left edge at 50 mm and right edge at 90 mm, each moved
    // inward by the horizontal padding.
    const double left = (50 + ReportTextMeasure::kPadX) * mm,
                 right = (90 - ReportTextMeasure::kPadX) * mm;
    // xMin of the first word and xMax of the last give the line's outer edges.
    const double first = words.first().section(u' ', 0, 0).toDouble();
    const double last = words.last().section(u' ', 2, 2).toDouble();
    // 1.5 pt is about 0.5 mm of tolerance for glyph side bearings.
    if (align == Qt::AlignLeft) QVERIFY2(qAbs(first - left) < 1.5, qPrintable(words.join('\n')));
    if (align == Qt::AlignRight) QVERIFY2(qAbs(last - right) < 1.5, qPrintable(words.join('\n')));
    // Centred text leaves equal space on both sides within the padded box.
    if (align == Qt::AlignHCenter)
        QVERIFY2(qAbs((first - left) - (right - last)) < 1.5, qPrintable(words.join('\n')));
    for (const QString& box : words) {
        // Every word must lie between the box's top at 30 mm and its bottom at 36 mm, with 1 pt of
        // slack each way.
        QVERIFY2(box.section(u' ', 1, 1).toDouble() >= 30 * mm - 1, qPrintable(box));
        QVERIFY2(box.section(u' ', 3, 3).toDouble() <= 36 * mm + 1, qPrintable(box));
    }
}

void TestReportExport::pdfPicture()
{
    // A picture keeps its pixels and its transparency.
    QImage logo(40, 20, QImage::Format_ARGB32);
    // The left 20 columns are opaque red and the right 20 stay transparent, so the PDF must carry
    // an alpha mask to show the image right.
    logo.fill(Qt::transparent);
    for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 20; ++y)
            logo.setPixelColor(x, y, QColor(200, 30, 30));
    ReportDocument document = oneText(QStringLiteral("Logo"), Qt::AlignLeft, false);
    ReportItem picture;
    picture.editStyle().Type = ReportObjectType::Picture;
    // A 40 x 20 pixel image in a 20 x 10 mm box; the check below expects the same 40 x 20 in the
    // PDF, so no resampling.
    picture.Rect = QRectF(10, 10, 20, 10);
    picture.setImage(logo);
    // Prepended so it is the page's first item; the text item from oneText stays on the page as
    // well.
    document.Pages.first().Items.prepend(picture);
    const QString file = fDir + QStringLiteral("/picture.pdf");
    ReportExport::pdf(document, file);
    const QString list =
        QString::fromUtf8(run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), file}));
    // pdfimages -list shows the colour image and its soft mask as separate rows, the mask as one
    // grey channel.
    QVERIFY2(list.contains(QRegularExpression(QStringLiteral("image\\s+40\\s+20\\s+rgb"))),
             qPrintable(list));
    QVERIFY2(list.contains(QRegularExpression(QStringLiteral("smask\\s+40\\s+20\\s+gray"))),
             qPrintable(list));
    const QString read =
        QString::fromUtf8(run(QStringLiteral("pdftotext"), {file, QStringLiteral("-")}));
    QVERIFY(read.contains(QStringLiteral("Logo")));
}

void TestReportExport::printerToPdf()
{
    QPrinter printer(QPrinter::HighResolution);
    const QString file = fDir + QStringLiteral("/printed.pdf");
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    // The test expects the call with 2 and 3 to print two pages starting with page 2: the PDF has
    // two pages, page 2's footer appears, page 1's does not.
    ReportPainter::print(fReport, printer, 2, 3);
    const QString info = QString::fromUtf8(run(QStringLiteral("pdfinfo"), {file}));
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\b"))), qPrintable(info));
    const QString text =
        QString::fromUtf8(run(QStringLiteral("pdftotext"), {file, QStringLiteral("-")}));
    QVERIFY(text.contains(QStringLiteral("Halaman 2 dari")));
    QVERIFY(!text.contains(QStringLiteral("Halaman 1 dari")));
}

void TestReportExport::xlsxIsAWorkbook()
{
    const QString file = fDir + QStringLiteral("/rekap.xlsx");
    ReportExport::xlsx(fReport, file);
    const QString list =
        QString::fromUtf8(run(QStringLiteral("unzip"), {QStringLiteral("-l"), file}));
    // An XLSX is a zip; its first worksheet has this fixed part name.
    QVERIFY2(list.contains(QStringLiteral("xl/worksheets/sheet1.xml")), qPrintable(list));
    const QString sheet = QString::fromUtf8(
        run(QStringLiteral("unzip"),
            {QStringLiteral("-p"), file, QStringLiteral("xl/worksheets/sheet1.xml")}));
    // Amounts stay numbers: the first row's fare is a numeric cell.
    QVERIFY2(sheet.contains(QStringLiteral("<v>75000</v>")), qPrintable(sheet.left(600)));
    const QString strings =
        QString::fromUtf8(run(QStringLiteral("unzip"), {QStringLiteral("-p"), file,
                                                        QStringLiteral("xl/sharedStrings.xml")}));
    // Texts are found in the shared strings part, so they are stored as shared strings, not as
    // inline cell text.
    QVERIFY(strings.contains(QStringLiteral("KDL/260101/101-001")));
    QVERIFY(strings.contains(QStringLiteral("TOTAL KESELURUHAN: 150 sewa")));
}

void TestReportExport::xlsxCellTypes_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("type"); // Python's type of the value openpyxl reads
    QTest::addColumn<QString>("read"); // the value read, dates in ISO form
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("date");

    // Each row gives a value, the report's format picture, and what openpyxl must read back:
    // Python type, value, number format and whether it counts as a date.
    const QDateTime morning(QDate(2026, 1, 1), QTime(6, 5, 9));
    // The picture's "nn" for minutes becomes the spreadsheet's "mm".
    QTest::newRow("date-time picture") << QVariant(morning) << "dd/mm/yy hh:nn"
                                       << "datetime"
                                       << "2026-01-01T06:05:09"
                                       << "dd/mm/yy hh:mm" << true;
    // A month name picture gains the locale prefix shown in front of the same pattern; a QDate
    // comes back as a datetime at midnight.
    QTest::newRow("month name picture") << QVariant(QDate(2026, 3, 9)) << "dd mmmm yyyy"
                                        << "datetime"
                                        << "2026-03-09T00:00:00"
                                        << "[$-421]dd mmmm yyyy" << true;
    // Text quoted with single quotes in the picture becomes double-quoted literal text in the
    // number format.
    QTest::newRow("quoted text in a date picture") << QVariant(morning) << "'Jam' hh:nn"
                                                   << "datetime"
                                                   << "2026-01-01T06:05:09"
                                                   << "\"Jam\" hh:mm" << true;
    // Without a picture a date gets dd/mm/yyyy and a date-time gets dd/mm/yyyy hh:mm:ss, so both
    // still read as dates.
    QTest::newRow("date without picture") << QVariant(QDate(2026, 2, 28)) << ""
                                          << "datetime"
                                          << "2026-02-28T00:00:00"
                                          << "dd/mm/yyyy" << true;
    QTest::newRow("date-time without picture") << QVariant(morning) << ""
                                               << "datetime"
                                               << "2026-01-01T06:05:09"
                                               << "dd/mm/yyyy hh:mm:ss" << true;
    // A bare time of day is read back as a Python time, still counted as a date format.
    QTest::newRow("time of day") << QVariant(QTime(14, 30, 5)) << ""
                                 << "time"
                                 << "14:30:05"
                                 << "hh:mm:ss" << true;
    QTest::newRow("amount") << QVariant(qlonglong(1250000)) << "#,##0"
                            << "int"
                            << "1250000"
                            << "#,##0" << false;
    // Literal text in both sections of a positive;negative picture is quoted, including the
    // parentheses around the negative.
    QTest::newRow("amount with decimals and text")
        << QVariant(-1500.5) << "Rp #,##0.00;(Rp #,##0.00)"
        << "float"
        << "-1500.5"
        << "\"Rp \"#,##0.00;\"(Rp \"#,##0.00\")\"" << false;
    QTest::newRow("count") << QVariant(42) << ""
                           << "int"
                           << "42"
                           << "General" << false;
    // The picture "0" is expected to leave the cell in the General format.
    QTest::newRow("year") << QVariant(2026) << "0"
                          << "int"
                          << "2026"
                          << "General" << false;
    // Digits held as text (telephone numbers, plate numbers) keep their leading zeros.
    QTest::newRow("digits as text") << QVariant(QStringLiteral("0812")) << ""
                                    << "str"
                                    << "0812"
                                    << "General" << false;
}

void TestReportExport::xlsxCellTypes()
{
    QFETCH(QVariant, value);
    QFETCH(QString, picture);
    QFETCH(QString, type);
    QFETCH(QString, read);
    QFETCH(QString, format);
    QFETCH(bool, date);
    const QString python = openpyxlPython();
    if (python.isEmpty()) QSKIP("python3-openpyxl is not installed");

    ReportItem item;
    item.Rect = QRectF(10, 10, 40, 5);
    item.Value = value;
    item.editStyle().Format = picture;
    // Value carries the typed value the spreadsheet cell is built from; the displayed line is what
    // the other exporters would print.
    item.setLine(ReportFormat().display(value, picture));
    ReportDocument document;
    // One A4 portrait page holding the single item.
    document.Pages.append({QSizeF(210, 297), {item}});
    // One file per data tag, so rows do not overwrite each other.
    const QString file = fDir + QStringLiteral("/cell-%1.xlsx").arg(QTest::currentDataTag());
    ReportExport::xlsx(document, file);

    const QJsonArray cells = readCells(python, file);
    QCOMPARE(cells.size(), 1);
    const QJsonObject cell = cells.first().toObject();
    QCOMPARE(cell.value(QStringLiteral("type")).toString(), type);
    // toVariant().toString() renders both JSON numbers and ISO strings the way the read column
    // spells them, e.g. 1250000 and -1500.5.
    QCOMPARE(cell.value(QStringLiteral("value")).toVariant().toString(), read);
    QCOMPARE(cell.value(QStringLiteral("format")).toString(), format);
    QCOMPARE(cell.value(QStringLiteral("date")).toBool(), date);
}

// Through a real template: the hire's date is a date cell, its amounts are numbers with the
// thousands format, the report's titles stay text.
void TestReportExport::xlsxReportDatesAreDates()
{
    const QString python = openpyxlPython();
    if (python.isEmpty()) QSKIP("python3-openpyxl is not installed");
    const QString file = fDir + QStringLiteral("/rekap-types.xlsx");
    ReportExport::xlsx(fReport, file);
    const QJsonArray cells = readCells(python, file);
    QString hireRow;
    // Finds the cell holding the first hire's number and keeps its row by stripping the column
    // letters, e.g. "B12" leaves "12".
    for (const QJsonValue& value : cells)
        if (value.toObject().value(QStringLiteral("value")).toString() ==
            QLatin1String("KDL/260101/101-001"))
            hireRow = value.toObject()
                          .value(QStringLiteral("cell"))
                          .toString()
                          .remove(QRegularExpression(QStringLiteral("^[A-Z]+")));
    QVERIFY2(!hireRow.isEmpty(), "the first hire's row is missing");
    QStringList rowTypes;
    int dates = 0;
    int amounts = 0;
    for (const QJsonValue& value : cells) {
        const QJsonObject cell = value.toObject();
        const QString ref = cell.value(QStringLiteral("cell")).toString();
        // The same split in reverse: everything from the first digit is the row, so only cells on
        // the hire's row are examined.
        if (ref.mid(int(ref.indexOf(QRegularExpression(QStringLiteral("[0-9]"))))) != hireRow)
            continue;
        rowTypes << cellText(cell);
        // The one date on that row is the hire's date and time, with the picture's minutes written
        // as mm.
        if (cell.value(QStringLiteral("date")).toBool()) {
            ++dates;
            QCOMPARE(cell.value(QStringLiteral("value")).toString(),
                     QStringLiteral("2026-01-01T06:00:00"));
            QCOMPARE(cell.value(QStringLiteral("format")).toString(),
                     QStringLiteral("dd/mm/yy hh:mm"));
        } else if (cell.value(QStringLiteral("value")).toVariant().toDouble() == 75000) {
            ++amounts;
            QCOMPARE(cell.value(QStringLiteral("type")).toString(), QStringLiteral("int"));
            QCOMPARE(cell.value(QStringLiteral("format")).toString(), QStringLiteral("#,##0"));
        }
    }
    QVERIFY2(dates == 1, qPrintable(rowTypes.join(u'\n')));
    QVERIFY2(amounts == 2, qPrintable(rowTypes.join(u'\n'))); // the fare and the total
    bool title = false;
    for (const QJsonValue& value : cells) {
        const QJsonObject cell = value.toObject();
        // The period heading is text that looks like a date, so it checks that such titles are not
        // turned into dates.
        if (cell.value(QStringLiteral("value")).toString().startsWith(QStringLiteral("Periode "))) {
            title = true;
            QCOMPARE(cell.value(QStringLiteral("type")).toString(), QStringLiteral("str"));
        }
    }
    QVERIFY(title);
}

void TestReportExport::csvHasOneLinePerRow()
{
    const QString file = fDir + QStringLiteral("/rekap.csv");
    ReportExport::csv(fReport, file);
    QFile in(file);
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QStringList lines =
        QString::fromUtf8(in.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), fRows.rowCount() + 1); // column header + rows
    QCOMPARE(lines.first(),
             QStringLiteral("No,No. Sewa,Tanggal,Taksi,Tujuan,Tarif,Add On,Total,BBM,Fee Driver,"
                            "Operasional,Lumera,Angkasa Pura,Pemilik Unit"));
    // The CSV writes values as displayed in the report: dots as thousands separators and the date
    // in dd/mm/yy hh:mm form.
    QCOMPARE(lines.at(1),
             QStringLiteral(
                 "1,KDL/260101/101-001,01/01/26 06:00,101,Surabaya & Sidoarjo,75.000,0,75.000,"
                 "34.000,8.200,4.100,4.100,4.100,20.500"));
    // Line i must hold the hire number of row i - 1, so the lines keep the data order.
    for (int i = 1; i < lines.size(); ++i)
        QVERIFY2(lines.at(i).contains(
                     fRows.value(i - 1, fRows.fieldIndex(QStringLiteral("nosewa"))).toString()),
                 qPrintable(lines.at(i)));
}

void TestReportExport::odtIsATextDocument()
{
    const QString file = fDir + QStringLiteral("/rekap.odt");
    ReportExport::odt(fReport, file);
    const QString list =
        QString::fromUtf8(run(QStringLiteral("unzip"), {QStringLiteral("-l"), file}));
    QVERIFY2(list.contains(QStringLiteral("content.xml")) &&
                 list.contains(QStringLiteral("META-INF/manifest.xml")),
             qPrintable(list));
    // ODF wants mimetype as the archive's first entry, so it is listed before content.xml.
    QVERIFY(list.indexOf(QStringLiteral("mimetype")) < list.indexOf(QStringLiteral("content.xml")));
    QCOMPARE(run(QStringLiteral("unzip"), {QStringLiteral("-p"), file, QStringLiteral("mimetype")}),
             QByteArray("application/vnd.oasis.opendocument.text"));
    // ODF: the first local header is "mimetype", stored, without an extra field, so its
    // bytes sit at offset 38 where readers sniff them.
    QFile raw(file);
    QVERIFY(raw.open(QIODevice::ReadOnly));
    // 80 bytes cover the first local file header (30 bytes) and the 47 bytes of name and data that
    // follow it.
    const QByteArray head = raw.read(80);
    QCOMPARE(head.left(4), QByteArray("PK\x03\x04", 4));
    // Offset 8 of a zip local header is the compression method, 0 meaning stored.
    QCOMPARE(int(quint8(head.at(8))), 0);  // compression method: stored
    QCOMPARE(int(quint8(head.at(28))), 0); // extra field length
    // The name field starts at offset 30: "mimetype" is 8 bytes and the media type 39, so the data
    // begins at 30 + 8 = 38.
    QCOMPARE(head.mid(30, 8 + 39), QByteArray("mimetypeapplication/vnd.oasis.opendocument.text"));
    const QString verbose =
        QString::fromUtf8(run(QStringLiteral("unzip"), {QStringLiteral("-v"), file}));
    // Only mimetype is stored raw; content.xml must be deflated.
    QVERIFY2(verbose.contains(QRegularExpression(QStringLiteral("Defl:\\S*\\s.*content\\.xml"))),
             qPrintable(verbose));
    const QString content = QString::fromUtf8(
        run(QStringLiteral("unzip"), {QStringLiteral("-p"), file, QStringLiteral("content.xml")}));
    QVERIFY(content.contains(QStringLiteral("Surabaya &amp; Sidoarjo")));
    // Each page after the first starts with a paragraph in the PageBreak style.
    QCOMPARE(content.count(QStringLiteral("text:style-name=\"PageBreak\"")),
             fReport.Pages.size() - 1);
}

// The spreadsheet gets native charts: a chart part per chart, anchored where the chart
// stands among the lines, its series reading the categories, values and captions from the
// cells of the chart data sheet.
void TestReportExport::xlsxChartReadsItsCells()
{
    const QString python = openpyxlPython();
    if (python.isEmpty()) QSKIP("python3-openpyxl is not installed");
    ReportMemorySource rows;
    const ReportDocument document = chartReport(rows);
    const QString file = fDir + QStringLiteral("/grafik.xlsx");
    ReportExport::xlsx(document, file);
    const QString list =
        QString::fromUtf8(run(QStringLiteral("unzip"), {QStringLiteral("-l"), file}));
    QVERIFY2(list.contains(QLatin1String("xl/charts/chart1.xml")) &&
                 list.contains(QLatin1String("xl/charts/chart2.xml")),
             qPrintable(list));

    // Follows each series' references into the "Data Grafik" sheet: strips the quotes around the
    // sheet name and the $ signs, and wraps a single cell into rows so one-cell ranges read the
    // same way. The rows map gives each value's row, the last one when a value repeats, as
    // Surabaya does.
    static const QString script = QStringLiteral(R"(
import json, sys, openpyxl
from openpyxl.chart.reference import Reference
book = openpyxl.load_workbook(sys.argv[1])
sheet = book["Laporan"]
def cells(ref):
    title, _, area = ref.rpartition("!")
    source = book[title.strip(chr(39))]
    found = source[area.replace("$", "")]
    if not isinstance(found, tuple):
        found = ((found,),)
    return [c.value for row in found for c in row]
charts = []
for chart in sheet._charts:
    series = []
    for s in chart.series:
        cat = s.cat.strRef.f if s.cat.strRef is not None else s.cat.numRef.f
        series.append({"name": cells(s.tx.strRef.f), "nameRef": s.tx.strRef.f, "cat": cat,
                       "categories": cells(cat), "val": s.val.numRef.f,
                       "values": cells(s.val.numRef.f)})
    charts.append({"type": type(chart).__name__, "row": chart.anchor._from.row,
                   "series": series})
rows = {str(c.value): c.row for row in sheet.iter_rows() for c in row if c.value is not None}
print(json.dumps({"sheets": book.sheetnames, "charts": charts, "rows": rows}))
)");
    const QByteArray out = run(python, {QStringLiteral("-c"), script, file});
    const QJsonObject read = QJsonDocument::fromJson(out).object();
    // An empty object means the script failed; its output is shown instead.
    QVERIFY2(!read.isEmpty(), out.constData());
    // The report's lines go on the "Laporan" sheet, the chart data on a second sheet after it.
    QCOMPARE(read.value(QStringLiteral("sheets")).toVariant().toStringList(),
             QStringList({"Laporan", "Data Grafik"}));
    const QJsonArray charts = read.value(QStringLiteral("charts")).toArray();
    QCOMPARE(charts.size(), 2);

    const QJsonObject bar = charts.at(0).toObject();
    QCOMPARE(bar.value(QStringLiteral("type")).toString(), QStringLiteral("BarChart"));
    const QJsonArray barSeries = bar.value(QStringLiteral("series")).toArray();
    QCOMPARE(barSeries.size(), 2);
    const QJsonObject fares = barSeries.at(0).toObject();
    // Three distinct cities, in the order first met in the data, take three rows of column A.
    QCOMPARE(fares.value(QStringLiteral("cat")).toString(),
             QStringLiteral("'Data Grafik'!$A$3:$A$5"));
    QCOMPARE(fares.value(QStringLiteral("val")).toString(),
             QStringLiteral("'Data Grafik'!$B$3:$B$5"));
    QCOMPARE(fares.value(QStringLiteral("categories")).toVariant().toStringList(),
             QStringList({"Surabaya", "Sidoarjo", "Malang"}));
    // Surabaya's two hires are summed: 150000 + 50000 = 200000.
    QCOMPARE(fares.value(QStringLiteral("values")).toVariant().toList(),
             QVariantList({200000, 90000, 300000}));
    QCOMPARE(fares.value(QStringLiteral("name")).toVariant().toStringList(), QStringList{"Tarif"});
    const QJsonObject thousands = barSeries.at(1).toObject();
    QCOMPARE(thousands.value(QStringLiteral("val")).toString(),
             QStringLiteral("'Data Grafik'!$C$3:$C$5"));
    // The second series divides each total by 1000: 200, 90, 300, in the next column.
    QCOMPARE(thousands.value(QStringLiteral("values")).toVariant().toList(),
             QVariantList({200, 90, 300}));

    // The pie of the split: the parties are its categories, their totals its one series.
    const QJsonObject pie = charts.at(1).toObject();
    QCOMPARE(pie.value(QStringLiteral("type")).toString(), QStringLiteral("PieChart"));
    const QJsonObject split = pie.value(QStringLiteral("series")).toArray().at(0).toObject();
    QCOMPARE(split.value(QStringLiteral("categories")).toVariant().toStringList(),
             QStringList({"Sopir", "Pemilik"}));
    // The two parties' totals summed over all four rows: 118000 and 472000.
    QCOMPARE(split.value(QStringLiteral("values")).toVariant().toList(),
             QVariantList({118000, 472000}));

    // The bar chart stands under the title and above the data lines, which start below it;
    // the pie comes after the last line.
    const QJsonObject lineRows = read.value(QStringLiteral("rows")).toObject();
    const int title = lineRows.value(QStringLiteral("Pendapatan per Kota")).toInt();
    const int first = lineRows.value(QStringLiteral("Surabaya")).toInt();
    const int last = lineRows.value(QStringLiteral("Malang")).toInt();
    // openpyxl's anchor row counts from 0 while cell rows count from 1.
    const int barRow = bar.value(QStringLiteral("row")).toInt() + 1; // openpyxl counts from 0
    QVERIFY2(title < barRow && barRow < first,
             qPrintable(QStringLiteral("%1 %2 %3").arg(title).arg(barRow).arg(first)));
    // 55 mm at 96 dpi is 207.9 pixels; at 20 pixels a row that is at least 10 rows between the
    // chart's top and the first line.
    QVERIFY(first - barRow >= int(55 / 25.4 * 96 / 20)); // the chart's height in rows
    // The pie must be anchored below the last data line.
    QVERIFY(pie.value(QStringLiteral("row")).toInt() + 1 > last);
}

// The other outputs draw the chart: a picture in the text document, shapes and labels in
// the PDF (its texts searchable), its bars on the page image.
void TestReportExport::chartInOdtPdfAndImage()
{
    ReportMemorySource rows;
    const ReportDocument document = chartReport(rows);

    const QString odt = fDir + QStringLiteral("/grafik.odt");
    ReportExport::odt(document, odt);
    const QString list =
        QString::fromUtf8(run(QStringLiteral("unzip"), {QStringLiteral("-l"), odt}));
    // Each chart is drawn into its own numbered picture inside the archive.
    QVERIFY2(list.contains(QLatin1String("Pictures/grafik1.png")) &&
                 list.contains(QLatin1String("Pictures/grafik2.png")),
             qPrintable(list));
    const QString content = QString::fromUtf8(
        run(QStringLiteral("unzip"), {QStringLiteral("-p"), odt, QStringLiteral("content.xml")}));
    QVERIFY(content.contains(QLatin1String("xlink:href=\"Pictures/grafik1.png\"")));
    // The frame keeps the template's 150 x 55 mm size.
    QVERIFY(content.contains(QLatin1String("svg:width=\"150.0mm\" svg:height=\"55.0mm\"")));
    // In reading order: the title, the bar chart, the lines, the pie.
    QVERIFY(content.indexOf(QLatin1String("Pendapatan per Kota")) <
            content.indexOf(QLatin1String("grafik1.png")));
    QVERIFY(content.indexOf(QLatin1String("grafik1.png")) <
            content.indexOf(QLatin1String("Sidoarjo")));
    QVERIFY(content.lastIndexOf(QLatin1String("Malang")) <
            content.indexOf(QLatin1String("grafik2.png")));
    const QString manifest =
        QString::fromUtf8(run(QStringLiteral("unzip"), {QStringLiteral("-p"), odt,
                                                        QStringLiteral("META-INF/manifest.xml")}));
    QVERIFY(manifest.contains(QLatin1String("Pictures/grafik2.png")));
    const QImage picture =
        QImage::fromData(run(QStringLiteral("unzip"),
                             {QStringLiteral("-p"), odt, QStringLiteral("Pictures/grafik1.png")}));
    // The picture is drawn at 150 dpi: 150 mm gives 885.8, rounded to 886 px, and 55 mm gives
    // 324.8, rounded to 325 px.
    QCOMPARE(picture.size(), QSize(qRound(150 * 150 / 25.4), qRound(55 * 150 / 25.4)));

    const QString pdf = fDir + QStringLiteral("/grafik.pdf");
    ReportExport::pdf(document, pdf);
    const QString text = QString::fromUtf8(
        run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}));
    // "300.000" is Malang's fare as a value label; "Pemilik (80,0%)" is 472000 of 590000.
    for (const char* expected :
         {"Tarif dan Sewa", "Sidoarjo", "300.000", "Pembagian", "Pemilik (80,0%)"})
        QVERIFY2(text.contains(QLatin1String(expected)), qPrintable(expected + text));

    // The tallest bar (Malang's fares) in its colour on the page image, white above the axis.
    const ReportItem* chart = nullptr;
    // Finds the bar chart by its object name; the pointer stays valid while the document is not
    // changed.
    for (const ReportItem& item : document.Pages.first().Items)
        if (item.style().Object == QLatin1String("chtKota")) chart = &item;
    QVERIFY(chart && chart->chart());
    QRectF tallest;
    for (const ReportChartShape& shape : chart->chart()->Shapes)
        if (shape.Series == 0 && shape.Point == 2) tallest = shape.Points.boundingRect();
    QVERIFY(tallest.height() > 20);
    const double dpi = 100;
    const QImage page = ReportPainter::renderPage(document.Pages.first(), dpi);
    const auto pixel = [&](const QPointF& mm) {
        // Shape points are millimetres inside the chart's box, so the box's top-left is added
        // before converting to pixels at 100 dpi.
        const QPointF at = (chart->Rect.topLeft() + mm) * dpi / 25.4;
        return QColor(page.pixel(at.toPoint()));
    };
    QCOMPARE(pixel(tallest.center()), QColor(0x2f, 0x6f, 0xb3));
    // 2 mm above the bar's top edge, where the page background shows.
    QCOMPARE(pixel(tallest.center() - QPointF(0, tallest.height() / 2 + 2)), QColor(Qt::white));
}

// A period without hires still gives a report: its charts have no points, and every
// export writes them (a spreadsheet chart needs a series: it is left out there).
void TestReportExport::chartWithoutRowsExports()
{
    ReportMemorySource rows;
    // Called only to fill rows with the chart report's field names; the document is replaced by
    // the empty layout below.
    ReportDocument document = chartReport(rows);
    // A source with the same fields and no rows.
    ReportMemorySource empty(rows.fieldNames());
    const QByteArray xml = R"(<report version="1"><page size="A4"/>
  <band type="reporttitle" name="Judul" height="50">
    <text name="txtJudul" x="0" y="0" w="100" h="6">Tanpa data</text>
    <chart name="chtKosong" x="0" y="7" w="100" h="40" category="[Data.kota]">
      <series value="[Data.tarif]"/></chart></band></report>)";
    const ReportTemplate report = ReportXml::fromXml(xml, QStringLiteral("Kosong.fr3"));
    ReportData data;
    data.setMain(&empty, QStringLiteral("Data"));
    ReportLayout layout(report, data);
    document = layout.run();
    const ReportItem* chart = nullptr;
    for (const ReportItem& item : document.Pages.first().Items)
        if (item.style().Type == ReportObjectType::Chart) chart = &item;
    QVERIFY(chart && chart->chart());
    QVERIFY(chart->chart()->Categories.isEmpty());
    for (const char* suffix : {"xlsx", "odt", "pdf", "png"}) {
        const QString file = fDir + QStringLiteral("/kosong.") + QLatin1String(suffix);
        // byExtension picks the exporter from the file suffix and returns true when it wrote the
        // file.
        QVERIFY(ReportExport::byExtension(document, file));
        QVERIFY2(QFileInfo(file).size() > 0, suffix);
    }
    const QString python = openpyxlPython();
    if (python.isEmpty()) QSKIP("python3-openpyxl is not installed");
    const QJsonArray cells = readCells(python, fDir + QStringLiteral("/kosong.xlsx"));
    // The active sheet holds just the title text, with no data cells from the empty chart.
    QCOMPARE(cells.size(), 1);
    QCOMPARE(cells.first().toObject().value(QStringLiteral("value")).toString(),
             QStringLiteral("Tanpa data"));
}

void TestReportExport::imagesPerPage()
{
    const QStringList files =
        ReportExport::images(fReport, fDir + QStringLiteral("/rekap.png"), "PNG", 50);
    QCOMPARE(files.size(), fReport.Pages.size());
    QVERIFY(files.first().endsWith(QStringLiteral("rekap-1.png")));
    const QImage page(files.first());
    // A4 landscape at 50 dpi: 297 mm gives 584.6, rounded to 585 px, and 210 mm gives 413.4,
    // rounded to 413 px.
    QCOMPARE(page.size(), QSize(qRound(297 * 50 / 25.4), qRound(210 * 50 / 25.4))); // landscape
    const QString jpeg = fDir + QStringLiteral("/nota.jpg");
    // For the receipt the result is just the given file name, with no page number added.
    QCOMPARE(ReportExport::images(fReceipt, jpeg, "JPEG", 100), QStringList{jpeg});
    QVERIFY(!QImage(jpeg).isNull());
}

void TestReportExport::unknownExtension()
{
    // An unknown suffix gives false rather than an exception, and a known one still works
    // afterwards.
    QVERIFY(!ReportExport::byExtension(fReport, fDir + QStringLiteral("/rekap.doc")));
    QVERIFY(ReportExport::byExtension(fReport, fDir + QStringLiteral("/again.csv")));
    QVERIFY(QFile::exists(fDir + QStringLiteral("/again.csv")));
}

void TestReportExport::unwritableFileIsAnError()
{
    // Writing into a directory that does not exist raises ReportError from each of the CSV, XLSX
    // and PDF exporters.
    QVERIFY_THROWS_EXCEPTION(ReportError,
                             ReportExport::csv(fReport, QStringLiteral("/nonexistent/dir/x.csv")));
    QVERIFY_THROWS_EXCEPTION(
        ReportError, ReportExport::xlsx(fReport, QStringLiteral("/nonexistent/dir/x.xlsx")));
    QVERIFY_THROWS_EXCEPTION(ReportError,
                             ReportExport::pdf(fReport, QStringLiteral("/nonexistent/dir/x.pdf")));
}

QTEST_MAIN(TestReportExport)
#include "tst_reportexport.moc"
