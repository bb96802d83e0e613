// The list printouts of the fleet and staff screens, run through each screen's own report
// (its template, the alias it gives its rows, its variables and company data): they
// preview inside the screen and print on A4 with the expected number of pages (a misspelt
// field or alias stops a template).

#include "ArDBModule.h"
#include "ArDataSet.h"
#include "ArReports.h"
#include "BahanBakarUnit.h"
#include "FleetHelpers.h"
#include "JenisTaksiUnit.h"
#include "KaryawanUnit.h"
#include "MasterFixture.h"
#include "MasterTestMain.h"
#include "PemilikUnit.h"
#include "ScriptedMessages.h"
#include "SopirUnit.h"
#include "TaksiUnit.h"

#include <QTemporaryDir>
#include <memory>

using namespace mastertest;
using namespace fleettest;

class TestFleetPrintouts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void listPrintout_data();
    void listPrintout();

private:
    // Holds the PDFs that listPrintout prints, one per data row and named after its tag;
    // QTemporaryDir removes the folder along with the test object.
    QTemporaryDir FDir;
};

void TestFleetPrintouts::initTestCase()
{
    // The schema comes first, since every insert below writes into its tables.
    SchemaDatabase();
    QVERIFY(FDir.isValid());
    // These lookup rows are what the fleet rows refer to: each employee takes position 1, each
    // driver takes driver type 1, and the one taxi type takes fuel 1.
    Exec("INSERT INTO bahanbakar (idbahanbakar, nama, hargaperliter) VALUES (1, 'Premium', 6450), "
         "(2, 'Solar', 5150.5)");
    Exec("INSERT INTO jabatan (idjabatan, nama) VALUES (1, 'Kasir')");
    Exec("INSERT INTO jenissopir (idjenissopir, nama) VALUES (1, 'Tetap')");
    Exec("INSERT INTO jenistaksi (idjenistaksi, nama, merk, model, variant, kategori, warna, "
         "idbahanbakar) VALUES (1, 'Sedan', 'Toyota', 'Vios', 'G', 'Reguler', 'Biru', 1)");
    // Enough rows for a second page.
    for (int i = 1; i <= 60; ++i) {
        const QString n = QString::number(i);
        Exec(QString("INSERT INTO karyawan (nik, nama, idjabatan, notelp) VALUES "
                     "('K%1', 'Karyawan %1', 1, '0812%1')")
                 .arg(n));
        // The inactive flag is set when i is a multiple of 7, so drivers 7, 14, ..., 56 (eight of
        // the sixty) are inactive.
        Exec(QString("INSERT INTO sopir (nosopir, nosim, nama, idjenissopir, nonaktif) VALUES "
                     "('S%1', 'SIM%1', 'Sopir %1', 1, %2)")
                 .arg(n)
                 .arg(i % 7 == 0));
        Exec(QString("INSERT INTO pemilik (noanggota, noktp, nama, pekerjaan) VALUES "
                     "('A%1', 'KTP%1', 'Pemilik %1', 'Wiraswasta')")
                 .arg(n));
        // i is used for both idpemilik and idsopir, so taxi Ti refers to the owner and the driver
        // whose generated id is i.
        Exec(QString(
                 "INSERT INTO taksi (notaksi, idpemilik, nopolisi, idjenistaksi, tahun, idsopir) "
                 "VALUES ('T%1', %2, 'B %1 TX', 1, 2013, %2)")
                 .arg(n)
                 .arg(i));
    }
    // The company name and address are set before any screen is made, so the reports pick them up
    // as company data.
    CompanyInfo[cpNama] = "Koperasi Taksi Bandara";
    CompanyInfo[cpAlamat] = "Jl. Bandara No. 1";
    // LoginWithRights grants only the drivers' menu; the loop also gives the other five screens
    // status and print rights, so no print action is refused.
    LoginWithRights(mnSopir, {haStatus, haCetak});
    for (TMenuId menu : {mnBahanBakar, mnKaryawan, mnPemilik, mnJenisTaksi, mnTaksi})
        CurrentUser.Hak[menu] = {haStatus, haCetak};
}

void TestFleetPrintouts::listPrintout_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<int>("pages");
    // Only the two fuel rows and the single taxi type fit on one page; the four tables of 60 rows
    // must reach a second page.
    QTest::newRow("DataBahanBakar") << "bahanbakar" << 1;
    QTest::newRow("DataKaryawan") << "karyawan" << 2;
    QTest::newRow("DataSopir") << "sopir" << 2;
    QTest::newRow("DataPemilik") << "pemilik" << 2;
    QTest::newRow("DataJenisTaksi") << "jenistaksi" << 1;
    QTest::newRow("DataKendaraan") << "taksi" << 2;
}

void TestFleetPrintouts::listPrintout()
{
    QFETCH(QString, screen);
    QFETCH(int, pages);
    // Only the screen matching the row's name is made; an unknown name leaves the pointer empty,
    // and the QVERIFY below then fails.
    std::unique_ptr<TfrmData> form;
    if (screen == "bahanbakar") form.reset(new TfrmDataBahanBakar(qApp));
    if (screen == "karyawan") form.reset(new TfrmDataKaryawan(qApp));
    if (screen == "sopir") form.reset(new TfrmDataSopir(qApp));
    if (screen == "pemilik") form.reset(new TfrmDataPemilik(qApp));
    if (screen == "jenistaksi") form.reset(new TfrmDataJenisTaksi(qApp));
    if (screen == "taksi") form.reset(new TfrmDataTaksi(qApp));
    QVERIFY(form);
    // The data tag doubles as the report name: row DataSopir expects its screen to use
    // DataSopir.fr3.
    QCOMPARE(QFileInfo(form->ReportFile()).fileName(), QString(QTest::currentDataTag()) + ".fr3");
    form->RefreshList(2);
    form->show();
    TScriptedMessages messages;
    // The print action previews inside the screen.
    form->_Cetak->trigger();
    // No message may appear while the preview runs; an error from the report would land in
    // messages.
    QCOMPARE(messages.Texts(), QStringList{});
    QVERIFY(form->IsPreviewOpen());
    QCOMPARE(form->Report->LastPageCount(), pages);
    // The preview is closed before the same report runs again for print.
    form->ClosePreview();
    // Printed on paper (a PDF here) by the same report.
    const QString pdf = FDir.filePath(QString(QTest::currentDataTag()) + ".pdf");
    // Printer output goes to a file in the temporary folder named after the tag, e.g.
    // DataKaryawan.pdf.
    messages.PrinterPdfFile = pdf;
    form->Report->SetShowFor(srPrint);
    form->Report->Execute();
    QCOMPARE(messages.Texts(), QStringList{});
    QCOMPARE(form->Report->LastPageCount(), pages);
    // A file of more than 1000 bytes rules out an empty or failed print.
    QVERIFY(QFileInfo(pdf).size() > 1000);
    const QString keep = qEnvironmentVariable("SORVANA_KEEP_PRINTS");
    // The variable's value is joined to the file name exactly as given, so to name a folder it
    // must end with a path separator.
    if (!keep.isEmpty()) QFile::copy(pdf, keep + QFileInfo(pdf).fileName());
}

SORVANA_MASTER_TEST_MAIN(TestFleetPrintouts)
#include "tst_fleetprintouts.moc"
