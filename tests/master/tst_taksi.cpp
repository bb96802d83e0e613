// The taxis and taxi types screens' own rules: the owner, type, driver and fuel pickers,
// copying the owner into the certificate fields, the columns no screen edits, the year's
// display, the print order and deleting rows still in use.

#include "ArDataSet.h"
#include "BahanBakarUnit.h"
#include "FleetHelpers.h"
#include "JenisTaksiUnit.h"
#include "MasterFixture.h"
#include "MasterTestMain.h"
#include "PemilikUnit.h"
#include "ScriptedMessages.h"
#include "SopirUnit.h"
#include "TaksiUnit.h"

#include <QSignalSpy>
#include <QToolButton>

using namespace mastertest;
using namespace fleettest;

namespace {
// Every right the tests hand out (status, add, edit, delete, print), granted to the taxi menu and
// to each menu whose screen opens as a picker from it.
const THakSet kAll{haStatus, haTambah, haUbah, haHapus, haCetak};

// Logs in with full rights on the taxi menu, then gives the same rights to the owner, type, driver
// and fuel menus, so the pickers opened from the taxi screen and the screens opened on their own
// run with every right.
void AllRights()
{
    // The login comes first; the loop then only adds entries to CurrentUser.Hak next to the taxi
    // menu's rights.
    LoginWithRights(mnTaksi, kAll);
    for (TMenuId menu : {mnPemilik, mnJenisTaksi, mnSopir, mnBahanBakar})
        CurrentUser.Hak[menu] = kAll;
}

// Reads one grid column as display strings, top row first, through the grid's model, so the order
// checked is the order the user sees. For example, column 0 right after opening gives T00, T01,
// T02, T03 in printSortsByOwner.
QStringList Column(TfrmData* form, int column)
{
    QStringList values;
    auto* model = form->dbgDaftar->model();
    // An empty model gives an empty list.
    for (int row = 0; row < model->rowCount(); ++row)
        values << model->data(model->index(row, column)).toString();
    return values;
}
} // namespace

// Each test starts from the rows seeded in init and from a fresh message recorder, and closes
// every form in cleanup.
class TestTaksi : public QObject
{
    Q_OBJECT
private slots:
    // The schema is built once per run; rows are reseeded before every test.
    void initTestCase() { SchemaDatabase(); }
    void init();
    void cleanup();

    void ownerPickerAndCertificate();
    void typePickerShowsTypeAtOnce();
    void driverPickerIsOptional();
    void newTaxiKeepsDefaults();
    void savingKeepsUneditedColumns();
    void requiredInOrder();
    void yearWithoutSeparator();
    void printSortsByOwner();
    void deleteInUse_data();
    void deleteInUse();
    void typeFuelPicker();
    void ownerNeedsKTP();

private:
    TfrmDataTaksi* OpenTaksi();
    // Created in init and deleted in cleanup. Tests read Texts and LastText to see the messages a
    // screen raised, and fill Answers to reply to its questions.
    TScriptedMessages* FMessages = nullptr;
};

