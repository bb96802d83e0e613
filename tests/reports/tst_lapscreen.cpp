// The operational reports screen: report menu and option panels, the pickers of the filter
// panels, what each report passes to its procedure, the required terminal, "Data tidak
// ditemukan", the embedded preview and Escape closing the preview before the window.

#include "ArLookupCombo.h"
#include "ArReports.h"
#include "DataForm.h"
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
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace reportstest;

namespace {
// As soon as a picker of that class runs modally: picks the row whose column holds value,
// or closes it without a pick when value is empty. Names the class it met in *seen.
void PickInModal(const QString& className, const QString& column, const QString& value,
                 QString* seen)
{
    // The timer is parented to qApp and started before the caller's click. The picker's modal loop
    // keeps serving timer events, so this lambda runs every 20 ms while the click is still blocked
    // inside the picker.
    auto* poll = new QTimer(qApp);
    // The start time sits behind a shared_ptr because the lambda captures by value. Each copy then
    // reads the same clock for the 10 s limit.
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(poll, &QTimer::timeout, qApp, [=] {
        for (TfrmBase* form : OpenForms()) {
            auto* picker = qobject_cast<TfrmData*>(form);
            // Forms that are not TfrmData, not modal, or whose host is not yet visible are
            // skipped. Polling goes on until the picker is really up.
            if (!picker || !form->IsModal() || !form->Host()->isVisible()) continue;
            // The timer is stopped before acting, so each call handles at most one picker.
            // deleteLater is used instead of delete because this code runs inside the timer's own
            // timeout.
            poll->stop();
            poll->deleteLater();
            *seen = QLatin1String(form->metaObject()->className());
            // A pick happens only when the class matches, a value was given, Locate finds the row
            // and _Pilih is enabled. Every other case calls Close, so the modal loop always ends
            // and the click returns.
            if (*seen == className && !value.isEmpty() &&
                picker->qryDaftar->Locate(column, value) && picker->_Pilih->isEnabled())
                picker->_Pilih->trigger();
            else
                picker->Close();
            return;
        }
        // If no picker shows up within 10 s, the timer removes itself and leaves *seen unchanged.
        if (started->elapsed() > 10000) {
            poll->stop();
            poll->deleteLater();
        }
    });
    poll->start(20);
}
} // namespace

// Qt Test runs each private slot as one test, with init before it and cleanup after it. Every test
// opens its own report window.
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
    void pickersOpenTheirScreens_data();
    void pickersOpenTheirScreens();
    void pickedRowAddedMeanwhile();
    void terminalRequired();
    void emptyPeriodKeepsPreview();
    void previewFollowsPanelAndEscape();
    void previewShowsThePage();
    void periodActions();

private:
    TfrmLapOperasional* Open();
    // A new object is created in init and deleted in cleanup. Texts and LastText therefore hold
    // only the messages of the current test.
    TScriptedMessages* messages = nullptr;
};

void TestLapScreen::initTestCase()
{
    // The fixture database is built once for every test in the class.
    FixtureDatabase();
}

void TestLapScreen::init()
{
    messages = new TScriptedMessages();
    CurrentUser = TUser();
    CurrentUser.IdUser = 1;
    CurrentUser.IdLevel = 1;
    CurrentUser.Nama = QStringLiteral("Administrator");
    // The user gets only haStatus on the operational report menu. refusedWithoutRight clears it,
    // and pickersOpenTheirScreens relies on the master screens opening without their own menu
    // rights.
    CurrentUser.Hak[mnLapOperasional] = {haStatus};
}

void TestLapScreen::cleanup()
{
    // The window may already be gone, as after the second Escape in previewFollowsPanelAndEscape.
    // It is deleted only while frmLapOperasional still refers to it.
    if (frmLapOperasional) delete frmLapOperasional.data();
    delete messages;
    messages = nullptr;
}

