// The drivers screen's own rules: the driver type picker under the drivers menu's rights,
// photos, the inactive flag of the menu's screen, the card actions and the driver cards.

#include "ArDataSet.h"
#include "FleetHelpers.h"
#include "JenisSopirUnit.h"
#include "MasterFixture.h"
#include "MasterTestMain.h"
#include "PhotoUnit.h"
#include "ScriptedMessages.h"
#include "SopirUnit.h"
#include "TypeUnit.h"

#include <QBuffer>
#include <QMenu>
#include <QRegularExpression>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>

using namespace mastertest;
using namespace fleettest;

namespace {
// Tests the drivers screen and its driver type picker against two drivers and two types seeded
// before each test, logged in with all rights on the drivers menu. OpenScreen shows the menu
// screen and waits until it is active. A modal picker is driven by a WhenModal callback registered
// before the call that opens it. TScriptedMessages records messages, answers questions, supplies
// file names to the photo dialog and sends prints to a PDF file. Photos are drawn with NoisyImage
// into a temporary folder kept for the whole test case and read back through StoredPhoto.
const THakSet kAll{haStatus, haTambah, haUbah, haHapus, haCetak};

// Reads the driver's img column over the module's connection; an absent row gives an empty array.
QByteArray StoredPhoto(int idsopir)
{
    QSqlQuery q(Module()->FDBCon);
    q.exec(QString("select img from sopir where idsopir = %1").arg(idsopir));
    return q.next() ? q.value(0).toByteArray() : QByteArray();
}
} // namespace

class TestSopir : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void typePickerUnderDriverRights_data();
    void typePickerUnderDriverRights();
    void typeSearchSetsTypeAndSaves();
    void typePickerNeedsName();
    void photoStored_data();
    void photoStored();
    void badPhotoKeepsOld_data();
    void badPhotoKeepsOld();
    void photoButtonsOnlyWhileEditing();
    void clearPhoto();
    void inactiveBoxOnlyInMenuScreen();
    void cardActionsFollowPrintRight_data();
    void cardActionsFollowPrintRight();
    void cardOfDeletedDriver();
    void cardPrints_data();
    void cardPrints();
    void deleteDriverTypeInUse();
    void newDriverWithoutTouchingBirthDate();

private:
    // Shows the menu screen and returns the global frmDataSopir, after waiting for it to be
    // active.
    TfrmDataSopir* OpenScreen();
    TScriptedMessages* FMessages = nullptr;
    // Holds the photo files and card PDFs of all tests; it lasts as long as the test object.
    QTemporaryDir FDir;
};

void TestSopir::initTestCase()
{
    SchemaDatabase();
    QVERIFY(FDir.isValid());
}

void TestSopir::init()
{
    // Checks are off so the three tables can be emptied in any order.
    Exec("SET FOREIGN_KEY_CHECKS = 0");
    for (const char* table : {"taksi", "sopir", "jenissopir"})
        Exec(QString("DELETE FROM %1").arg(table));
    Exec("SET FOREIGN_KEY_CHECKS = 1");
    Exec("INSERT INTO jenissopir (idjenissopir, nama) VALUES (1, 'Tetap'), (2, 'Cadangan')");
    // Agus (id 1) has type 1 and a stored img value; Joko (id 2) has no type and no photo, which
    // most tests start from.
    Exec("INSERT INTO sopir (idsopir, nosopir, nosim, nama, idjenissopir, img) VALUES "
         "(1, 'S01', 'SIM1', 'Agus', 1, x'FFD8FFE000'), (2, 'S02', 'SIM2', 'Joko', NULL, NULL)");
    // Full rights on the drivers menu for every test; tests that need other rights log in again.
    LoginWithRights(mnSopir, kAll);
    FMessages = new TScriptedMessages;
}

void TestSopir::cleanup()
{
    CloseAllForms(nullptr);
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete FMessages;
    FMessages = nullptr;
}

