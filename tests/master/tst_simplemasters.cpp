// Terminals, shifts, zones and revenue shares, beside what the contract test checks of every
// master screen: their lists and panels, the shift pickers' times, the revenue-share number
// display, the terminal screen from the program settings, rows in use that cannot be deleted
// (also destinations and customers), and every list printout printed with the screen's data.

#include "ArDataSet.h"
#include "ArExceptions.h"
#include "ArReports.h"
#include "DataDtlForm.h"
#include "GridUnit.h"
#include "MasterFixture.h"
#include "MasterTestMain.h"
#include "MenuUtamaUnit.h"
#include "ScreenDriver.h"
#include "ScriptedMessages.h"
#include "TestServer.h"
#include "TypeUnit.h"

#include "PelangganUnit.h"
#include "PembagianUnit.h"
#include "ShiftUnit.h"
#include "TerminalUnit.h"
#include "TujuanUnit.h"
#include "ZonaUnit.h"

#include <QAction>
#include <QDateTimeEdit>
#include <QDir>
#include <QFormLayout>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

using namespace mastertest;

namespace {
// Drives six master screens, each opened from its menu with full rights, against rows that are
// deleted and seeded again before every test. init seeds one hire that names terminal 1, shift 1,
// destination 5 and customer 2, so the delete tests can tell rows in use from unused ones.
// Screens() is the one table of screens: Open reaches a screen through it, and listPrintout makes
// one row per key, so a new entry there is printed too. Each test reads the texts recorded by
// FMessages and sets its scripted answers. cleanup closes and destroys every form before the next
// init reseeds the tables.
const THakSet kAll{haStatus, haTambah, haUbah, haHapus, haCetak};
// Expected refusal text when a row in use is deleted; deleteInUseIsRefused expects it right after
// the confirmation question.
const QString kInUse = QStringLiteral("Data tidak dapat dihapus karena sudah digunakan dalam proses");

// What Open needs to reach a screen: the class name to find its open window, the call that shows
// it, and the menu whose rights are granted first.
struct TScreen
{
    QString ClassName;
    std::function<void()> Show;
    TMenuId Menu;
};

const QMap<QString, TScreen>& Screens()
{
    // Built once, on the first call. "tujuan" takes its rights from mnZona, not from a menu of its
    // own. The terminal screen is shown here with 1, while terminalFromSettingsIsModalAndSmaller
    // calls ShowDataTerminal(0) and gets a modal window instead of this one.
    static const QMap<QString, TScreen> screens = {
        {"terminal", {"TfrmDataTerminal", [] { ShowDataTerminal(1); }, mnTerminal}},
        {"shift", {"TfrmDataShift", ShowDataShift, mnShift}},
        {"zona", {"TfrmDataZona", ShowDataZona, mnZona}},
        {"pembagian", {"TfrmDataPembagian", ShowDataPembagian, mnPembagian}},
        {"tujuan", {"TfrmDataTujuan", ShowDataTujuan, mnZona}},
        {"pelanggan", {"TfrmDataPelanggan", ShowDataPelanggan, mnPelanggan}},
    };
    return screens;
}

// Opens the screen from the menu with every right on its menu.
TfrmDataDtl* Open(const QString& name)
{
    // An unknown name gives a default TScreen, whose empty Show throws std::bad_function_call when
    // it is called.
    const TScreen& screen = Screens()[name];
    // Rights are set before Show because the show call itself checks them: without access it
    // throws EAbort, as the terminal test shows.
    LoginWithRights(screen.Menu, kAll);
    screen.Show();
    // qobject_cast gives null when the found window is not a TfrmDataDtl; every caller checks the
    // result with QVERIFY.
    auto* form = qobject_cast<TfrmDataDtl*>(OpenScreenOf(screen.ClassName));
    // Keys and focus need the window to be the active one.
    if (form) form->activateWindow();
    // A timeout only warns, so the test goes on and fails later on the key or focus check that
    // needed the active window.
    if (form && !QTest::qWaitForWindowActive(form)) qWarning("screen not active");
    return form;
}

// Reads the grid model's horizontal header text for each column, from column 0 upward.
QStringList GridTitles(TfrmData* form)
{
    QStringList titles;
    auto* model = form->dbgDaftar->model();
    for (int c = 0; c < model->columnCount(); ++c)
        titles << model->headerData(c, Qt::Horizontal).toString();
    return titles;
}

// row is 0-based in the grid model; revenueShareNumbers gets it as RecNo() - 1.
QString Cell(TfrmData* form, int row, int column)
{
    auto* model = form->dbgDaftar->model();
    return model->data(model->index(row, column)).toString();
}

// The text beside a control in its panel row ("%" after the percentage, "Rp" before the amount).
QStringList UnitTexts(QWidget* control)
{
    QStringList texts;
    // Finds every label below the control's parent, nested ones included, so the comparison with a
    // single "%" or "Rp" holds only if that parent holds no other label.
    for (QLabel* label : control->parentWidget()->findChildren<QLabel*>())
        texts << label->text();
    return texts;
}
} // namespace

