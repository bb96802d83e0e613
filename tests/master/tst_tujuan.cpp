// The destinations screen: the zone search in the edit panel, the required fields in their
// order, the zone filter on the server, the printout's order and the pick record.

#include "ArDataSet.h"
#include "ArDBModule.h"
#include "GridUnit.h"
#include "MasterFixture.h"
#include "MasterTestMain.h"
#include "ScreenDriver.h"
#include "ScriptedMessages.h"
#include "TujuanUnit.h"
#include "TypeUnit.h"
#include "ZonaUnit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QToolButton>

using namespace mastertest;

namespace {
// The five rights granted at login in init, so every action of the screen that depends on a right
// is open to the tests.
const THakSet kAll{haStatus, haTambah, haUbah, haHapus, haCetak};

// Reads the grid's model row by row as "destination/zone" from its first two columns, so a
// comparison checks both the rows shown and their order, for example "Ubud/Zona B" before
// "Sanur/Zona B".
QStringList Names(TfrmDataTujuan* form)
{
    QStringList names;
    auto* model = form->dbgDaftar->model();
    for (int row = 0; row < model->rowCount(); ++row)
        names << model->data(model->index(row, 0)).toString() + "/" +
                     model->data(model->index(row, 1)).toString();
    return names;
}

// Picks the zone of that key in the zone picker the next modal loop opens. The pick action
// is run directly: a picker opened from a button of a free-standing window (no main window
// here) is not always made the active window by the offscreen platform.
void PickZoneInModal(int idzona)
{
    // The previous picker's window goes first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // InModal only schedules the pick, so this must be called before the click that opens the
    // picker; a failing QVERIFY inside the lambda returns from the lambda but still fails the
    // test.
    InModal([idzona] {
        auto* picker = qobject_cast<TfrmDataZona*>(ModalScreen());
        QVERIFY(picker);
        // Moves the picker's current row to the zone with that key, which the pick action then
        // takes.
        QVERIFY(picker->qryDaftar->Locate("idzona", idzona));
        picker->_Pilih->trigger();
    });
}

// The screen as the active window again, its focus where the screen last put it.
QString FocusIn(QWidget* form)
{
    // The pickers opened during the test took the active window, so without activating again the
    // focus read below would belong to another window.
    form->activateWindow();
    // A window that never becomes active yields a text that no widget is named, so the comparison
    // fails with a readable value.
    if (!QTest::qWaitForWindowActive(form)) return QStringLiteral("(not active)");
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}
} // namespace

class TestTujuan : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void zoneSearchSetsZone();
    void requiredInOrder_data();
    void requiredInOrder();
    void zoneFilter();
    void untickingAllShowsAll();
    void filterSurvivesPostUntilRefresh();
    void printSortsByZoneThenName();
    void pickFillsRecord();

private:
    TfrmDataTujuan* Open();
    // Made in init and deleted in cleanup, so Texts() holds only the messages of the current test.
    TScriptedMessages* FMessages = nullptr;
};

void TestTujuan::initTestCase()
{
    SchemaDatabase();
}

void TestTujuan::init()
{
    // Checks are off only while both tables are emptied, so the order of the deletes cannot trip a
    // reference between them; the seed rows below go in with checks on.
    Exec("SET FOREIGN_KEY_CHECKS = 0");
    Exec("DELETE FROM tujuan");
    Exec("DELETE FROM zona");
    Exec("SET FOREIGN_KEY_CHECKS = 1");
    Exec("INSERT INTO zona (idzona, nama) VALUES (1, 'Zona A'), (2, 'Zona B'), (3, 'Zona C')");
    // Four destinations, two of them in zone 2; the counts used below (4 unfiltered, 2 for zone 2)
    // rest on this seed.
    Exec("INSERT INTO tujuan (idtujuan, idzona, namatujuan) VALUES (5, 1, 'Kuta'), (6, 2, 'Ubud'), "
         "(7, 2, 'Sanur'), (8, 3, 'Amed')");
    LoginWithRights(mnZona, kAll);
    FMessages = new TScriptedMessages;
}

void TestTujuan::cleanup()
{
    // Closing alone leaves deleteLater'd windows alive; the zero wait and the flushed deferred
    // deletes destroy them, so the next test's Open starts from a new screen.
    CloseAllForms(nullptr);
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete FMessages;
    FMessages = nullptr;
}

TfrmDataTujuan* TestTujuan::Open()
{
    ShowDataTujuan();
    if (frmDataTujuan) frmDataTujuan->activateWindow();
    // Not becoming active only warns; the tests that depend on focus reactivate the screen through
    // FocusIn.
    if (frmDataTujuan && !QTest::qWaitForWindowActive(frmDataTujuan)) qWarning("screen not active");
    return frmDataTujuan;
}

