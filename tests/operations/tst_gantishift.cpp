// The shift change on the real schema: opening, the shift sums, closing with the cash count
// and the shortfall note, the hand-over, the "Ganti Shift" guard, cancelling, the shift-end
// trigger of the main window, and the end-of-shift receipt with the login that follows.

#include "Application.h"
#include "ArDBModule.h"
#include "ArDataSet.h"
#include "ArGuard.h"
#include "DataForm.h"
#include "ArLookupCombo.h"
#include "DBUpgrade.h"
#include "MenuUtamaUnit.h"
#include "OperationsFixture.h"
#include "ReportPreview.h"
#include "ScreenRegistry.h"
#include "ScriptedMessages.h"
#include "TransGantiShiftUnit.h"
#include "TypeUnit.h"

#include "TestServer.h"

#include <QApplication>
#include <QDir>
#include <QSqlQuery>
#include <QThread>
#include <future>
#include <memory>
#include <thread>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

using namespace optest;

namespace {
// Clear tables and the masters every case needs: two users, a shift, a terminal.
void Seed()
{
    // Foreign key checks are switched off so the tables empty in any order, and so the hires
    // written later may name customers, taxis, drivers and destinations that this seed never
    // creates.
    Exec("SET FOREIGN_KEY_CHECKS=0");
    // Every case runs on empty tables, and every row id is written explicitly, so the ids the
    // tests expect never depend on earlier cases.
    for (const char* table : {"sewa", "gantishift", "user", "user_level", "shift", "terminal"})
        Exec(QStringLiteral("delete from `%1`").arg(QLatin1String(table)));
    Exec("insert into user_level (idlevel, namalevel) values (1, 'Admin')");
    // User 3 is inactive. Users 1 and 2 are the active pair: one opens or closes a shift, the
    // other takes it over.
    Exec("insert into user (iduser, uname, nama, idlevel, aktif) values "
         "(1, 'admin', 'Administrator', 1, 1), (2, 'kasir2', 'Kasir Dua', 1, 1), "
         "(3, 'lama', 'Tidak Aktif', 1, 0)");
    // The masuk column is the start time and lama is the length. The open-shift cases depend on
    // shift 1 ending at 07:00 + 8 h = 15:00.
    Exec("insert into shift (idshift, nama, masuk, lama) values (1, 'Pagi', '07:00:00', "
         "'08:00:00'), (2, 'Malam', '15:00:00', '08:00:00')");
    Exec("insert into terminal (idterminal, nama) values (1, 'Terminal 1'), (2, 'Terminal 2')");
    // The workstation's terminal is global state read by the form and by the "Ganti Shift" guard.
    // Cases that need no terminal clear it after this seed.
    TerminalId = 1;
    TerminalName = QStringLiteral("Terminal 1");
}

// An open shift of a user, written as an opening writes it.
void OpenRow(int id, int iduser, double saldoAwal)
{
    // The closing columns repeat the opening moment. shiftopen is not written, so it takes the
    // column default, which the cases treat as open; cases that need a closed shift update it
    // afterwards.
    Exec(QStringLiteral("insert into gantishift (idgantishift, iduser, idkomputer, idshift, "
                        "idterminal, tglawal, jamawal, saldoawal, tglakhir, jamakhir) values "
                        "(%1, %2, 'PC1', 1, 1, '2026-12-13', '07:00:00', %3, '2026-12-13', "
                        "'07:00:00')")
             .arg(id)
             .arg(iduser)
             .arg(saldoAwal));
}

// A hire of a shift; paid in cash unless bayar and transfer are given.
void Sewa(const QString& nosewa, int idgantishift, double tarif, double addon, double bayar = -1,
          double transfer = 0)
{
    // A negative bayar means the hire was paid in full in cash.
    if (bayar < 0) bayar = tarif + addon;
    // The cash column is always fare plus surcharge minus transfer. For example, fare 80,000 with
    // transfer 90,000 stores cash as -10,000 while bayar stays 0.
    Exec(QStringLiteral("insert into sewa (nosewa, tglsewa, idpelanggan, idtaksi, idsopir, "
                        "idterminal, idtujuan, tarif, idshift, iduser, literbbm, hargaperliter, "
                        "addon, bayar, idgantishift, transfer, cash) values ('%1', "
                        "'2026-12-13 08:00:00', 1, 1, 1, 1, 1, %2, 1, 1, 2, 10000, %3, %4, %5, %6, "
                        "%7)")
             .arg(nosewa)
             .arg(tarif)
             .arg(addon)
             .arg(bayar)
             .arg(idgantishift)
             .arg(transfer)
             .arg(tarif + addon - transfer));
}

// The login record of a user whose latest shift change is the given one.
void LoginWithShift(int iduser, const QString& uname, const QString& open, const QVariant& id)
{
    // Login sets the user first, then the shift fields are overwritten. IdShift is 1 only when the
    // flag is "1", and null for "0" or empty.
    Login(iduser, uname);
    CurrentUser.ShiftOpen = open;
    CurrentUser.IdShift = open == "1" ? QVariant(1) : QVariant();
    CurrentUser.IdGantiShift = id;
}

TfrmTransGantiShift* OpenModal()
{
    // Returns the global shift-change form pointer, which is null when no such form is open.
    return frmTransGantiShift.data();
}
} // namespace

