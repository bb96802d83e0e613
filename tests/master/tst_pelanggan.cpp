// The customers screen: the type filter, switching a customer's type from the popup, new
// customers as personal ones, the required name, the photo, the address memo and the pick
// record.

#include "ArDataSet.h"
#include "ArDBModule.h"
#include "GridUnit.h"
#include "MasterFixture.h"
#include "MasterTestMain.h"
#include "PelangganUnit.h"
#include "ScreenDriver.h"
#include "ScriptedMessages.h"
#include "TestServer.h"
#include "TypeUnit.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QToolButton>

using namespace mastertest;

namespace {
const THakSet kAll{haStatus, haTambah, haUbah, haHapus, haCetak};

// Reads the first column of the grid's model row by row, so the result follows the order the list
// shows; the tests compare whole ordered lists, so a change in sort order fails them.
QStringList Names(TfrmDataPelanggan* form)
{
    QStringList names;
    auto* model = form->dbgDaftar->model();
    for (int row = 0; row < model->rowCount(); ++row)
        names << model->data(model->index(row, 0)).toString();
    return names;
}

// Reads img straight from the database through the module's connection rather than the form's
// dataset, so a test sees what was really posted; a missing row and a NULL img both come back as
// an empty array.
QByteArray StoredPhoto(int id)
{
    QSqlQuery q(Module()->FDBCon);
    q.exec(QString("SELECT img FROM pelanggan WHERE idpelanggan = %1").arg(id));
    return q.next() ? q.value(0).toByteArray() : QByteArray();
}

// A picture file in the scratch folder; noisy pictures compress badly, so they come out large.
QString PictureFile(const QString& name, QSize size, bool noisy)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    // Every pixel gets a random 32-bit value, which JPEG cannot compress, so
    // largePhotoIsScaledDown gets a file larger than kMaxFotoBytes.
    if (noisy)
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                image.setPixel(x, y, QRandomGenerator::global()->generate());
    else {
        // The plain picture is an ellipse inset 10 pixels on each side; for a 200x240 image it
        // spans 180x220 from (10,10).
        QPainter p(&image);
        p.setBrush(Qt::yellow);
        p.drawEllipse(QRect(QPoint(), size).adjusted(10, 10, -10, -10));
    }
    const QString path = QDir(testsupport::ScratchDir()).filePath(name);
    // Saved as JPEG at quality 90; photoTakenAndCleared reads this file back and expects the
    // stored bytes to match it exactly.
    image.save(path, "JPEG", 90);
    return path;
}
} // namespace

class TestPelanggan : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opensWithAllTypes();
    void typeFilter_data();
    void typeFilter();
    void popupSwitchesType();
    void newCustomerIsPersonal();
    void typeFilterStaysAfterSearchAndPost();
    void blankNameIsRefused();
    void photoTakenAndCleared();
    void photoThatIsNoPictureLeavesStoredOne();
    void largePhotoIsScaledDown();
    void enterInAddressMovesOn();
    void pickFillsRecord();

private:
    TfrmDataPelanggan* Open();
    // Created in init and deleted in cleanup; tests read Texts() for the messages the screen
    // raised and fill FileAnswers to choose the file the photo button picks.
    TScriptedMessages* FMessages = nullptr;
};

void TestPelanggan::initTestCase()
{
    SchemaDatabase();
}

void TestPelanggan::init()
{
    // Foreign key checks are off only for this delete, so no key can refuse clearing the table,
    // and they are turned back on before the fresh rows go in.
    Exec("SET FOREIGN_KEY_CHECKS = 0");
    Exec("DELETE FROM pelanggan");
    Exec("SET FOREIGN_KEY_CHECKS = 1");
    // Fixed ids 1 to 4, with two rows of each jenis value (0 and 1), so every test can Locate by
    // id and the lists in typeFilter_data hold in id order.
    Exec("INSERT INTO pelanggan (idpelanggan, nama, alamat, jenis) VALUES "
         "(1, 'Pelanggan Umum', '', 1), (2, 'Hotel Melati', 'Jl. Raya Kuta 1', 0), "
         "(3, 'PT Wisata Bali', 'Jl. Bypass 9', 0), (4, 'Budi Santoso', 'Denpasar', 1)");
    // Rights are granted again before each test because popupSwitchesType lowers them to haStatus
    // alone.
    LoginWithRights(mnPelanggan, kAll);
    FMessages = new TScriptedMessages;
}