void TestTaksi::init()
{
    // Foreign key checks are off only while the tables are emptied, so rows can be deleted
    // whatever refers to them. They are back on before the inserts, so the seed rows themselves
    // are checked.
    Exec("SET FOREIGN_KEY_CHECKS = 0");
    for (const char* table : {"sewa", "taksi", "sopir", "pemilik", "jenistaksi", "bahanbakar"})
        Exec(QString("DELETE FROM %1").arg(table));
    Exec("SET FOREIGN_KEY_CHECKS = 1");
    Exec("INSERT INTO bahanbakar (idbahanbakar, nama, hargaperliter) VALUES (1, 'Premium', 6450),"
         " (2, 'Solar', 5150)");
    // Owner ids as the taxis use them: 1 Hendra owns T02, 2 Wati owns T01, 3 Bambang owns T03.
    Exec("INSERT INTO pemilik (idpemilik, noanggota, noktp, nama, alamat) VALUES "
         "(1, 'A01', 'KTP1', 'Hendra', 'Jl. Mawar 1'), (2, 'A02', 'KTP2', 'Wati', 'Jl. Melati 2'),"
         " (3, 'A03', 'KTP3', 'Bambang', 'Jl. Kenanga 3')");
    // Sedan (id 1) runs on Premium (fuel 1) and Minibus (id 2) on Solar (fuel 2); typeFuelPicker
    // reads the fuel name back through this link.
    Exec("INSERT INTO jenistaksi (idjenistaksi, nama, merk, model, variant, kategori, warna, "
         "idbahanbakar) VALUES (1, 'Sedan', 'Toyota', 'Vios', 'G', 'Reguler', 'Biru', 1), "
         "(2, 'Minibus', 'Daihatsu', 'Xenia', 'R', 'Eksekutif', 'Hitam', 2)");
    // The one driver is on no taxi, so all three taxis start with idsopir NULL.
    Exec("INSERT INTO sopir (idsopir, nosopir, nosim, nama) VALUES (1, 'S01', 'SIM1', 'Agus')");
    // T01 carries values in kmgantioli, tglstnk, tglkir, targetsetoran and statuskelola 0, which
    // savingKeepsUneditedColumns expects back after a save. T02 and T03 have zeros, NULL dates and
    // statuskelola 1.
    Exec("INSERT INTO taksi (idtaksi, notaksi, idpemilik, nopolisi, namastnk, idjenistaksi, "
         "tahun, kmgantioli, tglstnk, tglkir, targetsetoran, statuskelola) VALUES "
         "(1, 'T01', 2, 'B 1 AA', 'Wati', 1, 2013, 45000, '2027-01-31', '2026-06-30', 150000, 0),"
         " (2, 'T02', 1, 'B 2 BB', 'Hendra', 2, 2019, 0, NULL, NULL, 0, 1),"
         " (3, 'T03', 3, 'B 3 CC', 'Bambang', 1, 2020, 0, NULL, NULL, 0, 1)");
    AllRights();
    // A fresh recorder per test, so Texts starts empty.
    FMessages = new TScriptedMessages;
}

void TestTaksi::cleanup()
{
    // Closes the forms, lets pending events run, then flushes deferred deletes, so the closed
    // forms are destroyed before the next test opens its own.
    CloseAllForms(nullptr);
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete FMessages;
    FMessages = nullptr;
}

// Opens the taxi screen through its show routine and takes the global form pointer. It activates
// the window and waits, so that focus checks and key clicks go to it. A failed wait only warns,
// leaving the test to fail at its own checks.
TfrmDataTaksi* TestTaksi::OpenTaksi()
{
    ShowDataTaksi();
    TfrmDataTaksi* form = frmDataTaksi;
    if (form) {
        form->activateWindow();
        if (!QTest::qWaitForWindowActive(form)) qWarning("screen not active");
    }
    return form;
}

// T02's owner is Hendra. The picker opens with that name as its keyword. After the keyword is
// emptied, all three owners are listed and Bambang is picked. The certificate name changes only
// when the copy button is pressed.
void TestTaksi::ownerPickerAndCertificate()
{
    TfrmDataTaksi* form = OpenTaksi();
    QVERIFY(form->qryDaftar->Locate("notaksi", "T02"));
    Click(form->btnUbah);
    // The handler is registered before the click that opens the picker, because the modal picker
    // runs inside that click.
    WhenModal<TfrmDataPemilik>([](TfrmDataPemilik* picker) {
        QCOMPARE(picker->edtKeyword->text(), QString("Hendra"));
        // The spy is made after the keyword check and before the edit, so a count of 1 is the
        // search the Backspace started.
        QSignalSpy searched(picker, &TfrmData::ListRefreshed);
        picker->edtKeyword->clear();
        QTest::keyClick(picker->edtKeyword, Qt::Key_Backspace);
        QTRY_COMPARE(searched.count(), 1);
        QCOMPARE(picker->qryDaftar->RecordCount(), 3);
        QVERIFY(picker->qryDaftar->Locate("nama", "Bambang"));
        PickCurrent(picker);
    });
    Click(form->btnCariPemilik);
    QCOMPARE(form->edtPemilik->text(), QString("Bambang"));
    // The new owner id is already in the dataset before the save.
    QCOMPARE(form->qryDaftar->FieldByName("idpemilik")->AsInteger(), 3);
    // The certificate keeps its own name until it is copied from the owner.
    QCOMPARE(form->edtNama->text(), QString("Hendra"));
    // The copy button fills both the certificate name and the address from the picked owner. Both
    // stay editable, so the saved name is the copy plus what was typed: "Bambang (alm)".
    Click(form->btnSesuaiPemilik);
    QCOMPARE(form->edtNama->text(), QString("Bambang"));
    QCOMPARE(form->mmoAlamat->toPlainText(), QString("Jl. Kenanga 3"));
    QVERIFY(!form->edtNama->isReadOnly()); // still editable
    form->edtNama->setFocus();
    QTest::keyClicks(form->edtNama, " (alm)");
    Click(form->btnPost);
    // An empty list means the save raised no message at all.
    QCOMPARE(FMessages->Texts(), QStringList{});
    QCOMPARE(Rows("select idpemilik, namastnk, alamatstnk from taksi where idtaksi = 2"),
             QStringList{"3|Bambang (alm)|Jl. Kenanga 3"});
    // While browsing the copy button does nothing.
    QVERIFY(!form->btnSesuaiPemilik->isEnabled());
}