TfrmDataSopir* TestSopir::OpenScreen()
{
    ShowDataSopir();
    TfrmDataSopir* form = frmDataSopir;
    if (form) {
        form->activateWindow();
        if (!QTest::qWaitForWindowActive(form)) qWarning("screen not active");
    }
    return form;
}

// Menu ids are stored as int in the test data; mnJabatan stands for a menu other than the drivers
// menu.
void TestSopir::typePickerUnderDriverRights_data()
{
    QTest::addColumn<int>("menu");
    QTest::addColumn<bool>("mayAdd");
    // Whoever may maintain drivers may maintain their types; the positions menu counts not.
    QTest::newRow("drivers menu, all rights") << int(mnSopir) << true;
    QTest::newRow("drivers menu, access only") << int(mnSopir) << false;
    QTest::newRow("another menu, all rights") << int(mnJabatan) << false;
}

void TestSopir::typePickerUnderDriverRights()
{
    QFETCH(int, menu);
    QFETCH(bool, mayAdd);
    // "Access only" is haStatus alone; the other menu gets every right, but none on the drivers
    // menu.
    LoginWithRights(menu, menu == mnSopir && !mayAdd ? THakSet{haStatus} : kAll);
    TDataSetState state = dsInactive;
    bool buttons = false;
    QString title;
    // The callback records what the picker shows, then rejects it, so PilihJenisSopir returns
    // false.
    WhenModal<TfrmDataJenisSopir>([&](TfrmDataJenisSopir* picker) {
        state = picker->qryDaftar->State();
        buttons = picker->pnlButton->isVisible() && picker->btnTambah->isEnabled();
        title = picker->TitleText();
        QVERIFY(picker->minimumWidth() == 600 && picker->minimumHeight() == 400);
        picker->Host()->reject();
    });
    TDataJenisSopir data;
    // With add rights, "NewData" opens the picker in insert mode with its buttons shown; without
    // them it only browses.
    QVERIFY(!PilihJenisSopir("NewData", data));
    QCOMPARE(state, mayAdd ? dsInsert : dsBrowse);
    QCOMPARE(buttons, mayAdd);
    QCOMPARE(title, QString("Data Jenis Sopir"));
}

void TestSopir::typeSearchSetsTypeAndSaves()
{
    TfrmDataSopir* form = OpenScreen();
    QVERIFY(form->qryDaftar->Locate("nama", "Joko"));
    // The type search button works only while editing; Joko has no type yet, so the field starts
    // empty.
    QVERIFY(!form->btnCariJenisSopir->isEnabled()); // browsing
    Click(form->btnUbah);
    QVERIFY(form->btnCariJenisSopir->isEnabled());
    QCOMPARE(form->edtJenisSopir->text(), QString());
    WhenModal<TfrmDataJenisSopir>([](TfrmDataJenisSopir* picker) {
        // With no type set yet, the picker opens with an empty keyword.
        QCOMPARE(picker->edtKeyword->text(), QString());
        QVERIFY(picker->qryDaftar->Locate("nama", "Cadangan"));
        // Picking writes both the type's name and its id 2 into the driver's row, and posting
        // saves the id.
        PickCurrent(picker);
    });
    Click(form->btnCariJenisSopir);
    QCOMPARE(FMessages->Texts(), QStringList{});
    QCOMPARE(form->edtJenisSopir->text(), QString("Cadangan"));
    QCOMPARE(form->qryDaftar->FieldByName("idjenissopir")->AsInteger(), 2);
    Click(form->btnPost);
    QCOMPARE(FMessages->Texts(), QStringList{});
    QCOMPARE(Rows("select idjenissopir from sopir where idsopir = 2"), QStringList{"2"});
    // An Escape in the picker changes nothing.
    Click(form->btnUbah);
    WhenModal<TfrmDataJenisSopir>([](TfrmDataJenisSopir* picker) {
        // Opened again, the picker's keyword is the current type's name.
        QCOMPARE(picker->edtKeyword->text(), QString("Cadangan"));
        picker->Host()->reject();
    });
    Click(form->btnCariJenisSopir);
    // Rejecting the picker leaves the id at 2.
    QCOMPARE(form->qryDaftar->FieldByName("idjenissopir")->AsInteger(), 2);
}

