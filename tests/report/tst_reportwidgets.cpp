// The preview and the designer as widgets (offscreen): zoom, pages, wheel, print and export
// through their callbacks; selecting, moving and resizing with mouse and keys, undo/redo,
// adding and deleting, saving.

#include "ReportChartDrawing.h"
#include "ReportDesignCanvas.h"
#include "ReportDesigner.h"
#include "ReportLayout.h"
#include "ReportPreview.h"
#include "ReportTestData.h"
#include "ReportXml.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using namespace reporttest;

// Drives the preview and designer widgets directly, with their dialog callbacks replaced so
// nothing waits for a user.
class TestReportWidgets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void previewZoomAndPages();
    void previewWheelAndKeys();
    void previewPrintAndExportUseTheCallbacks();
    void designerMouseAndKeys();
    void designerAddDeleteUndoRedo();
    void designerPropertiesAndSave();
    void designerMissingFileStartsNew();
    void designerPageSetup();
    void designerRepeatedColumns();
    void designerPlacesAChart();

private:
    // Laid out once in initTestCase and shared by the preview tests, which only read it.
    ReportDocument fDocument;
    // The rows behind fDocument.
    ReportMemorySource fRows;
    // The company row behind fDocument's heading.
    ReportMemorySource fCompany;
};

// 120 hires in 3 groups. The page tests need at least three pages: setCurrentPage(2) and PageUp
// from the last page must land on pages that exist.
void TestReportWidgets::initTestCase()
{
    fRows = hires(120, 3);
    fCompany = company();
    // fDocument is laid out from fRows and fCompany, which are members so they outlive it.
    fDocument = layDriverReport(fRows, fCompany);
    QVERIFY(fDocument.Pages.size() >= 3);
}

void TestReportWidgets::previewZoomAndPages()
{
    ReportPreview preview;
    preview.resize(800, 600);
    preview.show();
    preview.setDocument(fDocument);
    // The preview counts pages from 1.
    QCOMPARE(preview.pageCount(), int(fDocument.Pages.size()));
    QCOMPARE(preview.currentPage(), 1);
    // The label next to the page field reads "/ " and the page count.
    QCOMPARE(preview.findChild<QLabel*>("lblPage")->text(),
             QStringLiteral("/ %1").arg(fDocument.Pages.size()));

    // Fit width: the page fills the width of the viewport (less the scroll bar).
    QCOMPARE(preview.zoomMode(), ReportPreview::FitWidth);
    // zoom is a factor on the page's millimetre size; multiplied by the screen's dots per inch and
    // divided by 25.4 it gives pixels. A 297 mm page at zoom 1 and 96 dpi is about 1123 px wide.
    const double fitWidth = preview.zoom();
    auto* scroll = preview.findChild<QScrollArea*>("scrPages");
    const QSizeF page = fDocument.Pages.first().Size;
    const double pageWidthPx = page.width() * fitWidth * scroll->logicalDpiX() / 25.4;
    QVERIFY(pageWidthPx <= scroll->viewport()->width());
    // Within 60 px of the viewport width, leaving room for the scroll bar and the border around
    // the page.
    QVERIFY(pageWidthPx > scroll->viewport()->width() - 60);
    // Fit page must fit both height and width in the viewport.
    preview.setZoomMode(ReportPreview::FitPage);
    QVERIFY(page.height() * preview.zoom() * scroll->logicalDpiX() / 25.4 <=
            scroll->viewport()->height());
    QVERIFY(page.width() * preview.zoom() * scroll->logicalDpiX() / 25.4 <=
            scroll->viewport()->width());

    // Fixed zoom is kept within 25..400 %.
    preview.setZoom(10);
    QCOMPARE(preview.zoom(), 4.0);
    preview.setZoom(0.01);
    QCOMPARE(preview.zoom(), 0.25);
    preview.setZoom(1.0);
    // The zoom box shows the factor as a percentage.
    QCOMPARE(preview.findChild<QComboBox*>("cbxZoom")->currentText(), QStringLiteral("100 %"));

    preview.lastPage();
    QCOMPARE(preview.currentPage(), preview.pageCount());
    preview.setCurrentPage(2);
    QCOMPARE(preview.currentPage(), 2);
    preview.firstPage();
    QCOMPARE(preview.currentPage(), 1);
    // Resizing keeps a fitted zoom fitted.
    preview.setZoomMode(ReportPreview::FitWidth);
    // A wider window must give a larger fit-width zoom, so the zoom is recomputed on resize.
    const double before = preview.zoom();
    preview.resize(1000, 600);
    QVERIFY(preview.zoom() > before);
}

