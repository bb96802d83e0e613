// Two counters on one database, each a workstation with its own terminal, driven through the
// program's own login, shift change and hire entry: shifts opened in turn, hires on both,
// closings in either order and logins in between. Every hire lands in the shift of its own
// terminal, and every shift closes with its own sums.

#include "AmountEdit.h"
#include "ArDBModule.h"
#include "ArGuard.h"
#include "ArLookupCombo.h"
#include "BaseForm.h"
#include "CounterFixture.h"
#include "CounterTestMain.h"
#include "LoginUnit.h"
#include "ScreenRegistry.h"
#include "ScriptedMessages.h"
#include "SewaUnit.h"
#include "TransGantiShiftUnit.h"
#include "TypeUnit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

using namespace countertest;

namespace {

struct Workstation
{
    int Terminal;
    const char* TerminalName;
    const char* User;
    int IdUser;
    int Shift;
};

// The east counter's cashier is admin, the west one's dewi; "shared" is a second PC at the
// east counter, where dewi works beside admin.
const Workstation kEast{1, "PINTU TIMUR", "admin", 1, 1};
const Workstation kWest{2, "PINTU BARAT", "dewi", 2, 2};
const Workstation kShared{1, "PINTU TIMUR", "dewi", 2, 2};

const Workstation& Station(const QString& name)
{
    if (name == QLatin1String("E")) return kEast;
    if (name == QLatin1String("W")) return kWest;
    return kShared;
}

TScriptedMessages* Messages = nullptr;
QString LastTexts()
{
    return Messages ? Messages->Texts().join(QLatin1Char('|')) : QString();
}

// The workstation's setting.ini names its terminal.
void Use(const Workstation& ws)
{
    TerminalId = ws.Terminal;
    TerminalName = QString::fromLatin1(ws.TerminalName);
}

void Login(const Workstation& ws)
{
    Use(ws);
    TfrmLogin form;
    form.edtUsername->setText(QString::fromLatin1(ws.User));
    form.btnOKClick();
    QCOMPARE(form.ModalResult(), int(mrOk));
    QCOMPARE(CurrentUser.IdUser, ws.IdUser);
}

TfrmBase* OpenModal(const char* className)
{
    for (TfrmBase* form : OpenForms())
        if (form->IsModal() && form->inherits(className)) return form;
    return nullptr;
}

// "Ganti Shift" as the main window runs it, with the screen filled by the cashier.
void GantiShiftAction(const std::function<void(TfrmTransGantiShift&)>& fill)
{
    InModal([fill] {
        if (auto* form = qobject_cast<TfrmTransGantiShift*>(OpenModal("TfrmTransGantiShift")))
            fill(*form);
    });
    Guarded(nullptr, [] { ScreenRoutine(QStringLiteral("_GantiShift"))(); });
}

void Open(int shift, double saldo)
{
    bool opening = false;
    GantiShiftAction([&](TfrmTransGantiShift& form) {
        opening = form.grpBukaShift->isVisible();
        form.edtShift->SetKeyValue(shift);
        form.edtSaldoAwal->setText(QString::number(qint64(saldo)));
        form.btnSimpan->click();
    });
    QVERIFY2(opening, qPrintable(LastTexts()));
    QCOMPARE(CurrentUser.ShiftOpen, QString("1"));
}

// Closes with the drawer counted as expected; returns the shift change closed.
int Close(const Workstation& ws, const Workstation& next)
{
    bool closing = false;
    int id = 0;
    GantiShiftAction([&](TfrmTransGantiShift& form) {
        closing = form.grpTutupShift->isVisible();
        id = form.RecordKey.toInt();
        form.chkNota->setChecked(false);
        form.edtNextUser->SetKeyValue(next.IdUser);
        form.edtSerahUang->setText(QString::fromLatin1(next.User));
        form.btnSimpan->click();
    });
    [&] { QVERIFY2(closing, ws.User); }();
    return id;
}

// One hire through the hire entry: a taxi to Jakarta, paid in cash and/or by transfer.
void Sell(int taksi, double bayar, double transfer)
{
    bool saved = false;
    InModal([&] {
        auto* form = qobject_cast<TfrmSewa*>(OpenModal("TfrmSewa"));
        if (!form) return;
        form->cbxTujuan->SetKeyValue(kJakarta);
        form->cbxTaksi->SetKeyValue(taksi);
        form->edtBayar->SetValue(bayar);
        form->edtTransfer->SetValue(transfer);
        form->chkNota->setChecked(false);
        form->btnSimpan->click();
        saved = form->LastNoSewa.size() > 0;
        form->btnBatal->click(); // cleared after the save: closes at once
    });
    Guarded(nullptr, [] { ShowSewa(); });
    QVERIFY(saved);
}

} // namespace

class TestTwoCounters : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        FleetDatabase();
        Exec("update terminal set nama = 'PINTU TIMUR' where idterminal = 1");
        Exec("insert into terminal (idterminal, nama) values (2, 'PINTU BARAT')");
        // The cashiers' level: the hire entry and the shift change (menus 17 and 18).
        Exec("insert into user_hakakses (idlevel, idmenu, status, tambah, ubah, hapus, cetak) "
             "values (1, 17, 1, 1, 1, 0, 1), (1, 18, 1, 1, 1, 0, 1)");
    }
    void init()
    {
        Exec("delete from sewa");
        Exec("delete from gantishift");
    }

    void script_data();
    void script();
};