void TestSopir::typePickerNeedsName()
{
    WhenModal<TfrmDataJenisSopir>([this](TfrmDataJenisSopir* picker) {
        // Opened with "NewData", the picker starts on a new row; posting it without a name is
        // refused.
        QCOMPARE(picker->qryDaftar->State(), dsInsert);
        picker->actPost->trigger();
        QCOMPARE(FMessages->LastText(), QString("Jenis Sopir harus diisi"));
        QTest::keyClicks(picker->edtNama, "Harian");
        picker->actPost->trigger();
        QCOMPARE(picker->qryDaftar->State(), dsBrowse);
        PickCurrent(picker);
    });
    TDataJenisSopir data;
    // The new type comes back in data, and its id is used to check the saved row.
    QVERIFY(PilihJenisSopir("NewData", data));
    QCOMPARE(data.Nama, QString("Harian"));
    QCOMPARE(Rows(QString("select nama from jenissopir where idjenissopir = %1")
                      .arg(data.IdJenisSopir.toInt())),
             QStringList{"Harian"});
}

void TestSopir::photoStored_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("keptAsIs");
    // Only the small JPEG is stored byte for byte; the large ones are scaled down and the PNGs are
    // re-encoded.
    QTest::newRow("small jpeg kept as read") << "jpg" << 120 << 160 << true;
    QTest::newRow("large jpeg scaled down") << "jpg" << 1600 << 2000 << false;
    QTest::newRow("png re-encoded") << "png" << 300 << 400 << false;
    QTest::newRow("large png scaled down") << "png" << 2400 << 1800 << false;
}

void TestSopir::photoStored()
{
    QFETCH(QString, format);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, keptAsIs);
    // E.g. width 120, height 160 and "jpg" give foto-120x160.jpg.
    const QString file = FDir.filePath(QString("foto-%1x%2.%3").arg(width).arg(height).arg(format));
    QVERIFY(NoisyImage(width, height).save(file, nullptr, 95));
    QFile read(file);
    QVERIFY(read.open(QIODevice::ReadOnly));
    const QByteArray original = read.readAll();
    if (width > 1000) QVERIFY(original.size() > kMaxPhotoBytes);

    TfrmDataSopir* form = OpenScreen();
    QVERIFY(form->qryDaftar->Locate("nama", "Joko"));
    Click(form->btnUbah);
    // The file dialog gets this name instead of asking a user.
    FMessages->FileAnswers = {file};
    Click(form->imgFoto->btnAmbilFoto);
    QCOMPARE(FMessages->Texts(), QStringList{});
    QVERIFY(form->imgFoto->HasPicture());
    Click(form->btnPost);
    QCOMPARE(form->qryDaftar->State(), dsBrowse);
    const QByteArray stored = StoredPhoto(2);
    // Whatever was read, the stored bytes are non-empty, within kMaxPhotoBytes and decode as JPEG.
    QVERIFY(stored.size() > 0 && stored.size() <= kMaxPhotoBytes);
    QImage image;
    QVERIFY(image.loadFromData(stored, "JPEG"));
    if (keptAsIs) {
        QCOMPARE(stored, original);
    } else {
        QVERIFY(stored.startsWith("\xFF\xD8\xFF"));
        // Scaled as a whole: the proportions stay.
        QVERIFY(qAbs(double(image.width()) / image.height() - double(width) / height) < 0.02);
    }
    // The panel shows it scaled into its frame.
    QVERIFY(form->imgFoto->imgFoto->pixmap().width() <= form->imgFoto->imgFoto->width());
}