void TestPelanggan::cleanup()
{
    // Forms are closed, then pending events and any deferred deletes they posted are processed, so
    // the screens are gone before the message script they used is deleted.
    CloseAllForms(nullptr);
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete FMessages;
    FMessages = nullptr;
}

// Shows the customers screen and returns the global frmDataPelanggan; it activates the window and
// waits for it so focus checks and key clicks reach it, but only warns if that fails, and callers
// QVERIFY the result for null.
TfrmDataPelanggan* TestPelanggan::Open()
{
    ShowDataPelanggan();
    if (frmDataPelanggan) frmDataPelanggan->activateWindow();
    if (frmDataPelanggan && !QTest::qWaitForWindowActive(frmDataPelanggan)) qWarning("screen not active");
    return frmDataPelanggan;
}

void TestPelanggan::opensWithAllTypes()
{
    TfrmDataPelanggan* form = Open();
    QVERIFY(form);
    // The trailing space in the title is part of the expected text.
    QCOMPARE(form->rgFilterJenis->title(), QString("Filter Jenis Pelanggan "));
    QCOMPARE(form->FilterJenis(), int(TfrmDataPelanggan::fjSemua));
    QCOMPARE(form->qryDaftar->RecordCount(), 4);
    QCOMPARE(form->qryDaftar->RecNo(), 1);
    QCOMPARE(form->minimumWidth(), 700);
    QCOMPARE(form->pnlFoto->title(), QString("[maks 60KB]"));
    // The photo button is disabled in browse state; photoTakenAndCleared shows it turns on after
    // _Edit.
    QVERIFY(!form->btnAmbilFoto->isEnabled()); // only while editing
    QCOMPARE(form->btnAmbilFoto->focusPolicy(), Qt::ClickFocus);
}

void TestPelanggan::typeFilter_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<QStringList>("names");
    // item is the suffix of the radio button rbFilterJenis<item>: 0 keeps jenis 0 rows, 1 keeps
    // jenis 1 rows and 2 keeps all four.
    QTest::newRow("hotel") << 0 << QStringList{"Hotel Melati", "PT Wisata Bali"};
    QTest::newRow("personal") << 1 << QStringList{"Pelanggan Umum", "Budi Santoso"};
    QTest::newRow("all") << 2
                         << QStringList{"Pelanggan Umum", "Hotel Melati", "PT Wisata Bali",
                                        "Budi Santoso"};
}

void TestPelanggan::typeFilter()
{
    QFETCH(int, item);
    QFETCH(QStringList, names);
    TfrmDataPelanggan* form = Open();
    QVERIFY(form);
    auto* button = form->rgFilterJenis->findChild<QRadioButton*>(QString("rbFilterJenis%1").arg(item));
    QVERIFY(button);
    button->click();
    QCOMPARE(Names(form), names);
    // The footer counts the filtered rows, so the hotel row expects "2 data".
    QCOMPARE(form->FooterText(), QString("%1 data").arg(names.size()));
    QCOMPARE(form->qryDaftar->RecNo(), 1);
    // The keyword applies on top of the type.
    form->edtKeyword->setText("a");
    // "a" appears in every seeded name, so the list is unchanged for each filter.
    form->RefreshList(0);
    QCOMPARE(Names(form), names);
    form->edtKeyword->setText("melati");
    form->RefreshList(0);
    // "melati" matches only Hotel Melati, which has jenis 0, so the personal filter (item 1)
    // leaves 0 rows and the other two leave 1.
    QCOMPARE(form->qryDaftar->RecordCount(), item == 1 ? 0 : 1);
}