class TestGantiShift : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The database is prepared once for the whole class; init then only reseeds the rows.
        PrepareDatabase();
        ApplyLoginPatches(); // the hire's transfer and cash columns, as every login adds them
        // The server clock is pinned at 07:05. The form takes this moment as the default opening
        // time and as the default closing time of an open shift.
        Module()->SetServerTime(QDateTime(QDate(2026, 12, 13), QTime(7, 5, 0)));
    }
    // Runs before every data row, so each row starts from the same seed.
    void init() { Seed(); }

    void opening_data();
    void opening();
    void openingKeyboardOrder();
    void openingRefused_data();
    void openingRefused();
    void openingTwiceSameDay();
    void openingTwiceAtTheSameMoment();
    void shiftSums();
    void closing_data();
    void closing();
    void transferPart_data();
    void transferPart();
    void closedShiftKeepsItsTimes();
    void shiftPickerButton();
    void guardOtherUser();
    void guardWithoutTerminal();
    void guardOpensOrCloses_data();
    void guardOpensOrCloses();
    void cancel_data();
    void cancel();
    void shiftEndStartsChange();
    void closingPreviewThenLogin_data();
    void closingPreviewThenLogin();
    void openingTakesNextIdWhenTaken();
};

void TestGantiShift::opening_data()
{
    QTest::addColumn<QString>("saldo");
    QTest::addColumn<QString>("stored");
    // Dots are thousands separators and are not decimal points, so "50.000" and "50000" store the
    // same amount.
    QTest::newRow("plain digits") << "50000" << "50000.0000";
    QTest::newRow("thousands dots") << "50.000" << "50000.0000";
    // An empty amount is accepted and stored as zero; it is not refused.
    QTest::newRow("empty is nothing") << "" << "0.0000";
}

void TestGantiShift::opening()
{
    QFETCH(QString, saldo);
    QFETCH(QString, stored);
    TScriptedMessages messages;
    // The user is logged in with no shift state, which sends the form into opening mode.
    LoginWithShift(1, "admin", "", QVariant());
    // The row is closed on the next line. The new opening must take id 5, one past the highest id,
    // even though that row belongs to another user.
    OpenRow(4, 2, 0); // an older, closed shift of another user: the new id follows it
    Exec("update gantishift set shiftopen=0");
    // A QPointer is used because the form may delete itself after a successful save. Deleting a
    // null QPointer does nothing.
    QPointer<TfrmTransGantiShift> form = new TfrmTransGantiShift;
    form->OnClearForm();
    QVERIFY(form->grpBukaShift->isVisibleTo(form));
    QVERIFY(!form->grpTutupShift->isVisibleTo(form));
    QVERIFY(!form->chkNota->isVisibleTo(form));
    QCOMPARE(form->edtTerminal->text(), QString("Terminal 1"));
    QCOMPARE(form->lblusername->text(), QString("admin"));
    form->edtShift->SetKeyValue(1);
    form->edtSaldoAwal->setText(saldo);
    form->dtpJamAwal->setTime(QTime(7, 5, 0));
    form->btnSimpanClick();
    QCOMPARE(messages.Texts(), QStringList{"Berhasil disimpan"});
    // concat renders the decimals as text with four places. The expected row has closing columns
    // equal to the opening moment, zero closing amounts, an empty note, no next user and shiftopen
    // 1.
    QCOMPARE(Rows("select idgantishift, iduser, idshift, idterminal, tglawal, jamawal, "
                  "concat(saldoawal), tglakhir, jamakhir, concat(saldoakhir), concat(jumlahkas), catatan, nextshift_iduser, "
                  "nextshift_nama, shiftopen from gantishift where idgantishift=5"),
             QStringList{"5|1|1|1|2026-12-13|07:05:00|" + stored +
                         "|2026-12-13|07:05:00|0.0000|0.0000||NULL||1"});
    // A successful opening also updates the login record: the flag, the shift and the new id.
    QCOMPARE(CurrentUser.ShiftOpen, QString("1"));
    QCOMPARE(CurrentUser.IdShift.toInt(), 1);
    QCOMPARE(CurrentUser.IdGantiShift.toInt(), 5);
    // QTRY is used because the form closes after the save message, possibly on a later event.
    QTRY_VERIFY(!form || !form->isVisible());
    delete form;
}

void TestGantiShift::openingKeyboardOrder()
{
    // Tab and Shift+Tab run through the fields the cashier fills, never through the
    // clock or search buttons beside them.
    TScriptedMessages messages;
    LoginWithShift(1, "admin", "", QVariant());
    std::unique_ptr<TfrmTransGantiShift> form(new TfrmTransGantiShift);
    form->OnClearForm();
    form->show();
    form->activateWindow();
    // Key clicks only move focus in an active window, so the test waits for activation first.
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    const auto focusName = [] {
        QWidget* focus = QApplication::focusWidget();
        // Focus can land on an unnamed inner widget, such as the line edit inside the shift combo.
        // Walking up to the first named parent reports the field the cashier sees.
        while (focus && focus->objectName().isEmpty())
            focus = focus->parentWidget(); // the line edit inside the shift box
        return focus ? focus->objectName() : QStringLiteral("(none)");
    };
    QStringList order;
    form->edtNomorKomputer->setFocus();
    // Back-tab from the computer number should land on the opening time and skip the clock button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    order << focusName();
    form->edtNomorKomputer->setFocus();
    // Two forward tabs from the computer number should reach the shift and then the opening
    // balance.
    for (int i = 0; i < 2; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << focusName();
    }
    QCOMPARE(order, (QStringList{"dtpJamAwal", "edtShift", "edtSaldoAwal"}));
}

