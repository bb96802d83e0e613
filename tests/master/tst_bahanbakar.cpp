// The fuels screen's own rules: the price check and the price the pick routine returns.

#include "ArDataSet.h"
#include "BahanBakarUnit.h"
#include "FleetHelpers.h"
#include "MasterFixture.h"
#include "MasterTestMain.h"
#include "ScriptedMessages.h"

using namespace mastertest;
using namespace fleettest;

namespace {
// Every right on the fuels menu, so no check here is refused for lack of access.
const THakSet kAll{haStatus, haTambah, haUbah, haHapus, haCetak};
}

class TestBahanBakar : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { SchemaDatabase(); }
    void init();
    void cleanup();
    void priceCheck_data();
    void priceCheck();
    void pickReturnsPrice();

private:
    TfrmDataBahanBakar* OpenScreen();
    TScriptedMessages* FMessages = nullptr;
};

void TestBahanBakar::init()
{
    // Foreign key checks are off only while emptying, so the deletes succeed whatever else still
    // refers to fuels. They are back on before the seed.
    Exec("SET FOREIGN_KEY_CHECKS = 0");
    Exec("DELETE FROM jenistaksi");
    Exec("DELETE FROM bahanbakar");
    Exec("SET FOREIGN_KEY_CHECKS = 1");
    // Every test starts from exactly two fuels, ids 1 and 2. The second has a fractional price
    // that pickReturnsPrice reads back.
    Exec("INSERT INTO bahanbakar (idbahanbakar, nama, hargaperliter) VALUES "
         "(1, 'Premium', 6450), (2, 'Solar', 5150.5)");
    LoginWithRights(mnBahanBakar, kAll);
    // A new TScriptedMessages object for each test, deleted in cleanup, whose Texts() the checks
    // compare against the expected warnings.
    FMessages = new TScriptedMessages;
}

void TestBahanBakar::cleanup()
{
    CloseAllForms(nullptr);
    // Lets the event loop run once, then deletes the forms queued for deletion, so the next test's
    // ShowDataBahanBakar opens a new screen.
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete FMessages;
    FMessages = nullptr;
}

TfrmDataBahanBakar* TestBahanBakar::OpenScreen()
{
    ShowDataBahanBakar();
    // Returns the frmDataBahanBakar pointer that ShowDataBahanBakar is expected to have set.
    return frmDataBahanBakar;
}

void TestBahanBakar::priceCheck_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("warning"); // empty: saved
    QTest::addColumn<QString>("stored");
    // A zero price and an empty price get the same warning. A blank name is warned about before
    // the price. A negative price is saved as it is.
    QTest::newRow("zero") << "Pertalite" << "0" << "Harga harus diisi" << "";
    QTest::newRow("empty") << "Pertalite" << "" << "Harga harus diisi" << "";
    QTest::newRow("blank name first") << "  " << "0" << "Nama bahan bakar harus diisi" << "";
    QTest::newRow("negative passes") << "Retur" << "-1" << "" << "-1";
    QTest::newRow("price") << "Pertamax" << "9850" << "" << "9850";
}

void TestBahanBakar::priceCheck()
{
    QFETCH(QString, name);
    QFETCH(QString, price);
    QFETCH(QString, warning);
    QFETCH(QString, stored);
    TfrmDataBahanBakar* form = OpenScreen();
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), QString("Data Bahan Bakar"));
    Click(form->btnTambah);
    QCOMPARE(form->qryDaftar->State(), dsInsert);
    QTRY_VERIFY(form->edtNama->hasFocus());
    QTest::keyClicks(form->edtNama, name);
    form->edtHarga->setFocus();
    QTest::keyClicks(form->edtHarga, price);
    Click(form->btnPost);
    // An empty warning means the row was saved: no message, browse state, and the stored price
    // read back as text. Otherwise the screen stays in insert state and the two seeded rows remain
    // the only ones.
    if (warning.isEmpty()) {
        QCOMPARE(FMessages->Texts(), QStringList{});
        QCOMPARE(form->qryDaftar->State(), dsBrowse);
        QCOMPARE(Rows(QString("select hargaperliter from bahanbakar where nama = '%1'").arg(name)),
                 QStringList{stored});
    } else {
        QCOMPARE(FMessages->Texts(), QStringList{warning});
        QCOMPARE(form->qryDaftar->State(), dsInsert);
        QCOMPARE(Rows("select count(*) from bahanbakar"), QStringList{"2"});
        // Focus must move to the field the warning names; warnings that start with "Harga" mean
        // the price field.
        QVERIFY(warning.startsWith("Harga") ? form->edtHarga->hasFocus()
                                            : form->edtNama->hasFocus());
    }
}

void TestBahanBakar::pickReturnsPrice()
{
    TDataBahanBakar data;
    // Set up before the call, because PilihBahanBakar runs a modal loop and returns only after the
    // picker's Pilih action chooses a row.
    WhenModal<TfrmDataBahanBakar>([](TfrmDataBahanBakar* picker) {
        QCOMPARE(picker->qryDaftar->RecordCount(), 1);
        PickCurrent(picker);
    });
    QVERIFY(PilihBahanBakar("solar", data));
    QCOMPARE(data.IdBahanBakar, QVariant(2));
    QCOMPARE(data.Nama, QString("Solar"));
    // The pick must return the price as the stored value, including the 5150.5 fraction seeded in
    // init.
    QCOMPARE(data.HargaPerLiter, 5150.5);
}

SORVANA_MASTER_TEST_MAIN(TestBahanBakar)
#include "tst_bahanbakar.moc"