void TestPelanggan::popupSwitchesType()
{
    TfrmDataPelanggan* form = Open();
    QVERIFY(form);
    form->SetFilterJenis(TfrmDataPelanggan::fjPersonal);
    QVERIFY(form->qryDaftar->Locate("idpelanggan", 4));
    QVERIFY(form->pmDaftar->actions().contains(form->_Pindah));
    QCOMPARE(form->pmDaftar->actions().last(), form->_Pindah);
    // The popup is not opened, so aboutToShow is emitted by hand; the action's label is checked
    // after it, following the current row's type.
    emit form->pmDaftar->aboutToShow();
    QCOMPARE(form->_Pindah->text(), QString("Jadikan sebagai Hotel"));
    form->_Pindah->trigger();
    QCOMPARE(FMessages->Texts(), QStringList());
    // Customer 4 had jenis 1 and is now 0, which is why the personal list keeps only Pelanggan
    // Umum.
    QCOMPARE(Rows("SELECT jenis FROM pelanggan WHERE idpelanggan = 4"), QStringList{"0"});
    QCOMPARE(Names(form), QStringList{"Pelanggan Umum"}); // gone from the personal list

    // A hotel customer offers the other way; access alone is enough.
    LoginWithRights(mnPelanggan, {haStatus});
    // The narrowed rights must be applied to the screen that is already open, not only to the
    // login.
    form->SetRights(mnPelanggan);
    form->SetFilterJenis(TfrmDataPelanggan::fjSemua);
    QVERIFY(form->qryDaftar->Locate("idpelanggan", 2));
    emit form->pmDaftar->aboutToShow();
    QCOMPARE(form->_Pindah->text(), QString("Jadikan sebagai Personal"));
    form->_Pindah->trigger();
    QCOMPARE(Rows("SELECT jenis FROM pelanggan WHERE idpelanggan = 2"), QStringList{"1"});

    // On an empty list nothing happens.
    Exec("DELETE FROM pelanggan WHERE jenis = 0");
    // With both hotels deleted the hotel filter is empty; triggering _Pindah must leave the
    // dataset in browse state and raise no message.
    form->SetFilterJenis(TfrmDataPelanggan::fjHotel);
    QVERIFY(form->qryDaftar->IsEmpty());
    form->_Pindah->trigger();
    QCOMPARE(form->qryDaftar->State(), dsBrowse);
    QCOMPARE(FMessages->Texts(), QStringList());
}

void TestPelanggan::newCustomerIsPersonal()
{
    TfrmDataPelanggan* form = Open();
    QVERIFY(form);
    form->SetFilterJenis(TfrmDataPelanggan::fjHotel);
    form->_Insert->trigger();
    // The new row gets item 1 even while the list is filtered to hotels.
    QCOMPARE(form->rgJenis->ItemIndex(), 1); // "Personal"
    QVERIFY(form->edtNama->hasFocus());
    TypeText(form->edtNama, "Wayan");
    form->actPost->trigger();
    QCOMPARE(FMessages->Texts(), QStringList());
    QCOMPARE(Rows("SELECT jenis FROM pelanggan WHERE nama = 'Wayan'"), QStringList{"1"});
    // Wayan is saved with jenis 1, so the hotel list does not show it.
    QCOMPARE(Names(form), (QStringList{"Hotel Melati", "PT Wisata Bali"}));

    // Chosen as hotel before saving, it stays in the hotel list.
    form->_Insert->trigger();
    TypeText(form->edtNama, "Villa Kenanga");
    (form->rgJenis->findChildren<QRadioButton*>().at(0))->click();
    form->actPost->trigger();
    QCOMPARE(Rows("SELECT jenis FROM pelanggan WHERE nama = 'Villa Kenanga'"), QStringList{"0"});
    QVERIFY(Names(form).contains("Villa Kenanga"));
}

