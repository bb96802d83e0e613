// The positions screen on the real schema: list, keyword search, sort, add/edit/delete
// with rights, the keyboard, and the show and pick routines.

#include "ArDBControls.h"
#include "ArDBModule.h"
#include "ArDataSet.h"
#include "GridUnit.h"
#include "JabatanUnit.h"
#include "MasterFixture.h"
#include "MasterTestMain.h"
#include "MenuUtamaUnit.h"
#include "ScriptedMessages.h"
#include "TypeUnit.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>

using namespace mastertest;

namespace {
// Every right on the positions menu; init logs in with it, and rightsRefused removes one right at
// a time from a copy.
const THakSet kAll{haStatus, haTambah, haUbah, haHapus, haCetak};

// Names in the grid's order.
QStringList GridNames(TfrmDataJabatan* form)
{
    // Reads column 0 of each model row; the grid has a single column, so this is the list of names
    // as shown.
    QStringList names;
    auto* model = form->dbgDaftar->model();
    for (int row = 0; row < model->rowCount(); ++row)
        names << model->data(model->index(row, 0)).toString();
    return names;
}

// The picker of the running modal loop, once its window is active.
TfrmDataJabatan* ModalPicker()
{
    // Polls the open forms every 10 ms for up to 3 seconds, looking for a positions screen that is
    // modal with a visible host; on timeout it returns null so the caller's QVERIFY fails, and a
    // window that never becomes active only gives a warning.
    TfrmDataJabatan* found = nullptr;
    QElapsedTimer waited;
    waited.start();
    while (!found && waited.elapsed() < 3000) {
        for (TfrmBase* form : OpenForms())
            if (auto* jabatan = qobject_cast<TfrmDataJabatan*>(form);
                jabatan && form->IsModal() && form->Host()->isVisible())
                found = jabatan;
        if (!found) QTest::qWait(10);
    }
    if (found && !QTest::qWaitForWindowActive(found->Host())) qWarning("picker not active");
    return found;
}

// Sends a key to the control that has the focus, as the keyboard does.
void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // With nothing focused, the QVERIFY fails and returns from Key before any key is sent.
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus);
    QTest::keyClick(focus, key, modifiers);
}

// A click as the user makes it: through the application, which swallows the silent abort.
void Click(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

// Types the keyword as pasted and lets go of a key, which starts the search, then waits for
// the search itself (the list refreshed after the pause), not for what the grid shows: a
// grid that already showed the expected rows would pass before the search ran.
void Search(TfrmDataJabatan* form, const QString& keyword)
{
    // The spy is made before the text changes, so it counts the refresh caused by this search and
    // none from earlier.
    QSignalSpy refreshed(form, &TfrmData::ListRefreshed);
    // setText stands for a paste and sends no key; the End key's release is what starts the
    // search.
    form->edtKeyword->setText(keyword);
    QTest::keyClick(form->edtKeyword, Qt::Key_End);
    // Exactly one refresh must come, and the keyword must come through it unchanged.
    QTRY_COMPARE(refreshed.count(), 1);
    QCOMPARE(form->edtKeyword->text(), keyword);
}

bool Locate(TfrmDataJabatan* form, const QString& nama)
{
    // Moves the list's current row to the named position; returns false when no row has that name.
    return form->qryDaftar->Locate("nama", nama);
}
} // namespace

class TestJabatan : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listShowsNamesAndCount();
    void showRoutineOpensOnce();
    void showRoutineRefusedWithoutAccess();
    void threeQuickKeysGiveOneRefresh();
    void keywordFilter_data();
    void keywordFilter();
    void titleClickedTwiceSortsDescending();
    void blankNameIsRefused();
    void addClearsKeyword();
    void editSwitchColoursPanel();
    void escapeCancelsThenCloses();
    void deleteUsedPositionIsRefused();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
    void rightsRefused_data();
    void rightsRefused();
    void buttonsFollowRights();
    void shortcuts();
    void enterWalksFromNameToSave();
    void pickReturnsRow();
    void pickEscapeGivesNull();
    void pickWithEnterInGrid();
    void enterDuringPauseStaysInKeyword();
    void pickOnEmptyListStaysOpen();
    void pickNewData();
    void pickNewDataWithoutAddRight();
    void newDataInOtherCaseIsKeyword();
    void pickerIsIndependentOfMenuScreen();

private:
    TfrmDataJabatan* OpenScreen();
    TScriptedMessages* FMessages = nullptr;
};

void TestJabatan::initTestCase()
{
    SchemaDatabase();
}

