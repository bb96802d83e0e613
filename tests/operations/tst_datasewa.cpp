// The hire list and the receipts: the period and its steps, reprint rights, delete, view,
// and the three receipts (printed without a dialog, previewed, refused without a printer).

#include "AmountEdit.h"
#include "ArDBModule.h"
#include "ArDataSet.h"
#include "ArLookupCombo.h"
#include "JejakView.h"
#include "CounterFixture.h"
#include "CounterTestMain.h"
#include "DataSewaUnit.h"
#include "NotaUnit.h"
#include "ScriptedMessages.h"
#include "SewaUnit.h"
#include "TestServer.h"
#include "TypeUnit.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QTableWidget>
#include <QPushButton>
#include <memory>

using namespace countertest;

namespace {
// Stores a finished hire for taxi 1, driver 1 and destination 1 (Jakarta Pusat), fare 80,000 plus
// 5,000 add-on, so the cash of 85,000 out of 100,000 paid is their sum; the number and time are
// placed into the statement text.
void StoredHire(const QString& noSewa, const QString& when, int jenisTarif = 1)
{
    Exec(QStringLiteral(
             "insert into sewa (nosewa, tglsewa, idpelanggan, idtaksi, idsopir, "
             "idterminal, idtujuan, tarif, addon, idshift, iduser, jenistarif, bayar, cash) "
             "values ('%1', '%2', 1, 1, 1, 1, 1, 80000, 5000, 1, 1, %3, 100000, 85000)")
             .arg(noSewa, when)
             .arg(jenisTarif));
}

// Reads the hire numbers of every loaded record and sorts them, so comparisons ignore the list's
// order.
QStringList Numbers(TfrmDataSewa& list)
{
    QStringList numbers;
    TArDataSet* ds = list.qryDaftar;
    for (int row = 0; row < ds->RecordCount(); ++row)
        numbers << ds->RowValue(row, ds->FieldByName("nosewa")->Index()).toString();
    numbers.sort();
    return numbers;
}

class TNoPrinter : public TScriptedMessages
{
public:
    // No printer at all, so a receipt print fails the way it does on a workstation without one.
    QPrinter* DefaultPrinter() override { return nullptr; }
};
} // namespace