// T01 is a Sedan, so make, model and the rest show Toyota's values. Picking Minibus fills
// category, make, model, variant and colour at once, before any save. The category edit takes no
// focus: it only shows the type's values.
void TestTaksi::typePickerShowsTypeAtOnce()
{
    TfrmDataTaksi* form = OpenTaksi();
    QVERIFY(form->qryDaftar->Locate("notaksi", "T01"));
    QCOMPARE(form->edtMerk->text(), QString("Toyota"));
    QCOMPARE(form->edtKategori->focusPolicy(), Qt::NoFocus);
    Click(form->btnUbah);
    WhenModal<TfrmDataJenisTaksi>([](TfrmDataJenisTaksi* picker) {
        // The list may show one row already: wait for the search itself.
        QSignalSpy searched(picker, &TfrmData::ListRefreshed);
        // The keyword is set directly; the End key press then starts the search the spy waits for.
        picker->edtKeyword->setText("minibus");
        QTest::keyClick(picker->edtKeyword, Qt::Key_End);
        QTRY_COMPARE(searched.count(), 1);
        QCOMPARE(picker->qryDaftar->RecordCount(), 1);
        // With exactly one match, the pick action is enabled.
        QVERIFY(picker->_Pilih->isEnabled());
        PickCurrent(picker);
    });
    Click(form->btnCariJenisTaksi);
    QCOMPARE(form->edtJenisTaksi->text(), QString("Minibus"));
    QCOMPARE((QStringList{form->edtKategori->text(), form->edtMerk->text(), form->edtModel->text(),
                          form->edtVariant->text(), form->edtWarna->text()}),
             (QStringList{"Eksekutif", "Daihatsu", "Xenia", "R", "Hitam"}));
    Click(form->btnPost);
    QCOMPARE(Rows("select idjenistaksi from taksi where idtaksi = 1"), QStringList{"2"});
}

// T03 has no driver and saves without one. Picking the only driver sets idsopir 1 on T03, while
// T01 and T02 keep NULL, hence a count of 2.
void TestTaksi::driverPickerIsOptional()
{
    TfrmDataTaksi* form = OpenTaksi();
    QVERIFY(form->qryDaftar->Locate("notaksi", "T03"));
    QCOMPARE(form->edtSopir->text(), QString());
    Click(form->btnUbah);
    WhenModal<TfrmDataSopir>([](TfrmDataSopir* picker) {
        QCOMPARE(picker->qryDaftar->RecordCount(), 1);
        PickCurrent(picker);
    });
    Click(form->btnCariSopir);
    QCOMPARE(form->edtSopir->text(), QString("Agus"));
    Click(form->btnPost);
    QCOMPARE(Rows("select idsopir from taksi where idtaksi = 3"), QStringList{"1"});
    QCOMPARE(Rows("select count(*) from taksi where idsopir is null"), QStringList{"2"});
}