// QtTest runs init before each slot and cleanup after it; each _data slot supplies the rows for
// the slot of the same name.
class TestSimpleMasters : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listAndPanel_data();
    void listAndPanel();
    void newShiftKeepsShownTimes();
    void shiftTimeChangedThroughPicker();
    void revenueShareNumbers_data();
    void revenueShareNumbers();
    void revenueSharePercentOutOfRange_data();
    void revenueSharePercentOutOfRange();
    void terminalFromSettingsIsModalAndSmaller();
    void deleteInUseIsRefused_data();
    void deleteInUseIsRefused();
    void listPrintout_data();
    void listPrintout();

private:
    // Created in init and deleted in cleanup, so it is null between tests.
    TScriptedMessages* FMessages = nullptr;
};

void TestSimpleMasters::initTestCase()
{
    // Schema and login tables are set up once for the whole test case.
    SchemaDatabase();
    ApplyLoginSchema();
}

void TestSimpleMasters::init()
{
    // Checks are off while seeding, so the tables can be emptied in any order and the hire can
    // name taxi, driver and user ids that are not seeded here.
    Exec("SET FOREIGN_KEY_CHECKS = 0");
    for (const char* table : {"sewa", "tujuan", "zona", "terminal", "shift", "pembagian",
                              "pelanggan"})
        Exec(QString("DELETE FROM %1").arg(table));
    Exec("INSERT INTO terminal (idterminal, nama) VALUES (1, 'Terminal 1'), (2, 'Kedatangan')");
    // Shift 2 is stored as 14:00 for 8 h 30, the times newShiftKeepsShownTimes expects to see in
    // the edits.
    Exec("INSERT INTO shift (idshift, nama, masuk, lama) VALUES (1, 'Pagi', '06:00', '08:00'), "
         "(2, 'Siang', '14:00', '08:30')");
    // Zone 2 gets two destinations and zone 3 none; deleteInUseIsRefused uses them as its used and
    // unused zone.
    Exec("INSERT INTO zona (idzona, nama) VALUES (1, 'Zona A'), (2, 'Zona B'), (3, 'Zona C')");
    Exec("INSERT INTO tujuan (idtujuan, idzona, namatujuan) VALUES (5, 1, 'Kuta'), (6, 2, 'Ubud'), "
         "(7, 2, 'Sanur')");
    // The three rows give revenueShareNumbers its cases: a whole percentage, a one-decimal one,
    // and an amount with cents (1500.25).
    Exec("INSERT INTO pembagian (idpembagian, nama, persentase, rupiah) VALUES "
         "(1, 'Sopir', 60, 0), (2, 'Koperasi', 12.5, 1500), (3, 'Pemilik', 27.5, 1500.25)");
    Exec("INSERT INTO pelanggan (idpelanggan, nama, alamat, jenis) VALUES "
         "(1, 'Pelanggan Umum', '', 1), (2, 'Hotel Melati', 'Jl. Raya 1', 0)");
    // One hire that uses terminal 1, shift 1, destination 5 and customer 2; the rows it
    // names elsewhere do not matter to these tests.
    Exec("INSERT INTO sewa (nosewa, tglsewa, idpelanggan, idtaksi, idsopir, idterminal, idtujuan, "
         "tarif, idshift, iduser) VALUES ('KDL/240101/1-001', '2024-01-01 08:00', 2, 1, 1, 1, 5, "
         "150000, 1, 1)");
    // Turned on again before the screens run, so the database enforces foreign keys during the
    // tests themselves.
    Exec("SET FOREIGN_KEY_CHECKS = 1");
    // A fresh object per test, so recorded texts and scripted answers never carry over.
    FMessages = new TScriptedMessages;
}

