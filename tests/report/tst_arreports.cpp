// The report wrapper on real datasets: variables, extra datasets, the three modes, the
// embedded preview, the dataset's controls and current row around a run.

#include "ArDataSet.h"
#include "ArReports.h"
#include "ReportDesigner.h"
#include "ReportPreview.h"
#include "ReportTestData.h"
#include "ScriptedMessages.h"
#include "TestServer.h"
#include "TypeUnit.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using namespace testsupport;

namespace {

// Runs pdftotext with -layout so the words of each printed line stay in order on one text line,
// and writes to standard output ("-"). It waits up to 30 seconds and returns whatever was read, so
// a missing file or tool gives an empty string and the callers' contains checks fail with that
// text printed.
QString pdfText(const QString& file)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), file, QStringLiteral("-")});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A 58 mm roll page whose 2 mm margins leave 54 mm, the width of every text object.
// [namaperusahaan] is in lower case while init sets NamaPerusahaan, so a match shows that variable
// lookup ignores letter case. Company and Nota are the aliases that init gives to the extra and
// the main dataset.
const char* const kTemplate = R"(<?xml version="1.0" encoding="UTF-8"?>
<report title="Uji">
  <page size="Roll" width="58" left="2" top="2" right="2" bottom="2"/>
  <band type="reporttitle" name="Kop" height="12">
    <text name="txtNama" x="0" y="0" w="54" h="5">Perusahaan: [namaperusahaan]</text>
    <text name="txtKota" x="0" y="5" w="54" h="5">Kota: [Company."kota"] / [Judul]</text>
  </band>
  <band type="masterdata" name="Data" height="5">
    <text name="txtBaris" x="0" y="0" w="54" h="5">[Nota."nosewa"] [Nota."tarif"]</text>
  </band>
</report>
)";

} // namespace

// init builds a fresh report over fresh datasets for each test and cleanup deletes them. The
// database tables and the template file are made once in initTestCase and shared by all tests.
class TestArReports : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void setVariablesWithUnequalListsKeepsTheOld();
    void printsWithoutDialogToTheDefaultPrinter();
    void printingAnEmptyDatasetPrintsNothing();
    void controlsAndRowAroundTheRun();
    void controlEnableLeavesControlsAlone();
    void missingTemplateIsReportedAndCleansUp();
    void embeddedPreviewIsReplacedAndFits();
    void modalPreview();
    void designerOpensAMissingTemplateAsNew();
    void installedTemplateIsSavedAndReadAsTheUsersCopy();

private:
    // Scratch folder holding the template and the printer's PDF.
    QString FDir;
    QString FTemplate;
    // Main dataset: the three rows of nota ordered by nosewa, opened in init.
    TArDataSet* FRows = nullptr;
    // Extra dataset under the alias Company, left closed for the report to open.
    TArDataSet* FCompany = nullptr;
    // Scripted answers for confirmations and the file the default printer writes; tests read
    // Shown, Answers and Count from it.
    TScriptedMessages* FMessages = nullptr;
    TArReport* FReport = nullptr;
};

void TestArReports::initTestCase()
{
    QSqlDatabase db = FreshDatabase(DatabaseNameForThisProgram());
    QSqlQuery query(db);
    // nota holds the three rows every print is checked against.
    QVERIFY(query.exec("CREATE TABLE nota (nosewa VARCHAR(20) PRIMARY KEY, tarif DECIMAL(19,4))"));
    QVERIFY(query.exec(
        "INSERT INTO nota VALUES ('KDL-001', 75000), ('KDL-002', 82500), ('KDL-003', 90000)"));
    // kosong has the same columns as nota but no rows, for the empty-dataset test.
    QVERIFY(query.exec("CREATE TABLE kosong (nosewa VARCHAR(20), tarif DECIMAL(19,4))"));
    FDir = ScratchDir();
    FTemplate = FDir + QStringLiteral("/Uji.fr3");
    QFile file(FTemplate);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Written once; each test runs on this template unless it sets another file name.
    file.write(kTemplate);
}