void TestJabatan::init()
{
    // Foreign key checks are off while both tables are cleared, so references between them cannot
    // stop a delete.
    Exec("SET FOREIGN_KEY_CHECKS = 0");
    Exec("DELETE FROM karyawan");
    Exec("DELETE FROM jabatan");
    Exec("SET FOREIGN_KEY_CHECKS = 1");
    // The rows' change stamp is searched too (the keyword matches every field, shown or
    // not): a fixed one, or a keyword such as "12|" would match every row whenever the rows
    // were written at a twelfth second.
    Exec("INSERT INTO jabatan (idjabatan, nama, tgledit) VALUES "
         "(1, 'Manager', '2026-03-02 08:30:45'), (2, 'Kasir', '2026-03-02 08:30:45'), "
         "(3, 'Sopir', '2026-03-02 08:30:45'), (4, 'Admin Gudang', '2026-03-02 08:30:45'), "
         "(12, 'Keamanan', '2026-03-02 08:30:45')");
    // Employee K001 holds position 2, Kasir, so deleting Kasir must be refused because it is in
    // use.
    Exec("INSERT INTO karyawan (nik, nama, idjabatan) VALUES ('K001', 'Budi', 2)");
    LoginWithRights(mnJabatan, kAll);
    // A fresh message recorder is made for each test and deleted in cleanup.
    FMessages = new TScriptedMessages;
}

void TestJabatan::cleanup()
{
    CloseAllForms(nullptr);
    // The zero wait and the posted DeferredDelete events let closed forms be destroyed before the
    // recorder is deleted and the next test starts.
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete FMessages;
    FMessages = nullptr;
}

TfrmDataJabatan* TestJabatan::OpenScreen()
{
    // The show routine sets frmDataJabatan; a null value means no screen opened.
    ShowDataJabatan();
    TfrmDataJabatan* form = frmDataJabatan;
    if (!form) return nullptr;
    // Activating the screen lets key clicks reach it; if it never activates there is only a
    // warning, and the later key checks fail.
    form->activateWindow();
    if (!QTest::qWaitForWindowActive(form)) qWarning("screen not active");
    return form;
}

void TestJabatan::listShowsNamesAndCount()
{
    TfrmDataJabatan* form = OpenScreen();
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), QString("Data Jabatan"));
    QCOMPARE(form->TitleText(), QString("Data Jabatan"));
    // A single column titled Nama Jabatan is expected, with a bold header.
    QCOMPARE(form->dbgDaftar->model()->columnCount(), 1);
    QCOMPARE(form->dbgDaftar->model()->headerData(0, Qt::Horizontal).toString(),
             QString("Nama Jabatan"));
    QVERIFY(form->dbgDaftar->horizontalHeader()->font().bold());
    QCOMPARE(GridNames(form).size(), 5);
    QCOMPARE(form->FooterText(), QString("5 data"));
    // The five rows arrive in idjabatan order, with the first one current.
    QCOMPARE(form->qryDaftar->RecNo(), 1);
    QVERIFY(form->_Cetak->isVisible());
    QCOMPARE(form->ReportFile(), ReportDir + "DataJabatan.fr3");
    QVERIFY(form->btnRefresh->isVisible());
    // Outside pick mode, refresh is shown and the pick button is hidden.
    QVERIFY(!form->btnPilih->isVisible());
    // Browsing: the panel shows the current row read-only.
    QVERIFY(form->edtNama->isReadOnly());
    QCOMPARE(form->edtNama->text(), form->qryDaftar->FieldByName("nama")->AsString());
}

void TestJabatan::showRoutineOpensOnce()
{
    TfrmMenuUtama menu; // not shown: only its MDI area is needed
    ShowDataJabatan();
    // The QPointer turns null once the form is deleted, which the later QTRY checks wait for.
    QPointer<TfrmDataJabatan> first = frmDataJabatan;
    QVERIFY(first);
    QVERIFY(first->SubWindow());
    // The first call places the screen in the menu's MDI area, maximised and owned by the
    // application.
    QCOMPARE(first->SubWindow()->mdiArea(), menu.MdiArea());
    QVERIFY(first->SubWindow()->isMaximized());
    QCOMPARE(first->Owner(), qApp);
    // A second call reuses the same form and adds no sub-window.
    ShowDataJabatan();
    QCOMPARE(frmDataJabatan.data(), first.data());
    QVERIFY(first->SubWindow()->isMaximized());
    QCOMPARE(menu.MdiArea()->subWindowList().size(), 1);
    first->Close();
    QTRY_VERIFY(first.isNull());
    // Once the screen is closed and deleted it no longer counts as open, and the next call builds
    // a new one.
    QVERIFY(!IsFormOpen("TfrmDataJabatan", qApp));
    ShowDataJabatan(); // reopened fresh
    QVERIFY(frmDataJabatan);
    QCOMPARE(menu.MdiArea()->subWindowList().size(), 1);
    frmDataJabatan->Close();
    QTRY_VERIFY(frmDataJabatan.isNull());

    // Another child is maximised already: the state is left to the frame, and the new
    // screen still comes up maximised.
    auto* other = new TfrmBase(qApp);
    other->setWindowState(Qt::WindowMaximized);
    other->ShowMdi();
    QVERIFY(other->SubWindow()->isMaximized());
    ShowDataJabatan();
    QVERIFY(frmDataJabatan->SubWindow()->isMaximized());
    other->Close();
}