void TestSimpleMasters::cleanup()
{
    CloseAllForms(nullptr);
    // Runs pending events so that closing finishes, then deferred deletes are sent so the closed
    // forms are really destroyed before the next init.
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete FMessages;
    FMessages = nullptr;
}

void TestSimpleMasters::listAndPanel_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QString>("report");
    QTest::newRow("terminal") << "terminal" << "Data Terminal" << QStringList{"Nama Terminal"}
                              << QStringList{"Nama Terminal"} << "DataTerminal.fr3";
    QTest::newRow("shift") << "shift" << "Data Shift" << QStringList{"Nama Shift", "Masuk", "Lama"}
                           << QStringList{"Nama Shift", "Masuk", "Lama"} << "DataShift.fr3";
    QTest::newRow("zona") << "zona" << "Data Zona" << QStringList{"Nama Zona"}
                          << QStringList{"Nama Zona"} << "DataZona.fr3";
    // Grid titles and panel labels differ for this screen: the amount column is "Rupiah" but its
    // label reads "Nilai".
    QTest::newRow("pembagian") << "pembagian" << "Data Pembagian Keuntungan Tarif"
                               << QStringList{"Pembagian", "Persentase", "Rupiah"}
                               << QStringList{"Pembagian", "Persentase", "Nilai"}
                               << "DataPembagian.fr3";
    QTest::newRow("tujuan") << "tujuan" << "Data Tujuan" << QStringList{"Tujuan", "Zona"}
                            << QStringList{"Tujuan", "Zona"} << "DataTujuan.fr3";
    QTest::newRow("pelanggan") << "pelanggan" << "Data Pelanggan" << QStringList{"Nama", "Alamat"}
                               << QStringList{"Nama", "Alamat"} << "DataPelanggan.fr3";
}

void TestSimpleMasters::listAndPanel()
{
    QFETCH(QString, screen);
    QFETCH(QString, caption);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, labels);
    QFETCH(QString, report);
    TfrmDataDtl* form = Open(screen);
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), caption);
    QCOMPARE(form->TitleText(), caption);
    QCOMPARE(GridTitles(form), titles);
    QStringList shown;
    // Counts only visible labels that are direct children of the panel and named "lbl…", in child
    // order, so other labels in the panel stay out of the comparison.
    for (QLabel* label : form->pnlDtl->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (label->isVisibleTo(form->pnlDtl) && label->objectName().startsWith("lbl"))
            shown << label->text();
    QCOMPARE(shown, labels);
    // The path must both equal ReportDir plus the name and exist on disk.
    QCOMPARE(form->ReportFile(), ReportDir + report);
    QVERIFY(QFileInfo::exists(ReportDir + report));
    // The footer shows the record count, e.g. "2 data" for the two seeded terminals.
    QCOMPARE(form->FooterText(), QString("%1 data").arg(form->qryDaftar->RecordCount()));
    // Adding or changing a row starts in the name.
    form->_Insert->trigger();
    QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                         : QString(),
             QString("edtNama"));
    // Cancelled so that no row is added by this test.
    form->actCancel->trigger();
}