// Wheel steps and keys: a step of 120 with the zoom flag changes the zoom by 0.25, so 1.0 becomes
// 1.25 and, after two steps back, 0.75.
void TestReportWidgets::previewWheelAndKeys()
{
    ReportPreview preview;
    preview.resize(800, 600);
    preview.show();
    preview.setDocument(fDocument);
    preview.setZoom(1.0);
    preview.scrollBy(120, true);
    QCOMPARE(preview.zoom(), 1.25);
    preview.scrollBy(-120, true);
    preview.scrollBy(-120, true);
    QCOMPARE(preview.zoom(), 0.75);
    auto* bar = preview.findChild<QScrollArea*>("scrPages")->verticalScrollBar();
    const int position = bar->value();
    // Without the zoom flag the same step scrolls instead; a negative step moves the view down, so
    // the bar's value grows.
    preview.scrollBy(-120, false);
    QVERIFY(bar->value() > position);
    // End goes to the last page, PageUp back one, Home to the first.
    QTest::keyClick(&preview, Qt::Key_End);
    QCOMPARE(preview.currentPage(), preview.pageCount());
    QTest::keyClick(&preview, Qt::Key_PageUp);
    QCOMPARE(preview.currentPage(), preview.pageCount() - 1);
    QTest::keyClick(&preview, Qt::Key_Home);
    QCOMPARE(preview.currentPage(), 1);
}

// The preview asks for a printer set-up and an export file through callbacks; here they answer
// without dialogs.
void TestReportWidgets::previewPrintAndExportUseTheCallbacks()
{
    ReportPreview preview;
    preview.setDocument(fDocument);
    const QString dir = scratchDir();
    int asked = 0;
    // Returning false cancels. The first print is answered false and must write nothing; the
    // second prints to a PDF file.
    preview.PrintSetup = [&](QWidget*, QPrinter& printer) {
        ++asked;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir + "/preview.pdf");
        return asked > 1; // the first print is cancelled
    };
    preview.print();
    QVERIFY(!QFile::exists(dir + "/preview.pdf"));
    preview.print();
    QVERIFY(QFile::exists(dir + "/preview.pdf"));
    QStringList errors;
    // Errors are collected instead of shown.
    preview.ShowError = [&](const QString& message) { errors << message; };
    // Returns the xlsx path only when the filter offers xlsx and an empty name otherwise; the file
    // must then be written as xlsx.
    preview.ExportFileName = [&](QWidget*, const QString& filter) {
        return filter.contains("*.xlsx") ? dir + "/preview.xlsx" : QString();
    };
    preview.exportDocument();
    QVERIFY(QFile::exists(dir + "/preview.xlsx"));
    // A name without a suffix is written as PDF with ".pdf" added.
    preview.ExportFileName = [&](QWidget*, const QString&) { return dir + "/tanpa-akhiran"; };
    preview.exportDocument();
    QVERIFY(QFile::exists(dir + "/tanpa-akhiran.pdf"));
    // An unknown suffix writes nothing and reports one error naming the file; the count of one
    // also shows the two exports before raised none.
    preview.ExportFileName = [&](QWidget*, const QString&) { return dir + "/preview.doc"; };
    preview.exportDocument();
    QCOMPARE(errors.size(), 1);
    QVERIFY(errors.first().contains("preview.doc"));
}