void TestPelanggan::typeFilterStaysAfterSearchAndPost()
{
    TfrmDataPelanggan* form = Open();
    QVERIFY(form);
    form->SetFilterJenis(TfrmDataPelanggan::fjHotel);
    form->edtKeyword->setText("melati");
    form->RefreshList(0);
    form->_Edit->trigger();
    form->edtNama->selectAll();
    TypeText(form->edtNama, "Hotel Melati Indah");
    form->actPost->trigger();
    // The search ends; the list and the type filter still agree.
    QVERIFY(form->edtKeyword->text().isEmpty());
    QCOMPARE(form->FilterJenis(), int(TfrmDataPelanggan::fjHotel));
    // The renamed row keeps jenis 0 and the list is rebuilt under the hotel filter, not the
    // finished search.
    QCOMPARE(Names(form), (QStringList{"Hotel Melati Indah", "PT Wisata Bali"}));
}

void TestPelanggan::blankNameIsRefused()
{
    TfrmDataPelanggan* form = Open();
    QVERIFY(form);
    form->_Insert->trigger();
    // A name of only spaces counts as blank.
    TypeText(form->edtNama, "   ");
    TypeText(form->mmoAlamat, "Jl. Sunset Road");
    form->actPost->trigger();
    QCOMPARE(FMessages->Texts(), QStringList{"Nama Pelanggan harus diisi"});
    // A refused post leaves the row in insert state, puts focus back on the name and keeps the
    // address already typed.
    QCOMPARE(form->qryDaftar->State(), dsInsert);
    QVERIFY(form->edtNama->hasFocus());
    QCOMPARE(form->mmoAlamat->toPlainText(), QString("Jl. Sunset Road"));
}

void TestPelanggan::photoTakenAndCleared()
{
    TfrmDataPelanggan* form = Open();
    QVERIFY(form);
    // A plain 200x240 picture stays under the size limit, so it is stored unchanged.
    const QString file = PictureFile("foto.jpg", QSize(200, 240), false);
    QFile in(file);
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    QVERIFY(form->qryDaftar->Locate("idpelanggan", 2));
    QVERIFY(!form->HasPicture());
    form->_Edit->trigger();
    QVERIFY(form->btnAmbilFoto->isEnabled());
    FMessages->FileAnswers = {file};
    form->btnAmbilFoto->click();
    QVERIFY(form->HasPicture());
    form->actPost->trigger();
    QCOMPARE(FMessages->Texts(), QStringList());
    QCOMPARE(StoredPhoto(2), bytes); // a small photo is stored as the file holds it

    // Browsing to another row and back shows each row's own photo.
    QVERIFY(form->qryDaftar->Locate("idpelanggan", 3));
    QVERIFY(!form->HasPicture());
    QVERIFY(form->qryDaftar->Locate("idpelanggan", 2));
    QVERIFY(form->HasPicture());
    // A new row starts without a picture.
    form->_Insert->trigger();
    QVERIFY(!form->HasPicture());
    form->actCancel->trigger();

    QVERIFY(form->qryDaftar->Locate("idpelanggan", 2));
    form->_Edit->trigger();
    form->btnHapusFoto->click();
    QVERIFY(!form->HasPicture());
    form->actPost->trigger();
    // Clearing the photo and posting stores NULL, not an empty value.
    QCOMPARE(Rows("SELECT img IS NULL FROM pelanggan WHERE idpelanggan = 2"), QStringList{"1"});
}