void TestSimpleMasters::newShiftKeepsShownTimes()
{
    auto* form = qobject_cast<TfrmDataShift*>(Open("shift"));
    QVERIFY(form);
    // Index 0 is the picker for masuk and 1 the picker for lama; the loop below relies on this
    // order.
    QCOMPARE(form->TimePickers().size(), 2);
    // While browsing the edits show the stored times, hours and minutes.
    QVERIFY(form->qryDaftar->Locate("idshift", 2));
    QCOMPARE(form->edtMasuk->text(), QString("14:00"));
    QCOMPARE(form->edtLama->text(), QString("08:30"));
    QVERIFY(!form->edtIdShift->isVisibleTo(form));
    // Each picker stands where its edit stands, beside its label.
    for (int i = 0; i < 2; ++i) {
        TDBEdit* edit = i == 0 ? form->edtMasuk : form->edtLama;
        QWidget* picker = form->TimePickers()[i];
        QCOMPARE(picker->parentWidget(), edit->parentWidget());
        QLabel* label = form->FieldLabel(edit->objectName());
        QVERIFY(label);
        const QWidget* cell = edit->parentWidget();
        // The layout pairs each label with the cell widget that holds the edit and its picker, not
        // with the edit itself.
        QCOMPARE(form->DetailLayout()->labelForField(const_cast<QWidget*>(cell)), label);
    }

    form->_Insert->trigger();
    // On insert the picker takes the edit's place, so the picker is shown and the edit hidden.
    QVERIFY(form->TimePickers()[0]->isVisible());
    QVERIFY(!form->edtMasuk->isVisible());
    TypeText(form->edtNama, "Malam");
    // The pickers are read without being set, so the test checks that whatever a new row shows is
    // exactly what gets saved.
    const QTime masuk = form->TimePickers()[0]->time();
    const QTime lama = form->TimePickers()[1]->time();
    form->actPost->trigger();
    QCOMPARE(FMessages->Texts(), QStringList());
    // Rows joins the columns of a row with "|", giving e.g. "22:00|08:00"; TIME_FORMAT and "HH:mm"
    // both give two-digit hours and minutes.
    QCOMPARE(Rows("SELECT TIME_FORMAT(masuk, '%H:%i'), TIME_FORMAT(lama, '%H:%i') FROM shift "
                  "WHERE nama = 'Malam'"),
             QStringList{masuk.toString("HH:mm") + "|" + lama.toString("HH:mm")});
}

void TestSimpleMasters::shiftTimeChangedThroughPicker()
{
    auto* form = qobject_cast<TfrmDataShift*>(Open("shift"));
    QVERIFY(form);
    QVERIFY(form->qryDaftar->Locate("idshift", 1));
    form->_Edit->trigger();
    // On edit the pickers take the stored times of shift 1 (06:00 and 08:00).
    QCOMPARE(form->TimePickers()[0]->time(), QTime(6, 0));
    QCOMPARE(form->TimePickers()[1]->time(), QTime(8, 0));
    // Only the first picker changes; the second keeps 08:00, as the stored "22:15|08:00" shows.
    form->TimePickers()[0]->setTime(QTime(22, 15));
    form->actPost->trigger();
    QCOMPARE(Rows("SELECT TIME_FORMAT(masuk, '%H:%i'), TIME_FORMAT(lama, '%H:%i') FROM shift "
                  "WHERE idshift = 1"),
             QStringList{"22:15|08:00"});
    QCOMPARE(form->edtMasuk->text(), QString("22:15"));
}

void TestSimpleMasters::revenueShareNumbers_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("percent");
    QTest::addColumn<QString>("rupiah");
    QTest::newRow("whole") << 1 << "60" << "0";
    // Displayed with a comma as decimal separator and dots as thousands separators: stored 1500.25
    // shows as "1.500,25", while 60 and 0 show no decimals.
    QTest::newRow("half percent") << 2 << "12,5" << "1.500";
    QTest::newRow("cents") << 3 << "27,5" << "1.500,25";
}

