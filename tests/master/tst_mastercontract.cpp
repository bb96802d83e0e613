// The contract every master screen keeps, one row per screen (MasterScreens.cpp).
#include "ArDataSet.h"
#include "ArReports.h"
#include "DataDtlForm.h"
#include "GridUnit.h"
#include "MasterFixture.h"
#include "MasterScreens.h"
#include "MasterTestMain.h"
#include "MenuUtamaUnit.h"
#include "ScreenRegistry.h"
#include "ScriptedMessages.h"
#include "TypeUnit.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QTimer>

using namespace mastertest;

namespace {
// All five rights, granted when a test needs every button and picker of a screen.
const THakSet kAll{haStatus, haTambah, haUbah, haHapus, haCetak};

// Reads the "index" column of the current data row, so it works only in test functions whose data
// comes from AddRows or newDataNeedsAddRight_data.
const TMasterScreen& Row()
{
    QFETCH(int, index);
    return MasterScreens()[index];
}

// One data row per entry of MasterScreens(), named after the screen so failures show which screen
// broke.
void AddRows()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < MasterScreens().size(); ++i)
        QTest::newRow(qPrintable(MasterScreens()[i].Name)) << i;
}

// The list screen of the running modal loop, once its host is visible.
TfrmData* ModalScreen()
{
    // Polls every 10 ms for up to 5000 ms until the active modal widget is a QDialog holding a
    // list screen; returns null if none appears in that time.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 5000) {
        if (auto* host = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            if (auto* form = host->findChild<TfrmData*>()) {
                // Shortcuts and keys need the window to be the active one.
                host->activateWindow();
                if (!QTest::qWaitForWindowActive(host)) qWarning("picker not active");
                return form;
            }
        QTest::qWait(10);
    }
    return nullptr;
}

TfrmData* OpenScreenOf(const QString& className)
{
    // Modal forms are skipped so a picker of the same class is not taken for the screen itself; a
    // form of another type gives null.
    for (TfrmBase* form : OpenForms())
        if (form->inherits(qPrintable(className)) && !form->IsModal())
            return qobject_cast<TfrmData*>(form);
    return nullptr;
}

// Empties every master table (in an order the foreign keys allow) and seeds the row's own.
void Seed(const TMasterScreen& screen)
{
    // Checks stay off through both the deletes and the seed inserts, so a row's seed statements
    // may come in any order.
    Exec("SET FOREIGN_KEY_CHECKS = 0");
    QStringList tables{"sewa",       "gantishift", "tarif",    "tujuan",  "taksi",
                       "sopir",      "pemilik",    "karyawan", "jabatan", "jenissopir",
                       "jenistaksi", "bahanbakar", "shift",    "zona",    "pembagian",
                       "terminal",   "pelanggan"};
    // Whatever table the row seeds starts empty too, so a new screen's row needs no entry here.
    static const QRegularExpression insert(QStringLiteral(R"(^\s*INSERT\s+INTO\s+(\w+))"),
                                           QRegularExpression::CaseInsensitiveOption);
    // A seed statement "INSERT INTO foo ..." adds foo to the list unless it is already there;
    // other statements add nothing.
    for (const QString& sql : screen.Seed)
        if (const auto match = insert.match(sql);
            match.hasMatch() && !tables.contains(match.captured(1)))
            tables << match.captured(1);
    for (const QString& table : tables)
        Exec(QString("DELETE FROM %1").arg(table));
    for (const QString& sql : screen.Seed)
        Exec(sql);
    Exec("SET FOREIGN_KEY_CHECKS = 1");
}
} // namespace

class TestMasterContract : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { SchemaDatabase(); }
    void init();
    void cleanup();

    void registeredForItsAction_data() { AddRows(); }
    void registeredForItsAction();
    void showOpensOnce_data() { AddRows(); }
    void showOpensOnce();
    void refusedWithoutAccess_data() { AddRows(); }
    void refusedWithoutAccess();
    void firstRequiredFieldIsNamed_data() { AddRows(); }
    void firstRequiredFieldIsNamed();
    void pickReturnsKey_data() { AddRows(); }
    void pickReturnsKey();
    void escapeGivesNull_data() { AddRows(); }
    void escapeGivesNull();
    void newDataNeedsAddRight_data();
    void newDataNeedsAddRight();
    void listPrintoutRuns_data() { AddRows(); }
    void listPrintoutRuns();

