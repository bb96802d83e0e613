// The hire entry on the real schema: payment and change, numbering, "Tawar", fares that are
// missing, editing a stored hire, the order of the checks, amounts as typed, the taxi's
// warning line, the keyboard-only sale, and the save's retries.

#include "AmountEdit.h"
#include "ArDBModule.h"
#include "ArGuard.h"
#include "ArLookupCombo.h"
#include "CounterFixture.h"
#include "DataForm.h"
#include "GridUnit.h"
#include "CounterTestMain.h"
#include "ScreenRegistry.h"
#include "ScriptedMessages.h"
#include "SewaUnit.h"
#include "TestServer.h"
#include "TypeUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QSqlQuery>
#include <memory>

using namespace countertest;

namespace {
// Formats a date the way the hire numbers below embed it, so an expected number such as the one in
// numbering_data can be built for today or for a day offset from today.
QString Today(int offset = 0)
{
    return QDate::currentDate().addDays(offset).toString(QStringLiteral("yyMMdd"));
}

// A hire row written directly, as another workstation would have stored it.
void StoredHire(const QString& noSewa, int dayOffset, int idTaksi = kTaksiA12)
{
    // Writes the row straight into the table, with no checks and no numbering by the save, at
    // 09:00 on the offset day and with a fixed fare of 80000. The number is used exactly as given,
    // so a test can set up any existing sequence.
    Exec(QStringLiteral("insert into sewa (nosewa, tglsewa, idpelanggan, idtaksi, idsopir, "
                        "idterminal, idtujuan, tarif, idshift, iduser) values ('%1', "
                        "current_date + interval %2 day + interval 9 hour, 1, %3, 1, 1, 1, 80000, 1, 1)")
             .arg(noSewa)
             .arg(dayOffset)
             .arg(idTaksi));
}

// Every screen built here starts from the same blank entry, with the default customer filled in
// and no key selected, so each test sees the state a cashier sees on opening a new hire.
std::unique_ptr<TfrmSewa> NewScreen()
{
    // The form is parented to the application object while the unique_ptr owns it, so it is
    // destroyed when the test function returns.
    auto form = std::make_unique<TfrmSewa>(qApp);
    form->OnClearForm();
    return form;
}

// Setting the key values drives the screen's own change handling, which is what fills the fare and
// the total that later assertions read.
void Pick(TfrmSewa& form, int tujuan, int taksi)
{
    form.cbxTujuan->SetKeyValue(tujuan);
    form.cbxTaksi->SetKeyValue(taksi);
}

// Types into an amount field as the cashier does.
void Type(TAmountEdit* edit, const QString& text)
{
    // The existing text is selected and deleted first, so the typed text replaces it instead of
    // being appended to it.
    edit->selectAll();
    edit->del();
    // Real key events are sent, so the field's own input handling runs just as it does for a
    // cashier.
    QTest::keyClicks(edit, text);
}

// A complete, valid input for the screenless save: taxi A12 to Jakarta, whose matrix fare is
// 80000, paid exactly in cash with nothing by transfer, so a save with no changes goes through.
TSewaInput BaseInput()
{
    TSewaInput input;
    input.Tanggal = QDate::currentDate();
    input.Jam = QTime(10, 0);
    input.NoTaksi = QStringLiteral("A12");
    input.IdTaksi = kTaksiA12;
    input.IdTujuan = kJakarta;
    input.IdPelanggan = 1;
    input.IdSopir = 1;
    input.IdTerminal = 1;
    input.NamaSopir = QStringLiteral("Andi");
    input.NamaPelanggan = QStringLiteral("Pelanggan Umum");
    input.BayarText = QStringLiteral("80000");
    input.Tarif = 80000;
    input.Bayar = 80000;
    input.IdShift = 1;
    input.IdUser = 1;
    input.IdGantiShift = 1;
    return input;
}
} // namespace

class TestSewa : public QObject
{
    Q_OBJECT
private slots:
    // The fleet schema and a logged-in cashier are set up once for the whole test case.
    void initTestCase()
    {
        FleetDatabase();
        LoginCashier();
    }
    // The cashier is logged in again before each test because tests change CurrentUser's rights,
    // shift and user ids. The hire table is emptied so that numbering starts again at 001, but
    // other tables changed by a test must be restored by that test.
    void init()
    {
        LoginCashier();
        Exec(QStringLiteral("delete from sewa"));
    }