void TestTwoCounters::script_data()
{
    // Steps: "<station> login", "<station> open <cash> [shift]", "<station> sell <taxi> <cash>
    // <transfer>", "<station> close", "<station> refused". E and W are the two counters, S a
    // second PC at the east counter. After "close" the other counter's cashier is named as
    // the next user.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("shifts");
    const QStringList start = {
        "E login",           "W login",           "E open 100000",        "W open 50000",
        "E sell 1 100000 0", "W sell 2 0 100000", "E sell 2 60000 40000", "W sell 1 80000 0"};
    QTest::newRow("east closes first") << start + QStringList{"E close", "W close"} << 2;
    QTest::newRow("west closes first") << start + QStringList{"W close", "E close"} << 2;
    QTest::newRow("logins in between")
        << QStringList{"E login",          "E open 100000",    "W login",           "E login",
                       "E sell 1 80000 0", "W open 50000",     "W sell 2 100000 0", "E login",
                       "W login",          "W sell 1 0 80000", "E sell 2 100000 0", "W close",
                       "E login",          "E close"}
        << 2;
    QTest::newRow("a counter opens again after the other closed")
        << start + QStringList{"E close",        "W sell 1 80000 0", "E login", "W close",
                               "E open 20000 2", "E sell 1 80000 0", "E close"}
        << 3;
    // Two PCs at one counter share its shift; only the one who opened it closes it.
    QTest::newRow("two PCs at one counter")
        << QStringList{"E login",   "E open 100000",     "S login", "S sell 1 80000 0",
                       "S refused", "E sell 2 100000 0", "E close"}
        << 1;
}

void TestTwoCounters::script()
{
    QFETCH(QStringList, steps);
    QFETCH(int, shifts);
    TScriptedMessages messages;
    Messages = &messages;
    QMap<int, int> hiresAt; // terminal -> hires sold there
    const Workstation* current = nullptr;
    for (const QString& step : steps) {
        const QStringList words = step.split(QLatin1Char(' '));
        const Workstation& ws = Station(words[0]);
        // One process plays both workstations: coming back to one logs its cashier in again,
        // which gives the login record the user and rights it kept there; its shift part is
        // read from the terminal before every shift change and hire either way.
        if (current != &ws && words[1] != QLatin1String("login")) Login(ws);
        current = &ws;
        const QString& verb = words[1];
        if (verb == QLatin1String("login")) {
            Login(ws);
        } else if (verb == QLatin1String("open")) {
            Open(words.size() > 3 ? words[3].toInt() : ws.Shift, words[2].toDouble());
        } else if (verb == QLatin1String("sell")) {
            Sell(words[2].toInt(), words[3].toDouble(), words[4].toDouble());
            ++hiresAt[ws.Terminal];
        } else if (verb == QLatin1String("close")) {
            const Workstation& next = &ws == &kEast ? kWest : kEast;
            const int id = Close(ws, next);
            QCOMPARE(Rows(QStringLiteral("select idterminal, iduser from gantishift where "
                                         "idgantishift = %1")
                              .arg(id)),
                     QStringList{QStringLiteral("%1|%2").arg(ws.Terminal).arg(ws.IdUser)});
        } else if (verb == QLatin1String("refused")) {
            messages.Clear();
            Guarded(nullptr, [] { ScreenRoutine(QStringLiteral("_GantiShift"))(); });
            QCOMPARE(
                messages.Texts(),
                QStringList{"Anda tidak berhak untuk menutup shift, yang berhak adalah admin"});
            messages.Clear();
        }
        if (QTest::currentTestFailed()) {
            qWarning("after step \"%s\"", qPrintable(step));
            return;
        }
        for (const TScriptedMessages::Entry& shown : messages.Shown)
            QVERIFY2(shown.Kind == QLatin1String("info"),
                     qPrintable(step + ": " + shown.Kind + " " + shown.Text));
    }

    // Every hire in a shift of its own terminal, none without a shift.
    QCOMPARE(Rows("select count(*) from sewa s left join gantishift g on g.idgantishift = "
                  "s.idgantishift where g.idterminal is null or g.idterminal <> s.idterminal"),
             QStringList{"0"});
    QStringList perTerminal;
    for (auto it = hiresAt.cbegin(); it != hiresAt.cend(); ++it)
        perTerminal << QStringLiteral("%1|%2").arg(it.key()).arg(it.value());
    QCOMPARE(Rows("select idterminal, count(*) from sewa group by idterminal order by idterminal"),
             perTerminal);
    // Every shift closed, each with the sums of its own hires: the closing balance is the
    // opening cash with its fares, and the drawer was counted at the cash part of them.
    QCOMPARE(Rows("select count(*) from gantishift"), QStringList{QString::number(shifts)});
    QCOMPARE(Rows("select g.idgantishift from gantishift g where g.shiftopen <> 0 or "
                  "g.saldoakhir <> g.saldoawal + ifnull((select sum(s.tarif + s.addon) from sewa "
                  "s where s.idgantishift = g.idgantishift), 0) or g.jumlahkas <> g.saldoawal + "
                  "ifnull((select sum(if(s.bayar > 0, s.cash, 0)) from sewa s where "
                  "s.idgantishift = g.idgantishift), 0)"),
             QStringList());
}

SORVANA_COUNTER_TEST_MAIN(TestTwoCounters)
#include "tst_twocounters.moc"