void TestGantiShift::openingRefused_data()
{
    QTest::addColumn<QString>("computer");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<bool>("terminal");
    QTest::addColumn<QString>("saldo");
    QTest::addColumn<QString>("warning");
    // A name of only spaces counts as empty. Shift and terminal are missing in this row too, yet
    // only the computer warning appears, so that check comes first and stops the save.
    QTest::newRow("no computer name") << "  " << false << false << "0"
                                      << "Nomor komputer harus diisi";
    QTest::newRow("no shift") << "PC1" << false << true << "0" << "Shift harus diisi";
    QTest::newRow("no terminal") << "PC1" << true << false << "0" << "Terminal harus diisi";
    QTest::newRow("amount with letters")
        << "PC1" << true << true << "50rb"
        << "Saldo Awal harus berupa angka, misalnya 100000 atau 100.000";
}

void TestGantiShift::openingRefused()
{
    QFETCH(QString, computer);
    QFETCH(bool, shift);
    QFETCH(bool, terminal);
    QFETCH(QString, saldo);
    QFETCH(QString, warning);
    TScriptedMessages messages;
    LoginWithShift(1, "admin", "0", QVariant());
    // Seed always sets terminal 1, so this row clears it afterwards.
    if (!terminal) TerminalId = QVariant();
    TfrmTransGantiShift form;
    form.OnClearForm();
    form.edtNomorKomputer->setText(computer);
    if (shift) form.edtShift->SetKeyValue(1);
    form.edtSaldoAwal->setText(saldo);
    // A refusal shows one warning and then aborts with EAbort. No row is written and the login
    // flag stays "0".
    QVERIFY_THROWS_EXCEPTION(EAbort, form.btnSimpanClick());
    QCOMPARE(messages.Texts(), QStringList{warning});
    QCOMPARE(Value("select count(*) from gantishift"), QString("0"));
    QCOMPARE(CurrentUser.ShiftOpen, QString("0"));
}

void TestGantiShift::openingTwiceSameDay()
{
    // The user's unique index allows one opening of a shift a day: the program says so in its
    // own words, keeps the screen open on the shift and writes nothing.
    TScriptedMessages messages;
    // A closed row for the same user, shift and day is already present, so the check before the
    // save finds it.
    OpenRow(1, 1, 0);
    Exec("update gantishift set shiftopen=0");
    LoginWithShift(1, "admin", "0", 1);
    std::unique_ptr<TfrmTransGantiShift> form(new TfrmTransGantiShift);
    form->OnClearForm();
    form->edtShift->SetKeyValue(1);
    form->dtpTanggalAwal->setDate(QDate(2026, 12, 13));
    // The date must match the existing row for the one-opening-a-day rule to apply.
    QVERIFY_THROWS_EXCEPTION(EAbort, form->btnSimpanClick());
    QCOMPARE(messages.Texts(),
             QStringList{"Shift Pagi tanggal 13-12-2026 sudah pernah Anda buka. Satu shift hanya "
                         "bisa dibuka sekali sehari oleh user yang sama; pilih shift yang lain."});
    QCOMPARE(Value("select count(*) from gantishift"), QString("1"));
    QCOMPARE(CurrentUser.ShiftOpen, QString("0"));
    // Another shift of the same day opens.
    messages.Clear();
    // The same form stays usable after the refusal. Choosing shift 2 on the same day passes both
    // the check and the unique index.
    form->edtShift->SetKeyValue(2);
    form->btnSimpanClick();
    QCOMPARE(messages.Texts(), QStringList{"Berhasil disimpan"});
    QCOMPARE(CurrentUser.ShiftOpen, QString("1"));
}

