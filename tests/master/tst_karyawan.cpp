// The employees screen's own rules: the position picker, the photo and deleting an employee
// or a driver that a hire still names.

#include "ArDBModule.h"
#include "ArDataSet.h"
#include "FleetHelpers.h"
#include "JabatanUnit.h"
#include "KaryawanUnit.h"
#include "MasterFixture.h"
#include "MasterTestMain.h"
#include "PhotoUnit.h"
#include "ScriptedMessages.h"
#include "SopirUnit.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>

using namespace mastertest;
using namespace fleettest;

namespace {
// All five rights; init grants them to this screen's menu and also to the position and driver
// menus, because the tests open those screens too.
const THakSet kAll{haStatus, haTambah, haUbah, haHapus, haCetak};
}

class TestKaryawan : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void positionSearchUpdatesRowAtOnce();
    void withoutPositionIsPicked();
    void requiredInOrder();
    void photoFromPngStoredAsJpeg();
    void corruptPhotoKeepsStored();
    void deleteInUse_data();
    void deleteInUse();

private:
    TfrmDataKaryawan* OpenScreen();
    // Created in init and deleted in cleanup, so each test sees only its own messages; tests set
    // FileAnswers and Answers beforehand to script the file and confirm dialogs.
    TScriptedMessages* FMessages = nullptr;
    // Holds the image files the photo tests write; initTestCase checks once that it could be
    // created.
    QTemporaryDir FDir;
};

void TestKaryawan::initTestCase()
{
    SchemaDatabase();
    QVERIFY(FDir.isValid());
}

void TestKaryawan::init()
{
    // Checks are off only while the tables are emptied, so the delete order does not matter; the
    // seed rows below are inserted with checks back on.
    Exec("SET FOREIGN_KEY_CHECKS = 0");
    for (const char* table : {"sewa", "karyawan", "jabatan", "sopir"})
        Exec(QString("DELETE FROM %1").arg(table));
    Exec("SET FOREIGN_KEY_CHECKS = 1");
    // Budi holds position 1 ("Kasir") and Sari holds none (NULL). The position and photo tests
    // rely on this difference.
    Exec("INSERT INTO jabatan (idjabatan, nama) VALUES (1, 'Kasir'), (2, 'Supervisor')");
    Exec("INSERT INTO karyawan (idkaryawan, nik, nama, idjabatan) VALUES "
         "(1, 'K001', 'Budi', 1), (2, 'K002', 'Sari', NULL)");
    Exec("INSERT INTO sopir (idsopir, nosopir, nosim, nama) VALUES (1, 'S01', 'SIM1', 'Agus'), "
         "(2, 'S02', 'SIM2', 'Joko')");
    LoginWithRights(mnKaryawan, kAll);
    // The employee screen opens the position picker and deleteInUse opens the driver screen, so
    // both menus need rights beside mnKaryawan.
    CurrentUser.Hak[mnJabatan] = kAll;
    CurrentUser.Hak[mnSopir] = kAll;
    FMessages = new TScriptedMessages;
}

void TestKaryawan::cleanup()
{
    // qWait(0) lets pending events run, and flushing DeferredDelete destroys the closed forms
    // before the next test shows the screen again.
    CloseAllForms(nullptr);
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete FMessages;
    FMessages = nullptr;
}

// Waits for the screen to become the active window because the focus checks and key clicks depend
// on it; returns whatever frmDataKaryawan holds, which may be null.
TfrmDataKaryawan* TestKaryawan::OpenScreen()
{
    ShowDataKaryawan();
    TfrmDataKaryawan* form = frmDataKaryawan;
    if (form) {
        form->activateWindow();
        if (!QTest::qWaitForWindowActive(form)) qWarning("screen not active");
    }
    return form;
}