void TestSimpleMasters::revenueShareNumbers()
{
    QFETCH(int, id);
    QFETCH(QString, percent);
    QFETCH(QString, rupiah);
    auto* form = qobject_cast<TfrmDataPembagian*>(Open("pembagian"));
    QVERIFY(form);
    QVERIFY(form->qryDaftar->Locate("idpembagian", id));
    // RecNo is 1-based, so row 2 in the list is model row 1.
    const int row = form->qryDaftar->RecNo() - 1;
    QCOMPARE(Cell(form, row, 1), percent);
    QCOMPARE(Cell(form, row, 2), rupiah);
    QCOMPARE(form->edtPersentase->text(), percent);
    QCOMPARE(form->edtRupiah->text(), rupiah);
    QCOMPARE(UnitTexts(form->edtPersentase), QStringList{"%"});
    QCOMPARE(UnitTexts(form->edtRupiah), QStringList{"Rp"});

    // A changed percentage is stored as typed and shown the same way.
    form->_Edit->trigger();
    form->edtPersentase->selectAll();
    // Typed with a dot, stored as 33.25 and shown back as "33,25".
    TypeText(form->edtPersentase, "33.25");
    form->actPost->trigger();
    QCOMPARE(FMessages->Texts(), QStringList());
    QCOMPARE(Rows(QString("SELECT persentase FROM pembagian WHERE idpembagian = %1").arg(id)),
             QStringList{"33.25"});
    QCOMPARE(form->edtPersentase->text(), QString("33,25"));
}

void TestSimpleMasters::revenueSharePercentOutOfRange_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    // The two accepted rows and the two refused ones frame the range: 0 and 99.99 pass, 100 and -1
    // are refused.
    QTest::newRow("99.99") << "99.99" << true;
    QTest::newRow("0") << "0" << true;
    QTest::newRow("100") << "100" << false;
    QTest::newRow("-1") << "-1" << false;
}

void TestSimpleMasters::revenueSharePercentOutOfRange()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    auto* form = qobject_cast<TfrmDataPembagian*>(Open("pembagian"));
    QVERIFY(form);
    form->_Insert->trigger();
    TypeText(form->edtNama, "Asuransi");
    TypeText(form->edtPersentase, typed);
    form->actPost->trigger();
    if (accepted) {
        QCOMPARE(FMessages->Texts(), QStringList());
        QCOMPARE(Rows("SELECT COUNT(*) FROM pembagian WHERE nama = 'Asuransi'"), QStringList{"1"});
    } else {
        // On refusal exactly one message shows, the row stays in insert and the percentage edit
        // takes the focus; cancelling then drops the row.
        QCOMPARE(FMessages->Texts(), QStringList{kPersentaseRangeText});
        QCOMPARE(form->qryDaftar->State(), dsInsert); // nothing typed is lost
        QVERIFY(form->edtPersentase->hasFocus());
        form->actCancel->trigger();
    }
}

void TestSimpleMasters::terminalFromSettingsIsModalAndSmaller()
{
    LoginWithRights(mnTerminal, kAll);
    TfrmMenuUtama menu;
    bool seen = false;
    // The callback runs while ShowDataTerminal(0) waits in its modal loop; seen proves it ran
    // before the call returned.
    InModal([&seen] {
        auto* form = qobject_cast<TfrmDataTerminal*>(ModalScreen());
        QVERIFY(form);
        seen = true;
        QVERIFY(form->IsModal());
        QVERIFY(!form->SubWindow());
        // Shown in its own host window of 600 by 400, not as an MDI subwindow.
        QCOMPARE(form->Host()->size(), QSize(600, 400));
        QCOMPARE(form->FooterText(), QString("2 data"));
        QVERIFY(form->btnRefresh->isVisible()); // not a picker
        form->Close();
    });
    ShowDataTerminal(0);
    QVERIFY(seen);
    // After closing, the global form pointer is cleared and the menu's MDI area has no subwindow.
    QVERIFY(!frmDataTerminal);
    QCOMPARE(menu.MdiArea()->subWindowList().size(), 0);
    // Refused like the menu's screen without access.
    LoginWithRights(mnTerminal, {haTambah});
    QVERIFY_THROWS_EXCEPTION(EAbort, ShowDataTerminal(0));
    QCOMPARE(FMessages->LastText(), QString("Anda tidak diperkenankan mengakses menu ini"));
}

void TestSimpleMasters::deleteInUseIsRefused_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("used");
    QTest::addColumn<int>("unused");
    // The used id is named by the seeded hire or, for zone 2, by its destinations; the unused id
    // is named by nothing.
    QTest::newRow("terminal in a hire") << "terminal" << "idterminal" << 1 << 2;
    QTest::newRow("shift in a hire") << "shift" << "idshift" << 1 << 2;
    QTest::newRow("zone with destinations") << "zona" << "idzona" << 2 << 3;
    QTest::newRow("destination in a hire") << "tujuan" << "idtujuan" << 5 << 7;
    QTest::newRow("customer in a hire") << "pelanggan" << "idpelanggan" << 2 << 1;
}

