// The program settings dialog on the real database: the right on menu 3, filling from the
// stored settings, the required fields, the round trip of company data, terminal and a
// logo larger than the column holds, removing the logo, the counters page.

#include "ArDBGrid.h"
#include "ArDBModule.h"
#include "ArDataSet.h"
#include "ArLookupCombo.h"
#include "IniFile.h"
#include "ScreenRegistry.h"
#include "ScriptedMessages.h"
#include "SettingProgramUnit.h"
#include "SetupFixture.h"
#include "TerminalUnit.h"
#include "TestServer.h"

#include <QBuffer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>

using namespace setuptest;
using namespace testsupport;

// Qt Test runs each private slot as a test in the order declared; initTestCase runs once before
// them all, and init runs before each one.
class TestSettingProgram : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void refusedWithoutTheRight();
    void fillsFromTheStoredSettings();
    void requiredFields_data();
    void requiredFields();
    void roundTripWithLargeLogo();
    void removedLogoAndCancel();
    void deleteKeyClearsTerminal();
    void terminalSearchOpensTheTerminalScreen();
    void terminalSearchRefused();
    void notPictureIsRefused();
    void countersPage();
    void failedSaveKeepsDialogAndSettings();
    void registeredForTheAction();

private:
    // Writes a width by height picture of random pixels into the scratch directory as a
    // quality-100 JPEG and returns its path; the fixed seed gives the same file on every run, so
    // size checks on it are repeatable.
    static QString NoisyJpeg(const QString& name, int width, int height);
};

QString TestSettingProgram::NoisyJpeg(const QString& name, int width, int height)
{
    // Noise compresses badly: a picture of this size is far beyond 64 KB as a JPEG.
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(417);
    // Each pixel gets its own random colour, so neighbouring pixels share nothing the encoder
    // could use.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, random.generate() | 0xff000000u);
    const QString file = QDir(ScratchDir()).filePath(name);
    // The result of save is not checked here; callers check the file's size or read it back.
    image.save(file, "JPEG", 100);
    return file;
}

void TestSettingProgram::initTestCase()
{
    // Runs once for the whole class; everything a test can change is reset in init instead.
    SeededDatabase();
}

void TestSettingProgram::init()
{
    // Each test starts with no setting rows, three terminals, no settings file, empty settings in
    // memory and a fresh login, so nothing one test saves can leak into the next.
    ConnectModule();
    Exec("delete from setting");
    Exec("delete from terminal");
    // Id 3 is named T1B, so a list sorted by name differs from one sorted by id.
    Exec("insert into terminal (idterminal, nama) values (1, 'T1A'), (2, 'T2'), (3, 'T1B')");
    QFile::remove(SettingFile());
    // The settings in memory are cleared as well as the table, because saving writes to both and
    // the tests compare the two.
    CompanyInfo.fill(QString());
    Reminder.fill(0);
    LogoImage.clear();
    TerminalId = QVariant();
    TerminalName.clear();
    // The status right on the setting menu is enough to open the dialog; refusedWithoutTheRight
    // swaps it for a right on another menu.
    LoginWithRights(1, mnSetting, {haStatus});
}

void TestSettingProgram::refusedWithoutTheRight()
{
    // A right on the terminal menu alone is not enough: ShowSettingProgram must throw EAbort after
    // exactly one error message.
    LoginWithRights(1, mnTerminal, {haStatus});
    TScriptedMessages messages;
    QVERIFY_THROWS_EXCEPTION(EAbort, ShowSettingProgram());
    QCOMPARE(messages.Texts(), QStringList{"Anda tidak diperkenankan mengakses menu ini"});
    QCOMPARE(messages.Shown.first().Kind, QString("error"));
}