void TestKaryawan::positionSearchUpdatesRowAtOnce()
{
    TfrmDataKaryawan* form = OpenScreen();
    QCOMPARE(form->windowTitle(), QString("Data Karyawan"));
    // The position box is read-only while browsing; the search button below is the only way to
    // change it.
    QVERIFY(form->qryDaftar->Locate("nama", "Budi"));
    QCOMPARE(form->edtJabatan->text(), QString("Kasir"));
    QVERIFY(!form->edtJabatan->isEnabled());
    Click(form->btnUbah);
    QTRY_VERIFY(form->edtKode->hasFocus());
    // The picker runs modally, so its steps are registered here, before the search button is
    // clicked.
    WhenModal<TfrmDataJabatan>([](TfrmDataJabatan* picker) {
        QCOMPARE(picker->edtKeyword->text(), QString("Kasir"));
        // The list showed one row already ("Kasir"): wait for the search itself.
        QSignalSpy searched(picker, &TfrmData::ListRefreshed);
        picker->edtKeyword->setText("super");
        QTest::keyClick(picker->edtKeyword, Qt::Key_End);
        QTRY_COMPARE(searched.count(), 1);
        // "super" matches only "Supervisor" of the two seeded positions, so picking the current
        // row picks it.
        QCOMPARE(picker->qryDaftar->RecordCount(), 1);
        QVERIFY(picker->_Pilih->isEnabled());
        PickCurrent(picker);
    });
    Click(form->btnCariJabatan);
    // The row shows the new position before it is saved.
    QCOMPARE(form->qryDaftar->FieldByName("jabatan")->AsString(), QString("Supervisor"));
    QCOMPARE(form->edtJabatan->text(), QString("Supervisor"));
    // Before the post the table still holds position 1; after btnPost it holds 2.
    QCOMPARE(Rows("select idjabatan from karyawan where idkaryawan = 1"), QStringList{"1"});
    Click(form->btnPost);
    QCOMPARE(Rows("select idjabatan from karyawan where idkaryawan = 1"), QStringList{"2"});
}

void TestKaryawan::withoutPositionIsPicked()
{
    TfrmDataKaryawan* form = OpenScreen();
    QVERIFY(form->qryDaftar->Locate("nama", "Sari"));
    QCOMPARE(form->edtJabatan->text(), QString());
    // PilihKaryawan below opens the screen as a modal picker, and the picker sees one row for
    // keyword "K002".
    form->Close();
    WhenModal<TfrmDataKaryawan>([](TfrmDataKaryawan* picker) {
        QCOMPARE(picker->qryDaftar->RecordCount(), 1);
        PickCurrent(picker);
    });
    TDataKaryawan data;
    QVERIFY(PilihKaryawan("K002", data));
    QCOMPARE(data.IdKaryawan, QVariant(2));
    QCOMPARE(data.Nama, QString("Sari"));
    // Sari's NULL position comes back as a null id and an empty name.
    QVERIFY(data.IdJabatan.isNull());
    QCOMPARE(data.Jabatan, QString());
}

void TestKaryawan::requiredInOrder()
{
    TfrmDataKaryawan* form = OpenScreen();
    Click(form->btnTambah);
    QTRY_VERIFY(form->edtKode->hasFocus());
    // With both fields empty only the code is reported; the name is reported only once the code is
    // filled.
    Click(form->btnPost);
    QCOMPARE(FMessages->LastText(), QString("Kode karyawan harus diisi"));
    QTest::keyClicks(form->edtKode, "K003");
    Click(form->btnPost);
    QCOMPARE(FMessages->LastText(), QString("Nama karyawan harus diisi"));
    QVERIFY(form->edtNama->hasFocus());
    QTest::keyClicks(form->edtNama, "Rina");
    Click(form->btnPost);
    QCOMPARE(form->qryDaftar->State(), dsBrowse);
    // Rows joins columns with "|". "Rina|1|1|1" means the birth date defaults to today and the
    // position and photo stay null when left blank.
    QCOMPARE(Rows("select nama, tgllahir = curdate(), idjabatan is null, img is null "
                  "from karyawan where nik = 'K003'"),
             QStringList{"Rina|1|1|1"});
}

void TestKaryawan::photoFromPngStoredAsJpeg()
{
    const QString file = FDir.filePath("wajah.png");
    // A 900×1200 noisy image is larger than kMaxPhotoBytes as PNG, so storing it requires
    // re-encoding.
    QVERIFY(NoisyImage(900, 1200).save(file));
    QVERIFY(QFileInfo(file).size() > kMaxPhotoBytes);
    TfrmDataKaryawan* form = OpenScreen();
    QVERIFY(form->qryDaftar->Locate("nama", "Sari"));
    Click(form->btnUbah);
    FMessages->FileAnswers = {file};
    Click(form->imgFoto->btnAmbilFoto);
    QCOMPARE(FMessages->Texts(), QStringList{});
    Click(form->btnPost);
    QCOMPARE(form->qryDaftar->State(), dsBrowse);
    // The stored photo fits 65535 bytes and begins with the JPEG marker, so it was re-encoded
    // rather than stored as the PNG.
    QCOMPARE(
        Rows("select length(img) <= 65535, left(hex(img), 6) from karyawan where idkaryawan = 2"),
        QStringList{"1|FFD8FF"});
    // Shown again from the stored row after a refresh.
    form->_Refresh->trigger();
    QVERIFY(form->qryDaftar->Locate("nama", "Sari"));
    QVERIFY(form->imgFoto->HasPicture());
    const QImage shown = form->imgFoto->ShownImage();
    // 900/1200 = 0.75; the shown image keeps that shape within 0.02.
    QVERIFY(qAbs(double(shown.width()) / shown.height() - 0.75) < 0.02);
    QVERIFY(form->qryDaftar->Locate("nama", "Budi"));
    // Budi has no photo, so moving to his row clears the picture Sari's row showed.
    QVERIFY(!form->imgFoto->HasPicture());
}