// Selecting, dragging, arrow keys, undo and redo, clamping to the band and resizing a band with
// the mouse.
void TestReportWidgets::designerMouseAndKeys()
{
    ReportDesigner designer;
    designer.setTemplate(sampleTemplate(QStringLiteral("NotaSewa.fr3")), QString());
    designer.show();
    ReportDesignCanvas* canvas = designer.canvas();
    // A 1 mm grid, so a drag is rounded to whole millimetres.
    canvas->setGrid(1.0);
    // Band 2 is the data band (after the reprint mark and the letterhead); object 0 is
    // lblNoSewa at (0, 0) 18 x 4 mm.
    const QRectF rect = canvas->objectRect(2, 0);
    QTest::mouseClick(canvas, Qt::LeftButton, {}, rect.center().toPoint());
    QCOMPARE(designer.selectedBand(), 2);
    QCOMPARE(designer.selectedObject(), 0);
    QCOMPARE(designer.selectedObjectPtr()->Name, QStringLiteral("lblNoSewa"));

    // Drag by 5 mm right and 2 mm down: snapped to the grid.
    const double s = canvas->scale();
    const QPoint from = rect.center().toPoint();
    // A drag of 5.2 mm right and 2.1 mm down, which the grid rounds to (5, 2).
    const QPoint to = from + QPoint(qRound(5.2 * s), qRound(2.1 * s));
    QTest::mousePress(canvas, Qt::LeftButton, {}, from);
    // QTest::mouseMove sends no pressed button, so the move is sent as a QMouseEvent with the left
    // button held, as a real drag would be.
    QMouseEvent move(QEvent::MouseMove, to, canvas->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(canvas, &move);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);
    QCOMPARE(designer.selectedObjectPtr()->Geometry.topLeft(), QPointF(5, 2));
    QVERIFY(designer.isModified());
    QVERIFY(designer.canUndo());

    // Arrow keys move by the grid, Shift resizes, Ctrl moves by 0.1 mm.
    QTest::keyClick(canvas, Qt::Key_Left);
    QTest::keyClick(canvas, Qt::Key_Up);
    QCOMPARE(designer.selectedObjectPtr()->Geometry.topLeft(), QPointF(4, 1));
    QTest::keyClick(canvas, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(designer.selectedObjectPtr()->Geometry.width(), 19.0);
    QTest::keyClick(canvas, Qt::Key_Down, Qt::ControlModifier);
    QCOMPARE(designer.selectedObjectPtr()->Geometry.top(), 1.1);

    // Undo walks back through every step.
    for (int i = 0; i < 5; ++i)
        designer.undo();
    QCOMPARE(designer.selectedObjectPtr()->Geometry, QRectF(0, 0, 18, 4));
    QVERIFY(!designer.canUndo());
    designer.redo();
    QCOMPARE(designer.selectedObjectPtr()->Geometry.topLeft(), QPointF(5, 2));

    // An object cannot be dragged out of the band's width.
    QTest::mousePress(canvas, Qt::LeftButton, {}, canvas->objectRect(2, 0).center().toPoint());
    const QPoint far = canvas->objectRect(2, 0).center().toPoint() + QPoint(qRound(200 * s), 0);
    QMouseEvent away(QEvent::MouseMove, far, canvas->mapToGlobal(far), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(canvas, &away);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, far);
    // The object is stopped at the band's edge: its right side ends at 74 mm instead of following
    // the mouse.
    QCOMPARE(designer.selectedObjectPtr()->Geometry.right(), 74.0);

    // Clicking the band's title selects the band; dragging its lower edge changes its height.
    const QRectF band = canvas->bandRect(3);
    QTest::mouseClick(canvas, Qt::LeftButton, {},
                      QPoint(int(band.left()) + 20, int(band.top()) - 5));
    QCOMPARE(designer.selectedBand(), 3);
    // -1 means no object is selected, only the band.
    QCOMPARE(designer.selectedObject(), -1);
    // The lower edge is dragged 10 mm down; the band was 20 mm high before and must be 30 mm
    // after.
    const QPoint edge(int(band.left()) + 30, qRound(band.bottom()));
    const QPoint lower = edge + QPoint(0, qRound(10 * s));
    QTest::mousePress(canvas, Qt::LeftButton, {}, edge);
    QMouseEvent stretch(QEvent::MouseMove, lower, canvas->mapToGlobal(lower), Qt::NoButton,
                        Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(canvas, &stretch);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, lower);
    QCOMPARE(designer.reportTemplate().Bands.at(3).Height, 30.0);
}

// Adding and deleting objects and bands, and undoing and redoing all of it back to the same
// template.
void TestReportWidgets::designerAddDeleteUndoRedo()
{
    ReportDesigner designer;
    designer.setTemplate(sampleTemplate(QStringLiteral("LapRekapPerSopir.fr3")), QString());
    const ReportTemplate original = designer.reportTemplate();
    // -1 selects the band with no object.
    designer.select(3, -1); // the data band
    designer.addObject(ReportObjectType::Text);
    QCOMPARE(designer.reportTemplate().Bands.at(3).Objects.size(),
             original.Bands.at(3).Objects.size() + 1);
    // A new text is named txt1 in this template.
    QCOMPARE(designer.selectedObjectPtr()->Name, QStringLiteral("txt1"));
    designer.addObject(ReportObjectType::Line);
    QCOMPARE(designer.selectedObjectPtr()->Type, ReportObjectType::Line);
    // The first delete removes the line just added; the band stays selected.
    designer.deleteSelection();
    designer.deleteSelection(); // nothing selected but the band: the band goes
    QCOMPARE(designer.reportTemplate().Bands.size(), original.Bands.size() - 1);

    // A new group footer goes after the data band and belongs to the group without footer.
    designer.addBand(ReportBandType::GroupHeader);
    designer.addBand(ReportBandType::GroupFooter);
    const ReportBand& footer = designer.reportTemplate().Bands.at(designer.selectedBand());
    QCOMPARE(footer.Type, ReportBandType::GroupFooter);
    QVERIFY(footer.Group.startsWith(QStringLiteral("ghGrup")));

    // Undoing everything must give a template equal to the original, field for field.
    while (designer.canUndo())
        designer.undo();
    QVERIFY(designer.reportTemplate() == original);
    // Redoing everything: one band deleted and two added, so one more than at the start.
    while (designer.canRedo())
        designer.redo();
    QCOMPARE(designer.reportTemplate().Bands.size(), original.Bands.size() + 1);

    // Fields come from the data the screen passed.
    ReportMemorySource rows = hires(3, 1);
    ReportData data;
    data.setMain(&rows, QStringLiteral("LapOperasional"));
    data.setVariable(QStringLiteral("Judul"), QStringLiteral("x"));
    designer.setData(&data);
    auto* fields = designer.findChild<QTreeWidget*>("tvFields");
    QCOMPARE(fields->topLevelItem(0)->text(0), QStringLiteral("LapOperasional"));
    QCOMPARE(fields->topLevelItem(0)->childCount(), rows.fieldNames().size());
    const int nosewa = rows.fieldIndex(QStringLiteral("nosewa"));
    // Each field carries the expression a drop inserts, quoted as the templates write it.
    QCOMPARE(fields->topLevelItem(0)->child(nosewa)->data(0, Qt::UserRole).toString(),
             QStringLiteral("[LapOperasional.\"nosewa\"]"));
    // Places a text in band 0 at (5, 2) mm with that expression, as dropping the field would.
    designer.addTextAt(0, QPointF(5, 2),
                       fields->topLevelItem(0)->child(nosewa)->data(0, Qt::UserRole).toString());
    QCOMPARE(designer.selectedObjectPtr()->Text, QStringLiteral("[LapOperasional.\"nosewa\"]"));
}

// Editing in the properties panel, undo and redo of typing, saving and reading back, and a save
// that fails.
void TestReportWidgets::designerPropertiesAndSave()
{
    const QString file = scratchDir() + "/Disimpan.fr3";
    ReportDesigner designer;
    designer.setTemplate(sampleTemplate(QStringLiteral("NotaSewa.fr3")), file);
    designer.select(2, 1);
    auto* text = designer.findChild<QPlainTextEdit*>("mmoText");
    QVERIFY(text);
    // Two edits of one object's text form one undo step, so one undo goes back to the text it had
    // before both.
    text->setPlainText(QStringLiteral("No: [Nota.\"nosewa\"]"));
    QCOMPARE(designer.selectedObjectPtr()->Text, QStringLiteral("No: [Nota.\"nosewa\"]"));
    text->setPlainText(QStringLiteral("No. [Nota.\"nosewa\"]"));
    designer.undo(); // typing in one object is one step
    QCOMPARE(designer.selectedObjectPtr()->Text, QStringLiteral(": [Nota.\"nosewa\"]"));
    designer.redo();
    // Saving clears the modified mark; the file must read back equal to what the designer holds.
    QVERIFY(designer.save());
    QVERIFY(!designer.isModified());
    const ReportTemplate saved = ReportXml::load(file);
    QVERIFY(saved == designer.reportTemplate());
    QCOMPARE(saved.Bands.at(2).Objects.at(1).Text, QStringLiteral("No. [Nota.\"nosewa\"]"));

    // A save that fails says so and keeps the changes.
    QStringList errors;
    designer.ShowError = [&](const QString& message) { errors << message; };
    // A path inside a folder that does not exist, so the save cannot write.
    designer.setTemplate(saved, QStringLiteral("/nonexistent/dir/X.fr3"));
    // Adding an object makes the template modified, so the failed save has changes to keep.
    designer.addObject(ReportObjectType::Rect);
    QVERIFY(!designer.save());
    QCOMPARE(errors.size(), 1);
    QVERIFY(designer.isModified());
}

// The repeat settings of txtPihak in the panel: which column, whether it shares, shrinks or runs
// down, and undo of changes to them.
void TestReportWidgets::designerRepeatedColumns()
{
    // The party columns' settings show in the panel and edits reach the template.
    ReportDesigner designer;
    const ReportTemplate report = sampleTemplate(QStringLiteral("LapRekapPerSopir.fr3"));
    designer.setTemplate(report, QString());
    int band = -1;
    int object = -1;
    // Finds txtPihak by name; band and object stay -1 if it is missing, which the check below
    // catches.
    for (int b = 0; b < report.Bands.size(); ++b)
        for (int o = 0; o < report.Bands.at(b).Objects.size(); ++o)
            if (report.Bands.at(b).Objects.at(o).Name == QLatin1String("txtPihak")) {
                band = b;
                object = o;
            }
    QVERIFY(band >= 0);
    designer.select(band, object);
    auto* mode = designer.findChild<QComboBox*>("cbxRepeat");
    auto* column = designer.findChild<QLineEdit*>("edtRepeatColumn");
    auto* share = designer.findChild<QCheckBox*>("chkRepeatShare");
    auto* down = designer.findChild<QCheckBox*>("chkRepeatDown");
    auto* shrink = designer.findChild<QCheckBox*>("chkShrink");
    QVERIFY(mode && column && share && down && shrink);
    QCOMPARE(mode->currentIndex(), 2); // after a column
    QCOMPARE(column->text(), QStringLiteral("namauser"));
    QVERIFY(share->isChecked());
    QVERIFY(shrink->isChecked());
    QVERIFY(!down->isChecked());

    // Mode 1 repeats from the column given; switching to it keeps "#60" as From and clears After.
    column->setText(QStringLiteral("#60"));
    mode->setCurrentIndex(1);
    QCOMPARE(designer.selectedObjectPtr()->Repeat.From, QStringLiteral("#60"));
    QVERIFY(designer.selectedObjectPtr()->Repeat.After.isEmpty());
    down->setChecked(true);
    QVERIFY(designer.selectedObjectPtr()->Repeat.Down);
    // Mode 0 turns repeating off and disables the column field; undo turns it back on.
    mode->setCurrentIndex(0);
    QVERIFY(!designer.selectedObjectPtr()->Repeat.active());
    QVERIFY(!column->isEnabled());
    designer.undo();
    QVERIFY(designer.selectedObjectPtr()->Repeat.active());

    // The canvas draws the next copies' outlines to the right of the object.
    designer.resize(1200, 800);
    designer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&designer));
    const QImage canvas = designer.canvas()->grab().toImage();
    const QRectF rect = designer.canvas()->objectRect(band, object);
    const QColor dashes(0x3d, 0x7e, 0xc9);
    int blue = 0;
    // Scans a strip one object wide to the right of the object, starting 3 px past its edge,
    // counting pixels in the dash colour.
    for (int x = int(rect.right()) + 3; x < int(rect.right() + rect.width()); ++x)
        for (int y = int(rect.top()); y <= int(rect.bottom()); ++y)
            if (canvas.pixelColor(x, y) == dashes) ++blue;
    QVERIFY2(blue > 0, "no outline of the repeated copies");
}