    // The fare for this pair is 80000. Change works out as cash plus transfer minus total, except
    // that an overpayment made only by transfer gives none: 0 + 90000 against 80000 gives 0, not
    // 10000. The stored cash is the total minus the transfer, which is why that row stores -10000.
    // A negative change, such as 50000 + 20000 - 80000 = -10000, blocks the save.
    void payment_data()
    {
        QTest::addColumn<QString>("bayar");
        QTest::addColumn<QString>("transfer");
        QTest::addColumn<double>("kembalian");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<double>("cash");
        QTest::newRow("tunai, kembali 20.000") << "100000" << "0" << 20000.0 << true << 80000.0;
        QTest::newRow("uang pas") << "80.000" << "0" << 0.0 << true << 80000.0;
        QTest::newRow("lebih lewat transfer, tanpa kembalian") << "0" << "90000" << 0.0 << true << -10000.0;
        QTest::newRow("kurang") << "50000" << "20.000" << -10000.0 << false << 0.0;
        QTest::newRow("tunai dan transfer") << "60000" << "30000" << 10000.0 << true << 50000.0;
    }
    void payment()
    {
        QFETCH(QString, bayar);
        QFETCH(QString, transfer);
        QFETCH(double, kembalian);
        QFETCH(bool, saved);
        QFETCH(double, cash);
        TScriptedMessages messages;
        auto form = NewScreen();
        Pick(*form, kJakarta, kTaksiA12);
        // The total is read before any typing to confirm that picking the pair alone filled in the
        // matrix fare.
        QCOMPARE(form->edtTotal->Value(), 80000.0);
        // The receipt is switched off so the save prints nothing and does not wait on a printer.
        form->chkNota->setChecked(false);
        Type(form->edtBayar, bayar);
        Type(form->edtTransfer, transfer);
        QCOMPARE(form->edtKembalian->Value(), kembalian);
        // The change field turns red exactly when the change is negative; a zero change keeps its
        // normal colour.
        QCOMPARE(form->edtKembalian->palette().color(QPalette::Base) == QColor(Qt::red), kembalian < 0);
        form->btnSimpan->click();
        if (!saved) {
            QCOMPARE(messages.Texts(), QStringList{"Jumlah bayar kurang"});
            QCOMPARE(Rows("select count(*) from sewa"), QStringList{"0"});
            return;
        }
        QCOMPARE(messages.Texts(), QStringList{"Data berhasil disimpan"});
        // The +0 terms turn the decimal columns into plain numbers, so the strings compare without
        // trailing decimals. Rows joins each row's columns with '|'.
        const QStringList row = Rows("select bayar+0, transfer+0, cash+0, tarif+0, literbbm, "
                                     "hargaperliter+0, jenistarif, iduser, idshift, idgantishift, "
                                     "idterminal, idkaryawan, idpelanggan, idsopir from sewa");
        QCOMPARE(row.size(), 1);
        const QStringList v = row.first().split('|');
        // The stored payment is compared with the parsed text, so "80.000" must have been stored
        // as 80000.
        QCOMPARE(v[0].toDouble(), TAmountEdit::Parse(bayar, nullptr));
        QCOMPARE(v[1].toDouble(), TAmountEdit::Parse(transfer, nullptr));
        QCOMPARE(v[2].toDouble(), cash);
        // Besides the amounts, the save stores the fuel data looked up for the pair (10 litres at
        // 7400), the tariff type "Zona", and ids taken from the logged-in cashier, shift, shift
        // change and terminal.
        QCOMPARE(v.mid(3), (QStringList{"80000", "10", "7400", "Zona", "1", "1", "1", "1", "1", "1", "1"}));
        // Cleared for the next passenger.
        QVERIFY(form->cbxTujuan->KeyValue().isNull());
        QVERIFY(form->RecordKey.isNull());
        QCOMPARE(form->edtNamaPelanggan->text(), QStringLiteral("Pelanggan Umum"));
    }

    // A number has the form prefix/date/taxi-sequence. The sequence is counted per hire date and
    // shared by all taxis, is padded to three digits, and grows past 999. The last row shows that
    // the highest sequence is found by value: stored 1000 and 999 give 1001, whereas comparing the
    // text would see 999 as the larger.
    void numbering_data()
    {
        QTest::addColumn<QStringList>("stored"); // "number@dayoffset"
        QTest::addColumn<int>("dayOffset");
        QTest::addColumn<int>("taksi");
        QTest::addColumn<QString>("expected");
        QTest::newRow("pertama hari ini") << QStringList() << 0 << kTaksiA12
                                          << "KDL/" + Today() + "/A12-001";
        // The date is moved to yesterday, so yesterday's 004 gives 005 and today's 009 has no
        // effect.
        QTest::newRow("tanggal diubah ke kemarin")
            << QStringList{"KDL/" + Today(-1) + "/B7-004@-1", "KDL/" + Today() + "/A12-009@0"} << -1
            << kTaksiA12 << "KDL/" + Today(-1) + "/A12-005";
        QTest::newRow("urutan dipakai bersama semua taksi")
            << QStringList{"KDL/" + Today() + "/B7-001@0"} << 0 << kTaksiA12
            << "KDL/" + Today() + "/A12-002";
        QTest::newRow("sewa ke-1000") << QStringList{"KDL/" + Today() + "/B7-999@0"} << 0 << kTaksiA12
                                      << "KDL/" + Today() + "/A12-1000";
        QTest::newRow("sesudah ke-1000") << QStringList{"KDL/" + Today() + "/A12-1000@0",
                                                        "KDL/" + Today() + "/B7-999@0"}
                                         << 0 << kTaksiB7 << "KDL/" + Today() + "/B7-1001";
    }
    void numbering()
    {
        QFETCH(QStringList, stored);
        QFETCH(int, dayOffset);
        QFETCH(int, taksi);
        QFETCH(QString, expected);
        // Each entry is split at '@' into the number to store and the day offset to store it
        // under.
        for (const QString& entry : stored)
            StoredHire(entry.section('@', 0, 0), entry.section('@', 1).toInt());
        TScriptedMessages messages;
        auto form = NewScreen();
        // The hire date on the screen decides which day's sequence is used, not today's date.
        form->dtpTanggal->setDate(QDate::currentDate().addDays(dayOffset));
        Pick(*form, kJakarta, taksi);
        form->chkNota->setChecked(false);
        // A payment well above every fare used in the rows, so the payment check never blocks the
        // save.
        Type(form->edtBayar, "200000");
        form->btnSimpan->click();
        QCOMPARE(messages.Texts(), QStringList{"Data berhasil disimpan"});
        // LastNoSewa keeps the number of the last save after the screen has been cleared.
        QCOMPARE(form->LastNoSewa, expected);
        QCOMPARE(Rows("select count(*) from sewa where nosewa = '" + expected + "'"), QStringList{"1"});
    }