void TestGantiShift::openingTwiceAtTheSameMoment()
{
    // The same user opens the same shift at another workstation at the same moment: the check
    // before the save cannot see it yet, the unique index refuses the second row, and the
    // message is the program's own, not the database's.
    TScriptedMessages messages;
    LoginWithShift(1, "admin", "0", QVariant());
    // The promise makes sure the rival's uncommitted row exists before the form saves. The form's
    // insert then blocks on the unique key until the rival commits about 400 ms later, and fails
    // as a duplicate.
    std::promise<void> inserted;
    std::thread rival([&] {
        const testsupport::ServerInfo server = testsupport::Server();
        {
            // The rival needs its own named connection because a Qt SQL connection may only be
            // used from the thread that created it.
            QSqlDatabase db = QSqlDatabase::addDatabase("QMYSQL", "rival");
            db.setHostName(server.Host);
            db.setPort(server.Port);
            db.setUserName(server.User);
            db.setPassword(server.Password);
            db.setDatabaseName(testsupport::DatabaseNameForThisProgram());
            if (db.open()) {
                QSqlQuery q(db);
                q.exec("start transaction");
                q.exec("insert into gantishift (idgantishift, iduser, idshift, idterminal, "
                       "tglawal) values (20, 1, 1, 2, '2026-12-13')");
                inserted.set_value();
                QThread::msleep(400); // the other save waits on the key meanwhile
                q.exec("commit");
                db.close();
            } else {
                // The promise is still set when the connection fails, so the main thread never
                // waits forever.
                inserted.set_value();
            }
        }
        // The connection is removed only after the inner scope has destroyed every QSqlDatabase
        // handle to it, as Qt requires.
        QSqlDatabase::removeDatabase("rival");
    });
    inserted.get_future().wait();
    QPointer<TfrmTransGantiShift> form = new TfrmTransGantiShift;
    form->OnClearForm();
    form->edtShift->SetKeyValue(1);
    form->dtpTanggalAwal->setDate(QDate(2026, 12, 13));
    form->btnSimpanClick();
    // The thread is joined before any check, so a failing comparison never leaves it running.
    rival.join();
    QCOMPARE(messages.Texts(),
             QStringList{"Shift Pagi tanggal 13-12-2026 sudah pernah Anda buka. Satu shift hanya "
                         "bisa dibuka sekali sehari oleh user yang sama; pilih shift yang lain."});
    // Only the rival's row 20 survives, and the login flag stays "0".
    QCOMPARE(Rows("select idgantishift from gantishift"), QStringList{"20"});
    QCOMPARE(CurrentUser.ShiftOpen, QString("0"));
    delete form;
}

void TestGantiShift::shiftSums()
{
    // Opening 50,000 + fares 300,000 + surcharges 20,000: the expected cash is 370,000, and
    // the count starts there. Hires of other shifts do not count.
    TScriptedMessages messages;
    // Expected closing balance: 50,000 + 100,000 + 5,000 + 200,000 + 15,000 = 370,000. The hire on
    // shift 6 is left out.
    OpenRow(7, 1, 50000);
    Sewa("KDL/261213/A1-001", 7, 100000, 5000);
    Sewa("KDL/261213/A1-002", 7, 200000, 15000);
    Sewa("KDL/261213/A2-001", 6, 999000, 1000);
    LoginWithShift(1, "admin", "1", 7);
    TfrmTransGantiShift form;
    // Setting RecordKey before OnLoad makes the form load that shift in closing mode, not opening
    // mode.
    form.RecordKey = 7;
    form.OnLoad();
    QVERIFY(form.grpTutupShift->isVisibleTo(&form));
    QVERIFY(!form.grpBukaShift->isVisibleTo(&form));
    // The receipt checkbox is ticked by default when closing.
    QVERIFY(form.chkNota->isChecked());
    // Amounts are shown with dots as thousands separators. Zero is shown as a bare "0", as on the
    // transfer field.
    QCOMPARE(form.edtSaldoAkhir->text(), QString("370.000"));
    QCOMPARE(form.edtJumlahKas->text(), QString("370.000"));
    QCOMPARE(form.edtSaldoAwal->text(), QString("50.000"));
    // The opening wrote its own moment into the closing columns; an open shift closes now.
    QCOMPARE(form.dtpTanggalAkhir->date(), QDate(2026, 12, 13));
    QCOMPARE(form.dtpJamAkhir->time(), QTime(7, 5, 0));
    QCOMPARE(form.edtTransfer->text(), QString("0"));
    QCOMPARE(form.edtKasSeharusnya->text(), QString("370.000"));
    QVERIFY(messages.Shown.isEmpty());
}

void TestGantiShift::closing_data()
{
    QTest::addColumn<QString>("kas");
    QTest::addColumn<QString>("catatan");
    QTest::addColumn<bool>("nextUser");
    QTest::addColumn<QString>("serah");
    QTest::addColumn<QString>("warning"); // empty: saved
    QTest::newRow("count equals") << "370.000" << "" << true << "Budi" << "";
    QTest::newRow("count above needs no note") << "400000" << "" << true << "Budi" << "";
    QTest::newRow("shortfall without note")
        << "350000" << "" << true << "Budi" << "Nominal Jumlah kas Kurang, Catatan harus diisi";
    QTest::newRow("shortfall with note") << "350.000" << "uang kembalian kurang" << true << "Budi"
                                         << "";
    QTest::newRow("no next user") << "370000" << "" << false << "Budi"
                                  << "User Selanjutnya harus diisi";
    QTest::newRow("no receiver") << "370000" << "" << true << " " << "Penerima Uang harus diisi";
}