TfrmLapOperasional* TestLapScreen::Open()
{
    // ScreenRoutine returns a callable that is invoked at once. It sets frmLapOperasional when the
    // window opens and leaves it null when access is refused.
    ScreenRoutine(QStringLiteral("_LapOperasional"))();
    TfrmLapOperasional* form = frmLapOperasional;
    if (form) {
        form->resize(1100, 700);
        // Every test starts from the kFrom to kTo period. The expected procedure calls carry
        // 2026-03-01 and 2026-03-31 for this period.
        form->SetPeriod(kFrom, kTo);
        // Pending layout and show events run here so later visibility and size checks see the
        // settled window.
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
    // The report menu holds one action per report, LapReportCount in all.
    QCOMPARE(form->pmLaporan->actions().size(), LapReportCount);
    // A second show routine brings the same window.
    ScreenRoutine(QStringLiteral("_LapOperasional"))();
    QCOMPARE(frmLapOperasional.data(), form);
}

void TestLapScreen::refusedWithoutRight()
{
    CurrentUser.Hak[mnLapOperasional] = {};
    // Refusal may throw or just return. The test accepts either, as long as no window exists and
    // the refusal message was shown.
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
    // Each row pairs a report index with the one option panel it shows and the literal procedure
    // call. The first argument is null while the panel's Semua box is checked. Reports 5 and 6
    // reuse the terminal and taxi panels of reports 0 and 1.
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
    // The menu action is found by the object name stored in the LapReport table, then triggered
    // the way a user's click would.
    QAction* item = form->findChild<QAction*>(LapReport(report).MenuItem);
    QVERIFY(item);
    item->trigger();
    QCOMPARE(form->ReportIndex(), report);
    QVERIFY(form->lblTitle->text().endsWith(QStringLiteral(" :: ") + LapReport(report).Caption));
    // Exactly one option panel may be visible: the one named in the row.
    for (QFrame* p : {form->PnlOptTerminal, form->pnlOptTaksi, form->pnlOptSopir, form->pnlOptKasir,
                      form->pnlOptPemilik})
        QCOMPARE(p->isVisible(), p->objectName() == panel);
    QCOMPARE(form->ProcedureCall(), call);
    // The preview shows the report in the screen.
    form->_Cetak->trigger();
    QVERIFY2(form->IsPreviewOpen(), qPrintable(messages->Texts().join('\n')));
    // The preview must sit inside pnlData, not open as a separate window.
    QVERIFY(form->Report->PreviewWidget()->parentWidget() == form->pnlData);
}

void TestLapScreen::semuaAndKey()
{
    TfrmLapOperasional* form = Open();
    form->findChild<QAction*>("mniLaporanRekapperTaksi")->trigger();
    QCheckBox* semua = form->findChild<QCheckBox*>("chkOptTaksi");
    // The taxi report starts with Semua checked, which keeps the taxi field disabled.
    QVERIFY(semua->isChecked());
    QVERIFY(!form->edtOptTaksi->isEnabled());
    // Unchecking Semua enables both the field and its search button.
    semua->click();
    QVERIFY(form->edtOptTaksi->isEnabled());
    QVERIFY(form->findChild<QToolButton*>("btnOptCariTaksi")->isEnabled());
    // Unchecked without a taxi still passes Null.
    QVERIFY(form->FilterKey().isNull());
    // Setting key 2 makes the first argument of the call 2 instead of null.
    form->edtOptTaksi->SetKeyValue(2);
    QCOMPARE(form->ProcedureCall(),
             QStringLiteral("call sp_lapsewapertaksi(2, '''2026-03-01''', '''2026-03-31''')"));
    // Checking Semua again clears the chosen key, so the filter reverts to null.
    semua->click();
    QVERIFY(form->edtOptTaksi->KeyValue().isNull());
    QVERIFY(form->FilterKey().isNull());
}

void TestLapScreen::pickersOpenTheirScreens_data()
{
    QTest::addColumn<int>("report");
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("shown");
    // In each row, value is what the picker locates in column, and key is the id the field must
    // then hold. Shown is the field's text, which can differ from value: the taxi located as 102
    // shows as "102/L 2".
    QTest::newRow("terminal") << 0 << "chkOptTerminal"
                              << "btnOptTerminal"
                              << "TfrmDataTerminal"
                              << "nama"
                              << "T2" << 2 << "T2";
    QTest::newRow("taxi") << 1 << "chkOptTaksi"
                          << "btnOptCariTaksi"
                          << "TfrmDataTaksi"
                          << "notaksi"
                          << "102" << 2 << "102/L 2";
    QTest::newRow("driver") << 2 << "chkOptSopir"
                            << "btnOptCariSopir"
                            << "TfrmDataSopir"
                            << "nama"
                            << "Agus" << 2 << "Agus";
    QTest::newRow("cashier") << 3 << "chkOptKasir"
                             << "btnOptCariKAsir"
                             << "TfrmDataKaryawan"
                             << "nama"
                             << "Eka" << 2 << "Eka";
    QTest::newRow("owner") << 4 << "chkOptPemilik"
                           << "btnOptCariPemilik"
                           << "TfrmDataPemilik"
                           << "nama"
                           << "Dedi" << 2 << "Dedi";
}

void TestLapScreen::pickersOpenTheirScreens()
{
    QFETCH(int, report);
    QFETCH(QString, check);
    QFETCH(QString, button);
    QFETCH(QString, screen);
    QFETCH(QString, column);
    QFETCH(QString, value);
    QFETCH(int, key);
    QFETCH(QString, shown);
    TfrmLapOperasional* form = Open();
    form->findChild<QAction*>(LapReport(report).MenuItem)->trigger();
    auto* picker = form->findChild<QToolButton*>(button);
    // The search button stays disabled while Semua is checked.
    QVERIFY(picker && !picker->isEnabled());
    form->findChild<QCheckBox*>(check)->click();
    QVERIFY(picker->isEnabled());
    // Panels is indexed by the report's filter kind, which gives the combo the picker fills.
    TArLookupCombo* field = form->Panels[size_t(LapReport(report).Filter)].Field;

    // The master screen opens as a picker, without the right on its menu too.
    QString seen;
    // The watcher must be armed before the click, because the click does not return until the
    // picker closes.
    PickInModal(screen, column, value, &seen);
    QTest::mouseClick(picker, Qt::LeftButton);
    QCOMPARE(seen, screen);
    // No message may appear, although the user has no right on the master screen's own menu.
    QCOMPARE(messages->Texts(), QStringList());
    QCOMPARE(field->KeyValue().toInt(), key);
    QCOMPARE(field->currentText(), shown);
    // The picked key appears as the first argument of the procedure call, for example "(2, ".
    QVERIFY(form->ProcedureCall().contains(QStringLiteral("(%1, ").arg(key)));

    // Closed without a pick, the field keeps its key.
    PickInModal(screen, column, QString(), &seen);
    QTest::mouseClick(picker, Qt::LeftButton);
    QCOMPARE(field->KeyValue().toInt(), key);
    QCOMPARE(field->currentText(), shown);
}

void TestLapScreen::pickedRowAddedMeanwhile()
{
    // A driver added after the screen opened (in the picker or elsewhere) is shown by name.
    TfrmLapOperasional* form = Open();
    // Driver 9 is inserted only after the screen has opened. The picker's own query still finds it
    // by name.
    Exec("insert into sopir (idsopir, nosopir, nosim, nama) values (9, 'S9', 'M9', 'Joko')");
    form->findChild<QAction*>("mniLaporanRekapPerSopir")->trigger();
    form->findChild<QCheckBox*>("chkOptSopir")->click();
    QString seen;
    PickInModal("TfrmDataSopir", "nama", "Joko", &seen);
    QTest::mouseClick(form->findChild<QToolButton*>("btnOptCariSopir"), Qt::LeftButton);
    // The row is deleted again before the checks. The field must keep key 9 and the name Joko
    // after the driver is gone.
    Exec("delete from sopir where idsopir = 9");
    QCOMPARE(form->edtOptSopir->KeyValue().toInt(), 9);
    QCOMPARE(form->edtOptSopir->currentText(), QStringLiteral("Joko"));
}

void TestLapScreen::terminalRequired()
{
    TfrmLapOperasional* form = Open();
    // Unchecking Semua on report 0 without choosing a terminal makes printing refuse. The message
    // appears, no preview opens, and Cetak stays usable.
    form->findChild<QCheckBox*>("chkOptTerminal")->click();
    form->_Cetak->trigger();
    QCOMPARE(messages->LastText(), QStringLiteral("Terminal harus diisi"));
    QVERIFY(!form->IsPreviewOpen());
    QVERIFY(form->_Cetak->isEnabled());
    // Once terminal 2 is set, the same print succeeds.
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
    // The January 2025 period is expected to return no rows. Messages are cleared first so the one
    // message counted belongs to this print.
    form->SetPeriod(QDate(2025, 1, 1), QDate(2025, 1, 31));
    messages->Clear();
    form->_Cetak->trigger();
    QCOMPARE(messages->Texts(), QStringList{QStringLiteral("Data tidak ditemukan")});
    // The empty result must leave the previous preview widget in place, not replace or remove it.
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
    // After the window is resized, the embedded preview follows pnlData's new size.
    QCOMPARE(form->Report->PreviewWidget()->size(), form->pnlData->size());
    const auto escape = [form] {
        // The key goes where the user's would: to the focused control of the window.
        QWidget* focus = QApplication::focusWidget();
        // Escape goes to the focused control inside the window, or to the window itself when focus
        // is elsewhere.
        QTest::keyClick(focus && form->isAncestorOf(focus) ? focus : form, Qt::Key_Escape);
    };
    // The first Escape closes only the preview, and the window stays. The second closes the
    // window. QTRY_VERIFY is used because closing may finish only after events are processed.
    escape();
    QVERIFY(!form->IsPreviewOpen());
    QVERIFY(frmLapOperasional);
    escape();
    QTRY_VERIFY(!frmLapOperasional);
}

void TestLapScreen::previewShowsThePage()
{
    // The screen as the user sees it: the option panel at the left and, beside it, the
    // preview's first page with the report's text and lines. With SORVANA_REPORT_DEMO=preview
    // the window stays up for SORVANA_REPORT_DEMO_SECONDS (default 4) for a screenshot.
    TfrmLapOperasional* form = Open();
    form->findChild<QAction*>("mniLaporanRekapPerSopir")->trigger();
    // The window is shown and exposed so grab captures real painting, not an unshown widget.
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    form->_Cetak->trigger();
    QVERIFY2(form->IsPreviewOpen(), qPrintable(messages->Texts().join('\n')));
    QCoreApplication::processEvents();
    QWidget* preview = form->Report->PreviewWidget();
    // For each part, the whole-window grab is cropped to that part and compared with the part's
    // own grab. Both are converted to RGB32 so pixel formats cannot cause a mismatch.
    const QImage shot = form->grab().toImage();
    // The picture shows the panel and the preview where they are, as they draw themselves.
    for (QWidget* part : {static_cast<QWidget*>(form->pnlOption), preview}) {
        const QRect place(part->mapTo(form, QPoint(0, 0)), part->size());
        QVERIFY(shot.rect().contains(place));
        QCOMPARE(shot.copy(place).convertToFormat(QImage::Format_RGB32),
                 part->grab().toImage().convertToFormat(QImage::Format_RGB32));
    }
    // The page carries text and lines, not just a white sheet.
    const QRect page =
        QRect(preview->mapTo(form, QPoint(0, 0)), preview->size()).adjusted(60, 120, -60, -60);
    const QRgb paper = shot.pixel(page.center());
    int ink = 0, total = 0;
    // Every third pixel in both directions is sampled. For a page about 300 by 300, that is
    // roughly 100 by 100 = 10000 samples, and more than 200 must differ from the paper colour.
    for (int y = page.top(); y < page.bottom(); y += 3)
        for (int x = page.left(); x < page.right(); x += 3, ++total)
            if (shot.pixel(x, y) != paper) ++ink;
    QVERIFY2(ink > total / 50, "the preview page looks empty");
    if (qEnvironmentVariable("SORVANA_REPORT_DEMO") == QLatin1String("preview")) {
        bool set = false;
        // Set is false when the variable is missing or not a number. The wait then falls back to 4
        // seconds.
        const int seconds = qEnvironmentVariableIntValue("SORVANA_REPORT_DEMO_SECONDS", &set);
        QTest::qWait((set ? seconds : 4) * 1000);
    }
}

void TestLapScreen::periodActions()
{
    TfrmLapOperasional* form = Open();
    // The period starts at 15 to 20 March 2024. The previous month gives the whole of February,
    // ending on the 29th because 2024 is a leap year.
    form->SetPeriod(QDate(2024, 3, 15), QDate(2024, 3, 20));
    form->_PrevMonth->trigger();
    QCOMPARE(form->DateFrom(), QDate(2024, 2, 1));
    QCOMPARE(form->DateTo(), QDate(2024, 2, 29));
    form->_NextMonth->trigger();
    // The next month gives back the whole of March, through the 31st.
    QCOMPARE(form->DateTo(), QDate(2024, 3, 31));
    form->_NextDay->trigger();
    // From 1 to 31 March, the next day makes both ends 2 March. The previous day then moves them
    // to 1 March.
    QCOMPARE(form->DateFrom(), QDate(2024, 3, 2));
    QCOMPARE(form->DateTo(), QDate(2024, 3, 2));
    form->_PrevDay->trigger();
    QCOMPARE(form->DateTo(), QDate(2024, 3, 1));
    form->_Today->trigger();
    // Today sets the period's start to the current date.
    QCOMPARE(form->DateFrom(), QDate::currentDate());
}

int main(int argc, char* argv[])
{
    // A QApplication, not a core application, is needed because the tests create and grab widgets.
    QApplication app(argc, argv);
    TestLapScreen test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_lapscreen.moc"