void TestJabatan::showRoutineRefusedWithoutAccess()
{
    // The positions menu has no rights while employees has all of them, so another menu's rights
    // must not open this screen.
    LoginWithRights(mnJabatan, {});
    CurrentUser.Hak[mnKaryawan] = kAll;
    // The refusal shows its message and then throws EAbort, leaving no screen open.
    QVERIFY_THROWS_EXCEPTION(EAbort, ShowDataJabatan());
    QCOMPARE(FMessages->Texts(), QStringList{"Anda tidak diperkenankan mengakses menu ini"});
    QVERIFY(!IsFormOpen("TfrmDataJabatan", qApp));
}

void TestJabatan::threeQuickKeysGiveOneRefresh()
{
    TfrmDataJabatan* form = OpenScreen();
    // The spy counts refreshes, and the connected lambda records how long after the last key each
    // refresh came.
    QSignalSpy refreshed(form, &TfrmData::ListRefreshed);
    QElapsedTimer sinceLastKey;
    qint64 gap = -1;
    QObject context; // the connection ends with this test
    connect(form, &TfrmData::ListRefreshed, &context, [&] { gap = sinceLastKey.elapsed(); });
    form->edtKeyword->setFocus();
    // Three keys arrive 60 ms apart; each one restarts the wait, and the pick action stays
    // disabled while a search is pending.
    for (char c : {'k', 'a', 's'}) {
        QTest::keyClick(form->edtKeyword, c);
        sinceLastKey.start();
        QVERIFY(!form->_Pilih->isEnabled());
        QTest::qWait(60);
    }
    // No refresh is allowed while less than 250 ms have passed since the last key; if more time
    // has passed, this check is skipped.
    if (sinceLastKey.elapsed() < 250) QCOMPARE(refreshed.count(), 0); // still waiting
    QTRY_COMPARE(refreshed.count(), 1);
    // The single refresh must come at least 290 ms after the last key.
    QVERIFY2(gap >= 290, qPrintable(QString::number(gap)));
    // Waiting a further 400 ms shows that no second refresh follows; "kas" leaves only Kasir.
    QTest::qWait(400);
    QCOMPARE(refreshed.count(), 1);
    QCOMPARE(GridNames(form), QStringList{"Kasir"});
    QCOMPARE(form->FooterText(), QString("1 data"));
}

void TestJabatan::keywordFilter_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QStringList>("expected");
    // Each expected list follows idjabatan order.
    QTest::newRow("name, other case") << "sOPIR" << QStringList{"Sopir"};
    // idjabatan is not shown in the grid; "2|kas" spans the key and the name.
    QTest::newRow("hidden key and name") << "2|kas" << QStringList{"Kasir"};
    // "12|" needs a 1 before the 2, so Kasir's key 2 does not match it.
    QTest::newRow("hidden key alone") << "12|" << QStringList{"Keamanan"};
    // All rows share the same stamp, so it matches all five.
    QTest::newRow("hidden stamp") << "08:30:45|"
                                  << QStringList{"Manager", "Kasir", "Sopir", "Admin Gudang",
                                                 "Keamanan"};
    // A keyword made only of blanks filters nothing out.
    QTest::newRow("blanks only") << "   "
                                 << QStringList{"Manager", "Kasir", "Sopir", "Admin Gudang",
                                                "Keamanan"};
    // The leading blank is kept and matches the blank inside Admin Gudang.
    QTest::newRow("leading blank") << " gudang" << QStringList{"Admin Gudang"};
    // No blank comes before Kasir, so " kasir" finds no row.
    QTest::newRow("leading blank, no blank in text") << " kasir" << QStringList{};
    QTest::newRow("no match") << "zzz" << QStringList{};
}

void TestJabatan::keywordFilter()
{
    QFETCH(QString, keyword);
    QFETCH(QStringList, expected);
    TfrmDataJabatan* form = OpenScreen();
    Search(form, keyword);
    QCOMPARE(FMessages->Texts(), QStringList()); // a failed refresh is shown, not hidden
    QCOMPARE(GridNames(form), expected);
    // The footer counts the rows left, e.g. "0 data" when nothing matches.
    QCOMPARE(form->FooterText(), QString("%1 data").arg(expected.size()));
}

