// The operational reports screen: report menu and option panels, what each report passes
// to its procedure, the required terminal, "Data tidak ditemukan", the embedded preview and
// Escape closing the preview before the window.

#include "ArLookupCombo.h"
#include "ArReports.h"
#include "LapOperasionalUnit.h"
#include "ReportRunner.h"
#include "ReportsFixture.h"
#include "ScreenRegistry.h"
#include "ScriptedMessages.h"
#include "TypeUnit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolButton>

using namespace reportstest;

class TestLapScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void opensOnReportZero();
    void refusedWithoutRight();
    void panelsPerReport_data();
    void panelsPerReport();
    void semuaAndKey();
    void terminalRequired();
    void emptyPeriodKeepsPreview();
    void previewFollowsPanelAndEscape();
    void periodActions();

private:
    TfrmLapOperasional* Open();
    TScriptedMessages* messages = nullptr;
};

void TestLapScreen::initTestCase()
{
    FixtureDatabase();
}

void TestLapScreen::init()
{
    messages = new TScriptedMessages();
    CurrentUser = TUser();
    CurrentUser.IdUser = 1;
    CurrentUser.IdLevel = 1;
    CurrentUser.Nama = QStringLiteral("Administrator");
    CurrentUser.Hak[mnLapOperasional] = {haStatus};
}

void TestLapScreen::cleanup()
{
    if (frmLapOperasional) delete frmLapOperasional.data();
    delete messages;
    messages = nullptr;
}

TfrmLapOperasional* TestLapScreen::Open()
{
    ScreenRoutine(QStringLiteral("_LapOperasional"))();
    TfrmLapOperasional* form = frmLapOperasional;
    if (form) {
        form->resize(1100, 700);
        form->SetPeriod(kFrom, kTo);
        QCoreApplication::processEvents();
    }
    return form;
}

void TestLapScreen::opensOnReportZero()
{
    TfrmLapOperasional* form = Open();
    QVERIFY(form);
    QCOMPARE(form->ReportIndex(), 0);
    QCOMPARE(form->lblTitle->text(),
             QStringLiteral("Laporan Operasional :: Laporan Rekap Per Shift"));
    QVERIFY(form->PnlOptTerminal->isVisible());
    QVERIFY(!form->pnlOptTaksi->isVisible());
    QCOMPARE(form->pmLaporan->actions().size(), LapReportCount);
    // A second show routine brings the same window.
    ScreenRoutine(QStringLiteral("_LapOperasional"))();
    QCOMPARE(frmLapOperasional.data(), form);
}

void TestLapScreen::refusedWithoutRight()
{
    CurrentUser.Hak[mnLapOperasional] = {};
    try {
        ScreenRoutine(QStringLiteral("_LapOperasional"))();
    } catch (const std::exception&) {
    }
    QVERIFY(!frmLapOperasional);
    QCOMPARE(messages->LastText(), QStringLiteral("Anda tidak diperkenankan mengakses menu ini"));
}

void TestLapScreen::panelsPerReport_data()
{
    QTest::addColumn<int>("report");
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("call");
    QTest::newRow("0") << 0 << "PnlOptTerminal"
                       << "call sp_lapsewaperiode(null, '''2026-03-01''', '''2026-03-31''')";
    QTest::newRow("1") << 1 << "pnlOptTaksi"
                       << "call sp_lapsewapertaksi(null, '''2026-03-01''', '''2026-03-31''')";
    QTest::newRow("2") << 2 << "pnlOptSopir"
                       << "call sp_lapsewapersopir(null, '''2026-03-01''', '''2026-03-31''')";
    QTest::newRow("3") << 3 << "pnlOptKasir"
                       << "call sp_lapsewaperkasir(null, '''2026-03-01''', '''2026-03-31''')";
    QTest::newRow("4") << 4 << "pnlOptPemilik"
                       << "call sp_lapincomeowner(null, '''2026-03-01''', '''2026-03-31''')";
    QTest::newRow("5") << 5 << "PnlOptTerminal"
                       << "call sp_lapgantishift(null, '''2026-03-01''', '''2026-03-31''')";
    QTest::newRow("6") << 6 << "pnlOptTaksi"
                       << "call sp_lapsewaperunit(null, '''2026-03-01''', '''2026-03-31''')";
}