void TestPelanggan::photoThatIsNoPictureLeavesStoredOne()
{
    const QString good = PictureFile("baik.jpg", QSize(120, 120), false);
    // A .jpg name holding plain text, so only reading it as a picture can fail.
    const QString bad = QDir(testsupport::ScratchDir()).filePath("rusak.jpg");
    QFile out(bad);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write("bukan gambar, hanya teks\n");
    out.close();
    TfrmDataPelanggan* form = Open();
    QVERIFY(form);
    QVERIFY(form->qryDaftar->Locate("idpelanggan", 3));
    form->_Edit->trigger();
    FMessages->FileAnswers = {good};
    form->btnAmbilFoto->click();
    form->actPost->trigger();
    const QByteArray stored = StoredPhoto(3);
    QVERIFY(!stored.isEmpty());

    form->_Edit->trigger();
    FMessages->FileAnswers = {bad};
    form->btnAmbilFoto->click();
    // The message names the file by its name alone, without the folder.
    QCOMPARE(FMessages->Texts(), QStringList{"File rusak.jpg bukan gambar yang dapat dibaca"});
    QVERIFY(form->HasPicture());
    // The edited row still holds the earlier bytes after the refused file.
    QCOMPARE(form->qryDaftar->FieldByName("img")->AsBytes(), stored);
    form->actPost->trigger();
    QCOMPARE(StoredPhoto(3), stored);
}

void TestPelanggan::largePhotoIsScaledDown()
{
    const QString file = PictureFile("besar.jpg", QSize(900, 700), true);
    // The check on the file size makes sure the scaling path is really taken.
    QVERIFY(QFileInfo(file).size() > kMaxFotoBytes);
    TfrmDataPelanggan* form = Open();
    QVERIFY(form);
    QVERIFY(form->qryDaftar->Locate("idpelanggan", 4));
    form->_Edit->trigger();
    FMessages->FileAnswers = {file};
    form->btnAmbilFoto->click();
    form->actPost->trigger();
    QCOMPARE(FMessages->Texts(), QStringList());
    const QByteArray stored = StoredPhoto(4);
    QVERIFY(stored.size() <= kMaxFotoBytes);
    const QImage image = QImage::fromData(stored); // whole, never cut short
    QVERIFY(!image.isNull());
    // 900/700 is about 1.286; the stored picture must keep that ratio within 0.02, so it was
    // scaled evenly rather than squeezed.
    QVERIFY(qAbs(double(image.width()) / image.height() - 900.0 / 700.0) < 0.02);
}

void TestPelanggan::enterInAddressMovesOn()
{
    TfrmDataPelanggan* form = Open();
    QVERIFY(form);
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
    form->_Insert->trigger();
    TypeText(form->edtNama, "Ketut");
    form->mmoAlamat->setFocus();
    TypeText(form->mmoAlamat, "Jl. Gatot Subroto");
    // Return in the address memo adds no line break; focus moves on, which QTRY waits for.
    QTest::keyClick(form->mmoAlamat, Qt::Key_Return);
    QCOMPARE(form->mmoAlamat->toPlainText(), QString("Jl. Gatot Subroto"));
    QTRY_VERIFY(!form->mmoAlamat->hasFocus());
    form->actPost->trigger();
    QCOMPARE(Rows("SELECT alamat FROM pelanggan WHERE nama = 'Ketut'"),
             QStringList{"Jl. Gatot Subroto"});
}

void TestPelanggan::pickFillsRecord()
{
    TDataPelanggan data;
    // InModal runs this while the picker is shown; the keyword "melati" leaves one row, and
    // Ctrl+Return on the grid chooses it.
    InModal([] {
        TfrmData* picker = ModalScreen();
        QVERIFY(picker);
        QCOMPARE(picker->qryDaftar->RecordCount(), 1);
        QTest::keyClick(picker->dbgDaftar, Qt::Key_Return, Qt::ControlModifier);
    });
    // PilihPelanggan returns true once a row is chosen and fills data from that row's id, name,
    // address and jenis.
    QVERIFY(PilihPelanggan("melati", data));
    QCOMPARE(data.IdPelanggan.toInt(), 2);
    QCOMPARE(data.Nama, QString("Hotel Melati"));
    QCOMPARE(data.Alamat, QString("Jl. Raya Kuta 1"));
    QCOMPARE(data.Jenis, qint16(0));
}

SORVANA_MASTER_TEST_MAIN(TestPelanggan)
#include "tst_pelanggan.moc"