void TestJabatan::titleClickedTwiceSortsDescending()
{
    TfrmDataJabatan* form = OpenScreen();
    QHeaderView* header = form->dbgDaftar->horizontalHeader();
    // The click lands 10 pixels into the first title, half-way down the header.
    const QPoint title(header->sectionViewportPosition(0) + 10, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, title);
    // The first click sorts ascending and the second descending.
    QCOMPARE(GridNames(form),
             (QStringList{"Admin Gudang", "Kasir", "Keamanan", "Manager", "Sopir"}));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, title);
    QCOMPARE(GridNames(form),
             (QStringList{"Sopir", "Manager", "Keamanan", "Kasir", "Admin Gudang"}));
    // The order survives a refresh from the server.
    QTest::keyClick(form->dbgDaftar, Qt::Key_F5);
    QCOMPARE(GridNames(form).first(), QString("Sopir"));
}

void TestJabatan::blankNameIsRefused()
{
    TfrmDataJabatan* form = OpenScreen();
    QTest::keyClick(form->dbgDaftar, Qt::Key_Insert);
    QCOMPARE(form->qryDaftar->State(), dsInsert);
    QTRY_VERIFY(form->edtNama->hasFocus());
    // Three blanks count as an empty name.
    QTest::keyClicks(form->edtNama, "   ");
    Click(form->btnPost);
    QCOMPARE(FMessages->Texts(), QStringList{"Nama Jabatan harus diisi"});
    QCOMPARE(FMessages->Shown.first().Kind, QString("warning"));
    // After the warning the row stays in insert, the focus goes back to the name, and nothing is
    // written.
    QCOMPARE(form->qryDaftar->State(), dsInsert);
    QVERIFY(form->edtNama->hasFocus());
    QCOMPARE(Rows("select count(*) from jabatan"), QStringList{"5"});
    // Corrected, the same row posts.
    form->edtNama->clear();
    QTest::keyClicks(form->edtNama, "Supervisor");
    Click(form->btnPost);
    QCOMPARE(form->qryDaftar->State(), dsBrowse);
    QCOMPARE(Rows("select nama from jabatan where nama = 'Supervisor'"), QStringList{"Supervisor"});
    QCOMPARE(form->FooterText(), QString("6 data"));
}

void TestJabatan::addClearsKeyword()
{
    TfrmDataJabatan* form = OpenScreen();
    // The search narrows the list to Sopir before the add.
    Search(form, "sopir");
    QCOMPARE(GridNames(form), QStringList{"Sopir"});
    Click(form->btnTambah);
    QTest::keyClicks(form->edtNama, "Mekanik");
    Click(form->btnPost);
    // Posting the new row clears the keyword, so the list shows all six rows, with the new row
    // current and its generated key filled in.
    QCOMPARE(form->edtKeyword->text(), QString());
    QCOMPARE(GridNames(form).size(), 6);
    QCOMPARE(form->FooterText(), QString("6 data"));
    QCOMPARE(form->qryDaftar->FieldByName("nama")->AsString(), QString("Mekanik"));
    QVERIFY(!form->qryDaftar->FieldByName("idjabatan")->IsNull());
}

void TestJabatan::editSwitchColoursPanel()
{
    TfrmDataJabatan* form = OpenScreen();
    // The browse colour is taken as found and must differ from the edit colour; post is disabled
    // in browse.
    const QColor browse = form->edtNama->palette().color(QPalette::Base);
    QVERIFY(browse != kEditColor);
    QVERIFY(!form->actPost->isEnabled());
    // F2 makes the name editable, enables post and cancel, and disables pick.
    QTest::keyClick(form->dbgDaftar, Qt::Key_F2);
    QCOMPARE(form->qryDaftar->State(), dsEdit);
    QVERIFY(!form->edtNama->isReadOnly());
    QCOMPARE(form->edtNama->palette().color(QPalette::Base), kEditColor);
    QVERIFY(form->actPost->isEnabled() && form->actCancel->isEnabled());
    QVERIFY(!form->_Pilih->isEnabled());
    // Cancel brings back read-only mode and the browse colour.
    Click(form->btnCancel);
    QCOMPARE(form->qryDaftar->State(), dsBrowse);
    QVERIFY(form->edtNama->isReadOnly());
    QCOMPARE(form->edtNama->palette().color(QPalette::Base), browse);
}