private:
    TScriptedMessages* FMessages = nullptr;
};

void TestMasterContract::init()
{
    // Created before and deleted after each test, so Texts(), Shown and LastText() hold only that
    // test's messages.
    FMessages = new TScriptedMessages;
}

void TestMasterContract::cleanup()
{
    CloseAllForms(nullptr);
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete FMessages;
    FMessages = nullptr;
}

void TestMasterContract::registeredForItsAction()
{
    const TMasterScreen& screen = Row();
    // Screens without a main-window action are skipped; the others must also resolve through
    // ScreenRoutine.
    if (screen.Action.isEmpty()) QSKIP("reached from another screen only");
    QVERIFY(ScreenRoutine(screen.Action));
    Seed(screen);
    LoginWithRights(screen.Menu, kAll);
    // The main window's action opens it, and its title band shows the action's picture.
    TfrmMenuUtama menu;
    QAction* action = menu.ActionByName(screen.Action);
    QVERIFY(action);
    // Enabled by hand because a disabled QAction ignores trigger().
    action->setEnabled(true);
    action->trigger();
    TfrmData* form = OpenScreenOf(screen.ClassName);
    QVERIFY(form);
    // When the row names no TitleAction, the title band must show the action that opened the
    // screen.
    QCOMPARE(form->TitleAction,
             screen.TitleAction.isEmpty() ? action : menu.ActionByName(screen.TitleAction));
    QCOMPARE(menu.MdiArea()->subWindowList().size(), 1);
}

void TestMasterContract::showOpensOnce()
{
    const TMasterScreen& screen = Row();
    if (!screen.Show) QSKIP("reached through its picker only");
    Seed(screen);
    LoginWithRights(screen.Menu, kAll);
    TfrmMenuUtama menu;
    screen.Show();
    // A QPointer becomes null if the first screen is deleted, so the check after the second Show
    // fails instead of comparing a dangling pointer.
    QPointer<TfrmData> first = OpenScreenOf(screen.ClassName);
    QVERIFY(first);
    QCOMPARE(first->SubWindow()->mdiArea(), menu.MdiArea());
    // The footer shows the record count followed by "data", e.g. "3 data" for three rows.
    QCOMPARE(first->FooterText(), QString("%1 data").arg(first->qryDaftar->RecordCount()));
    screen.Show();
    QCOMPARE(OpenScreenOf(screen.ClassName), first.data());
    QCOMPARE(menu.MdiArea()->subWindowList().size(), 1);
    QVERIFY(FMessages->Shown.isEmpty());
}

void TestMasterContract::refusedWithoutAccess()
{
    const TMasterScreen& screen = Row();
    if (!screen.Show) QSKIP("reached through its picker only");
    // Every right except haStatus, so the check is on access alone: Show throws EAbort after one
    // error message and leaves no screen open.
    LoginWithRights(screen.Menu, {haTambah, haUbah, haHapus, haCetak}); // all but access
    QVERIFY_THROWS_EXCEPTION(EAbort, screen.Show());
    QCOMPARE(FMessages->Texts(), QStringList{"Anda tidak diperkenankan mengakses menu ini"});
    QCOMPARE(FMessages->Shown.last().Kind, QString("error"));
    QVERIFY(!OpenScreenOf(screen.ClassName));
}

void TestMasterContract::firstRequiredFieldIsNamed()
{
    const TMasterScreen& screen = Row();
    if (!screen.Show) QSKIP("reached through its picker only");
    Seed(screen);
    LoginWithRights(screen.Menu, kAll);
    screen.Show();
    // The cast gives null for a screen that is not a detail form, which fails the next check.
    auto* form = qobject_cast<TfrmDataDtl*>(OpenScreenOf(screen.ClassName));
    QVERIFY(form);
    const int before = form->qryDaftar->RecordCount();
    form->_Insert->trigger();
    QCOMPARE(form->qryDaftar->State(), dsInsert);
    form->actPost->trigger();
    QCOMPARE(FMessages->LastText(), screen.FirstRequired);
    QCOMPARE(form->qryDaftar->State(), dsInsert); // nothing typed is lost
    form->actCancel->trigger();
    // Cancelling the insert leaves the row count as it was before.
    QCOMPARE(form->qryDaftar->RecordCount(), before);
}