// A chart placed from the tool bar lays out at once; its kind, category, group and series
// are set in the panel, saved and read back, and the canvas draws it.
void TestReportWidgets::designerPlacesAChart()
{
    ReportDesigner designer;
    // Any error the designer would show fails the test.
    designer.ShowError = [](const QString& message) { QFAIL(qPrintable(message)); };
    ReportTemplate report = sampleTemplate(QStringLiteral("DataJabatan.fr3"));
    int summary = -1;
    for (int b = 0; b < report.Bands.size(); ++b)
        if (report.Bands.at(b).Type == ReportBandType::ReportSummary) summary = b;
    QVERIFY(summary >= 0);
    // The summary band is made 60 mm high to leave room for the chart.
    report.Bands[summary].Height = 60;
    const QString file = scratchDir() + QStringLiteral("/Grafik.fr3");
    designer.setTemplate(report, file);
    designer.select(summary, -1);
    QAction* add = designer.findChild<QAction*>("actAddChart");
    QVERIFY(add);
    // The chart goes into the selected band, the summary, and becomes the selection.
    add->trigger();
    const ReportObject* chart = designer.selectedObjectPtr();
    QVERIFY(chart);
    QCOMPARE(chart->Type, ReportObjectType::Chart);
    QVERIFY(chart->Name.startsWith(QLatin1String("cht")));
    QCOMPARE(chart->Chart.Series.size(), 1);

    auto* kind = designer.findChild<QComboBox*>("cbxChartKind");
    auto* category = designer.findChild<QLineEdit*>("edtChartCategory");
    auto* series = designer.findChild<QTableWidget*>("grdChartSeries");
    auto* title = designer.findChild<QPlainTextEdit*>("mmoText");
    QVERIFY(kind && category && series && title);
    QVERIFY(kind->isEnabled());
    // The series table keeps one empty row after the last series.
    QCOMPARE(series->rowCount(), 2); // the series and an empty row for the next
    // The kind is picked by its shown text; "Garis" maps to ReportChartKind::Line.
    kind->setCurrentIndex(kind->findText(QStringLiteral("Garis")));
    category->setText(QStringLiteral("[Data.\"nama\"]"));
    // The category is taken when editing finishes, so the signal is sent by hand after setText.
    emit category->editingFinished();
    title->setPlainText(QStringLiteral("Jabatan"));
    // Typing in the empty row adds a series with caption (column 0) and ColumnsAfter (column 3),
    // and adds a new empty row, making three.
    series->item(1, 0)->setText(QStringLiteral("Pihak"));
    series->item(1, 3)->setText(QStringLiteral("Total"));
    QCOMPARE(series->rowCount(), 3);
    // The object is read again after the edits instead of reusing the earlier pointer.
    chart = designer.selectedObjectPtr();
    QCOMPARE(chart->Chart.Kind, ReportChartKind::Line);
    QCOMPARE(chart->Chart.Category, QStringLiteral("[Data.\"nama\"]"));
    QCOMPARE(chart->Text, QStringLiteral("Jabatan"));
    QCOMPARE(chart->Chart.Series.size(), 2);
    QCOMPARE(chart->Chart.Series.at(1).ColumnsAfter, QStringLiteral("Total"));
    QCOMPARE(chart->Chart.Series.at(1).Caption, QStringLiteral("Pihak"));

    // Saved and read back as it was set.
    QVERIFY(designer.save());
    const ReportTemplate saved = ReportXml::load(file);
    // The chart was the last object added to the summary band, so it is the band's last object in
    // the saved file.
    QCOMPARE(saved.Bands.at(summary).Objects.last(), *designer.selectedObjectPtr());

    // A text object shows no chart settings.
    designer.select(summary, 0);
    QVERIFY(!kind->isEnabled());

    // The canvas draws the chart: its line in the first series' colour.
    designer.resize(1200, 800);
    designer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&designer));
    const QImage canvas = designer.canvas()->grab().toImage();
    // The chart's rectangle on the canvas, found as the band's last object.
    const QRectF rect =
        designer.canvas()->objectRect(summary, int(saved.Bands.at(summary).Objects.size()) - 1);
    // Pixels in the first series' palette colour inside the chart; more than 10 means the line was
    // drawn.
    int coloured = 0;
    for (int x = int(rect.left()); x < int(rect.right()); ++x)
        for (int y = int(rect.top()); y < int(rect.bottom()); ++y)
            if (canvas.pixelColor(x, y) == ReportChartDrawing::paletteColor(0)) ++coloured;
    QVERIFY2(coloured > 10, "no chart on the canvas");
}