void TestJabatan::escapeCancelsThenCloses()
{
    QPointer<TfrmDataJabatan> form = OpenScreen();
    Locate(form, "Sopir");
    QTest::keyClick(form->dbgDaftar, Qt::Key_F2);
    QTRY_VERIFY(form->edtNama->hasFocus());
    form->edtNama->selectAll();
    QTest::keyClicks(form->edtNama, "Pengemudi");
    // The first Escape cancels the edit: the old name is back on screen and in the table, and the
    // screen stays open.
    QTest::keyClick(form->edtNama, Qt::Key_Escape);
    QVERIFY(form);
    QCOMPARE(form->qryDaftar->State(), dsBrowse);
    QCOMPARE(form->edtNama->text(), QString("Sopir"));
    QCOMPARE(Rows("select nama from jabatan where idjabatan = 3"), QStringList{"Sopir"});
    // A second Escape, now in browse, closes the screen; the QPointer goes null once the screen is
    // deleted.
    QTest::keyClick(form->edtNama, Qt::Key_Escape);
    QTRY_VERIFY(form.isNull());

    // Inserted and cancelled: the new row leaves the grid.
    form = OpenScreen();
    QTest::keyClick(form->dbgDaftar, Qt::Key_Insert);
    // Insert puts the new row into the grid at once, making six.
    QCOMPARE(GridNames(form).size(), 6);
    QTRY_VERIFY(form->edtNama->hasFocus());
    // Escape in the focused name cancels the insert and takes the row out again.
    Key(Qt::Key_Escape);
    QCOMPARE(GridNames(form).size(), 5);
    QCOMPARE(form->FooterText(), QString("5 data"));
}

void TestJabatan::deleteUsedPositionIsRefused()
{
    TfrmDataJabatan* form = OpenScreen();
    QVERIFY(Locate(form, "Kasir"));
    // The yes answer lets the delete go on; it is refused because K001 uses Kasir, and the row
    // stays in the table, in the grid and as the current row.
    FMessages->Answers = {true};
    QTest::keyClick(form->dbgDaftar, Qt::Key_Delete, Qt::ShiftModifier);
    QCOMPARE(FMessages->Texts(),
             (QStringList{"Yakin ingin menghapus data?",
                          "Data tidak dapat dihapus karena sudah digunakan dalam proses"}));
    QCOMPARE(Rows("select nama from jabatan where idjabatan = 2"), QStringList{"Kasir"});
    QCOMPARE(form->qryDaftar->FieldByName("nama")->AsString(), QString("Kasir"));
    QCOMPARE(GridNames(form).size(), 5);
}

void TestJabatan::deleteAsksFirst_data()
{
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("remaining");
    // Yes removes Sopir, leaving 4 rows; no leaves 5.
    QTest::newRow("yes") << true << 4;
    QTest::newRow("no") << false << 5;
}

void TestJabatan::deleteAsksFirst()
{
    QFETCH(bool, answer);
    QFETCH(int, remaining);
    TfrmDataJabatan* form = OpenScreen();
    QVERIFY(Locate(form, "Sopir"));
    FMessages->Answers = {answer};
    Click(form->btnHapus);
    QCOMPARE(FMessages->Texts(), QStringList{"Yakin ingin menghapus data?"});
    QCOMPARE(Rows("select count(*) from jabatan"), QStringList{QString::number(remaining)});
    QCOMPARE(form->FooterText(), QString("%1 data").arg(remaining));
}

void TestJabatan::rightsRefused_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("missing");
    QTest::newRow("delete") << "_Delete" << int(haHapus);
    QTest::newRow("insert") << "_Insert" << int(haTambah);
    QTest::newRow("edit") << "_Edit" << int(haUbah);
    QTest::newRow("print") << "_Cetak" << int(haCetak);
}

void TestJabatan::rightsRefused()
{
    QFETCH(QString, action);
    QFETCH(int, missing);
    THakSet rights = kAll;
    // Removes from the full set the one right named by the data row's int.
    rights.Exclude(NHakAction(missing));
    LoginWithRights(mnJabatan, rights);
    // A screen not yet shown has not disabled its actions: the handler itself must refuse.
    std::unique_ptr<TfrmDataJabatan> form(new TfrmDataJabatan(qApp));
    form->RefreshList(2);
    // The yes answer covers any question that comes first, so LastText still has to be the
    // refusal.
    FMessages->Answers = {true};
    QAction* act = form->findChild<QAction*>(action);
    QVERIFY(act);
    // Enabling and showing the action makes the trigger reach its handler.
    act->setEnabled(true);
    act->setVisible(true);
    act->trigger(); // the refusal ends at the action's guard
    QCOMPARE(FMessages->LastText(), QString("Anda tidak diperkenankan mengakses menu ini"));
    QCOMPARE(FMessages->Shown.last().Kind, QString("error"));
    // The refusal is shown as an error; the list stays in browse and no row is added or removed.
    QCOMPARE(form->qryDaftar->State(), dsBrowse);
    QCOMPARE(Rows("select count(*) from jabatan"), QStringList{"5"});
}