void TestArReports::init()
{
    FMessages = new TScriptedMessages;
    // The default printer writes into this PDF. It is removed first so a test that expects nothing
    // printed cannot see a file left by an earlier test.
    FMessages->PrinterPdfFile = FDir + QStringLiteral("/printer.pdf");
    QFile::remove(FMessages->PrinterPdfFile);
    FRows = new TArDataSet(this);
    FRows->SetConnection(QSqlDatabase::database());
    FRows->SetSQL(QStringLiteral("SELECT * FROM nota ORDER BY nosewa"));
    FRows->Open();
    FCompany = new TArDataSet(this);
    FCompany->SetConnection(QSqlDatabase::database());
    FCompany->SetSQL(QStringLiteral("SELECT 'Sidoarjo' kota")); // opened by Prepare
    FReport = new TArReport(this);
    FReport->SetDataset(FRows);
    FReport->SetAlias(QStringLiteral("Nota"));
    FReport->SetFileName(FTemplate);
    FReport->AddDataset(FCompany, QStringLiteral("Company"));
    // Names and values pair up by position.
    FReport->SetVariables({"NamaPerusahaan", "Judul"}, {"PT Sorvana", "Uji Cetak"});
}

void TestArReports::cleanup()
{
    // The report is deleted before the datasets it refers to.
    delete FReport;
    delete FRows;
    delete FCompany;
    delete FMessages;
}

void TestArReports::setVariablesWithUnequalListsKeepsTheOld()
{
    // Three names against two values: the call is ignored, and no part of the lists is paired.
    FReport->SetVariables({"A", "B", "C"}, {1, 2});
    QCOMPARE(FReport->VariableNames(), QStringList({"NamaPerusahaan", "Judul"}));
    QCOMPARE(FReport->VariableValues(), QVariantList({"PT Sorvana", "Uji Cetak"}));
    // The old values are what the template still gets.
    FReport->SetShowFor(srPrint);
    // Printing shows that the template still receives the earlier values.
    FReport->Execute();
    const QString text = pdfText(FMessages->PrinterPdfFile);
    QVERIFY2(text.contains("Perusahaan: PT Sorvana"), qPrintable(text));
}

void TestArReports::printsWithoutDialogToTheDefaultPrinter()
{
    FReport->SetShowFor(srPrint);
    FReport->Execute();
    // srPrint goes straight to the printer, so no message or dialog was recorded.
    QVERIFY(FMessages->Shown.isEmpty());
    const QString text = pdfText(FMessages->PrinterPdfFile);
    // Variables in any letter case, the extra dataset, every row of the main dataset.
    QVERIFY2(text.contains("Perusahaan: PT Sorvana"), qPrintable(text));
    QVERIFY(text.contains("Kota: Sidoarjo / Uji Cetak"));
    QVERIFY(text.contains("KDL-001 75000"));
    QVERIFY(text.contains("KDL-003 90000"));
    QProcess info;
    info.start("pdfinfo", {FMessages->PrinterPdfFile});
    info.waitForFinished();
    const QString pdfInfo = QString::fromUtf8(info.readAllStandardOutput());
    // 58 mm is 58 / 25.4 * 72 ≈ 164 points, the page width pdfinfo reports.
    QVERIFY2(pdfInfo.contains("Page size:       164 x"), qPrintable(pdfInfo)); // the 58 mm roll
    // The title and all three rows come out on a single page.
    QCOMPARE(FReport->LastPageCount(), 1);
}

void TestArReports::printingAnEmptyDatasetPrintsNothing()
{
    FRows->Close();
    FRows->SetSQL(QStringLiteral("SELECT * FROM kosong"));
    FReport->SetShowFor(srPrint);
    bool afterShow = false;
    FReport->OnAfterShow = [&](TArReport&) { afterShow = true; };
    FReport->Execute(); // opens the closed dataset itself
    QVERIFY(FRows->Active());
    // An empty dataset sends nothing to the printer and shows no message, yet OnAfterShow still
    // runs.
    QVERIFY(!QFile::exists(FMessages->PrinterPdfFile));
    QVERIFY(FMessages->Shown.isEmpty());
    QVERIFY(afterShow);
    FReport->SetShowFor(srPreview);
    FReport->Execute();
    // A preview over no rows is not opened either.
    QVERIFY(!FReport->IsPreviewOpen());
}

void TestArReports::controlsAndRowAroundTheRun()
{
    // Row 3 is the last row of nota.
    FRows->SetRecNo(3);
    bool busyInside = false;
    bool disabledInside = false;
    FReport->OnPrepare = [&](TArReport& report) {
        busyInside = report.Busy();
        disabledInside = FRows->ControlsDisabled();
    };
    FReport->SetShowFor(srPrint);
    // OnPrepare runs during Execute, while the report is busy and the dataset's controls are
    // disabled.
    FReport->Execute();
    QVERIFY(busyInside);
    QVERIFY(disabledInside);
    QVERIFY(!FReport->Busy());
    QVERIFY(!FRows->ControlsDisabled());
    // After the run the dataset is on its first row, not on row 3 where it was before.
    QCOMPARE(FRows->RecNo(), 1);
}