void TestTujuan::zoneSearchSetsZone()
{
    TfrmDataTujuan* form = Open();
    QVERIFY(form);
    // While browsing, the zone edit and its search button are both disabled; only inserting
    // enables the button.
    QVERIFY(!form->edtZona->isEnabled()); // filled by the search only
    QVERIFY(!form->btnCariZona->isEnabled());
    form->_Insert->trigger();
    QVERIFY(form->btnCariZona->isEnabled());
    TypeText(form->edtNama, "Candidasa");
    // The click runs the picker's modal loop synchronously, so the pick must be scheduled before
    // it.
    PickZoneInModal(3);
    form->btnCariZona->click();
    QCOMPARE(form->edtZona->text(), QString("Zona C"));
    form->actPost->trigger();
    QCOMPARE(FMessages->Texts(), QStringList());
    // The stored zone is the key picked (3), while the edit shows only its name.
    QCOMPARE(Rows("SELECT idzona FROM tujuan WHERE namatujuan = 'Candidasa'"), QStringList{"3"});
    // The refreshed list shows the zone's name from the server.
    QVERIFY(form->qryDaftar->Locate("namatujuan", "Candidasa"));
    QCOMPARE(form->qryDaftar->FieldByName("namazona")->AsString(), QString("Zona C"));
}

// The rows check the order of the checks on post: an empty name is caught before the zone, and a
// name of only blanks counts as empty.
void TestTujuan::requiredInOrder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("withZone");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QString>("focus");
    QTest::newRow("nothing") << "" << false << "Nama tujuan harus diisi" << "edtNama";
    QTest::newRow("blanks") << "   " << false << "Nama tujuan harus diisi" << "edtNama";
    QTest::newRow("name without zone") << "Lovina" << false << "Zona harus diisi" << "btnCariZona";
}

void TestTujuan::requiredInOrder()
{
    QFETCH(QString, name);
    QFETCH(bool, withZone);
    QFETCH(QString, warning);
    QFETCH(QString, focus);
    TfrmDataTujuan* form = Open();
    QVERIFY(form);
    form->_Insert->trigger();
    TypeText(form->edtNama, name);
    if (withZone) {
        PickZoneInModal(1);
        form->btnCariZona->click();
    }
    form->actPost->trigger();
    QCOMPARE(FMessages->Texts(), QStringList{warning});
    // A refused post leaves the record in insert, with what was typed, so it can still be
    // completed.
    QCOMPARE(form->qryDaftar->State(), dsInsert);
    QCOMPARE(FocusIn(form), focus);
    // Still the four seed rows: nothing was written.
    QCOMPARE(Rows("SELECT COUNT(*) FROM tujuan"), QStringList{"4"});
}

void TestTujuan::zoneFilter()
{
    TfrmDataTujuan* form = Open();
    QVERIFY(form);
    QVERIFY(!form->chkSemuaZona->isChecked());
    QVERIFY(form->edtFilterzona->text().isEmpty());
    // Unticked and with no zone picked, the list still shows every destination.
    QCOMPARE(form->qryDaftar->RecordCount(), 4);

    PickZoneInModal(2);
    form->btnFilterZona->click();
    QCOMPARE(form->edtFilterzona->text(), QString("Zona B"));
    // The zone goes in as a bound parameter of a clause appended to BaseSQL, not as text in the
    // query.
    QCOMPARE(form->ExtraClause, QString(" where z.idzona = ?"));
    QCOMPARE(form->qryDaftar->Params(), QVariantList{2});
    QCOMPARE(form->qryDaftar->SQL(), form->BaseSQL + form->ExtraClause);
    QCOMPARE(Names(form), (QStringList{"Ubud/Zona B", "Sanur/Zona B"}));
    QCOMPARE(form->FooterText(), QString("2 data"));
    // The keyword applies on top of the zone.
    form->edtKeyword->setText("san");
    // The keyword narrows the zone's rows further: of Ubud and Sanur only Sanur contains "san".
    form->RefreshList(0);
    QCOMPARE(Names(form), QStringList{"Sanur/Zona B"});
    form->edtKeyword->clear();

    // The same zone again only refreshes; rows added meanwhile show.
    Exec("INSERT INTO tujuan (idtujuan, idzona, namatujuan) VALUES (9, 2, 'Mas')");
    PickZoneInModal(2);
    form->btnFilterZona->click();
    QCOMPARE(form->qryDaftar->Params(), QVariantList{2});
    QCOMPARE(form->qryDaftar->RecordCount(), 3);

    // Escape in the zone picker changes nothing.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    InModal([] {
        TfrmData* picker = ModalScreen();
        QVERIFY(picker);
        picker->Close();
    });
    form->btnFilterZona->click();
    QCOMPARE(form->edtFilterzona->text(), QString("Zona B"));
    QCOMPARE(form->qryDaftar->RecordCount(), 3);

    // "Semua" shows every destination and empties the filter edit.
    form->chkSemuaZona->click();
    QVERIFY(form->chkSemuaZona->isChecked());
    QVERIFY(form->edtFilterzona->text().isEmpty());
    // The lookup value is cleared too, not only the shown text.
    QVERIFY(GetLookupValue(form->edtFilterzona).isNull());
    QVERIFY(!form->edtFilterzona->isEnabled());
    QVERIFY(!form->btnFilterZona->isEnabled());
    QCOMPARE(form->ExtraClause, QString());
    // The four seed rows plus Mas.
    QCOMPARE(form->qryDaftar->RecordCount(), 5);
}