void TestJabatan::buttonsFollowRights()
{
    // Only the status and edit rights are given.
    LoginWithRights(mnJabatan, {haStatus, haUbah});
    TfrmDataJabatan* form = OpenScreen();
    QVERIFY(!form->btnTambah->isEnabled());
    QVERIFY(form->btnUbah->isEnabled());
    QVERIFY(!form->btnHapus->isEnabled());
    // Detail screens offer printing to everyone; the right is checked when printing.
    QVERIFY(form->btnCetak->isEnabled());
    FMessages->Answers = {true};
    // The disabled delete action takes no key: no question appears and the five rows remain.
    QTest::keyClick(form->dbgDaftar, Qt::Key_Delete, Qt::ShiftModifier);
    QCOMPARE(FMessages->Texts(), QStringList{}); // disabled: nothing happens
    QCOMPARE(Rows("select count(*) from jabatan"), QStringList{"5"});
}

void TestJabatan::shortcuts()
{
    TfrmDataJabatan* form = OpenScreen();
    QSignalSpy refreshed(form, &TfrmData::ListRefreshed);
    // F5 causes exactly one refresh.
    QTest::keyClick(form->dbgDaftar, Qt::Key_F5);
    QCOMPARE(refreshed.count(), 1);

    QTest::keyClick(form->dbgDaftar, Qt::Key_F2);
    QCOMPARE(form->qryDaftar->State(), dsEdit);
    Click(form->btnCancel);
    QTest::keyClick(form->dbgDaftar, Qt::Key_Insert);
    QCOMPARE(form->qryDaftar->State(), dsInsert);
    Click(form->btnCancel);

    // Answering no keeps the row; Clear empties the recorder so the print check sees only later
    // messages.
    FMessages->Answers = {false};
    QTest::keyClick(form->dbgDaftar, Qt::Key_Delete, Qt::ShiftModifier);
    QCOMPARE(FMessages->Texts(), QStringList{"Yakin ingin menghapus data?"});
    FMessages->Clear();

    // Ctrl+P reaches the print action (the right is there, so it does not refuse).
    QSignalSpy printed(form->_Cetak, &QAction::triggered);
    // Ctrl+P must trigger print once without showing the refusal.
    QTest::keyClick(form->dbgDaftar, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(printed.count(), 1);
    QVERIFY(!FMessages->Texts().contains("Anda tidak diperkenankan mengakses menu ini"));

    // Ctrl+Enter is the pick action: present but hidden outside selection mode.
    QCOMPARE(form->_Pilih->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Return));
    QVERIFY(!form->_Pilih->isVisible());
    QCOMPARE(form->_Layout->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F12));
}

void TestJabatan::enterWalksFromNameToSave()
{
    TfrmDataJabatan* form = OpenScreen();
    Click(form->btnTambah);
    QTRY_VERIFY(form->edtNama->hasFocus());
    QTest::keyClicks(form->edtNama, "Teknisi");
    // Enter in the name moves the focus to the save button and leaves the row in insert;
    // Shift+Enter there moves back to the name.
    QTest::keyClick(form->edtNama, Qt::Key_Return);
    QTRY_VERIFY(form->btnPost->hasFocus());
    QCOMPARE(form->qryDaftar->State(), dsInsert); // Enter moved on, it did not post
    QTest::keyClick(form->btnPost, Qt::Key_Return, Qt::ShiftModifier);
    QTRY_VERIFY(form->edtNama->hasFocus());
    QTest::keyClick(form->edtNama, Qt::Key_Return);
    QTRY_VERIFY(form->btnPost->hasFocus());
    QTest::keyClick(form->btnPost, Qt::Key_Return); // Enter on the save button presses it
    QCOMPARE(form->qryDaftar->State(), dsBrowse);
    QCOMPARE(Rows("select count(*) from jabatan where nama = 'Teknisi'"), QStringList{"1"});
}

void TestJabatan::pickReturnsRow()
{
    // Stays empty until PilihJabatan fills it from the picked row.
    TDataJabatan data;
    // The callback drives the picker that PilihJabatan opens below, and each callback in these
    // tests ends with a pick, an Escape or a close.
    InModal([] {
        TfrmDataJabatan* picker = ModalPicker();
        QVERIFY(picker);
        // In pick mode the pick button is shown and refresh is hidden.
        QVERIFY(picker->btnPilih->isVisible());
        QVERIFY(!picker->btnRefresh->isVisible());
        // The keyword passed to PilihJabatan is placed in the box and applied: "a" leaves every
        // name except Sopir.
        QCOMPARE(picker->edtKeyword->text(), QString("a"));
        QCOMPARE(GridNames(picker), (QStringList{"Manager", "Kasir", "Admin Gudang", "Keamanan"}));
        QVERIFY(Locate(picker, "Admin Gudang"));
        // Ctrl+Return picks the current row.
        QTest::keyClick(picker->dbgDaftar, Qt::Key_Return, Qt::ControlModifier);
    });
    QVERIFY(PilihJabatan("a", data));
    // The data receives Admin Gudang's key 4 and its name, and the picker closes.
    QCOMPARE(data.IdJabatan, QVariant(4));
    QCOMPARE(data.Nama, QString("Admin Gudang"));
    QVERIFY(!IsFormOpen("TfrmDataJabatan", nullptr)); // the picker is gone
}