void TestGantiShift::closing()
{
    QFETCH(QString, kas);
    QFETCH(QString, catatan);
    QFETCH(bool, nextUser);
    QFETCH(QString, serah);
    QFETCH(QString, warning);
    TScriptedMessages messages;
    OpenRow(7, 1, 50000);
    Sewa("KDL/261213/A1-001", 7, 300000, 20000);
    LoginWithShift(1, "admin", "1", 7);
    QPointer<TfrmTransGantiShift> form = new TfrmTransGantiShift;
    form->RecordKey = 7;
    form->OnLoad();
    // Unticking the receipt box keeps the save from opening a preview.
    form->chkNota->setChecked(false);
    form->edtJumlahKas->setText(kas);
    form->mmoCatatan->setPlainText(catatan);
    if (nextUser) form->edtNextUser->SetKeyValue(2);
    form->edtSerahUang->setText(serah);
    // This closing time is what the stored jamakhir must become.
    form->dtpJamAkhir->setTime(QTime(15, 0, 0));
    // Refused saves leave the row and the login flag open, and the case ends there.
    if (!warning.isEmpty()) {
        QVERIFY_THROWS_EXCEPTION(EAbort, form->btnSimpanClick());
        QCOMPARE(messages.Texts(), QStringList{warning});
        QCOMPARE(Value("select shiftopen from gantishift where idgantishift=7"), QString("1"));
        QCOMPARE(CurrentUser.ShiftOpen, QString("1"));
        delete form;
        return;
    }
    form->btnSimpanClick();
    QCOMPARE(messages.Texts(), QStringList{"Berhasil disimpan"});
    double counted = 0;
    // The counted amount is parsed the way the form parses it, so "370.000" and "370000" both give
    // 370000 in the expected row.
    QVERIFY(ParseAmount(kas, counted));
    QCOMPARE(Rows("select iduser, concat(saldoawal), concat(saldoakhir), concat(jumlahkas), catatan, nextshift_iduser, "
                  "nextshift_nama, shiftopen, jamawal, jamakhir from gantishift"),
             QStringList{QString("1|50000.0000|370000.0000|%1.0000|%2|2|Budi|0|07:00:00|15:00:00")
                             .arg(qint64(counted))
                             .arg(catatan)});
    QCOMPARE(CurrentUser.ShiftOpen, QString("0"));
    QCOMPARE(CurrentUser.IdGantiShift.toInt(), 7);
    // ClosedShift reports true after a successful close.
    QVERIFY(form->ClosedShift());
    delete form;
}

void TestGantiShift::transferPart_data()
{
    // Opening 50,000; the shift's hires as (fare, surcharge, cash paid, transfer).
    QTest::addColumn<QList<QList<double>>>("hires");
    QTest::addColumn<QString>("transfer");      // shown beside the closing balance
    QTest::addColumn<QString>("kasSeharusnya"); // and the cash expected in the drawer
    QTest::addColumn<QString>("counted");
    QTest::addColumn<bool>("noteDemanded");
    // With cash only, the balance is 50,000 + 100,000 = 150,000, and all of it is expected in the
    // drawer.
    const QList<QList<double>> cash = {{100000, 0, 100000, 0}};
    // The balance is 230,000 and the transfers total 190,000, yet the drawer should hold only the
    // opening 50,000. The second hire's transfer exceeds its fare, and that excess adds nothing.
    const QList<QList<double>> transferOnly = {{100000, 0, 0, 100000}, {80000, 0, 0, 90000}};
    // The cash parts are 70,000 and 80,000, the fare less its change. Added to the opening 50,000
    // they give 200,000; the only transfer is 50,000.
    const QList<QList<double>> both = {{100000, 20000, 70000, 50000}, {80000, 0, 100000, 0}};
    QTest::newRow("no transfer, count equal") << cash << "0" << "150.000" << "150000" << false;
    // A count of 140,000 against an expected 150,000 is short, so the note is demanded.
    QTest::newRow("no transfer, count short") << cash << "0" << "150.000" << "140000" << true;
    // Paid wholly by transfer (once more than the fare, which gives no change): nothing of
    // it is in the drawer, so a drawer holding the opening cash is complete.
    QTest::newRow("transfer only") << transferOnly << "190.000" << "50.000" << "50000" << false;
    // 70,000 cash + 50,000 transfer for 120,000; 100,000 cash for 80,000 with 20,000 change.
    QTest::newRow("cash and transfer") << both << "50.000" << "200.000" << "200000" << false;
    QTest::newRow("cash and transfer, real shortfall")
        << both << "50.000" << "200.000" << "190000" << true;
}