void TestSettingProgram::fillsFromTheStoredSettings()
{
    // Company data is stored as one text of lines, each a field name, the \x7f separator and a
    // value, ended by CRLF; the Pimpinan line has no edit box in the dialog.
    Exec(QString("insert into setting (nama, nilai) values ('company', 'Nama\x7fPT Taksi\r\n"
                 "Alamat\x7fJl. Bandara 1\r\nTelp\x7f"
                 "031-1\r\nFax\x7f"
                 "031-2\r\nPimpinan\x7f"
                 "Bu Ani\r\n')"));
    {
        // The braces close the ini object before the form is built, so the form reads a file
        // already written.
        TIniFile ini(SettingFile());
        ini.WriteString("Terminal", "IDTerminal", "3");
        ini.UpdateFile();
    }
    TfrmSettingProgram form;
    QCOMPARE(form.windowTitle(), QString("Setting Program"));
    QCOMPARE(form.TitleText(), QString("Setting Program"));
    // Another page is chosen first so that FormShow's switch back to the company page can be seen.
    form.pgcSetting->setCurrentWidget(form.tsNota);
    form.FormShow();
    QCOMPARE(form.pgcSetting->currentWidget(), form.tsPerusahaan);
    QCOMPARE(form.edtNamaKantor->text(), QString("PT Taksi"));
    QCOMPARE(form.mmoAlamatKantor->toPlainText(), QString("Jl. Bandara 1"));
    QCOMPARE(form.edtTelpKantor->text(), QString("031-1"));
    QCOMPARE(form.edtFaxKantor->text(), QString("031-2"));
    // Id 3 must show T1B, so the combo maps the key from the settings file through the rows of
    // qryTerminal.
    QCOMPARE(form.cbxTerminal->KeyValue().toInt(), 3);
    QCOMPARE(form.cbxTerminal->currentText(), QString("T1B"));
    QVERIFY(form.LogoBytes().isEmpty());
    // With no logo bytes the label with the hint stands in place of the picture.
    QVERIFY(form.lblLogo->isVisibleTo(&form));
    QCOMPARE(form.lblLogo->text(), QString("Klik disini \nuntuk mengganti logo\n(maks 64KB)"));
    // The terminal list is ordered by name.
    QStringList names;
    // Walks the dataset from First until Eof, collecting each row's name.
    for (form.qryTerminal->First(); !form.qryTerminal->Eof(); form.qryTerminal->Next())
        names << form.qryTerminal->FieldByName("nama")->AsString();
    QCOMPARE(names, QStringList({"T1A", "T1B", "T2"}));
}

void TestSettingProgram::requiredFields_data()
{
    // Each row gives the name and address typed, the one warning expected and the objectName of
    // the widget that must end with focus.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QString>("focus");
    QTest::newRow("no name") << ""
                             << "Jl. A"
                             << "Nama perusahaan harus diisi"
                             << "edtNamaKantor";
    // A name of only spaces must count as empty, so the check trims before testing.
    QTest::newRow("blank name") << "   "
                                << "Jl. A"
                                << "Nama perusahaan harus diisi"
                                << "edtNamaKantor";
    // Here the name is valid, so only the address check, which also ignores spaces and newlines,
    // can fail.
    QTest::newRow("blank address") << "PT Taksi"
                                   << " \n "
                                   << "Alamat Kantor harus diisi"
                                   << "mmoAlamatKantor";
}

void TestSettingProgram::requiredFields()
{
    QFETCH(QString, name);
    QFETCH(QString, address);
    QFETCH(QString, warning);
    QFETCH(QString, focus);
    TScriptedMessages messages;
    TfrmSettingProgram form;
    // The form is shown and exposed so focus can really move; the focus check below depends on it.
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Starting on the counters page shows that a failed check switches back to the company page.
    form.pgcSetting->setCurrentWidget(form.tsNota);
    form.edtNamaKantor->setText(name);
    form.mmoAlamatKantor->setPlainText(address);
    form.btnOK->click();
    QCOMPARE(messages.Texts(), QStringList{warning});
    QCOMPARE(form.pgcSetting->currentWidget(), form.tsPerusahaan);
    QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(),
             focus);
    // The dialog stays open and nothing reaches the setting table.
    QCOMPARE(form.ModalResult(), int(mrNone));
    QCOMPARE(Value("select count(*) from setting"), QString("0"));
}