void TestJabatan::pickEscapeGivesNull()
{
    // Filled in beforehand, so the test shows that a cancelled pick clears it.
    TDataJabatan data{7, "lama"};
    InModal([] {
        TfrmDataJabatan* picker = ModalPicker();
        QVERIFY(picker);
        QTRY_VERIFY(picker->edtKeyword->hasFocus());
        // Escape cancels: PilihJabatan returns false with a null key and an empty name.
        QTest::keyClick(picker->edtKeyword, Qt::Key_Escape);
    });
    QVERIFY(!PilihJabatan("", data));
    QVERIFY(data.IdJabatan.isNull());
    QVERIFY(data.Nama.isEmpty());
}

void TestJabatan::pickWithEnterInGrid()
{
    TDataJabatan data;
    InModal([] {
        TfrmDataJabatan* picker = ModalPicker();
        QVERIFY(picker);
        // Enter in the keyword box after the search has settled moves to "Pilih".
        QTRY_VERIFY(picker->edtKeyword->hasFocus());
        // The Down press moves the focus from the keyword to the grid, so its release is sent to
        // the grid.
        QTest::keyPress(picker->edtKeyword, Qt::Key_Down);
        QVERIFY(picker->dbgDaftar->hasFocus());
        QTest::keyRelease(picker->dbgDaftar, Qt::Key_Down);
        // From Manager, the first row, Down reaches Kasir, and Return in the grid picks it with
        // key 2.
        QTest::keyClick(picker->dbgDaftar, Qt::Key_Down);
        QTest::keyClick(picker->dbgDaftar, Qt::Key_Return);
    });
    QVERIFY(PilihJabatan("", data));
    QCOMPARE(data.Nama, QString("Kasir"));
    QCOMPARE(data.IdJabatan, QVariant(2));
}

void TestJabatan::enterDuringPauseStaysInKeyword()
{
    TDataJabatan data;
    InModal([] {
        TfrmDataJabatan* picker = ModalPicker();
        QVERIFY(picker);
        QTRY_VERIFY(picker->edtKeyword->hasFocus());
        QTest::keyClick(picker->edtKeyword, Qt::Key_S);
        QTest::keyClick(picker->edtKeyword, Qt::Key_Return); // within the pause
        // The Return during the pause leaves the focus in the keyword.
        QVERIFY(picker->edtKeyword->hasFocus());
        QTRY_VERIFY(picker->_Pilih->isEnabled()); // the search has settled
        // The release reaches the control that has the focus by then, as on a keyboard.
        QTest::keyPress(picker->edtKeyword, Qt::Key_Return);
        QVERIFY(picker->btnPilih->hasFocus());
        QTest::keyRelease(picker->btnPilih, Qt::Key_Return);
        QTest::keyClick(picker->btnPilih, Qt::Key_Return);
    });
    QVERIFY(PilihJabatan("", data));
    QCOMPARE(data.Nama, QString("Kasir")); // first row matching "s": Kasir
}