void TestArReports::controlEnableLeavesControlsAlone()
{
    // With control enable set, the run does not disable the dataset's controls.
    FReport->SetControlEnable(true);
    bool disabledInside = true;
    FReport->OnPrepare = [&](TArReport&) { disabledInside = FRows->ControlsDisabled(); };
    FReport->SetShowFor(srPrint);
    FReport->Execute();
    QVERIFY(!disabledInside);
}

void TestArReports::missingTemplateIsReportedAndCleansUp()
{
    FReport->SetFileName(FDir + QStringLiteral("/TidakAda.fr3"));
    FReport->SetShowFor(srPrint);
    FRows->SetRecNo(2);
    try {
        FReport->Execute();
        // Execute must throw; reaching QFAIL means the missing file went unreported.
        QFAIL("no error");
    } catch (const Exception& error) {
        QVERIFY2(error.Message().contains("TidakAda.fr3"), qPrintable(error.Message()));
    }
    // Even after the exception, the busy state, the controls and the row are reset as after a
    // normal run, and nothing was printed.
    QVERIFY(!FReport->Busy());
    QVERIFY(!FRows->ControlsDisabled());
    QCOMPARE(FRows->RecNo(), 1);
    QVERIFY(!QFile::exists(FMessages->PrinterPdfFile));
}

void TestArReports::embeddedPreviewIsReplacedAndFits()
{
    QWidget panel;
    panel.resize(640, 480);
    panel.show();
    FReport->SetPreviewIn(&panel);
    int previewEvents = 0;
    FReport->OnPreview = [&](TArReport&) { ++previewEvents; };
    // Given a parent widget, Preview embeds the preview in the panel and returns without a modal
    // loop.
    FReport->Preview();
    QVERIFY(FReport->IsPreviewOpen());
    QPointer<ReportPreview> first = FReport->PreviewWidget();
    QCOMPARE(first->parentWidget(), &panel);
    QCOMPARE(first->pageCount(), 1);
    // Ctrl+P stays with the screen's own print action.
    QVERIFY(first->findChild<QAction*>("actPrint")->shortcut().isEmpty());
    // A second Preview replaces the first. The old widget is removed by deferred deletion, so the
    // posted DeferredDelete events are processed before checking that the QPointer has gone null.
    FReport->Preview();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(first.isNull());
    QCOMPARE(panel.findChildren<ReportPreview*>().size(), 1);
    // OnPreview fires once per Preview call.
    QCOMPARE(previewEvents, 2);
    panel.resize(800, 600);
    // FitPreview sizes the preview to the panel's new 800 by 600.
    FReport->FitPreview();
    QCOMPARE(FReport->PreviewWidget()->geometry(), QRect(0, 0, 800, 600));
    const double zoom = FReport->PreviewWidget()->zoom();
    // Scrolling with the flag set zooms in instead of scrolling the page.
    FReport->ScrollPreview(120, true);
    QVERIFY(FReport->PreviewWidget()->zoom() > zoom);
    FReport->ClosePreview();
    QVERIFY(!FReport->IsPreviewOpen());
    // ClosePreview also defers the deletion, hence the posted events are processed again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(panel.findChildren<ReportPreview*>().isEmpty());
}

void TestArReports::modalPreview()
{
    bool seen = false;
    // Without a parent panel Preview blocks in its own loop. The zero timer runs inside that loop,
    // checks the open preview and then closes it so that Preview can return.
    QTimer::singleShot(0, this, [&] {
        seen = FReport->IsPreviewOpen() && FReport->PreviewWidget()->pageCount() == 1;
        FReport->ClosePreview();
    });
    FReport->Preview();
    QVERIFY(seen);
    QVERIFY(!FReport->IsPreviewOpen());
}