void TestGantiShift::transferPart()
{
    QFETCH(QList<QList<double>>, hires);
    QFETCH(QString, transfer);
    QFETCH(QString, kasSeharusnya);
    QFETCH(QString, counted);
    QFETCH(bool, noteDemanded);
    TScriptedMessages messages;
    OpenRow(7, 1, 50000);
    // The closing balance adds every fare and surcharge however it was paid, so transfers do not
    // lower it.
    double saldoAkhir = 50000;
    for (int i = 0; i < hires.size(); ++i) {
        const QList<double>& h = hires.at(i);
        // Hire numbers are padded to three digits: 001, 002 and so on.
        Sewa(QStringLiteral("KDL/261213/A1-%1").arg(i + 1, 3, 10, QLatin1Char('0')), 7, h[0], h[1],
             h[2], h[3]);
        saldoAkhir += h[0] + h[1];
    }
    LoginWithShift(1, "admin", "1", 7);
    std::unique_ptr<TfrmTransGantiShift> form(new TfrmTransGantiShift);
    form->RecordKey = 7;
    form->OnLoad();
    QCOMPARE(form->edtSaldoAkhir->text(), FormatAmount(saldoAkhir)); // as it always was
    QCOMPARE(form->edtTransfer->text(), transfer);
    QCOMPARE(form->edtKasSeharusnya->text(), kasSeharusnya);
    QCOMPARE(form->edtJumlahKas->text(), kasSeharusnya); // the count starts at the drawer
    form->chkNota->setChecked(false);
    form->edtJumlahKas->setText(counted);
    form->edtNextUser->SetKeyValue(2);
    form->edtSerahUang->setText("Budi");
    // After the refusal a note is filled in and the same form saves again. One scripted answer
    // list therefore serves both paths.
    if (noteDemanded) {
        QVERIFY_THROWS_EXCEPTION(EAbort, form->btnSimpanClick());
        QCOMPARE(messages.Texts(), QStringList{"Nominal Jumlah kas Kurang, Catatan harus diisi"});
        messages.Clear();
        form->mmoCatatan->setPlainText("selisih dihitung ulang");
    }
    form->btnSimpanClick();
    QCOMPARE(messages.Texts(), QStringList{"Berhasil disimpan"});
    // The stored balance is unchanged in meaning; the receipt carries the same two figures.
    QCOMPARE(Value("select cast(saldoakhir as signed) from gantishift where idgantishift=7"),
             QString::number(qint64(saldoAkhir)));
    double t = 0, k = 0;
    QVERIFY(ParseAmount(transfer, t));
    QVERIFY(ParseAmount(kasSeharusnya, k));
    // The stored procedure's receipt must carry the same transfer and expected cash as the form.
    std::unique_ptr<TArDataSet> receipt(OpenReadOnlyQuery("call sp_notaendshift(7)"));
    QVERIFY(receipt && !receipt->IsEmpty());
    QCOMPARE(receipt->FieldByName("transfer2")->AsFloat(), t);
    QCOMPARE(receipt->FieldByName("kasseharusnya2")->AsFloat(), k);
    // The revenue-share columns still follow Total.
    QVERIFY(receipt->FindField("kasseharusnya2")->Index() < receipt->FindField("Total")->Index());
}

void TestGantiShift::closedShiftKeepsItsTimes()
{
    // A shift that is closed already keeps the closing moment it has.
    TScriptedMessages messages;
    OpenRow(7, 1, 50000);
    // The shift is closed with its own closing time, which is different from the pinned 07:05.
    Exec("update gantishift set shiftopen=0, tglakhir='2026-12-13', jamakhir='14:58:00' where "
         "idgantishift=7");
    LoginWithShift(1, "admin", "1", 7);
    std::unique_ptr<TfrmTransGantiShift> form(new TfrmTransGantiShift);
    form->RecordKey = 7;
    // Loading a closed shift must not replace its stored closing moment with the server clock.
    form->OnLoad();
    QCOMPARE(form->dtpTanggalAkhir->date(), QDate(2026, 12, 13));
    QCOMPARE(form->dtpJamAkhir->time(), QTime(14, 58, 0));
}

void TestGantiShift::shiftPickerButton()
{
    TScriptedMessages messages;
    LoginWithShift(1, "admin", "0", QVariant());
    std::unique_ptr<TfrmTransGantiShift> form(new TfrmTransGantiShift);
    form->OnClearForm();
    bool picker = false;
    // The callback is set up before the click because the click blocks in the picker's modal loop.
    // It finds the modal data list and picks an entry there.
    InModal([&] {
        for (TfrmBase* open : OpenForms())
            if (auto* list = qobject_cast<TfrmData*>(open); list && open->IsModal()) {
                picker = true;
                // "Malam" is shift 2, so the combo must show id 2 and that name after the pick.
                list->qryDaftar->Locate("nama", QStringLiteral("Malam"));
                list->_Pilih->trigger();
            }
    });
    form->btnCariShift->click();
    QVERIFY(picker);
    QCOMPARE(form->edtShift->KeyValue().toInt(), 2);
    QCOMPARE(form->edtShift->currentText(), QString("Malam"));
    QVERIFY2(messages.Shown.isEmpty(), qPrintable(messages.Texts().join('|')));
}

void TestGantiShift::guardWithoutTerminal()
{
    // Without a terminal the workstation cannot tell which counter's shift is its own.
    TScriptedMessages messages;
    LoginWithShift(1, "admin", "0", QVariant());
    // Seed always sets terminal 1, so this case clears it afterwards.
    TerminalId = QVariant();
    // The refusal leaves no form behind and writes no row.
    Guarded(nullptr, [] { GantiShift(); });
    QCOMPARE(messages.Texts(),
             QStringList{"Terminal belum diatur, silakan atur lewat menu setting"});
    QVERIFY(!frmTransGantiShift);
    QCOMPARE(Value("select count(*) from gantishift"), QString("0"));
}

void TestGantiShift::guardOtherUser()
{
    // Only the user who opened the shift closes it; nothing opens for anyone else.
    TScriptedMessages messages;
    // Shift 3 was opened by user 1, while user 2 is logged in with it open. The warning names the
    // opener's login name.
    OpenRow(3, 1, 0);
    LoginWithShift(2, "kasir2", "1", 3);
    GantiShift();
    QCOMPARE(messages.Texts(),
             QStringList{"Anda tidak berhak untuk menutup shift, yang berhak adalah admin"});
    QVERIFY(!frmTransGantiShift);
}