void TestSimpleMasters::deleteInUseIsRefused()
{
    QFETCH(QString, screen);
    QFETCH(QString, key);
    QFETCH(int, used);
    QFETCH(int, unused);
    TfrmDataDtl* form = Open(screen);
    QVERIFY(form);
    // Each screen key here is also its table name, which the SQL below relies on.
    const QString table = screen;
    const int before = form->qryDaftar->RecordCount();
    QVERIFY(form->qryDaftar->Locate(key, used));
    // Answers the confirmation question with yes.
    FMessages->Answers = {true};
    form->_Delete->trigger();
    // A refused delete leaves the count the same and the cursor on the used row.
    QCOMPARE(FMessages->Texts(), (QStringList{"Yakin ingin menghapus data?", kInUse}));
    QCOMPARE(form->qryDaftar->RecordCount(), before);
    QCOMPARE(form->qryDaftar->FieldByName(key)->AsInteger(), used);
    QCOMPARE(Rows(QString("SELECT COUNT(*) FROM %1 WHERE %2 = %3").arg(table, key).arg(used)),
             QStringList{"1"});

    // A row nothing uses goes.
    FMessages->Clear();
    QVERIFY(form->qryDaftar->Locate(key, unused));
    FMessages->Answers = {true};
    form->_Delete->trigger();
    QCOMPARE(FMessages->Texts(), QStringList{"Yakin ingin menghapus data?"});
    // The unused row goes both from the list and from the table.
    QCOMPARE(form->qryDaftar->RecordCount(), before - 1);
    QCOMPARE(Rows(QString("SELECT COUNT(*) FROM %1 WHERE %2 = %3").arg(table, key).arg(unused)),
             QStringList{"0"});
}

void TestSimpleMasters::listPrintout_data()
{
    QTest::addColumn<QString>("screen");
    // QMap keys come sorted, so the rows run in alphabetical order of screen names.
    for (const QString& name : Screens().keys())
        QTest::newRow(qPrintable(name)) << name;
}

void TestSimpleMasters::listPrintout()
{
    QFETCH(QString, screen);
    // Company details are set before the screen opens.
    CompanyInfo[cpNama] = QStringLiteral("PT Sorvana Taksi Bandara");
    CompanyInfo[cpAlamat] = QStringLiteral("Jl. Bandara No. 1");
    CompanyInfo[cpTelp] = QStringLiteral("0361-123456");
    TfrmDataDtl* form = Open(screen);
    QVERIFY(form);
    // The print action previews inside the screen.
    form->_Cetak->trigger();
    QCOMPARE(FMessages->Texts(), QStringList());
    QVERIFY(form->IsPreviewOpen());
    // The preview is closed before the printout is made.
    form->ClosePreview();
    // Printed on paper (a PDF here) the template fills with the list's rows.
    const QString shots = qEnvironmentVariable("SORVANA_SHOTS");
    // SORVANA_SHOTS, when set, picks the output folder; the file is named after the report, e.g.
    // DataShift.fr3 gives DataShift.pdf.
    const QString pdf = QDir(shots.isEmpty() ? testsupport::ScratchDir() : shots)
                            .filePath(QFileInfo(form->ReportFile()).baseName() + ".pdf");
    // Removed first, so the size check can only see this run's file.
    QFile::remove(pdf);
    // With PrinterPdfFile set and the report shown for srPrint, Execute writes the printout into
    // that PDF.
    FMessages->PrinterPdfFile = pdf;
    form->Report->SetShowFor(srPrint);
    form->Report->Execute();
    QCOMPARE(FMessages->Texts(), QStringList());
    // A file above 1000 bytes is taken as proof that a printout was written.
    QVERIFY(QFileInfo(pdf).size() > 1000);
}

SORVANA_MASTER_TEST_MAIN(TestSimpleMasters)
#include "tst_simplemasters.moc"