void TestSopir::badPhotoKeepsOld_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("name");
    QTest::newRow("text file") << QByteArray("bukan gambar sama sekali\n") << "catatan.jpg";
    QByteArray cut = "\xFF\xD8\xFF\xE0";
    cut += QByteArray(200, '\x11');
    QTest::newRow("cut jpeg") << cut << "rusak.jpg";
    QTest::newRow("empty file") << QByteArray() << "kosong.jpeg";
    // An empty name means no file is written, so the dialog returns a path to tidak-ada.jpg that
    // does not exist.
    QTest::newRow("missing file") << QByteArray() << "";
}

void TestSopir::badPhotoKeepsOld()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, name);
    QString file = FDir.filePath(name.isEmpty() ? QString("tidak-ada.jpg") : name);
    if (!name.isEmpty()) {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content);
    }
    // A stored good photo first.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(NoisyImage(80, 100).save(&buffer, "JPEG"));
    const QByteArray good = buffer.data();
    // The good photo is stored through a bound value, so its bytes reach the column unchanged.
    QVERIFY(ExecSQL("update sopir set img = ? where idsopir = 2", {good}));

    TfrmDataSopir* form = OpenScreen();
    QVERIFY(form->qryDaftar->Locate("nama", "Joko"));
    QVERIFY(form->imgFoto->HasPicture());
    Click(form->btnUbah);
    FMessages->FileAnswers = {file};
    Click(form->imgFoto->btnAmbilFoto);
    // Exactly one warning, naming the file, and the row stays in edit mode.
    QCOMPARE(FMessages->Shown.size(), 1);
    QCOMPARE(FMessages->Shown.first().Kind, QString("warning"));
    QVERIFY2(FMessages->LastText().contains(QFileInfo(file).fileName()),
             qPrintable(FMessages->LastText()));
    QCOMPARE(form->qryDaftar->State(), dsEdit);
    QVERIFY(form->imgFoto->HasPicture()); // still the old picture
    Click(form->btnPost);
    // Posting after the failed load keeps the earlier photo byte for byte.
    QCOMPARE(StoredPhoto(2), good);
}

void TestSopir::photoButtonsOnlyWhileEditing()
{
    TfrmDataSopir* form = OpenScreen();
    QVERIFY(!form->imgFoto->btnAmbilFoto->isEnabled());
    QVERIFY(!form->imgFoto->btnHapusFoto->isEnabled());
    // Even called directly while browsing, nothing is asked and nothing changes.
    FMessages->FileAnswers = {"/tidak/ada.jpg"};
    // Called while browsing, it does nothing: the scripted file answer is still unused and the row
    // stays in browse mode.
    form->imgFoto->LoadFromDialog();
    QCOMPARE(FMessages->FileAnswers.size(), 1);
    QCOMPARE(form->qryDaftar->State(), dsBrowse);
    Click(form->btnTambah);
    QVERIFY(form->imgFoto->btnAmbilFoto->isEnabled());
    QVERIFY(!form->imgFoto->HasPicture()); // a new row starts without a picture
    // The photo button takes no focus, so tabbing through the panel skips it.
    QCOMPARE(form->imgFoto->btnAmbilFoto->focusPolicy(), Qt::NoFocus);
}

void TestSopir::clearPhoto()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(NoisyImage(60, 60).save(&buffer, "JPEG"));
    QVERIFY(ExecSQL("update sopir set img = ? where idsopir = 2", {buffer.data()}));
    TfrmDataSopir* form = OpenScreen();
    QVERIFY(form->qryDaftar->Locate("nama", "Joko"));
    QVERIFY(form->imgFoto->HasPicture());
    Click(form->btnUbah);
    Click(form->imgFoto->btnHapusFoto);
    QVERIFY(!form->imgFoto->HasPicture());
    QVERIFY(form->imgFoto->pnlFoto->isVisible());
    // Clearing changes only the screen; the column becomes NULL once the row is posted.
    QCOMPARE(Rows("select img is null from sopir where idsopir = 2"), QStringList{"0"});
    Click(form->btnPost);
    QCOMPARE(Rows("select img is null from sopir where idsopir = 2"), QStringList{"1"});
    // An undecodable stored photo (row 1) shows as no picture, without a message.
    QVERIFY(form->qryDaftar->Locate("nama", "Agus"));
    QVERIFY(!form->imgFoto->HasPicture());
    QCOMPARE(FMessages->Texts(), QStringList{});
}