void TestKaryawan::corruptPhotoKeepsStored()
{
    const QString good = FDir.filePath("baik.jpg");
    QVERIFY(NoisyImage(90, 120).save(good, "JPEG"));
    const QString bad = FDir.filePath("rusak.png");
    {
        QFile out(bad);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // The file begins like a PNG but carries only 100 filler bytes after that, so it cannot be
        // loaded as an image.
        out.write("\x89PNG\r\n\x1a\n" + QByteArray(100, 'x'));
    }
    TfrmDataKaryawan* form = OpenScreen();
    QVERIFY(form->qryDaftar->Locate("nama", "Budi"));
    Click(form->btnUbah);
    FMessages->FileAnswers = {good};
    Click(form->imgFoto->btnAmbilFoto);
    Click(form->btnPost);
    // The hash of the good photo is kept so the next post can be checked against it.
    const QStringList stored = Rows("select md5(img) from karyawan where idkaryawan = 1");
    Click(form->btnUbah);
    FMessages->FileAnswers = {bad};
    Click(form->imgFoto->btnAmbilFoto);
    // The load failure gives one warning naming the file, and the earlier picture stays shown.
    QCOMPARE(FMessages->Count("warning"), 1);
    QVERIFY(FMessages->LastText().contains("rusak.png"));
    QVERIFY(form->imgFoto->HasPicture());
    Click(form->btnPost);
    QCOMPARE(Rows("select md5(img) from karyawan where idkaryawan = 1"), stored);
    // Cancelling the dialog changes nothing either.
    Click(form->btnUbah);
    // An empty file answer stands for the dialog being cancelled.
    FMessages->FileAnswers = {QString()};
    Click(form->imgFoto->btnAmbilFoto);
    QVERIFY(!form->qryDaftar->Modified());
}

void TestKaryawan::deleteInUse_data()
{
    QTest::addColumn<bool>("driver");
    QTest::newRow("employee named by a hire") << false;
    QTest::newRow("driver named by a hire") << true;
}

void TestKaryawan::deleteInUse()
{
    QFETCH(bool, driver);
    Exec("SET FOREIGN_KEY_CHECKS = 0");
    // Checks are off because the hire names customer, taxi, terminal and other ids that are not
    // seeded here. It names driver 1 (Agus) and employee 1 (Budi).
    Exec("INSERT INTO sewa (nosewa, tglsewa, idpelanggan, idtaksi, idsopir, idterminal, idtujuan, "
         "tarif, idshift, idkaryawan, iduser) VALUES ('KDL/260101/T01-001', now(), 1, 1, 1, 1, 1, "
         "100000, 1, 1, 1)");
    Exec("SET FOREIGN_KEY_CHECKS = 1");
    TfrmData* form = nullptr;
    if (driver) {
        ShowDataSopir();
        form = frmDataSopir;
    } else {
        form = OpenScreen();
    }
    QVERIFY(form);
    QVERIFY(form->qryDaftar->Locate("nama", driver ? "Agus" : "Budi"));
    // Answers yes to the confirmation, so the refusal message comes from the delete itself.
    FMessages->Answers = {true};
    form->_Delete->trigger();
    QCOMPARE(FMessages->Texts(),
             (QStringList{"Yakin ingin menghapus data?",
                          "Data tidak dapat dihapus karena sudah digunakan dalam proses"}));
    // Both the screen and the table still hold two rows after the refused delete.
    QCOMPARE(form->qryDaftar->RecordCount(), 2);
    QCOMPARE(Rows(driver ? "select count(*) from sopir" : "select count(*) from karyawan"),
             QStringList{"2"});
}

SORVANA_MASTER_TEST_MAIN(TestKaryawan)
#include "tst_karyawan.moc"