    // Two rows with the same sequence and different taxis can both be stored, because the full
    // number text differs; the insert must not fail on them.
    void twoTaxisSameSequenceBothKept()
    {
        // Two workstations that computed the same sequence for different taxis.
        StoredHire("KDL/" + Today() + "/A12-003", 0, kTaksiA12);
        StoredHire("KDL/" + Today() + "/B7-003", 0, kTaksiB7);
        QCOMPARE(Rows("select count(*) from sewa"), QStringList{"2"});
    }

    // The taxi's number is too long to fit in a hire number. The save is refused with one message
    // naming that taxi, and what was typed stays on screen with the save button still enabled, so
    // the cashier can go on.
    void longTaxiNumberRefused()
    {
        TScriptedMessages messages;
        auto form = NewScreen();
        Pick(*form, kJakarta, kTaksiPanjang);
        form->chkNota->setChecked(false);
        Type(form->edtBayar, "100000");
        form->btnSimpan->click();
        QCOMPARE(messages.Shown.size(), 1);
        QVERIFY2(messages.LastText().contains("LONG123") && messages.LastText().contains("terlalu panjang"),
                 qPrintable(messages.LastText()));
        QCOMPARE(Rows("select count(*) from sewa"), QStringList{"0"});
        QCOMPARE(form->edtBayar->text(), QStringLiteral("100000")); // input kept
        QVERIFY(form->btnSimpan->isEnabled());
    }

    void tawarAndBack()
    {
        TScriptedMessages messages;
        auto form = NewScreen();
        Pick(*form, kJakarta, kTaksiA12);
        // With the matrix tariff type ("Zona") the fare cannot be edited.
        QVERIFY(form->edtTarif->isReadOnly());
        // setCurrentIndex alone does not emit activated, which only fires on user interaction, so
        // the signal is emitted by hand to run the screen's handler as a cashier's choice would.
        form->cbxJenisTarif->setCurrentIndex(1);
        emit form->cbxJenisTarif->activated(1);
        QVERIFY(!form->edtTarif->isReadOnly());
        // Switching to "Tawar" keeps the matrix fare as the starting value rather than clearing
        // it.
        QCOMPARE(form->edtTarif->Value(), 80000.0); // kept until typed over
        Type(form->edtTarif, "95.000");
        QCOMPARE(form->edtTotal->Value(), 95000.0);
        // Returning to index 0 restores the matrix fare 80000 and locks the field again; the
        // bargained 95000 is dropped.
        form->cbxJenisTarif->setCurrentIndex(0);
        emit form->cbxJenisTarif->activated(0);
        QCOMPARE(form->edtTarif->Value(), 80000.0);
        QVERIFY(form->edtTarif->isReadOnly());
        // Another taxi while "Tawar" is chosen replaces the typed fare with the matrix fare.
        form->cbxJenisTarif->setCurrentIndex(1);
        emit form->cbxJenisTarif->activated(1);
        Type(form->edtTarif, "95000");
        // A new taxi while "Tawar" is chosen looks the pair up again: B7 to Jakarta gives 100000
        // and 12 litres, replacing the typed 95000.
        form->cbxTaksi->SetKeyValue(kTaksiB7);
        QCOMPARE(form->edtTarif->Value(), 100000.0);
        QCOMPARE(form->LiterBBM, 12);
    }

    // Bogor with A12 has no fare row. The look-up leaves fare, litres and price per litre at zero
    // rather than refusing, and a hire with a total of 0 paid with cash 0 is saved.
    void pairWithoutFare()
    {
        TScriptedMessages messages;
        auto form = NewScreen();
        Pick(*form, kBogor, kTaksiA12);
        QCOMPARE(form->edtTarif->Value(), 0.0);
        QCOMPARE(form->LiterBBM, 0);
        QCOMPARE(form->HargaPerLiter, 0.0);
        form->chkNota->setChecked(false);
        form->btnSimpan->click(); // cash 0 against a total of 0
        QCOMPARE(messages.Texts(), QStringList{"Data berhasil disimpan"});
        QCOMPARE(Rows("select tarif+0, literbbm, hargaperliter+0, cash+0 from sewa"),
                 QStringList{"0|0|0|0"});
    }

    // An edit keeps the stored number and tariff type. The type can no longer be changed and the
    // fare stays read only, while the surcharge can still be changed. The save takes the user,
    // shift and shift change of the cashier doing the edit.
    void editKeepsNumberAndTariffType()
    {
        TScriptedMessages messages;
        auto form = NewScreen();
        Pick(*form, kJakarta, kTaksiA12);
        form->cbxJenisTarif->setCurrentIndex(1);
        emit form->cbxJenisTarif->activated(1);
        Type(form->edtTarif, "95000");
        Type(form->edtBayar, "100000");
        form->chkNota->setChecked(false);
        form->btnSimpan->click();
        const QString number = form->LastNoSewa;
        QVERIFY(!number.isEmpty());

        // Another cashier in another shift corrects the surcharge.
        Exec("insert into gantishift (idgantishift, iduser, idshift, idterminal, tglawal) values "
             "(2, 2, 2, 1, current_date)");
        CurrentUser.IdUser = 2;
        CurrentUser.IdShift = 2;
        CurrentUser.IdGantiShift = 2;
        auto edit = std::make_unique<TfrmSewa>(qApp);
        // An empty handler is set here and the screen is never shown, unlike the screens made by
        // NewScreen.
        edit->AfterSaved = [] {};
        // Setting RecordKey before OnLoad makes the screen load the stored hire instead of
        // starting a new one.
        edit->RecordKey = number;
        edit->OnLoad();
        QCOMPARE(edit->cbxJenisTarif->currentIndex(), 1);
        QVERIFY(!edit->cbxJenisTarif->isEnabled());
        QVERIFY(edit->edtTarif->isReadOnly());
        QCOMPARE(edit->edtTarif->Value(), 95000.0);
        // Litres are not read from the stored row but looked up again for the stored pair
        // (Jakarta, A12), which gives 10.
        QCOMPARE(edit->LiterBBM, 10); // from the fresh look-up of the stored pair
        Type(edit->edtAddOn, "5000");
        // The total is fare plus surcharge: 95000 + 5000 = 100000, and with no payment typed the
        // stored cash is that total.
        QCOMPARE(edit->edtTotal->Value(), 100000.0);
        edit->chkNota->setChecked(false);
        edit->btnSimpan->click();
        QCOMPARE(Rows("select nosewa, jenistarif, cast(tarif as signed), cast(addon as signed), cast(cash as signed), iduser, idshift, "
                      "idgantishift from sewa"),
                 QStringList{number + "|Tawar|95000|5000|100000|2|2|2"});
    }