void TestSettingProgram::roundTripWithLargeLogo()
{
    // The stored reminders include KMGantiOli, which the test never touches, to show that saving
    // keeps values it did not change.
    Exec(QString("insert into setting (nama, nilai) values ('company', 'Pimpinan\x7f"
                 "Bu Ani\r\n'), ('pengingat', 'Ingatkan\x7f"
                 "2\r\nKMGantiOli\x7f"
                 "5000\r\n')"));
    // Noise at 700 by 500 is far above MaxLogoBytes as a JPEG, so the dialog must shrink the logo
    // when it saves.
    const QString logo = NoisyJpeg("logo.jpg", 700, 500);
    QVERIFY(QFileInfo(logo).size() > MaxLogoBytes);
    TScriptedMessages messages;
    // The file dialog opened by imgLogoClick is answered with this path.
    messages.FileAnswers = {logo};
    TfrmSettingProgram form;
    form.FormShow();
    // Quotes and a backslash in the name must come back unchanged from the table.
    form.edtNamaKantor->setText("PT Taksi 'Bandara' \\ Sorvana");
    form.mmoAlamatKantor->setPlainText("Jl. Raya Juanda 1");
    form.edtTelpKantor->setText("031-8667");
    form.edtFaxKantor->setText("");
    form.cbxTerminal->SetKeyValue(2);
    QCOMPARE(form.edtIngatkan->value(), 2);
    form.edtIngatkan->setValue(3);
    // Right after choosing, LogoBytes holds the file byte for byte; the preview is already scaled
    // to fit the panel's width.
    form.imgLogoClick();
    QCOMPARE(form.LogoBytes().size(), int(QFileInfo(logo).size()));
    QVERIFY(!form.imgLogo->pixmap().isNull());
    QVERIFY(form.imgLogo->pixmap().width() <= form.pnlLogo->width());
    form.btnOK->click();
    QCOMPARE(form.ModalResult(), int(mrOk));
    QVERIFY(messages.Shown.isEmpty());

    // Stored: the logo scaled down to fit the column, still a picture of the same shape.
    const QByteArray stored =
        QByteArray::fromHex(Value("select hex(nilai) from setting where nama='logo'").toLatin1());
    // Between 1000 bytes and MaxLogoBytes: shrunk enough to fit, but still a real picture; on
    // failure the actual size is printed.
    QVERIFY2(stored.size() <= MaxLogoBytes && stored.size() > 1000,
             qPrintable(QString::number(stored.size())));
    QVERIFY(stored.startsWith("\xff\xd8"));
    const QImage image = QImage::fromData(stored, "JPEG");
    QVERIFY(!image.isNull());
    // The shape is kept: 700 / 500 = 1.4, so the stored width over height must lie between 1.38
    // and 1.42, leaving room for rounding of the scaled sides.
    QVERIFY(qAbs(double(image.width()) / image.height() - 700.0 / 500.0) < 0.02);
    // Saving also puts the same bytes it wrote to the table into LogoImage.
    QCOMPARE(LogoImage, stored);
    // The company row holds the head of the company unchanged, the reminders as they were.
    QCOMPARE(Value("select nilai from setting where nama='company'"),
             QString("Nama\x7fPT Taksi 'Bandara' \\ Sorvana\r\nAlamat\x7fJl. Raya Juanda 1\r\n"
                     "Telp\x7f"
                     "031-8667\r\nFax\x7f\r\nPimpinan\x7f"
                     "Bu Ani\r\n"));
    // contains is used because this test does not fix the order of the lines; Ingatkan went from 2
    // to 3 and KMGantiOli stayed 5000.
    const QString reminders = Value("select nilai from setting where nama='pengingat'");
    QVERIFY(reminders.contains("Ingatkan\x7f"
                               "3\r\n"));
    QVERIFY(reminders.contains("KMGantiOli\x7f"
                               "5000\r\n"));
    // The terminal is kept in the settings file, not the table, as both its id and its name.
    TIniFile ini(SettingFile());
    QCOMPARE(ini.ReadString("Terminal", "IDTerminal"), QString("2"));
    QCOMPARE(ini.ReadString("Terminal", "NamaTerminal"), QString("T2"));

    // Read back as the next start would.
    CompanyInfo.fill(QString());
    LogoImage.clear();
    LoadSettings();
    QCOMPARE(CompanyInfo[cpNama], QString("PT Taksi 'Bandara' \\ Sorvana"));
    QCOMPARE(CompanyInfo[cpPimpinan], QString("Bu Ani"));
    QCOMPARE(Reminder[rmIngatkan], 3);
    QCOMPARE(Reminder[rmKMGantiOli], 5000);
    QCOMPARE(TerminalId.toInt(), 2);
    QCOMPARE(LogoImage, stored);
}