void TestSopir::inactiveBoxOnlyInMenuScreen()
{
    TfrmDataSopir* form = OpenScreen();
    // The inactive box shows on the menu screen but is enabled only while editing.
    QVERIFY(form->chkNonAktif->isVisible());
    QVERIFY(!form->chkNonAktif->isEnabled());
    QVERIFY(form->qryDaftar->Locate("nama", "Agus"));
    Click(form->btnUbah);
    QVERIFY(form->chkNonAktif->isEnabled());
    form->chkNonAktif->click();
    Click(form->btnPost);
    QCOMPARE(Rows("select nonaktif from sopir where idsopir = 1"), QStringList{"1"});

    bool pickerShows = true;
    // Opened as a picker, the screen hides the box, yet it still lists the inactive Agus and
    // returns his NonAktif flag.
    WhenModal<TfrmDataSopir>([&pickerShows](TfrmDataSopir* picker) {
        pickerShows = picker->chkNonAktif->isVisible();
        QVERIFY(picker->qryDaftar->Locate("nama", "Agus"));
        PickCurrent(picker);
    });
    TDataSopir data;
    QVERIFY(PilihSopir("", data));
    QVERIFY(!pickerShows);
    QVERIFY(data.NonAktif);
    QCOMPARE(data.NoSopir, QString("S01"));
}

void TestSopir::cardActionsFollowPrintRight_data()
{
    QTest::addColumn<bool>("print");
    QTest::newRow("with print right") << true;
    QTest::newRow("without print right") << false;
}

void TestSopir::cardActionsFollowPrintRight()
{
    QFETCH(bool, print);
    // The same rights without haCetak.
    LoginWithRights(mnSopir, print ? kAll : THakSet{haStatus, haTambah, haUbah, haHapus});
    TfrmDataSopir* form = OpenScreen();
    for (QAction* action : {form->_CetakID, form->_LayoutID, form->_CetakKPP, form->_LayoutKPP})
        QCOMPARE(action->isEnabled(), print);
    QStringList texts;
    for (QAction* action : form->pmDaftar->actions())
        if (!action->isSeparator()) texts << action->text();
    // The four card entries are the last non-separator entries of the list's context menu, in this
    // order.
    QCOMPARE(texts.mid(texts.size() - 4),
             (QStringList{"Cetak ID Card", "Atur Layout ID", "Cetak KPP", "Atur Layout KPP"}));
    QVERIFY(texts.contains("Cetak Data Sopir"));
    // An empty list offers no card.
    Exec("DELETE FROM sopir");
    form->_Refresh->trigger();
    QVERIFY(!form->_CetakID->isEnabled());
}

void TestSopir::cardOfDeletedDriver()
{
    TfrmDataSopir* form = OpenScreen();
    QVERIFY(form->qryDaftar->Locate("nama", "Joko"));
    // Printing a card for a row deleted after it was shown gives a single warning instead of a
    // card.
    Exec("DELETE FROM sopir WHERE idsopir = 2"); // by another workstation
    form->_CetakID->trigger();
    QCOMPARE(FMessages->Texts(), QStringList{"Data tidak ditemukan"});
    QCOMPARE(FMessages->Shown.first().Kind, QString("warning"));
    FMessages->Clear();
    // A null key shows nothing at all.
    PrintDriverCard(dcKPP, QVariant(), 0); // no key: nothing at all
    QCOMPARE(FMessages->Texts(), QStringList{});
}

void TestSopir::cardPrints_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("ID card") << int(dcIDCard);
    QTest::newRow("KPP card") << int(dcKPP);
}