void TestTujuan::untickingAllShowsAll()
{
    TfrmDataTujuan* form = Open();
    QVERIFY(form);
    form->chkSemuaZona->click();
    // Ticked then unticked: the zone controls come back, but with no zone picked the list still
    // shows all four.
    form->chkSemuaZona->click();
    QVERIFY(!form->chkSemuaZona->isChecked());
    QVERIFY(form->edtFilterzona->isEnabled());
    QVERIFY(form->btnFilterZona->isEnabled());
    QCOMPARE(form->qryDaftar->RecordCount(), 4);
}

void TestTujuan::filterSurvivesPostUntilRefresh()
{
    TfrmDataTujuan* form = Open();
    QVERIFY(form);
    PickZoneInModal(2);
    form->btnFilterZona->click();
    QCOMPARE(form->qryDaftar->RecordCount(), 2);
    // A destination of another zone saved under the filter leaves at the refresh after it.
    form->_Insert->trigger();
    TypeText(form->edtNama, "Tanah Lot");
    // The new destination goes to zone 1 while the list is filtered on zone 2.
    PickZoneInModal(1);
    form->btnCariZona->click();
    form->actPost->trigger();
    QCOMPARE(FMessages->Texts(), QStringList());
    QCOMPARE(Rows("SELECT idzona FROM tujuan WHERE namatujuan = 'Tanah Lot'"), QStringList{"1"});
    form->_Refresh->trigger();
    // After the refresh the zone-2 filter still holds, so Tanah Lot is not listed.
    QCOMPARE(Names(form), (QStringList{"Ubud/Zona B", "Sanur/Zona B"}));
}

void TestTujuan::printSortsByZoneThenName()
{
    TfrmDataTujuan* form = Open();
    QVERIFY(form);
    ToggleSort(form->qryDaftar, "namatujuan");
    // Two toggles give a descending sort on the name, so Ubud comes first.
    ToggleSort(form->qryDaftar, "namatujuan"); // descending
    QCOMPARE(Names(form).first(), QString("Ubud/Zona B"));
    form->_Cetak->trigger();
    QCOMPARE(FMessages->Texts(), QStringList());
    QVERIFY(form->IsPreviewOpen());
    // Printing replaces that sort with zone then name ascending, and the grid keeps this order
    // after the preview opens.
    QCOMPARE(form->qryDaftar->SortFields(), (QStringList{"namazona", "namatujuan"}));
    QVERIFY(form->qryDaftar->SortAscending());
    QCOMPARE(Names(form),
             (QStringList{"Kuta/Zona A", "Sanur/Zona B", "Ubud/Zona B", "Amed/Zona C"}));
}

void TestTujuan::pickFillsRecord()
{
    TDataTujuan data;
    // Scheduled before PilihTujuan, whose picker runs a modal loop; Ctrl+Return picks the current
    // row.
    InModal([] {
        TfrmData* picker = ModalScreen();
        QVERIFY(picker);
        // The keyword "ubud" matches one destination only, whatever the case.
        QCOMPARE(picker->qryDaftar->RecordCount(), 1);
        QTest::keyClick(picker->dbgDaftar, Qt::Key_Return, Qt::ControlModifier);
    });
    QVERIFY(PilihTujuan("ubud", data));
    QCOMPARE(data.IdTujuan.toInt(), 6);
    QCOMPARE(data.NamaTujuan, QString("Ubud"));
    QCOMPARE(data.IdZona, QString("2"));
    QCOMPARE(data.NamaZona, QString("Zona B"));
    // A destination without a zone gives empty zone texts.
    Exec("INSERT INTO tujuan (idtujuan, idzona, namatujuan) VALUES (10, NULL, 'Tanpa Zona')");
    InModal([] {
        TfrmData* picker = ModalScreen();
        QVERIFY(picker);
        QTest::keyClick(picker->dbgDaftar, Qt::Key_Return, Qt::ControlModifier);
    });
    QVERIFY(PilihTujuan("tanpa", data));
    QCOMPARE(data.IdTujuan.toInt(), 10);
    QCOMPARE(data.IdZona, QString());
    QCOMPARE(data.NamaZona, QString());
}

SORVANA_MASTER_TEST_MAIN(TestTujuan)
#include "tst_tujuan.moc"