void TestSettingProgram::removedLogoAndCancel()
{
    // A small picture, well under the limit, stored as the logo directly rather than through the
    // dialog.
    const QString logo = NoisyJpeg("kecil.jpg", 60, 40);
    QFile file(logo);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    Exec(QString("insert into setting (nama, nilai) values ('company', 'Nama\x7fPT\r\n"
                 "Alamat\x7fJl\r\n')"));
    // The bytes are bound as a parameter, so the blob is stored without being put into the SQL
    // text.
    ExecOn(Module()->FDBCon, "insert into setting (nama, nilai) values ('logo', ?)", {bytes});
    {
        // "Hapus logo" and "Cancel": nothing changes.
        TfrmSettingProgram form;
        form.FormShow();
        QCOMPARE(form.LogoBytes(), bytes);
        // With a logo present the hint label is hidden.
        QVERIFY(!form.lblLogo->isVisibleTo(&form));
        form.btnHapusFoto->click();
        QVERIFY(form.LogoBytes().isEmpty());
        QVERIFY(form.imgLogo->pixmap().isNull());
        // Cancel after removing: the removal lived only in the form, so the table and LogoImage
        // keep the original bytes.
        form.btnBatal->click();
        QCOMPARE(form.ModalResult(), int(mrCancel));
    }
    QCOMPARE(Value("select length(nilai) from setting where nama='logo'").toInt(), bytes.size());
    QCOMPARE(LogoImage, bytes);
    {
        // "Hapus logo" and "OK": the logo is gone.
        TfrmSettingProgram form;
        form.FormShow();
        form.btnHapusFoto->click();
        form.btnOK->click();
        QCOMPARE(form.ModalResult(), int(mrOk));
    }
    // After OK the logo row stays with an empty value of length 0, and LogoImage is emptied too.
    QCOMPARE(Value("select length(nilai) from setting where nama='logo'"), QString("0"));
    QVERIFY(LogoImage.isEmpty());
}

void TestSettingProgram::deleteKeyClearsTerminal()
{
    {
        TIniFile ini(SettingFile());
        ini.WriteString("Terminal", "IDTerminal", "1");
        ini.WriteString("Terminal", "NamaTerminal", "T1A");
        ini.UpdateFile();
    }
    TScriptedMessages messages;
    TfrmSettingProgram form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.cbxTerminal->KeyValue().toInt(), 1);
    form.edtNamaKantor->setText("PT");
    form.mmoAlamatKantor->setPlainText("Jl");
    // The key click goes to whichever widget has focus, which needs the form exposed above; Delete
    // must clear the combo's key.
    form.cbxTerminal->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    QVERIFY(form.cbxTerminal->KeyValue().isNull());
    form.btnOK->click();
    QCOMPARE(form.ModalResult(), int(mrOk));
    // Saving with no terminal leaves TerminalId null and removes IDTerminal from the file rather
    // than writing an empty value.
    QVERIFY(TerminalId.isNull());
    TIniFile ini(SettingFile());
    QVERIFY(!ini.ValueExists("Terminal", "IDTerminal"));
}