void TestSopir::cardPrints()
{
    QFETCH(int, kind);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(NoisyImage(240, 320).save(&buffer, "JPEG"));
    QVERIFY(ExecSQL("update sopir set img = ? where idsopir = 2", {buffer.data()}));
    CompanyInfo[cpNama] = "Koperasi Taksi Bandara";
    const QString pdf = FDir.filePath(QString("kartu-%1.pdf").arg(kind));
    FMessages->PrinterPdfFile = pdf;
    // Any Exception fails the test with its message instead of ending the run.
    try {
        PrintDriverCard(kind, 2, 1); // printed without a dialog
    } catch (const Exception& e) {
        QFAIL(qPrintable(e.Message()));
    }
    QCOMPARE(FMessages->Texts(), QStringList{});
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("%PDF"));
    // One card of one driver: a single page.
    int pages = 0;
    // The Latin-1 read keeps each byte as one character; the lookahead skips "/Pages", so only
    // page objects are counted.
    for (auto it = QRegularExpression("/Type\\s*/Page(?!s)").globalMatch(QString::fromLatin1(bytes));
         it.hasNext(); it.next())
        ++pages;
    QCOMPARE(pages, 1);
    // The path is joined by plain concatenation, so SORVANA_KEEP_PRINTS must end with a separator
    // to copy into that folder.
    const QString keep = qEnvironmentVariable("SORVANA_KEEP_PRINTS"); // to look at them
    if (!keep.isEmpty()) QFile::copy(pdf, keep + QFileInfo(pdf).fileName());
}

void TestSopir::deleteDriverTypeInUse()
{
    // Type 1 is used by Agus, so its delete is refused after the confirmation, and the picker is
    // then rejected.
    WhenModal<TfrmDataJenisSopir>([this](TfrmDataJenisSopir* picker) {
        QVERIFY(picker->qryDaftar->Locate("nama", "Tetap"));
        FMessages->Answers = {true};
        picker->_Delete->trigger();
        picker->Host()->reject();
    });
    TDataJenisSopir data;
    QVERIFY(!PilihJenisSopir("", data));
    QCOMPARE(FMessages->Texts(),
             (QStringList{"Yakin ingin menghapus data?",
                          "Data tidak dapat dihapus karena sudah digunakan dalam proses"}));
    // Both types are still stored after the refused delete.
    QCOMPARE(Rows("select count(*) from jenissopir"), QStringList{"2"});
}

void TestSopir::newDriverWithoutTouchingBirthDate()
{
    TfrmDataSopir* form = OpenScreen();
    Click(form->btnTambah);
    // A new row starts in the code field; QTRY_VERIFY waits until it gets the focus.
    QTRY_VERIFY(form->edtKode->hasFocus());
    QTest::keyClicks(form->edtKode, "S03");
    form->edtNama->setFocus();
    QTest::keyClicks(form->edtNama, "Rudi");
    form->edtNoSIM->setFocus();
    QTest::keyClicks(form->edtNoSIM, "SIM3");
    Click(form->btnPost);
    QCOMPARE(FMessages->Texts(), QStringList{});
    // Left untouched, the birth date is saved as today, with nonaktif 0 and idmaxks 1; Rows joins
    // the three values with "|".
    QCOMPARE(Rows("select tgllahir = curdate(), nonaktif, idmaxks from sopir where nosopir = 'S03'"),
             QStringList{"1|0|1"});
    // Required fields in their order.
    Click(form->btnTambah);
    QTest::keyClicks(form->edtKode, "S04");
    // With a code but no name, posting is refused with the name's message and the focus moves to
    // the name edit.
    Click(form->btnPost);
    QCOMPARE(FMessages->LastText(), QString("Nama Sopir harus diisi"));
    QVERIFY(form->edtNama->hasFocus());
}

SORVANA_MASTER_TEST_MAIN(TestSopir)
#include "tst_sopir.moc"