// Only code, plate, owner and type are entered. The row comes back as "2|1|0|0|1|1": Wati's id 2,
// Sedan 1, nonaktif 0, kmgantioli 0, statuskelola 1, and no driver. The new key is read back into
// the dataset, and the footer counts 4 rows.
void TestTaksi::newTaxiKeepsDefaults()
{
    TfrmDataTaksi* form = OpenTaksi();
    Click(form->btnTambah);
    QTRY_VERIFY(form->edtKode->hasFocus());
    QTest::keyClicks(form->edtKode, "T04");
    form->edtNoPolisi->setFocus();
    QTest::keyClicks(form->edtNoPolisi, "B 4 DD");
    WhenModal<TfrmDataPemilik>([](TfrmDataPemilik* picker) {
        QVERIFY(picker->qryDaftar->Locate("nama", "Wati"));
        PickCurrent(picker);
    });
    Click(form->btnCariPemilik);
    WhenModal<TfrmDataJenisTaksi>([](TfrmDataJenisTaksi* picker) {
        QVERIFY(picker->qryDaftar->Locate("nama", "Sedan"));
        PickCurrent(picker);
    });
    Click(form->btnCariJenisTaksi);
    Click(form->btnPost);
    QCOMPARE(FMessages->Texts(), QStringList{});
    QCOMPARE(form->qryDaftar->State(), dsBrowse);
    QCOMPARE(Rows("select idpemilik, idjenistaksi, nonaktif, kmgantioli, statuskelola, "
                  "idsopir is null from taksi where notaksi = 'T04'"),
             QStringList{"2|1|0|0|1|1"});
    QVERIFY(!form->qryDaftar->FieldByName("idtaksi")->IsNull());
    QCOMPARE(form->FooterText(), QString("4 data"));
}

// Only the engine number is typed. The columns the screen does not edit must keep T01's seeded
// values, 45000, both dates, 150000 and 0, through the save.
void TestTaksi::savingKeepsUneditedColumns()
{
    TfrmDataTaksi* form = OpenTaksi();
    QVERIFY(form->qryDaftar->Locate("notaksi", "T01"));
    Click(form->btnUbah);
    form->edtNoMesin->setFocus();
    QTest::keyClicks(form->edtNoMesin, "M123");
    Click(form->btnPost);
    QCOMPARE(Rows("select nomesin, kmgantioli, tglstnk, tglkir, targetsetoran, statuskelola "
                  "from taksi where idtaksi = 1"),
             QStringList{"M123|45000|2027-01-31|2026-06-30|150000|0"});
}

// The required fields are checked in a fixed order: plate, owner, then type. Each failed save
// names the field and moves focus to its control. The row stays in insert state and nothing
// reaches the table, which keeps its 3 rows.
void TestTaksi::requiredInOrder()
{
    TfrmDataTaksi* form = OpenTaksi();
    Click(form->btnTambah);
    QTest::keyClicks(form->edtKode, "T09");
    Click(form->btnPost);
    QCOMPARE(FMessages->LastText(), QString("Nomor Polisi harus diisi"));
    QVERIFY(form->edtNoPolisi->hasFocus());
    QTest::keyClicks(form->edtNoPolisi, "B 9");
    Click(form->btnPost);
    QCOMPARE(FMessages->LastText(), QString("Nama Pemilik harus diisi"));
    QVERIFY(form->btnCariPemilik->hasFocus());
    // Name and id are written straight into the dataset, skipping the picker, so that the next
    // save gets past the owner check.
    form->qryDaftar->FieldByName("pemilik")->SetAsString("Wati");
    form->qryDaftar->FieldByName("idpemilik")->SetValue(2);
    Click(form->btnPost);
    QCOMPARE(FMessages->LastText(), QString("Jenis taksi harus diisi"));
    QVERIFY(form->btnCariJenisTaksi->hasFocus());
    QCOMPARE(form->qryDaftar->State(), dsInsert);
    QCOMPARE(Rows("select count(*) from taksi"), QStringList{"3"});
}