void TestLapScreen::panelsPerReport()
{
    QFETCH(int, report);
    QFETCH(QString, panel);
    QFETCH(QString, call);
    TfrmLapOperasional* form = Open();
    QAction* item = form->findChild<QAction*>(LapReport(report).MenuItem);
    QVERIFY(item);
    item->trigger();
    QCOMPARE(form->ReportIndex(), report);
    QVERIFY(form->lblTitle->text().endsWith(QStringLiteral(" :: ") + LapReport(report).Caption));
    for (QFrame* p : {form->PnlOptTerminal, form->pnlOptTaksi, form->pnlOptSopir, form->pnlOptKasir,
                      form->pnlOptPemilik})
        QCOMPARE(p->isVisible(), p->objectName() == panel);
    QCOMPARE(form->ProcedureCall(), call);
    // The preview shows the report in the screen.
    form->_Cetak->trigger();
    QVERIFY2(form->IsPreviewOpen(), qPrintable(messages->Texts().join('\n')));
    QVERIFY(form->Report->PreviewWidget()->parentWidget() == form->pnlData);
}

void TestLapScreen::semuaAndKey()
{
    TfrmLapOperasional* form = Open();
    form->findChild<QAction*>("mniLaporanRekapperTaksi")->trigger();
    QCheckBox* semua = form->findChild<QCheckBox*>("chkOptTaksi");
    QVERIFY(semua->isChecked());
    QVERIFY(!form->edtOptTaksi->isEnabled());
    semua->click();
    QVERIFY(form->edtOptTaksi->isEnabled());
    QVERIFY(form->findChild<QToolButton*>("btnOptCariTaksi")->isEnabled());
    // Unchecked without a taxi still passes Null.
    QVERIFY(form->FilterKey().isNull());
    form->edtOptTaksi->SetKeyValue(2);
    QCOMPARE(form->ProcedureCall(),
             QStringLiteral("call sp_lapsewapertaksi(2, '''2026-03-01''', '''2026-03-31''')"));
    semua->click();
    QVERIFY(form->edtOptTaksi->KeyValue().isNull());
    QVERIFY(form->FilterKey().isNull());
}

void TestLapScreen::terminalRequired()
{
    TfrmLapOperasional* form = Open();
    form->findChild<QCheckBox*>("chkOptTerminal")->click();
    form->_Cetak->trigger();
    QCOMPARE(messages->LastText(), QStringLiteral("Terminal harus diisi"));
    QVERIFY(!form->IsPreviewOpen());
    QVERIFY(form->_Cetak->isEnabled());
    form->cbxOptTerminal->SetKeyValue(2);
    form->_Cetak->trigger();
    QVERIFY(form->IsPreviewOpen());
}

void TestLapScreen::emptyPeriodKeepsPreview()
{
    TfrmLapOperasional* form = Open();
    form->_Cetak->trigger();
    QVERIFY(form->IsPreviewOpen());
    QWidget* preview = form->Report->PreviewWidget();
    form->SetPeriod(QDate(2025, 1, 1), QDate(2025, 1, 31));
    messages->Clear();
    form->_Cetak->trigger();
    QCOMPARE(messages->Texts(), QStringList{QStringLiteral("Data tidak ditemukan")});
    QCOMPARE(form->Report->PreviewWidget(), preview);
    QVERIFY(form->_Cetak->isEnabled());
}

void TestLapScreen::previewFollowsPanelAndEscape()
{
    TfrmLapOperasional* form = Open();
    form->_Cetak->trigger();
    QVERIFY(form->IsPreviewOpen());
    form->resize(1200, 760);
    QCoreApplication::processEvents();
    QCOMPARE(form->Report->PreviewWidget()->size(), form->pnlData->size());
    const auto escape = [form] {
        // The key goes where the user's would: to the focused control of the window.
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus && form->isAncestorOf(focus) ? focus : form, Qt::Key_Escape);
    };
    escape();
    QVERIFY(!form->IsPreviewOpen());
    QVERIFY(frmLapOperasional);
    escape();
    QTRY_VERIFY(!frmLapOperasional);
}

void TestLapScreen::periodActions()
{
    TfrmLapOperasional* form = Open();
    form->SetPeriod(QDate(2024, 3, 15), QDate(2024, 3, 20));
    form->_PrevMonth->trigger();
    QCOMPARE(form->DateFrom(), QDate(2024, 2, 1));
    QCOMPARE(form->DateTo(), QDate(2024, 2, 29));
    form->_NextMonth->trigger();
    QCOMPARE(form->DateTo(), QDate(2024, 3, 31));
    form->_NextDay->trigger();
    QCOMPARE(form->DateFrom(), QDate(2024, 3, 2));
    QCOMPARE(form->DateTo(), QDate(2024, 3, 2));
    form->_PrevDay->trigger();
    QCOMPARE(form->DateTo(), QDate(2024, 3, 1));
    form->_Today->trigger();
    QCOMPARE(form->DateFrom(), QDate::currentDate());
}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    TestLapScreen test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_lapscreen.moc"