    // A number with no stored row shows one message and clears RecordKey, so a later save would
    // not treat the screen as an edit.
    void loadUnknownNumber()
    {
        TScriptedMessages messages;
        auto form = std::make_unique<TfrmSewa>(qApp);
        form->RecordKey = QStringLiteral("KDL/000000/X-001");
        form->OnLoad();
        QCOMPARE(messages.Texts(), QStringList{"Data tidak ditemukan"});
        QVERIFY(form->RecordKey.isNull());
    }

    // Each row leaves out only one field, so that row's check must be the first to fail. The
    // message must be the only one shown and focus must land on the field to correct. The last row
    // shows an amount that cannot be read, naming the field and the typed text.
    void checkOrder_data()
    {
        QTest::addColumn<QString>("missing");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("tujuan") << "tujuan" << "Tujuan harus diisi" << "cbxTujuan";
        QTest::newRow("taksi") << "taksi" << "Taksi harus diisi" << "cbxTaksi";
        QTest::newRow("sopir") << "sopir" << "Sopir harus diisi" << "edtSopir";
        QTest::newRow("pelanggan") << "pelanggan" << "Nama Pelanggan harus diisi" << "edtNamaPelanggan";
        QTest::newRow("bayar") << "bayar" << "Nilai Bayar harus diisi" << "edtBayar";
        QTest::newRow("bukan angka") << "angka" << "Bayar Cash: \"10,5\" bukan jumlah uang.\r\nKetik angka "
                                                   "saja, dengan atau tanpa titik ribuan, misalnya 100000 atau 100.000."
                                     << "edtBayar";
    }
    void checkOrder()
    {
        QFETCH(QString, missing);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        TScriptedMessages messages;
        auto form = NewScreen();
        // The window is shown and waited for because focus can only be checked on a visible
        // window.
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // The missing key is first set to 0 and then cleared to a null value, so the combo box
        // holds no key at all rather than an unknown one.
        Pick(*form, missing == "tujuan" ? 0 : kJakarta, missing == "taksi" ? 0 : kTaksiA12);
        if (missing == "tujuan") form->cbxTujuan->SetKeyValue(QVariant());
        if (missing == "taksi") form->cbxTaksi->SetKeyValue(QVariant());
        if (missing == "sopir") form->edtSopir->clear();
        if (missing == "pelanggan") form->edtNamaPelanggan->clear();
        // "10,5" uses a decimal comma, which the amount rules refuse; every other row gets a valid
        // 100000.
        Type(form->edtBayar, missing == "bayar" ? QString() : missing == "angka" ? "10,5" : "100000");
        form->btnSimpan->click();
        QCOMPARE(messages.Texts(), QStringList{message});
        QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), focus);
        QCOMPARE(Rows("select count(*) from sewa"), QStringList{"0"});
    }

    // Amounts are whole rupiah. Digits may be grouped by dots in threes counted from the right; an
    // empty text counts as a valid zero. Commas, misplaced dots, letters, a minus sign and spaces
    // make the text invalid, and the value is then 0.
    void amountText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("value");
        QTest::newRow("angka saja") << "100000" << true << 100000.0;
        QTest::newRow("titik ribuan") << "100.000" << true << 100000.0;
        QTest::newRow("jutaan") << "1.250.000" << true << 1250000.0;
        QTest::newRow("kosong") << "" << true << 0.0;
        QTest::newRow("koma desimal") << "100,5" << false << 0.0;
        QTest::newRow("titik salah tempat") << "1.00.000" << false << 0.0;
        QTest::newRow("huruf") << "seratus" << false << 0.0;
        QTest::newRow("minus") << "-5000" << false << 0.0;
        QTest::newRow("spasi di tengah") << "100 000" << false << 0.0;
    }
    void amountText()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(double, value);
        bool ok = false;
        // Parse returns the value and reports through the pointer whether the text was valid; the
        // payment test passes null when only the value is needed.
        QCOMPARE(TAmountEdit::Parse(text, &ok), value);
        QCOMPARE(ok, valid);
    }

    void taxiWarningLine()
    {
        TScriptedMessages messages;
        // KIR expired yesterday and STNK is valid for a year, so only KIR shows. The oil mark of
        // 50000 cannot be checked yet because the table of physical checks does not exist.
        Exec("update taksi set tglkir = current_date - interval 1 day, tglstnk = current_date + "
             "interval 1 year, kmgantioli = 50000 where idtaksi = 1");
        auto form = NewScreen();
        form->show();
        form->cbxTaksi->SetKeyValue(kTaksiA12);
        // With the table missing, the warning line still shows the document warnings instead of
        // failing.
        QVERIFY(form->lblPeringatan->isVisible()); // no cekfisik table: documents only
        QVERIFY2(form->lblPeringatan->text().contains("KIR habis"), qPrintable(form->lblPeringatan->text()));
        QVERIFY(!form->lblPeringatan->text().contains("STNK"));
        QVERIFY(!form->lblPeringatan->text().contains("oli"));

        Exec("create table cekfisik (idtaksi int, tanggal date, kmspeedo2 int)");
        // For taxi 1 the most recent check (yesterday, 50100 km) is at or past the oil mark of
        // 50000; the older 40000 row and taxi 2's 99999 have no effect on taxi 1's warning.
        Exec("insert into cekfisik values (1, current_date - interval 10 day, 40000), "
             "(1, current_date - interval 1 day, 50100), (2, current_date, 99999)");
        form->cbxTaksi->SetKeyValue(kTaksiB7);
        // The line is hidden when a taxi has nothing to warn about.
        QVERIFY(!form->lblPeringatan->isVisible()); // B7 has no oil mark and no dates
        // The table is read again when the taxi is picked, so moving away and back picks up the
        // rows just inserted.
        form->cbxTaksi->SetKeyValue(kTaksiA12);
        QVERIFY2(form->lblPeringatan->text().contains("ganti oli"), qPrintable(form->lblPeringatan->text()));

        // The sale goes on.
        form->cbxTujuan->SetKeyValue(kJakarta);
        form->chkNota->setChecked(false);
        Type(form->edtBayar, "80000");
        // A warning does not block the sale.
        form->btnSimpan->click();
        QCOMPARE(messages.Texts(), QStringList{"Data berhasil disimpan"});
        // The table and taxi dates are put back by hand, because init only empties the hire table.
        Exec("drop table cekfisik");
        Exec("update taksi set tglkir = null, tglstnk = null, kmgantioli = 0 where idtaksi = 1");
    }

    void keyboardOnlySale()
    {
        TScriptedMessages messages;
        // The receipt is kept on, and the scripted messages route printing to this file so the
        // test can check a receipt was produced with no print dialog.
        messages.PrinterPdfFile = testsupport::ScratchDir() + "/keyboard.pdf";
        auto form = NewScreen();
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        form->cbxTujuan->setFocus();
        // Each key goes to the open popup, or to its focused child, when one is showing, because a
        // combo box's list takes keyboard input while it is open.
        auto type = [](const QString& text) {
            for (QChar c : text) {
                QWidget* target = QApplication::focusWidget();
                if (QWidget* popup = QApplication::activePopupWidget()) target = popup->focusWidget() ? popup->focusWidget() : popup;
                QTest::keyClick(target, c.toLatin1());
            }
        };
        auto key = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
            QWidget* target = QApplication::focusWidget();
            if (QWidget* popup = QApplication::activePopupWidget()) target = popup->focusWidget() ? popup->focusWidget() : popup;
            QTest::keyClick(target, k, m);
        };
        // "bek" narrows the destinations to Bekasi and Return takes it; focus must then move on to
        // the taxi by itself.
        type("bek");
        key(Qt::Key_Return);
        QCOMPARE(form->cbxTujuan->KeyValue().toInt(), kBekasi);
        // The combo box may have passed focus to an inner editor, so any descendant with focus
        // counts.
        QTRY_VERIFY(form->cbxTaksi->hasFocus() || form->cbxTaksi->isAncestorOf(QApplication::focusWidget()));
        type("a1");
        key(Qt::Key_Return);
        QCOMPARE(form->cbxTaksi->KeyValue().toInt(), kTaksiA12);
        // After the taxi the focus skips the fields already filled, such as driver and customer,
        // and goes straight to the payment.
        QTRY_COMPARE(QApplication::focusWidget(), form->edtBayar);
        type("100000");
        key(Qt::Key_Return);
        QTRY_VERIFY2(QApplication::focusWidget() == form->edtTransfer,
                     qPrintable(messages.Texts().join('|') + " focus: " +
                                (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : "none")));
        // Change 40000 from 100000 paid means the Bekasi fare for A12 is 60000, which matches the
        // stored cash below.
        QCOMPARE(form->edtKembalian->Value(), 40000.0);
        // Ctrl+S saves from any field without clicking the button.
        key(Qt::Key_S, Qt::ControlModifier);
        QVERIFY2(messages.Texts() == QStringList{"Data berhasil disimpan"}, qPrintable(messages.Texts().join('|')));
        QCOMPARE(Rows("select idtujuan, idtaksi, cast(bayar as signed), cast(cash as signed) from sewa"), QStringList{"2|1|100000|60000"});
        QVERIFY(QFileInfo(messages.PrinterPdfFile).size() > 0); // the receipt, without a dialog
    }

    void customerPicker()
    {
        Exec("insert into pelanggan (idpelanggan, nama, jenis) values (2, 'PT Maju Jaya', 1)");
        // Only the view right is granted on the customer menu, which is enough to open the list
        // for picking.
        CurrentUser.Hak[mnPelanggan] = THakSet{haStatus};
        TScriptedMessages messages;
        auto form = NewScreen();
        // The routine given to InModal acts on the modal list that the button below opens: it
        // moves to the customer's row and triggers the pick action, which closes the list.
        InModal([] {
            for (TfrmBase* open : OpenForms())
                if (auto* list = qobject_cast<TfrmData*>(open); list && open->IsModal()) {
                    list->qryDaftar->Locate("nama", QStringLiteral("PT Maju Jaya"));
                    list->_Pilih->trigger();
                }
        });
        form->btnCariPelanggan->click();
        QCOMPARE(form->edtNamaPelanggan->text(), QStringLiteral("PT Maju Jaya"));
        // The picked row's key is kept with the text, so the save can use the customer id and not
        // just the name.
        QCOMPARE(GetLookupValue(form->edtNamaPelanggan).toInt(), 2);
        QVERIFY(messages.Shown.isEmpty());
        Exec("delete from pelanggan where idpelanggan = 2");
    }

    void taxiPickerBringsItsDriver()
    {
        // Picking a taxi from its list fills the plate number and its driver, and looks up the
        // fare for the destination already chosen: B7 to Jakarta gives 100000.
        CurrentUser.Hak[mnTaksi] = THakSet{haStatus};
        TScriptedMessages messages;
        auto form = NewScreen();
        form->cbxTujuan->SetKeyValue(kJakarta);
        InModal([] {
            for (TfrmBase* open : OpenForms())
                if (auto* list = qobject_cast<TfrmData*>(open); list && open->IsModal()) {
                    list->qryDaftar->Locate("notaksi", QStringLiteral("B7"));
                    list->_Pilih->trigger();
                }
        });
        form->btnCariTaksi->click();
        QCOMPARE(form->cbxTaksi->KeyValue().toInt(), kTaksiB7);
        QCOMPARE(form->edtNopolTaksi->text(), QStringLiteral("B 777 CD"));
        QCOMPARE(form->edtSopir->text(), QStringLiteral("Bambang"));
        QCOMPARE(form->edtTarif->Value(), 100000.0);
        QVERIFY2(messages.Shown.isEmpty(), qPrintable(messages.Texts().join('|')));
    }

    void cancelUntouchedClosesAtOnce()
    {
        TScriptedMessages messages;
        auto form = NewScreen();
        // A fresh screen is not marked as touched, so cancelling does not ask whether to discard
        // input.
        QVERIFY(!form->Touched);
        bool closed = false;
        // The click runs while the screen is open modally; ShowModal returning mrCancel shows the
        // screen closed at once with no confirmation.
        InModal([&] {
            form->btnBatal->click();
            closed = true;
        });
        QCOMPARE(form->ShowModal(), int(mrCancel));
        QVERIFY(closed);
        QVERIFY(messages.Shown.isEmpty());
    }

    void ctrlSWithHiddenSaveDoesNothing()
    {
        TScriptedMessages messages;
        auto form = NewScreen();
        // In view mode the save is hidden and the cancel button reads "Tutup"; the save action
        // bound to Ctrl+S must then neither save nor show anything.
        form->SetViewMode(true);
        QCOMPARE(form->btnBatal->text(), QStringLiteral("Tutup"));
        form->_DoSave->trigger();
        QVERIFY(messages.Shown.isEmpty());
        QCOMPARE(Rows("select count(*) from sewa"), QStringList{"0"});
    }

    void openingRefusals_data()
    {
        QTest::addColumn<bool>("addRight");
        QTest::addColumn<bool>("terminal");
        QTest::addColumn<QString>("shiftRow"); // the terminal's latest shift change
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("shiftScreens");
        QTest::newRow("tanpa hak tambah") << false << true << "open"
                                          << QStringList{"Anda tidak diperkenankan mengakses menu ini"} << 0;
        QTest::newRow("tanpa terminal") << true << false << "open"
                                        << QStringList{"Terminal belum diatur, silakan atur lewat menu setting"} << 0;
        QTest::newRow("shift tertutup, tetap tertutup")
            << true << true << "closed" << QStringList{"Shift belum dibuka, Buka Shift Terlebih dahulu"} << 1;
        QTest::newRow("terminal belum pernah membuka shift")
            << true << true << "none" << QStringList{"Shift belum dibuka, Buka Shift Terlebih dahulu"} << 1;
    }
    void openingRefusals()
    {
        QFETCH(bool, addRight);
        QFETCH(bool, terminal);
        QFETCH(QString, shiftRow);
        QFETCH(QStringList, texts);
        QFETCH(int, shiftScreens);
        LoginCashier(addRight ? THakSet{haStatus, haTambah} : THakSet{haStatus});
        // A null TerminalId stands for a workstation with no terminal set.
        if (!terminal) TerminalId = QVariant();
        // The login record says open; what counts is the terminal's shift as it stands now.
        if (shiftRow == "closed") Exec("update gantishift set shiftopen = 0");
        // Moving every shift change to terminal 9 leaves terminal 1 with no shift change at all.
        if (shiftRow == "none") Exec("update gantishift set idterminal = 9");
        int opened = 0;
        // The registered routine is saved so it can be restored; the registry is global and
        // outlives this test.
        const TShowRoutine previous = ScreenRoutine(QStringLiteral("_GantiShift"));
        RegisterScreen(QStringLiteral("_GantiShift"), [&opened] { ++opened; }); // the cashier cancels
        TScriptedMessages messages;
        // Guarded shows any refusal through the message handler rather than letting it escape the
        // test.
        Guarded(nullptr, [] { ShowSewa(); }); // nothing opens, so nothing waits
        RegisterScreen(QStringLiteral("_GantiShift"), previous);
        // The shift table is restored here because init only empties the hire table.
        Exec("update gantishift set shiftopen = 1, idterminal = 1");
        QCOMPARE(messages.Texts(), texts);
        QCOMPARE(opened, shiftScreens);
    }

    void shiftClosedWhileScreenOpen()
    {
        // Another workstation of this counter closes the shift while the hire is being typed:
        // the save asks for a shift first and the hire lands in the one then opened.
        TScriptedMessages messages;
        auto form = NewScreen();
        Pick(*form, kJakarta, kTaksiA12);
        // SetValue fills the amount without typing, which is enough when the keys themselves are
        // not under test.
        form->edtBayar->SetValue(80000);
        form->chkNota->setChecked(false);
        Exec("update gantishift set shiftopen = 0");
        const TShowRoutine previous = ScreenRoutine(QStringLiteral("_GantiShift"));
        RegisterScreen(QStringLiteral("_GantiShift"), [] {
            Exec("insert into gantishift (idgantishift, iduser, idshift, idterminal, tglawal, "
                 "jamawal, saldoawal) values (8, 1, 2, 1, current_date, '14:00', 0)");
            CurrentUser.ShiftOpen = QStringLiteral("1");
            CurrentUser.IdGantiShift = 8;
            CurrentUser.IdShift = 2;
        });
        form->btnSimpan->click();
        // The real shift screen is restored and the rows set up here are removed before the
        // assertions, so a failing comparison does not leave them for the next test.
        RegisterScreen(QStringLiteral("_GantiShift"), previous);
        Exec("delete from gantishift where idgantishift = 8");
        Exec("update gantishift set shiftopen = 1");
        QCOMPARE(messages.Texts(), (QStringList{"Shift belum dibuka, Buka Shift Terlebih dahulu",
                                                "Data berhasil disimpan"}));
        QCOMPARE(Rows("select idgantishift, idshift from sewa"), QStringList{"8|2"});
    }

    // When no shift gets opened the save stops after the one message, and everything entered stays
    // on screen.
    void shiftClosedAndNotReopened()
    {
        // Nobody opens a shift: nothing is saved and the hire stays on screen.
        TScriptedMessages messages;
        auto form = NewScreen();
        Pick(*form, kJakarta, kTaksiA12);
        form->edtBayar->SetValue(80000);
        Exec("update gantishift set shiftopen = 0");
        const TShowRoutine previous = ScreenRoutine(QStringLiteral("_GantiShift"));
        RegisterScreen(QStringLiteral("_GantiShift"), [] {});
        form->btnSimpan->click();
        RegisterScreen(QStringLiteral("_GantiShift"), previous);
        Exec("update gantishift set shiftopen = 1");
        QCOMPARE(messages.Texts(), QStringList{"Shift belum dibuka, Buka Shift Terlebih dahulu"});
        QCOMPARE(Rows("select count(*) from sewa"), QStringList{"0"});
        QCOMPARE(form->cbxTaksi->KeyValue().toInt(), kTaksiA12);
    }

    // ------------------------------------------------------------ keys of the hire entry

    void f2SwitchesTariffType()
    {
        // F2 toggles between "Zona" and "Tawar". Going to "Tawar" moves focus to the fare with its
        // text selected, so typing replaces it; going back restores the matrix fare without moving
        // focus.
        TScriptedMessages messages;
        auto form = NewScreen();
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        Pick(*form, kJakarta, kTaksiA12);
        QVERIFY(form->edtTarif->toolTip().contains("F2"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        QCOMPARE(form->cbxJenisTarif->currentText(), QString("Tawar"));
        QTRY_COMPARE(QApplication::focusWidget(), form->edtTarif);
        QVERIFY(!form->edtTarif->isReadOnly());
        QTest::keyClicks(form->edtTarif, "95000"); // the fare was selected: typed over
        QCOMPARE(form->edtTotal->Value(), 95000.0);
        // Return in the fare moves on to the payment, like the other fields in the keyboard flow.
        QTest::keyClick(form->edtTarif, Qt::Key_Return);
        QTRY_COMPARE(QApplication::focusWidget(), form->edtBayar);
        // Back to the matrix fare, still on the keyboard.
        QTest::keyClick(form->edtBayar, Qt::Key_F2);
        QCOMPARE(form->cbxJenisTarif->currentText(), QString("Zona"));
        QCOMPARE(form->edtTarif->Value(), 80000.0);
        QVERIFY(form->edtTarif->isReadOnly());
        QCOMPARE(QApplication::focusWidget(), form->edtBayar);
        QVERIFY(messages.Shown.isEmpty());
    }

    // On a loaded hire the tariff type is fixed, so F2 must change nothing.
    void f2LeavesStoredHireType()
    {
        TScriptedMessages messages;
        StoredHire(QStringLiteral("KDL/%1/A12-001").arg(Today()), 0);
        auto form = std::make_unique<TfrmSewa>(qApp);
        form->RecordKey = QStringLiteral("KDL/%1/A12-001").arg(Today());
        form->OnLoad();
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        // The key goes to the window itself when no widget has focus, so it is always delivered.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form.get(), Qt::Key_F2);
        QCOMPARE(form->cbxJenisTarif->currentText(), QString("Zona"));
        QVERIFY(form->edtTarif->isReadOnly());
    }

    // F3 opens the taxi list only from the plate number. A letter typed into the driver or
    // customer field opens that field's list, while Tab and F3 elsewhere open nothing. The picker
    // column holds the class name of the list screen expected to open.
    void keysOpenPickers_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("picker"); // the list screen that opens; empty: none
        QTest::newRow("F3 in the plate number") << "edtNopolTaksi" << int(Qt::Key_F3) << "" << "TfrmDataTaksi";
        QTest::newRow("a letter in the driver") << "edtSopir" << int(Qt::Key_B) << "b" << "TfrmDataSopir";
        QTest::newRow("a letter in the customer")
            << "edtNamaPelanggan" << int(Qt::Key_P) << "p" << "TfrmDataPelanggan";
        QTest::newRow("Tab in the driver moves on") << "edtSopir" << int(Qt::Key_Tab) << "" << "";
        QTest::newRow("F3 elsewhere opens nothing") << "edtSopir" << int(Qt::Key_F3) << "" << "";
    }
    void keysOpenPickers()
    {
        QFETCH(QString, field);
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(QString, picker);
        // The view right on each list menu is granted so that every picker can open.
        for (TMenuId menu : {mnTaksi, mnSopir, mnPelanggan})
            CurrentUser.Hak[menu] = THakSet{haStatus};
        TScriptedMessages messages;
        auto form = NewScreen();
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        auto* edit = form->findChild<QLineEdit*>(field);
        QVERIFY(edit);
        edit->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), edit);
        QString opened;
        // Whatever modal screen opens is recorded by class name and closed by rejecting its host
        // dialog, so the key press returns.
        InModal([&] {
            for (TfrmBase* open : OpenForms())
                if (open->IsModal() && open != form.get()) {
                    opened = QString::fromLatin1(open->metaObject()->className());
                    open->Host()->reject();
                }
        });
        QTest::keyClick(edit, Qt::Key(key), Qt::NoModifier);
        QCoreApplication::processEvents(); // a picker opens inside the key; none: nothing waits
        QCOMPARE(opened, picker);
        QVERIFY2(messages.Shown.isEmpty(), qPrintable(messages.Texts().join('|')));
    }

    // ------------------------------------------------------------ the save without a screen

    void retriedErrors_data()
    {
        QTest::addColumn<int>("error");
        QTest::newRow("nomor terpakai (1062)") << 1062;
        QTest::newRow("deadlock (1213)") << 1213;
        QTest::newRow("lock wait timeout (1205)") << 1205;
    }
    void retriedErrors()
    {
        QFETCH(int, error);
        TRetryPolicy options;
        int retries = 0;
        // OnRetry receives the database error number, which must be the one thrown.
        options.OnRetry = [&](int, int number) {
            QCOMPARE(number, error);
            ++retries;
        };
        options.BeforeCommit = [&](QSqlDatabase&) {
            // The hook throws only while no retry has happened yet, so only the first attempt
            // fails.
            if (retries == 0) throw EDatabaseError(error, QStringLiteral("simulated"));
        };
        const TSewaSaveResult result = SaveSewa(BaseInput(), nullptr, options);
        QCOMPARE(result.Attempts, 2);
        QCOMPARE(result.NoSewa, "KDL/" + Today() + "/A12-001");
        QCOMPARE(Rows("select nosewa from sewa"), QStringList{result.NoSewa}); // the first rolled back
    }

    // Any other database error, here the foreign key refusal 1452 for an unknown destination, is
    // passed on after the first attempt with no retry and nothing stored.
    void otherErrorsNotRetried()
    {
        TSewaInput input = BaseInput();
        input.IdTujuan = 999; // refused by the foreign key
        int retries = 0;
        TRetryPolicy options;
        options.OnRetry = [&](int, int) { ++retries; };
        try {
            SaveSewa(input, nullptr, options);
            QFAIL("saved");
        } catch (const EDatabaseError& e) {
            QCOMPARE(e.Number(), 1452);
        }
        QCOMPARE(retries, 0);
        QCOMPARE(Rows("select count(*) from sewa"), QStringList{"0"});
    }

    // A deadlock on every attempt gives up after ten attempts, that is nine retries, and passes on
    // the last error. BackoffMs is set to 1 so the waits between attempts keep the test short.
    void givesUpAfterTenAttempts()
    {
        int retries = 0;
        TRetryPolicy options;
        options.BackoffMs = 1;
        options.OnRetry = [&](int, int) { ++retries; };
        options.BeforeCommit = [](QSqlDatabase&) { throw EDatabaseError(1213, QStringLiteral("deadlock")); };
        try {
            SaveSewa(BaseInput(), nullptr, options);
            QFAIL("saved");
        } catch (const EDatabaseError& e) {
            QCOMPARE(e.Number(), 1213);
        }
        QCOMPARE(retries, 9);
        QCOMPARE(Rows("select count(*) from sewa"), QStringList{"0"});
    }

    // A second connection kills the save's own connection just before its first commit. After
    // reconnecting, the save looks for the hire, finds nothing, and saves it on the second
    // attempt, so there is exactly one row and the module's connection is open again.
    void connectionLostAtCommit()
    {
        // The connection dies just before COMMIT: the server rolls the hire back, the save
        // looks it up after reconnecting, does not find it and saves it once.
        QSqlDatabase other = OpenWorkstation(QStringLiteral("killer"));
        TRetryPolicy options;
        int retries = 0;
        options.OnRetry = [&](int, int) { ++retries; };
        options.BeforeCommit = [&](QSqlDatabase& db) {
            if (retries > 0) return;
            // The hook runs on the save's connection, so connection_id() gives the id that the
            // other connection kills.
            QSqlQuery id(db);
            QVERIFY(id.exec("select connection_id()") && id.next());
            QSqlQuery kill(other);
            QVERIFY(kill.exec("kill " + id.value(0).toString()));
        };
        const TSewaSaveResult result = SaveSewa(BaseInput(), nullptr, options);
        QCOMPARE(result.Attempts, 2);
        QCOMPARE(Rows("select nosewa from sewa"), QStringList{result.NoSewa});
        QVERIFY(Module()->FDBCon.isOpen());
    }

    // The screenless save makes the same payment check: 50000 against a fare of 80000 fails with
    // the same message as the screen. SewaKembalian gives the change on its own: an overpayment by
    // transfer gives 0, and a shortfall gives a negative amount.
    void checksWithoutScreen()
    {
        TSewaInput input = BaseInput();
        input.Bayar = 50000;
        input.BayarText = "50000";
        try {
            SaveSewa(input);
            QFAIL("saved");
        } catch (const Exception& e) {
            QCOMPARE(e.Message(), QStringLiteral("Jumlah bayar kurang"));
        }
        QCOMPARE(SewaKembalian(80000, 0, 90000), 0.0);
        QCOMPARE(SewaKembalian(80000, 50000, 20000), -10000.0);
    }
};

SORVANA_COUNTER_TEST_MAIN(TestSewa)
#include "tst_sewa.moc"