// The year 2013 must show without a thousands separator, both on first load and after a refresh.
void TestTaksi::yearWithoutSeparator()
{
    TfrmDataTaksi* form = OpenTaksi();
    QVERIFY(form->qryDaftar->Locate("notaksi", "T01"));
    QCOMPARE(form->edtTahun->text(), QString("2013"));
    form->_Refresh->trigger();
    QVERIFY(form->qryDaftar->Locate("notaksi", "T01"));
    QCOMPARE(form->edtTahun->text(), QString("2013"));
}

void TestTaksi::printSortsByOwner()
{
    // A fourth taxi, also Wati's, is added before the screen opens, so the list loads it and owner
    // order has a tie. T00 sorts first by fleet number.
    Exec("INSERT INTO taksi (idtaksi, notaksi, idpemilik, nopolisi, idjenistaksi) VALUES "
         "(4, 'T00', 2, 'B 4 DD', 1)");
    TfrmDataTaksi* form = OpenTaksi();
    // The list starts in fleet-number order.
    QCOMPARE(Column(form, 0), (QStringList{"T00", "T01", "T02", "T03"}));
    form->_Cetak->trigger();
    // The first print sorts ascending by owner, column 2.
    QCOMPARE(Column(form, 2), (QStringList{"Bambang", "Hendra", "Wati", "Wati"}));
    form->ClosePreview();
    form->_Cetak->trigger();
    // A second print turns the order round to descending.
    QCOMPARE(Column(form, 2), (QStringList{"Wati", "Wati", "Hendra", "Bambang"}));
    // A refresh keeps the order chosen last.
    form->ClosePreview();
    form->_Refresh->trigger();
    QCOMPARE(Column(form, 2).first(), QString("Wati"));
    // No message may contain "tidak", the word carried by refusals such as the delete message in
    // deleteInUse.
    QVERIFY2(!FMessages->Texts().join(' ').contains("tidak"),
             qPrintable(FMessages->Texts().join('\n')));
}

// Each row names the screen to open, the name to delete and the table to count in. Wati owns T01
// and Sedan is T01's and T03's type, so both are in use.
void TestTaksi::deleteInUse_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("table");
    QTest::newRow("owner with taxis") << "pemilik"
                                      << "Wati"
                                      << "pemilik";
    QTest::newRow("type with taxis") << "jenistaksi"
                                     << "Sedan"
                                     << "jenistaksi";
}

// With the row in use, the yes to the question still ends in the refusal message, and both the
// list and the table keep the row. Once every taxi is gone, the same delete shows only the
// question and removes the row.
void TestTaksi::deleteInUse()
{
    QFETCH(QString, screen);
    QFETCH(QString, name);
    QFETCH(QString, table);
    TfrmData* form = nullptr;
    if (screen == "pemilik") {
        ShowDataPemilik();
        form = frmDataPemilik;
    } else {
        ShowDataJenisTaksi();
        form = frmDataJenisTaksi;
    }
    QVERIFY(form);
    QVERIFY(form->qryDaftar->Locate("nama", name));
    const int before = form->qryDaftar->RecordCount();
    // The single true answers the confirmation question.
    FMessages->Answers = {true};
    form->_Delete->trigger();
    QCOMPARE(FMessages->Texts(),
             (QStringList{"Yakin ingin menghapus data?",
                          "Data tidak dapat dihapus karena sudah digunakan dalam proses"}));
    QCOMPARE(form->qryDaftar->RecordCount(), before);
    QCOMPARE(Rows(QString("select count(*) from %1 where nama = '%2'").arg(table, name)),
             QStringList{"1"});
    // A row nobody uses goes.
    FMessages->Clear();
    // Taxis are removed at the database only. The list is not reloaded, so the current row is
    // still the one located above.
    Exec("DELETE FROM taksi");
    FMessages->Answers = {true};
    form->_Delete->trigger();
    QCOMPARE(FMessages->Texts(), QStringList{"Yakin ingin menghapus data?"});
    QCOMPARE(Rows(QString("select count(*) from %1 where nama = '%2'").arg(table, name)),
             QStringList{"0"});
}