class TestDataSewa : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Built once for the whole class; each test removes any hire it adds beyond the four
        // below.
        FleetDatabase();
        LoginCashier();
        Exec("delete from sewa");
        // The four hires sit on the edges of March: its first and last seconds, one in the middle
        // with fare kind 2, and midnight of April 1, which a March period must leave out.
        StoredHire("KDL/260301/A12-001", "2026-03-01 00:00:01");
        StoredHire("KDL/260315/A12-001", "2026-03-15 12:00:00", 2);
        StoredHire("KDL/260331/A12-001", "2026-03-31 23:59:59");
        StoredHire("KDL/260401/A12-001", "2026-04-01 00:00:00");
    }
    // Logged in again before each test because one of them logs in without the print right.
    void init() { LoginCashier(); }

    void periodSteps_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<int>("rows");
        QTest::newRow("bulan maret") << QDate(2026, 3, 1) << QDate(2026, 3, 31) << "_Filter"
                                     << QDate(2026, 3, 1) << QDate(2026, 3, 31) << 3;
        // The previous month from a date in March 2024 gives February 1 to 29 of that leap year;
        // no hire falls in it.
        QTest::newRow("bulan sebelumnya dari maret (kabisat)")
            << QDate(2024, 3, 17) << QDate(2024, 3, 20) << "_PrevMonth" << QDate(2024, 2, 1)
            << QDate(2024, 2, 29) << 0;
        QTest::newRow("bulan sebelumnya dari maret")
            << QDate(2026, 3, 31) << QDate(2026, 3, 31) << "_PrevMonth" << QDate(2026, 2, 1)
            << QDate(2026, 2, 28) << 0;
        QTest::newRow("bulan berikutnya")
            << QDate(2026, 2, 10) << QDate(2026, 2, 10) << "_NextMonth" << QDate(2026, 3, 1)
            << QDate(2026, 3, 31) << 3;
        // Stepping a range to the next day makes it a single day, the day after its start: March
        // 14 becomes March 15, which holds one hire.
        QTest::newRow("hari berikutnya menyatukan periode")
            << QDate(2026, 3, 14) << QDate(2026, 3, 30) << "_NextDay" << QDate(2026, 3, 15)
            << QDate(2026, 3, 15) << 1;
        // The day before April 1 is March 31, whose last second holds one hire.
        QTest::newRow("hari sebelumnya") << QDate(2026, 4, 1) << QDate(2026, 4, 5) << "_PrevDay"
                                         << QDate(2026, 3, 31) << QDate(2026, 3, 31) << 1;
        // A start after the end is kept as given and simply finds nothing, without a warning.
        QTest::newRow("dari sesudah sampai") << QDate(2026, 3, 31) << QDate(2026, 3, 1) << "_Filter"
                                             << QDate(2026, 3, 31) << QDate(2026, 3, 1) << 0;
    }
    void periodSteps()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, action);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(int, rows);
        TScriptedMessages messages;
        TfrmDataSewa list(qApp);
        list.SetPeriod(from, to);
        // Each step is looked up by the object name given in the data row.
        list.findChild<QAction*>(action)->trigger();
        QCOMPARE(list.dtp1->date(), first);
        QCOMPARE(list.dtp2->date(), last);
        QCOMPARE(list.qryDaftar->RecordCount(), rows);
        QVERIFY(messages.Shown.isEmpty());
    }

    void todayAndThisMonth()
    {
        TfrmDataSewa list(qApp);
        list._Today->trigger();
        QCOMPARE(list.dtp1->date(), QDate::currentDate());
        QCOMPARE(list.dtp2->date(), QDate::currentDate());
        list._ThisMonth->trigger();
        QCOMPARE(list.dtp1->date().day(), 1);
        // This month runs from its first day to the day before the first of the next month.
        QCOMPARE(list.dtp2->date(), list.dtp1->date().addMonths(1).addDays(-1));
    }

    void reprintNeedsPrintRightAndRows_data()
    {
        QTest::addColumn<bool>("print");
        QTest::addColumn<bool>("rows");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("hak cetak, ada data") << true << true << true;
        QTest::newRow("tanpa hak cetak") << false << true << false;
        QTest::newRow("daftar kosong") << true << false << false;
    }
    void reprintNeedsPrintRightAndRows()
    {
        QFETCH(bool, print);
        QFETCH(bool, rows);
        QFETCH(bool, enabled);
        // Every right but printing; printing is added back only in the rows that ask for it.
        THakSet rights{haStatus, haTambah, haUbah, haHapus};
        if (print) rights.Include(haCetak);
        LoginCashier(rights);
        TfrmDataSewa list(qApp);
        list.show();
        // The 2020 day has no hires, which gives the empty list.
        list.SetPeriod(rows ? QDate(2026, 3, 1) : QDate(2020, 1, 1),
                       rows ? QDate(2026, 3, 31) : QDate(2020, 1, 1));
        list._Filter->trigger();
        // Reprint and its option button are enabled only with the print right and at least one
        // row.
        QCOMPARE(list._Reprint->isEnabled(), enabled);
        QCOMPARE(list.btnOptReprint->isEnabled(), enabled);
    }

    void lihatOnEmptyListDoesNothing()
    {
        TScriptedMessages messages;
        TfrmDataSewa list(qApp);
        list.SetPeriod(QDate(2020, 1, 1), QDate(2020, 1, 1));
        list._Filter->trigger();
        // Viewing with no current record must neither open anything nor show a message.
        list._Lihat->trigger();
        QVERIFY(messages.Shown.isEmpty());
    }

    void receiptPrintedWithoutDialog()
    {
        TScriptedMessages messages;
        // The scripted messages send the print to this PDF file; it is removed first, so a
        // non-empty file afterwards comes from this print.
        messages.PrinterPdfFile = testsupport::ScratchDir() + "/nota.pdf";
        QFile::remove(messages.PrinterPdfFile);
        QVERIFY(PrintNotaSafely(nkSewa, QStringLiteral("KDL/260315/A12-001"), srPrint));
        QVERIFY(messages.Shown.isEmpty());
        QVERIFY(QFileInfo(messages.PrinterPdfFile).size() > 0);
    }

    void receiptRowOfTawar()
    {
        const TArStatement nota = NotaStatement(nkSewa, "KDL/260315/A12-001");
        std::unique_ptr<TArDataSet> query(OpenReadOnlyQuery(nota.SQL, nota.Values));
        // A hire of fare kind 2 shows this text in place of the destination's name.
        QCOMPARE(query->FieldByName("namatujuan")->AsString(), QStringLiteral("Tarif Tawar"));
        QCOMPARE(query->FieldByName("ijenistarif")->AsInteger(), 2);
        QCOMPARE(query->FieldByName("notaksi")->AsString(), QStringLiteral("A12"));
        // The amount in words is of the 85,000 cash stored by StoredHire.
        QVERIFY(query->FieldByName("terbilang")
                    ->AsString()
                    .contains("delapan puluh lima", Qt::CaseInsensitive));
        const TArStatement notaZona = NotaStatement(nkSewa, "KDL/260301/A12-001");
        std::unique_ptr<TArDataSet> zona(OpenReadOnlyQuery(notaZona.SQL, notaZona.Values));
        // A fare kind 1 hire shows its destination's name.
        QCOMPARE(zona->FieldByName("namatujuan")->AsString(), QStringLiteral("Jakarta Pusat"));
    }

    void receiptRefusals_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QVariant>("key");
        QTest::addColumn<QStringList>("texts");
        // An unknown receipt kind, an unknown number and a null key are all refused; the last
        // shows nothing at all.
        QTest::newRow("jenis tak dikenal")
            << 7 << QVariant("KDL/260301/A12-001") << QStringList{"Setting nota belum tersedia"};
        QTest::newRow("nomor tak ada")
            << 1 << QVariant("KDL/000000/X-001") << QStringList{"Data tidak ditemukan"};
        QTest::newRow("kunci kosong") << 1 << QVariant() << QStringList();
    }
    void receiptRefusals()
    {
        QFETCH(int, kind);
        QFETCH(QVariant, key);
        QFETCH(QStringList, texts);
        TScriptedMessages messages;
        messages.PrinterPdfFile = testsupport::ScratchDir() + "/refused.pdf";
        QFile::remove(messages.PrinterPdfFile);
        // Each refusal still returns true and writes no file, so the outcome shows only in the
        // messages.
        QVERIFY(PrintNotaSafely(kind, key, srPrint));
        QCOMPARE(messages.Texts(), texts);
        QVERIFY(!QFileInfo::exists(messages.PrinterPdfFile));
    }

    void noPrinterWarnsAndKeepsTheHire()
    {
        TNoPrinter messages;
        TfrmSewa form(qApp);
        form.OnClearForm();
        form.cbxTujuan->SetKeyValue(kJakarta);
        form.cbxTaksi->SetKeyValue(kTaksiA12);
        form.edtBayar->SetValue(100000);
        // The receipt box is on after clearing the form, so saving tries to print.
        QVERIFY(form.chkNota->isChecked());
        form.btnSimpan->click();
        // The print failure is reported first and the save still succeeds, so a missing printer
        // does not cost the hire.
        QCOMPARE(
            messages.Texts(),
            (QStringList{"Tidak bisa mencetak nota\r\nPesan kesalahan : Printer belum tersedia",
                         "Data berhasil disimpan"}));
        QCOMPARE(Rows("select count(*) from sewa where nosewa = '" + form.LastNoSewa + "'"),
                 QStringList{"1"});
        // Removed so the March counts of the other tests stay as seeded.
        Exec("delete from sewa where nosewa = '" + form.LastNoSewa + "'");
    }

    void receiptWithLogo()
    {
        TScriptedMessages messages;
        messages.PrinterPdfFile = testsupport::ScratchDir() + "/logo.pdf";
        QImage logo(120, 60, QImage::Format_RGB32);
        logo.fill(Qt::darkBlue);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // A small JPEG built in memory and set as the global logo for this print only; it is
        // cleared right after.
        logo.save(&buffer, "JPG");
        LogoImage = bytes;
        QVERIFY(PrintNotaSafely(nkSewa, QStringLiteral("KDL/260301/A12-001"), srPrint));
        LogoImage.clear();
        QVERIFY(messages.Shown.isEmpty());
        QVERIFY(QFileInfo(messages.PrinterPdfFile).size() > 0);
    }

    void deleteAsksAndRemoves()
    {
        StoredHire("KDL/260320/A12-001", "2026-03-20 08:00:00");
        TScriptedMessages messages;
        // One yes answer for the delete confirmation; the check below shows it was the only
        // question.
        messages.Answers = {true};
        TfrmDataSewa list(qApp);
        list.show();
        list.SetPeriod(QDate(2026, 3, 20), QDate(2026, 3, 20));
        list._Filter->trigger();
        QCOMPARE(Numbers(list), QStringList{"KDL/260320/A12-001"});
        list._Delete->trigger();
        QCOMPARE(messages.Texts(), QStringList{"Yakin ingin menghapus data?"});
        QCOMPARE(Rows("select count(*) from sewa where nosewa = 'KDL/260320/A12-001'"),
                 QStringList{"0"});
    }

    void listColumns()
    {
        TfrmDataSewa list(qApp);
        list.SetPeriod(QDate(2026, 3, 1), QDate(2026, 3, 31));
        list._Filter->trigger();
        QCOMPARE(list.windowTitle(), QStringLiteral("Data Sewa"));
        // Bound as the first day and the day after the last (a half-open range of times).
        QCOMPARE(list.Period(), (QVariantList{QDate(2026, 3, 1), QDate(2026, 4, 1)}));
        QVERIFY(list._Reprint->isVisible());
        QVERIFY(!list._NotaDriver->isVisible());
        QCOMPARE(list.qryDaftar->FieldByName("tglsewa")->DisplayFormat,
                 QStringLiteral("dd MMM yyyy HH:nn"));
    }

    // A receipt printed again from the list says which print it is, counted per receipt in
    // the journal; a first print says nothing.
    void reprintSaysWhichOne_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("passenger") << int(nkSewa);
        QTest::newRow("driver") << int(nkDriver);
    }
    void reprintSaysWhichOne()
    {
        QFETCH(int, kind);
        // The PDF is read back as text through pdftotext, so without it the test cannot look
        // inside.
        if (QStandardPaths::findExecutable("pdftotext").isEmpty()) QSKIP("pdftotext missing");
        const QString hire = QStringLiteral("KDL/260331/A12-001");
        TScriptedMessages messages;
        messages.PrinterPdfFile = testsupport::ScratchDir() + "/ulang.pdf";
        // Prints once, then returns the PDF's text, or an empty string when the print was refused.
        auto printed = [&](bool reprint) {
            QFile::remove(messages.PrinterPdfFile);
            if (!PrintNotaSafely(kind, hire, srPrint, reprint)) return QString();
            QProcess text;
            text.start("pdftotext", {messages.PrinterPdfFile, "-"});
            text.waitForFinished();
            return QString::fromUtf8(text.readAllStandardOutput());
        };
        const QString first = printed(false);
        // A first print carries the hire's taxi part and no reprint mark.
        QVERIFY2(first.contains(hire.section('/', 2)) || first.contains("A12"), qPrintable(first));
        QVERIFY2(!first.contains("CETAK ULANG"), qPrintable(first));
        // Reprints of this receipt already in the journal, so the count check below holds
        // whichever data row ran first.
        const int before = Rows(QStringLiteral("select count(*) from jejak where kunci = '%1' "
                                               "and jenis like 'Nota%%dicetak ulang'")
                                    .arg(hire))
                               .value(0)
                               .toInt();
        // Each reprint takes the next number: the first says ke-1, the second ke-2.
        QVERIFY2(printed(true).contains("CETAK ULANG ke-1"), qPrintable(printed(false)));
        QVERIFY(printed(true).contains("CETAK ULANG ke-2"));
        QVERIFY(messages.Shown.isEmpty());
        // Both reprints are journalled under this hire's number.
        QCOMPARE(Rows(QStringLiteral("select count(*) from jejak where kunci = '%1' and jenis "
                                     "like 'Nota%%dicetak ulang'")
                          .arg(hire)),
                 QStringList{QString::number(before + 2)});
    }

    // A month of many hires: the list opens with the first of them, says that it is still
    // loading, and ends with every hire of the month; another period or closing the screen
    // stops the reading.
    void manyHiresArriveInTheBackground()
    {
        // 2500 hires on June 10, 2025, one second apart and numbered A12-0001 to A12-2500 from a
        // sequence table, far more than the first batch the list reads.
        const int hires = 2500;
        Exec(QStringLiteral(
                 "insert into sewa (nosewa, tglsewa, idpelanggan, idtaksi, idsopir, idterminal, "
                 "idtujuan, tarif, addon, idshift, iduser, jenistarif, bayar, cash) select "
                 "concat('KDL/250610/A12-', lpad(seq, 4, '0')), '2025-06-10 06:00:00' + interval "
                 "seq second, 1, 1, 1, 1, 1, 80000, 5000, 1, 1, 1, 100000, 85000 from seq_1_to_%1")
                 .arg(hires));
        TScriptedMessages messages;
        auto list = std::make_unique<TfrmDataSewa>(qApp);
        list->show();
        list->SetPeriod(QDate(2025, 6, 1), QDate(2025, 6, 30));
        list->_Filter->trigger();
        TArDataSet* ds = list->qryDaftar;
        QVERIFY(ds->Loading());
        // The list opens with only the first batch of rows while the rest are read in the
        // background.
        QCOMPARE(ds->RecordCount(), ds->ProgressiveOptions().FirstRows);
        QVERIFY(list->lblMemuat->isVisible());
        // The note counts the rows read so far, written with a thousands dot.
        QCOMPARE(list->lblMemuat->text(), QStringLiteral("Memuat data\u2026 1.000 sewa"));
        // The current record is set mid-load to check that rows arriving later do not move it.
        ds->SetRecNo(3);
        const QVariant third = list->CurrentNoSewa();
        QTRY_VERIFY_WITH_TIMEOUT(!ds->Loading(), 30000);
        QCOMPARE(ds->RecordCount(), hires);
        QCOMPARE(list->dbgDaftar->model()->rowCount(), hires);
        // Still the same hire after every row arrived.
        QCOMPARE(list->CurrentNoSewa(), third);
        QVERIFY(!list->lblMemuat->isVisible());
        QCOMPARE(list->FooterText(), QStringLiteral("2500 data"));
        QCOMPARE(Numbers(*list).size(), hires);
        QCOMPARE(Numbers(*list).first(), QStringLiteral("KDL/250610/A12-0001"));

        // The keyword typed while loading holds for every hire that arrives.
        list->_Filter->trigger();
        list->edtKeyword->setText(QStringLiteral("A12-01"));
        // The keyword typed during a load applies to every row read later: A12-0100 to A12-0199
        // make 100.
        list->RefreshList(0);
        QVERIFY(ds->Loading());
        QTRY_VERIFY_WITH_TIMEOUT(!ds->Loading(), 30000);
        QCOMPARE(ds->RecordCount(), 100); // A12-0100 to A12-0199
        list->edtKeyword->clear();
        list->RefreshList(0);
        QTRY_VERIFY_WITH_TIMEOUT(!ds->Loading(), 30000);

        // Another period while the month is loading: only that period's hires.
        list->_Filter->trigger();
        QVERIFY(ds->Loading());
        list->SetPeriod(QDate(2026, 3, 1), QDate(2026, 3, 31));
        // Choosing another period stops the month's load at once: no background read is left
        // running right after.
        list->_Filter->trigger();
        QCOMPARE(TArDataSet::RunningBackgroundLoads(), 0);
        // The wait gives any stray rows of the stopped load time to arrive; none may.
        QTest::qWait(100);
        QVERIFY(!ds->Loading());
        QVERIFY(ds->RecordCount() < 10);
        QVERIFY(!Numbers(*list).join(u' ').contains(QStringLiteral("KDL/2506")));

        // Sorting by a column waits for every hire.
        list->SetPeriod(QDate(2025, 6, 1), QDate(2025, 6, 30));
        list->_Filter->trigger();
        QVERIFY(ds->Loading());
        // Sorting needs every row, so the click finishes the load before it returns.
        emit list->dbgDaftar->TitleClick(QStringLiteral("nosewa"));
        QVERIFY(!ds->Loading());
        QCOMPARE(ds->RecordCount(), hires);
        // The sort is cleared so the load below starts unsorted.
        ds->SortBy(QStringList());

        // Closing the screen mid-load stops the reading.
        list->_Filter->trigger();
        QVERIFY(ds->Loading());
        // Destroying the screen mid-load leaves no background read running and shows no message.
        list.reset();
        QCOMPARE(TArDataSet::RunningBackgroundLoads(), 0);
        QTest::qWait(50);
        QVERIFY(messages.Shown.isEmpty());
        // Removes the 2500 hires so the other tests' counts are unaffected.
        Exec("delete from sewa where nosewa like 'KDL/250610/%'");
    }

    // A read that fails after the first rows: the list keeps them, the failure is shown as
    // any failed load is, and the note says the list is short until it is read again.
    void backgroundFailureIsShown()
    {
        TScriptedMessages messages;
        TfrmDataSewa list(qApp);
        list.show();
        TArDataSet* ds = list.qryDaftar;
        TArProgressiveOptions options;
        // A first batch of 100, so the failure comes in the background read, not in the opening
        // one.
        options.FirstRows = 100;
        ds->SetProgressiveOptions(options);
        // The subquery returns no row while seq is below 2500 and two rows from 2500 on, so the
        // server fails the read at row 2500 with error 1242.
        ds->SetSQL("SELECT t.seq AS nosewa, (SELECT s.seq FROM seq_1_to_2 s WHERE t.seq >= 2500) "
                   "AS boom FROM seq_1_to_3000 t");
        ds->SetParams({});
        ds->Open();
        QVERIFY(ds->Loading());
        QVERIFY(list.lblMemuat->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!ds->Loading(), 30000);
        QCOMPARE(messages.Texts(),
                 QStringList{"Terjadi kesalahan \r\nPesan : Subquery returns more than 1 row"
                             "\r\nKode : 1242"});
        // The note stays visible, now saying the list is short until refreshed.
        QVERIFY(list.lblMemuat->isVisible());
        QCOMPARE(list.lblMemuat->text(), QStringLiteral("Data belum lengkap, tekan Refresh"));
        QVERIFY(ds->Active());
        // Rows 1 to 2499 were read before the failure, and the dataset stays open with them.
        QCOMPARE(ds->RecordCount(), 2499); // every row read before the failure
        QCOMPARE(list.FooterText(), QString::number(ds->RecordCount()) + " data");

        // Read again in full, the list is complete and the note goes.
        ds->SetSQL("SELECT t.seq AS nosewa FROM seq_1_to_3000 t");
        // A refresh with a query that cannot fail reads all 3000 rows and hides the note.
        ds->Refresh();
        QTRY_VERIFY_WITH_TIMEOUT(!ds->Loading(), 30000);
        QCOMPARE(ds->RecordCount(), 3000);
        QVERIFY(!list.lblMemuat->isVisible());
    }

    // A hire that was edited shows how often in the list, and its view shows each edit.
    void editedHireIsMarkedAndShowsItsHistory()
    {
        StoredHire("KDL/260325/A12-001", "2026-03-25 08:00:00");
        StoredHire("KDL/260325/A12-002", "2026-03-25 09:00:00");
        // Two edits of the first hire, made straight on the database; the second hire stays
        // unedited.
        Exec("update sewa set tarif = 70000 where nosewa = 'KDL/260325/A12-001'");
        Exec("update sewa set addon = 0, cash = 80000 where nosewa = 'KDL/260325/A12-001'");
        TfrmDataSewa list(qApp);
        list.SetPeriod(QDate(2026, 3, 25), QDate(2026, 3, 25));
        list._Filter->trigger();
        TArDataSet* ds = list.qryDaftar;
        QVERIFY(ds->Locate("nosewa", "KDL/260325/A12-001"));
        // The edit count shows as "2x", and an unedited hire shows nothing.
        QCOMPARE(ds->FieldByName("diubah")->AsString(), QStringLiteral("2x"));
        QVERIFY(ds->Locate("nosewa", "KDL/260325/A12-002"));
        QCOMPARE(ds->FieldByName("diubah")->AsString(), QString());

        TfrmSewa view(qApp);
        view.RecordKey = QStringLiteral("KDL/260325/A12-001");
        view.OnLoad();
        view.SetViewMode(true);
        // Shows the history of the loaded hire in view mode; both edits are listed.
        view.ShowRiwayat();
        QVERIFY(view.pnlRiwayat);
        QCOMPARE(view.pnlRiwayat->EventCount(), 2);
        QCOMPARE(view.pnlRiwayat->lblJudul->text(), QStringLiteral("Riwayat perubahan (2)"));
        QCOMPARE(view.pnlRiwayat->grdRiwayat->item(0, 2)->text(), QStringLiteral("Sewa diubah"));
        // The last edit is chosen: its values before and after side by side.
        QStringList values;
        // At opening the last edit is selected, so the detail shows its two changed values, before
        // and after.
        TJejakDetail* detail = view.pnlRiwayat->grdNilai;
        for (int row = 0; row < detail->rowCount(); ++row)
            values << detail->item(row, 0)->text() + ':' + detail->item(row, 1)->text() + '>' +
                          detail->item(row, 2)->text();
        QCOMPARE(values, (QStringList{"addon:5000>0", "cash:85000>80000"}));
        // Selecting row 0 shows the first edit, the fare from 80,000 to 70,000, so the events run
        // oldest first.
        view.pnlRiwayat->grdRiwayat->setCurrentCell(0, 0);
        QCOMPARE(detail->item(0, 0)->text() + ':' + detail->item(0, 1)->text() + '>' +
                     detail->item(0, 2)->text(),
                 QStringLiteral("tarif:80000>70000"));
        // Removed so the March counts of the other tests stay as seeded.
        Exec("delete from sewa where nosewa like 'KDL/260325/%'");
    }
};

// Runs the class inside the program's application object.
SORVANA_COUNTER_TEST_MAIN(TestDataSewa)
#include "tst_datasewa.moc"