void TestJabatan::pickOnEmptyListStaysOpen()
{
    TDataJabatan data;
    InModal([] {
        TfrmDataJabatan* picker = ModalPicker();
        QVERIFY(picker);
        QCOMPARE(GridNames(picker), QStringList{});
        QCOMPARE(picker->edtKeyword->text(), QString("tidak ada"));
        // Ctrl+Return on an empty list picks nothing: the picker stays open and the focus returns
        // to the keyword.
        QTest::keyClick(picker->dbgDaftar, Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(picker->Host()->isVisible());
        QTRY_VERIFY(picker->edtKeyword->hasFocus());
        // Clearing the keyword shows every row after the pause.
        picker->edtKeyword->clear();
        QTest::keyClick(picker->edtKeyword, Qt::Key_Backspace);
        QTRY_COMPARE(GridNames(picker).size(), 5);
        picker->Close();
    });
    // Closing without a pick returns false and a null key.
    QVERIFY(!PilihJabatan("tidak ada", data));
    QVERIFY(data.IdJabatan.isNull());
}

void TestJabatan::pickNewData()
{
    TDataJabatan data;
    InModal([] {
        TfrmDataJabatan* picker = ModalPicker();
        QVERIFY(picker);
        // The keyword NewData opens the picker in insert mode with an empty keyword; pick stays
        // disabled until the new row is posted.
        QCOMPARE(picker->qryDaftar->State(), dsInsert);
        QCOMPARE(picker->edtKeyword->text(), QString());
        QTRY_VERIFY(picker->edtNama->hasFocus());
        QVERIFY(!picker->_Pilih->isEnabled());
        QTest::keyClicks(picker->edtNama, "Pramugara");
        Click(picker->btnPost);
        QCOMPARE(picker->qryDaftar->State(), dsBrowse);
        QVERIFY(picker->_Pilih->isEnabled());
        QTest::keyClick(picker->dbgDaftar, Qt::Key_Return, Qt::ControlModifier);
    });
    // The new row is picked, and its key names a Pramugara row in the table.
    QVERIFY(PilihJabatan("NewData", data));
    QCOMPARE(data.Nama, QString("Pramugara"));
    QCOMPARE(
        Rows(QString("select nama from jabatan where idjabatan = %1").arg(data.IdJabatan.toInt())),
        QStringList{"Pramugara"});
}

void TestJabatan::pickNewDataWithoutAddRight()
{
    LoginWithRights(mnJabatan, {haStatus});
    TDataJabatan data;
    InModal([] {
        TfrmDataJabatan* picker = ModalPicker();
        QVERIFY(picker);
        // Without the add right, NewData gives browse instead of insert, and closing returns
        // false.
        QCOMPARE(picker->qryDaftar->State(), dsBrowse);
        QVERIFY(picker->pnlButton->isVisible());
        picker->Close();
    });
    QVERIFY(!PilihJabatan("NewData", data));

    // Without access the picker still picks; only its buttons are hidden.
    LoginWithRights(mnJabatan, {});
    InModal([] {
        TfrmDataJabatan* picker = ModalPicker();
        QVERIFY(picker);
        // With no rights the button panel is hidden, yet Ctrl+Return still picks the first row,
        // Manager.
        QVERIFY(!picker->pnlButton->isVisible());
        QTest::keyClick(picker->dbgDaftar, Qt::Key_Return, Qt::ControlModifier);
    });
    QVERIFY(PilihJabatan("", data));
    QCOMPARE(data.Nama, QString("Manager"));
}

void TestJabatan::newDataInOtherCaseIsKeyword()
{
    TDataJabatan data;
    InModal([] {
        TfrmDataJabatan* picker = ModalPicker();
        QVERIFY(picker);
        // The lowercase newdata is a plain keyword: no insert starts and no row matches it.
        QCOMPARE(picker->qryDaftar->State(), dsBrowse);
        QCOMPARE(picker->edtKeyword->text(), QString("newdata"));
        QCOMPARE(GridNames(picker), QStringList{});
        picker->Close();
    });
    QVERIFY(!PilihJabatan("newdata", data));
}

void TestJabatan::pickerIsIndependentOfMenuScreen()
{
    TfrmMenuUtama menu; // the menu screen lives in its (hidden) MDI area
    ShowDataJabatan();
    // The menu screen's own current row is Sopir.
    TfrmDataJabatan* menuScreen = frmDataJabatan;
    QVERIFY(menuScreen && menuScreen->SubWindow());
    QVERIFY(Locate(menuScreen, "Sopir"));
    TDataJabatan data;
    InModal([menuScreen] {
        TfrmDataJabatan* picker = ModalPicker();
        // The picker is a separate form with no owner, while the menu screen stays open under the
        // application.
        QVERIFY(picker && picker != menuScreen);
        QCOMPARE(picker->Owner(), nullptr);
        QVERIFY(IsFormOpen("TfrmDataJabatan", qApp));
        // The picker renames Sopir to Sopir Bus and then picks it.
        Click(picker->btnUbah);
        picker->edtNama->selectAll();
        QTest::keyClicks(picker->edtNama, "Sopir Bus");
        Click(picker->btnPost);
        QTest::keyClick(picker->dbgDaftar, Qt::Key_Return, Qt::ControlModifier);
    });
    QVERIFY(PilihJabatan("sopir", data));
    QCOMPARE(data.Nama, QString("Sopir Bus"));
    QVERIFY(frmDataJabatan);
    // The menu screen keeps its own rows until it is refreshed.
    QCOMPARE(menuScreen->qryDaftar->FieldByName("nama")->AsString(), QString("Sopir"));
    menuScreen->_Refresh->trigger();
    // Only after a refresh does the menu screen show the new name.
    QCOMPARE(menuScreen->qryDaftar->FieldByName("nama")->AsString(), QString("Sopir Bus"));
}

SORVANA_MASTER_TEST_MAIN(TestJabatan)
#include "tst_jabatan.moc"