void TestGantiShift::guardOpensOrCloses_data()
{
    QTest::addColumn<QString>("flag");
    QTest::addColumn<bool>("closing");
    QTest::newRow("unknown state opens") << "" << false;
    QTest::newRow("closed opens") << "0" << false;
    QTest::newRow("open closes") << "1" << true;
}

void TestGantiShift::guardOpensOrCloses()
{
    QFETCH(QString, flag);
    QFETCH(bool, closing);
    TScriptedMessages messages;
    // The row stays open only for the closing row; the other rows close it first.
    OpenRow(3, 1, 0);
    if (!closing) Exec("update gantishift set shiftopen=0");
    LoginWithShift(1, "admin", flag, 3);
    bool seen = false, closingGroup = false;
    QVariant key;
    InModal([&] {
        // The check runs while the guard's modal form is up. The form is cancelled untouched, so
        // it closes without a question.
        if (TfrmTransGantiShift* form = OpenModal()) {
            seen = true;
            closingGroup = form->grpTutupShift->isVisible();
            key = form->RecordKey;
            form->btnBatal->click(); // untouched: closes at once
        }
    });
    // The main window runs the routine registered for its action.
    ScreenRoutine("_GantiShift")();
    QVERIFY(seen);
    QCOMPARE(closingGroup, closing);
    // An opening has no record key, while a closing loads shift 3.
    QCOMPARE(key.isNull(), !closing);
    if (closing) QCOMPARE(key.toInt(), 3);
    // The reminder appears whether the form opens or closes the shift.
    QCOMPARE(messages.Texts(), QStringList{"JANGAN LUPA GANTI SHIFT ! "});
    // An empty flag comes back as "0"; the other flags are kept as they are.
    QCOMPARE(CurrentUser.ShiftOpen, flag.isEmpty() ? QString("0") : flag);
}

void TestGantiShift::cancel_data()
{
    QTest::addColumn<bool>("touched");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("stays");
    const QString reminder = "JANGAN LUPA GANTI SHIFT ! ";
    const QString question = "Anda yakin ingin membatalkan transaksi?";
    // An untouched form closes on Batal without asking anything.
    QTest::newRow("untouched closes") << false << false << QStringList{reminder} << false;
    QTest::newRow("touched, kept") << true << false << QStringList{reminder, question} << true;
    // Answering yes clears the form but keeps it open, so the amount returns to "0".
    QTest::newRow("touched, cleared") << true << true << QStringList{reminder, question} << true;
}

void TestGantiShift::cancel()
{
    QFETCH(bool, touched);
    QFETCH(bool, answer);
    QFETCH(QStringList, texts);
    QFETCH(bool, stays);
    TScriptedMessages messages;
    // This is the scripted reply to the cancel question.
    messages.Answers = {answer};
    LoginWithShift(1, "admin", "0", QVariant());
    QPointer<TfrmTransGantiShift> form = new TfrmTransGantiShift;
    form->OnClearForm();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    if (touched) {
        // Focusing a field is what marks the form as touched. QTRY waits for the focus event to
        // arrive.
        form->edtSaldoAwal->setFocus();
        QTRY_VERIFY(form->Touched);
        form->edtSaldoAwal->setText("75000");
    }
    form->btnBatal->click();
    QCOMPARE(messages.Texts(), texts);
    // QTRY allows for a close that happens on a later event. A deleted form counts as not visible.
    QTRY_COMPARE(bool(form && form->isVisible()), stays);
    if (stays)
        QCOMPARE(form->edtSaldoAwal->text(), answer ? QString("0") : QString("75000"));
    delete form;
}

void TestGantiShift::shiftEndStartsChange()
{
    // The main window's clock reaches the end of the open shift (07:00 + 8 h): the shift
    // change opens by itself, closing the user's shift.
    TScriptedMessages messages;
    // Shift 1 starts at 07:00 and lasts 8 h, so its end is 15:00.
    OpenRow(9, 1, 0);
    TfrmMenuUtama w;
    // The login dialog is stubbed to refuse, so nothing blocks after the change form is cancelled.
    w.ShowLoginDialog = [] { return false; };
    LoginWithShift(1, "admin", "1", 9);
    QVariant key;
    InModal([&] {
        if (TfrmTransGantiShift* form = OpenModal()) {
            key = form->RecordKey;
            form->btnBatal->click();
        }
    });
    Module()->SetServerTime(QDateTime(QDate(2026, 12, 13), QTime(15, 0, 0)));
    // At 15:00 the check finds the shift ended and opens the change form on shift 9 in closing
    // mode.
    QVERIFY(w.CheckShiftEnd());
    QCOMPARE(key.toInt(), 9);
    // The clock is put back to 07:05 so later cases see the same time that initTestCase set.
    Module()->SetServerTime(QDateTime(QDate(2026, 12, 13), QTime(7, 5, 0)));
}

void TestGantiShift::closingPreviewThenLogin_data()
{
    QTest::addColumn<bool>("hasTemplate");
    QTest::newRow("receipt previewed") << true;
    QTest::newRow("receipt fails, shift closed all the same") << false;
}