void TestSettingProgram::terminalSearchOpensTheTerminalScreen()
{
    // Adding haTambah on the terminal menu lets the terminal screen open and lets a terminal be
    // added there.
    CurrentUser.Hak[mnTerminal] = {haStatus, haTambah};
    TScriptedMessages messages;
    TfrmSettingProgram form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.cbxTerminal->SetKeyValue(3);
    QVERIFY(form.btnCariTerminal->isEnabled());
    QSize shownSize;
    bool modal = false;
    // The callback runs when a TfrmDataTerminal is shown modally during the click below; it
    // records whether the screen is modal and not a sub window and the size of its host, then adds
    // a terminal and closes.
    WhenModal("TfrmDataTerminal", [&](TfrmBase* screen) {
        auto* terminals = static_cast<TfrmDataTerminal*>(screen);
        modal = terminals->IsModal() && !terminals->SubWindow();
        shownSize = terminals->Host()->size();
        // A terminal added there can be chosen at once.
        terminals->btnTambah->click();
        QTest::keyClicks(terminals->edtNama, "T0 Baru");
        terminals->btnPost->click();
        terminals->Close();
    });
    QTest::mouseClick(form.btnCariTerminal, Qt::LeftButton);
    QVERIFY(modal);
    QCOMPARE(shownSize, QSize(600, 400)); // two thirds of the screen's usual 900 x 600
    QCOMPARE(messages.Texts(), QStringList());
    // The new terminal was saved and qryTerminal was read again after the screen closed, so the
    // new name heads the list sorted by name.
    QCOMPARE(Value("select count(*) from terminal where nama = 'T0 Baru'"), QString("1"));
    QStringList names;
    for (form.qryTerminal->First(); !form.qryTerminal->Eof(); form.qryTerminal->Next())
        names << form.qryTerminal->FieldByName("nama")->AsString();
    QCOMPARE(names, QStringList({"T0 Baru", "T1A", "T1B", "T2"}));
    // The terminal chosen before stays chosen.
    QCOMPARE(form.cbxTerminal->KeyValue().toInt(), 3);
    QCOMPARE(form.cbxTerminal->currentText(), QString("T1B"));
}

void TestSettingProgram::terminalSearchRefused()
{
    // Without the right on the terminal menu the terminal screen refuses by itself; the
    // settings keep their list and choice.
    TScriptedMessages messages;
    TfrmSettingProgram form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.cbxTerminal->SetKeyValue(2);
    // The user still holds only init's right on the setting menu, nothing on the terminal menu.
    QTest::mouseClick(form.btnCariTerminal, Qt::LeftButton);
    QCOMPARE(messages.Texts(), QStringList{"Anda tidak diperkenankan mengakses menu ini"});
    // After the refusal the query is still open with its three rows, the choice is kept and the
    // dialog stays visible.
    QVERIFY(form.qryTerminal->Active());
    QCOMPARE(form.qryTerminal->RecordCount(), 3);
    QCOMPARE(form.cbxTerminal->KeyValue().toInt(), 2);
    QVERIFY(form.isVisible());
}

void TestSettingProgram::notPictureIsRefused()
{
    // A file with a picture's extension but plain text inside must not be accepted as a logo.
    const QString bogus = QDir(ScratchDir()).filePath("bukan.jpg");
    QFile file(bogus);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("bukan gambar");
    file.close();
    TScriptedMessages messages;
    messages.FileAnswers = {bogus};
    TfrmSettingProgram form;
    form.FormShow();
    form.imgLogoClick();
    // One warning and no logo bytes: the content is checked, not the file name.
    QCOMPARE(messages.Count("warning"), 1);
    QVERIFY(form.LogoBytes().isEmpty());
    // A cancelled file dialog changes nothing and shows nothing.
    messages.Clear();
    form.imgLogoClick();
    QVERIFY(messages.Shown.isEmpty());
}