void TestMasterContract::pickReturnsKey()
{
    const TMasterScreen& screen = Row();
    if (!screen.Pick) QSKIP("no pick routine");
    Seed(screen);
    LoginWithRights(screen.Menu, kAll);
    // The lambda runs while Pick's modal loop is open. Ctrl+Return on the grid picks the one row
    // the seed gives for PickKeyword.
    InModal([] {
        TfrmData* picker = ModalScreen();
        QVERIFY(picker);
        QCOMPARE(picker->qryDaftar->RecordCount(), 1);
        QTest::keyClick(picker->dbgDaftar, Qt::Key_Return, Qt::ControlModifier);
    });
    QCOMPARE(screen.Pick(screen.PickKeyword), screen.PickKey);
}

void TestMasterContract::escapeGivesNull()
{
    const TMasterScreen& screen = Row();
    if (!screen.Pick) QSKIP("no pick routine");
    Seed(screen);
    LoginWithRights(screen.Menu, kAll);
    InModal([] {
        TfrmData* picker = ModalScreen();
        QVERIFY(picker);
        QTRY_VERIFY(picker->edtKeyword->hasFocus());
        // Escape in the keyword box closes the picker without a choice, and Pick returns null.
        QTest::keyClick(picker->edtKeyword, Qt::Key_Escape);
    });
    QVERIFY(screen.Pick(QString()).isNull());
}

void TestMasterContract::newDataNeedsAddRight_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("mayAdd");
    for (int i = 0; i < MasterScreens().size(); ++i) {
        const QString name = MasterScreens()[i].Name;
        // Each screen gets two rows: one with every right and one with access only.
        QTest::newRow(qPrintable(name + " with add")) << i << true;
        QTest::newRow(qPrintable(name + " without add")) << i << false;
    }
}

void TestMasterContract::newDataNeedsAddRight()
{
    const TMasterScreen& screen = Row();
    if (!screen.Pick) QSKIP("no pick routine");
    QFETCH(bool, mayAdd);
    Seed(screen);
    LoginWithRights(screen.Menu, mayAdd ? kAll : THakSet{haStatus});
    TDataSetState state = dsInactive;
    // The state is read while the picker is still open; the picker is then rejected, so Pick
    // returns null in both rows.
    InModal([&state] {
        TfrmData* picker = ModalScreen();
        QVERIFY(picker);
        state = picker->qryDaftar->State();
        picker->Host()->reject();
    });
    QVERIFY(screen.Pick(QStringLiteral("NewData")).isNull());
    // With the "NewData" keyword, the picker starts in insert mode only when the user may add.
    QCOMPARE(state, mayAdd ? dsInsert : dsBrowse);
}

void TestMasterContract::listPrintoutRuns()
{
    const TMasterScreen& screen = Row();
    if (!screen.Show) QSKIP("reached through its picker only");
    Seed(screen);
    LoginWithRights(screen.Menu, kAll);
    screen.Show();
    TfrmData* form = OpenScreenOf(screen.ClassName);
    QVERIFY(form);
    // Screens without a report file are skipped; for the rest the file must exist, and the failure
    // message names its path.
    if (form->ReportFile().isEmpty()) QSKIP("no list printout");
    QVERIFY2(QFileInfo::exists(form->ReportFile()), qPrintable(form->ReportFile()));
    // The print action previews the list inside the screen; a misspelt alias or field in the
    // template stops it with a message.
    form->_Cetak->trigger();
    // No message means the template ran; the seeded list fits one previewed page.
    QCOMPARE(FMessages->Texts(), QStringList());
    QVERIFY(form->IsPreviewOpen());
    QCOMPARE(form->Report->LastPageCount(), 1);
    form->ClosePreview();
}

SORVANA_MASTER_TEST_MAIN(TestMasterContract)
#include "tst_mastercontract.moc"