void TestGantiShift::closingPreviewThenLogin()
{
    // Closing with "Cetak": the end-of-shift receipt is previewed, then the login dialog of
    // the main window asks for the next cashier. A receipt that cannot be made is a warning;
    // the shift stays closed and the login still follows.
    QFETCH(bool, hasTemplate);
    const QString programDir = ProgramDir;
    // Pointing the program directory at a folder that does not exist means the receipt template
    // cannot be found.
    if (!hasTemplate) SetProgramDir(QDir::temp().filePath("sorvana-no-program-here"));
    TScriptedMessages messages;
    OpenRow(7, 1, 50000);
    Sewa("KDL/261213/A1-001", 7, 300000, 20000);
    TfrmMenuUtama w;
    int logins = 0;
    bool previewFirst = false;
    int pages = 0;
    // The stub counts logins and logs in user 2, so the test can confirm the handover reached the
    // login step.
    w.ShowLoginDialog = [&] {
        ++logins;
        LoginWithShift(2, "kasir2", "0", 7);
        return true;
    };
    LoginWithShift(1, "admin", "1", 7);
    // The outer callback fills the closing form. The inner one handles the preview dialog that the
    // save opens.
    InModal([&] {
        TfrmTransGantiShift* form = OpenModal();
        if (!form) return;
        form->edtJumlahKas->setText("370000");
        form->edtNextUser->SetKeyValue(2);
        form->edtSerahUang->setText("Kasir Dua");
        QVERIFY(form->chkNota->isChecked());
        InModal([&] {
            auto* preview = QApplication::activeModalWidget()
                                ? QApplication::activeModalWidget()->findChild<ReportPreview*>()
                                : nullptr;
            // This records whether the preview came before the login dialog ran.
            previewFirst = preview && logins == 0;
            if (preview) pages = preview->pageCount();
            // Closing the preview lets the save continue on to the login.
            if (QApplication::activeModalWidget()) QApplication::activeModalWidget()->close();
        });
        form->btnSimpan->click();
    });
    // This opens the shift change for shift 7 in closing mode. Both callbacks run inside this
    // call.
    ShowGantiShift(7);
    // The directory is restored before any comparison, because a failing check returns from the
    // case.
    SetProgramDir(programDir);
    // The login still runs exactly once, even when the receipt fails.
    QCOMPARE(logins, 1);
    QCOMPARE(Value("select shiftopen from gantishift where idgantishift=7"), QString("0"));
    QCOMPARE(CurrentUser.IdUser, 2);
    if (hasTemplate) {
        QVERIFY(previewFirst);
        QVERIFY(pages >= 1);
        QCOMPARE(messages.Texts(), QStringList{"Berhasil disimpan"});
    } else {
        // Two messages appear in order: the save message, then the print warning, which names the
        // missing template.
        QCOMPARE(messages.Shown.size(), 2);
        QVERIFY(messages.Texts()[1].startsWith("Tidak bisa mencetak nota\r\nPesan kesalahan : "));
        QVERIFY(messages.Texts()[1].contains("NotaRekapEndShift.fr3"));
    }
}

void TestGantiShift::openingTakesNextIdWhenTaken()
{
    // Another workstation opens a shift at the same moment and takes the id this save read:
    // the save reads the next id and writes again; nobody sees a duplicate-key error.
    TScriptedMessages messages;
    // Row 4 is closed on the next line, so this save reads 5 as the next id.
    OpenRow(4, 2, 0);
    Exec("update gantishift set shiftopen=0");
    LoginWithShift(1, "admin", "0", QVariant());
    std::promise<void> inserted;
    std::thread rival([&] {
        const testsupport::ServerInfo server = testsupport::Server();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QMYSQL", "rival");
            db.setHostName(server.Host);
            db.setPort(server.Port);
            db.setUserName(server.User);
            db.setPassword(server.Password);
            db.setDatabaseName(testsupport::DatabaseNameForThisProgram());
            if (db.open()) {
                QSqlQuery q(db);
                q.exec("start transaction");
                // The rival holds id 5 uncommitted. The form's insert of 5 waits on it and fails
                // once the rival commits, and the save then writes again with id 6.
                q.exec("insert into gantishift (idgantishift, iduser, idshift, tglawal) values "
                       "(5, 2, 2, '2026-12-13')");
                inserted.set_value();
                QThread::msleep(400); // the other save waits on the row meanwhile
                q.exec("commit");
                db.close();
            } else {
                inserted.set_value();
            }
        }
        QSqlDatabase::removeDatabase("rival");
    });
    inserted.get_future().wait();
    QPointer<TfrmTransGantiShift> form = new TfrmTransGantiShift;
    form->OnClearForm();
    form->edtShift->SetKeyValue(1);
    form->edtSaldoAwal->setText("10000");
    form->btnSimpanClick();
    rival.join();
    QCOMPARE(messages.Texts(), QStringList{"Berhasil disimpan"});
    QCOMPARE(Rows("select idgantishift, iduser from gantishift order by idgantishift"),
             (QStringList{"4|2", "5|2", "6|1"}));
    // The login record holds the id that was finally written, not the one first read.
    QCOMPARE(CurrentUser.IdGantiShift.toInt(), 6);
    delete form;
}

SORVANA_OPERATIONS_TEST_MAIN(TestGantiShift)
#include "tst_gantishift.moc"