void TestSettingProgram::countersPage()
{
    // A single counter row makes RecordCount and the field values below come from it alone.
    Exec("delete from tempnomor");
    Exec("insert into tempnomor (idnomor, tabel, noakhir, prefix) values (1, 'Sewa', 41, 'SW')");
    TfrmSettingProgram form;
    QCOMPARE(form.qryNota->RecordCount(), 1);
    QCOMPARE(form.qryNota->FieldByName("tabel")->AsString(), QString("Sewa"));
    QCOMPARE(form.qryNota->FieldByName("prefix")->AsString(), QString("SW"));
    QCOMPARE(form.qryNota->FieldByName("noakhir")->AsInteger(), 41);
    // Opening the form leaves the stored counter at 41.
    QCOMPARE(Value("select noakhir from tempnomor"), QString("41"));
    QCOMPARE(form.qryNota->FieldByName("tabel")->Label(), QString("Nama Nota"));
    QCOMPARE(form.qryNota->FieldByName("noakhir")->Label(), QString("Nomor Nota"));
    QCOMPARE(form.qryNota->FieldByName("prefix")->Label(), QString("Awalan Nota"));
    // The counters are read only twice over: the dataset refuses changes and the grid has no edit
    // triggers.
    QVERIFY(!form.qryNota->CanModify());
    QCOMPARE(form.dbgNota->editTriggers(), QAbstractItemView::NoEditTriggers);
    // The counters page is the second tab.
    QCOMPARE(form.pgcSetting->tabText(1), QString("Nota"));
}

void TestSettingProgram::failedSaveKeepsDialogAndSettings()
{
    // Memory and table both hold Lama, so any change seen later would come from the save.
    CompanyInfo[cpNama] = "Lama";
    Exec(
        "insert into setting (nama, nilai) values ('company', 'Nama\x7fLama\r\nAlamat\x7fJl\r\n')");
    TScriptedMessages messages;
    TfrmSettingProgram form;
    form.FormShow();
    form.edtNamaKantor->setText("Baru");
    // With the table renamed, the save's statement fails while the form is open; the name is
    // restored right after the click so later tests find the table.
    Exec("rename table setting to setting_lain");
    form.btnOK->click();
    Exec("rename table setting_lain to setting");
    // A failed save keeps the dialog open, shows one warning starting Terjadi kesalahan, leaves OK
    // enabled and the typed text in place, and does not touch CompanyInfo.
    QCOMPARE(form.ModalResult(), int(mrNone));
    QCOMPARE(messages.Count("warning"), 1);
    QVERIFY2(messages.LastText().startsWith("Terjadi kesalahan"), qPrintable(messages.LastText()));
    QVERIFY(form.btnOK->isEnabled());
    QCOMPARE(form.edtNamaKantor->text(), QString("Baru"));
    QCOMPARE(CompanyInfo[cpNama], QString("Lama"));
    // No override cursor may be left behind after the failure.
    QVERIFY(!QApplication::overrideCursor());
}

void TestSettingProgram::registeredForTheAction()
{
    // The action's routine must be registered under "_Setting" before it is called below.
    QVERIFY(ScreenRoutine("_Setting"));
    TScriptedMessages messages;
    bool shown = false;
    // Clicking Batal ends the modal dialog so the call to the routine returns.
    WhenModal("TfrmSettingProgram", [&](TfrmBase* form) {
        shown = true;
        static_cast<TfrmSettingProgram*>(form)->btnBatal->click();
    });
    ScreenRoutine("_Setting")();
    QVERIFY(shown);
}

SORVANA_SETUP_TEST_MAIN(TestSettingProgram)
#include "tst_settingprogram.moc"