void TestArReports::designerOpensAMissingTemplateAsNew()
{
    const QString missing = FDir + QStringLiteral("/Baru.fr3");
    QFile::remove(missing);
    FReport->SetFileName(missing);
    QString openedFile;
    int fieldRows = 0;
    // The designer is modal, so this timer runs inside Design's loop. It finds the designer as the
    // active modal widget, adds a text object so there is a change, scripts a yes answer and
    // closes.
    QTimer::singleShot(0, this, [&] {
        auto* designer = qobject_cast<ReportDesigner*>(QApplication::activeModalWidget());
        if (!designer) return;
        openedFile = designer->fileName();
        fieldRows = designer->findChild<QTreeWidget*>("tvFields")->topLevelItemCount();
        designer->addObject(ReportObjectType::Text);
        FMessages->Answers = {true}; // save the changes on closing
        designer->close();
    });
    FReport->Design();
    QCOMPARE(openedFile, missing);
    QCOMPARE(fieldRows, 3); // Nota, Company, variables
    QVERIFY(QFile::exists(missing));
    // Closing with changes asked for exactly one confirmation.
    QCOMPARE(FMessages->Count("confirm"), 1);
}

void TestArReports::installedTemplateIsSavedAndReadAsTheUsersCopy()
{
    // An installed program: the shipped template in share/sorvana/report beside bin, which a
    // counter's user cannot write, and the user's folder in XDG_DATA_HOME.
    const QString root = FDir + QStringLiteral("/installed");
    // Starts from an empty tree so that no user copy from an earlier run can be found.
    QDir(root).removeRecursively();
    QVERIFY(QDir().mkpath(root + "/bin") && QDir().mkpath(root + "/share/sorvana/report"));
    const QString shipped = root + "/share/sorvana/report/Uji.fr3";
    QVERIFY(QFile::copy(FTemplate, shipped));
    // The old value is kept so it can be put back at the end.
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", (root + "/data").toUtf8());
    SetProgramDir(root + "/bin");
    const QString own = root + "/data/sorvana/report/Uji.fr3";
    // With no user copy yet, ReportDir resolves the template to the shipped one.
    QCOMPARE(ReportDir + "Uji.fr3", shipped);
    FReport->SetFileName(ReportDir + "Uji.fr3");

    QString openedFile;
    qsizetype objects = 0;
    // Opens the designer once; the zero timer records the file name and the number of objects over
    // all bands, and with change set adds a text object and answers yes to saving.
    const auto design = [&](bool change) {
        QTimer::singleShot(0, this, [&, change] {
            auto* designer = qobject_cast<ReportDesigner*>(QApplication::activeModalWidget());
            if (!designer) return;
            openedFile = designer->fileName();
            objects = 0;
            for (const ReportBand& band : designer->reportTemplate().Bands)
                objects += band.Objects.size();
            if (change) {
                designer->addObject(ReportObjectType::Text);
                FMessages->Answers = {true}; // save the changes on closing
            }
            designer->close();
        });
        FReport->Design();
    };
    design(true);
    QCOMPARE(openedFile, own); // the shipped layout, to be saved as the user's
    // The shipped template has three text objects: txtNama, txtKota and txtBaris.
    QCOMPARE(objects, 3);
    QVERIFY(QFile::exists(own));
    QFile original(FTemplate), kept(shipped);
    QVERIFY(original.open(QIODevice::ReadOnly) && kept.open(QIODevice::ReadOnly));
    // Saving wrote the user's copy and left the shipped file byte for byte as it was.
    QCOMPARE(kept.readAll(), original.readAll());
    // The next design and every run read the user's copy.
    design(false);
    QCOMPARE(openedFile, own);
    // Four objects: the three shipped ones plus the one added and saved in the first design.
    QCOMPARE(objects, 4);
    QFile copy(own);
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QByteArray text = copy.readAll();
    copy.close();
    // Only the user's copy gets the new words, so finding them in print proves that Execute reads
    // that copy too.
    text.replace("Perusahaan: ", "Loket utara: ");
    QVERIFY(copy.open(QIODevice::WriteOnly | QIODevice::Truncate));
    copy.write(text);
    copy.close();
    FReport->SetShowFor(srPrint);
    FReport->Execute();
    const QString printed = pdfText(FMessages->PrinterPdfFile);

    // The program folder and XDG_DATA_HOME are put back before the final check, since a failing
    // QVERIFY2 returns from the test and would skip this.
    SetProgramDir(QStringLiteral(SORVANA_BINARY_DIR));
    qputenv("XDG_DATA_HOME", oldData);
    QVERIFY2(printed.contains("Loket utara: PT Sorvana"), qPrintable(printed));
}

QTEST_MAIN(TestArReports)
#include "tst_arreports.moc"