// Opening a file that does not exist starts a new template under that name, modified and with a
// master data band. Closing asks to save through AskSave.
void TestReportWidgets::designerMissingFileStartsNew()
{
    const QString file = scratchDir() + "/BelumAda.fr3";
    QFile::remove(file);
    ReportDesigner designer;
    designer.openFile(file);
    QCOMPARE(designer.fileName(), file);
    QVERIFY(designer.isModified());
    QVERIFY(designer.reportTemplate().band(ReportBandType::MasterData));
    int asked = 0;
    // The first answer, -1, cancels closing and the window stays. The second, 0, lets it close
    // without the file being written.
    designer.AskSave = [&](const QString&) { return ++asked == 1 ? -1 : 0; };
    designer.show();
    designer.close(); // cancelled
    QVERIFY(designer.isVisible());
    designer.close();
    QVERIFY(!designer.isVisible());
    QVERIFY(!QFile::exists(file));
}

// The page set-up dialog is modal, so its steps are run from a zero timer once the dialog's own
// event loop is running.
void TestReportWidgets::designerPageSetup()
{
    ReportDesigner designer;
    designer.setTemplate(sampleTemplate(QStringLiteral("LapRekapPerSopir.fr3")), QString());
    QTimer::singleShot(0, this, [] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        // Roll paper; its width is checked as 80 mm below.
        dialog->findChild<QComboBox*>("cbxSize")->setCurrentText(QStringLiteral("Roll"));
        // Margins that leave no paper are refused and the dialog stays.
        dialog->findChild<QDoubleSpinBox*>("spnLeft")->setValue(40);
        dialog->findChild<QDoubleSpinBox*>("spnRight")->setValue(40);
        dialog->accept();
        QVERIFY(dialog->isVisible());
        dialog->findChild<QDoubleSpinBox*>("spnLeft")->setValue(3);
        dialog->findChild<QDoubleSpinBox*>("spnRight")->setValue(3);
        dialog->accept();
    });
    QVERIFY(designer.pageSetup());
    const ReportPageSetup& page = designer.reportTemplate().Page;
    QVERIFY(page.isRoll());
    QCOMPARE(page.Width, 80.0);
    QCOMPARE(page.MarginLeft, 3.0);
    // The set-up is one undo step; undoing it brings back A4.
    designer.undo();
    QCOMPARE(designer.reportTemplate().Page.Size, QStringLiteral("A4"));
    // Cancelled: nothing changes.
    QTimer::singleShot(0, this, [] { QApplication::activeModalWidget()->close(); });
    QVERIFY(!designer.pageSetup());
    QCOMPARE(designer.reportTemplate().Page.Size, QStringLiteral("A4"));
    // A cancelled set-up pushes no step; a new step would clear the redo left by the undo above.
    QVERIFY(designer.canRedo()); // a cancelled set-up records nothing
}

QTEST_MAIN(TestReportWidgets)
#include "tst_reportwidgets.moc"