// A new type cannot be saved without a fuel, and focus goes to the fuel button. Picking Solar
// saves fuel id 2.
void TestTaksi::typeFuelPicker()
{
    ShowDataJenisTaksi();
    TfrmDataJenisTaksi* form = frmDataJenisTaksi;
    QVERIFY(form);
    QCOMPARE(form->TitleText(), QString("Data Jenis Taksi"));
    Click(form->btnTambah);
    QTRY_VERIFY(form->edtNama->hasFocus());
    QTest::keyClicks(form->edtNama, "Van");
    Click(form->btnPost);
    QCOMPARE(FMessages->LastText(), QString("Bahan Bakar harus diisi"));
    QVERIFY(form->btnCariBahanBakar->hasFocus());
    WhenModal<TfrmDataBahanBakar>([](TfrmDataBahanBakar* picker) {
        QVERIFY(picker->qryDaftar->Locate("nama", "Solar"));
        PickCurrent(picker);
    });
    Click(form->btnCariBahanBakar);
    QCOMPARE(form->edtBahanBakar->text(), QString("Solar"));
    Click(form->btnPost);
    QCOMPARE(form->qryDaftar->State(), dsBrowse);
    QCOMPARE(Rows("select idbahanbakar from jenistaksi where nama = 'Van'"), QStringList{"2"});
    // The pick hands the taxi screens the whole type.
    TDataJenisTaksi data;
    // The handler must be in place before PilihJenisTaksi, which opens the type picker modally.
    WhenModal<TfrmDataJenisTaksi>([](TfrmDataJenisTaksi* picker) { PickCurrent(picker); });
    // The keyword "xenia" finds Minibus. The returned record carries the type's own fields and its
    // fuel's name, Solar through fuel id 2.
    QVERIFY(PilihJenisTaksi("xenia", data));
    QCOMPARE(data.IdJenisTaksi, QVariant(2));
    QCOMPARE(data.Merk, QString("Daihatsu"));
    QCOMPARE(data.NamaBahanBakar, QString("Solar"));
}

// A new owner needs a KTP number. Ctrl+S saves from inside the edit. A repeated membership number
// is refused by the database, with a message the user can read, and the row stays in insert state.
void TestTaksi::ownerNeedsKTP()
{
    ShowDataPemilik();
    TfrmDataPemilik* form = frmDataPemilik;
    QVERIFY(form);
    form->activateWindow();
    if (!QTest::qWaitForWindowActive(form)) qWarning("screen not active");
    Click(form->btnTambah);
    QTRY_VERIFY(form->edtKode->hasFocus());
    QTest::keyClicks(form->edtKode, "A09");
    form->edtNama->setFocus();
    QTest::keyClicks(form->edtNama, "Slamet");
    Click(form->btnPost);
    QCOMPARE(FMessages->LastText(), QString("Nomor KTP harus diisi"));
    QVERIFY(form->edtNoKTP->hasFocus());
    QTest::keyClicks(form->edtNoKTP, "3174");
    // Ctrl+S saves the row being edited.
    QTest::keyClick(form->edtNoKTP, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(form->qryDaftar->State(), dsBrowse);
    // The comparison gives 1 when the stored birth date equals the server's current date, which is
    // what a new owner gets when no birth date is typed.
    QCOMPARE(Rows("select nama, noktp, tgllahir = curdate() from pemilik where noanggota = 'A09'"),
             QStringList{"Slamet|3174|1"});
    // A repeated membership number is refused by the database, in words.
    FMessages->Clear();
    Click(form->btnTambah);
    QTest::keyClicks(form->edtKode, "A01");
    form->edtNama->setFocus();
    QTest::keyClicks(form->edtNama, "Ganda");
    form->edtNoKTP->setFocus();
    QTest::keyClicks(form->edtNoKTP, "KTP9");
    Click(form->btnPost);
    QVERIFY2(FMessages->LastText().startsWith("Terjadi duplikasi data"),
             qPrintable(FMessages->LastText()));
    // The row is still being inserted, so the user can correct the number and save again.
    QCOMPARE(form->qryDaftar->State(), dsInsert);
}

SORVANA_MASTER_TEST_MAIN(TestTaksi)
#include "tst_taksi.moc"
