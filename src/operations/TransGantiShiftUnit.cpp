#include "TransGantiShiftUnit.h"

#include "ArConnection.h"
#include "ArDBModule.h"
#include "ArDataSet.h"
#include "ArGuard.h"
#include "ArLookupCombo.h"
#include "ArReports.h"
#include "ArSQL.h"
#include "ArTransaction.h"
#include "DialogService.h"
#include "GridUnit.h"
#include "RightsUnit.h"
#include "ScreenHost.h"
#include "ScreenRegistry.h"
#include "ShiftState.h"
#include "ShiftUnit.h"
#include "TypeUnit.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

QPointer<TfrmTransGantiShift> frmTransGantiShift;

namespace {
const QString kTable = QStringLiteral("gantishift");
// Wide enough for the longest label beside a date or time with its clock button.
constexpr int kWidth = 360;
constexpr int kMaxAttempts = 10;

QTime TimeOf(const QVariant& value)
{
    // TIME columns arrive as text ("13:45:07").
    if (value.isNull()) return QTime();
    if (value.typeId() == QMetaType::QTime) return value.toTime();
    if (value.typeId() == QMetaType::QDateTime) return value.toDateTime().time();
    QTime time = QTime::fromString(value.toString().trimmed(), QStringLiteral("HH:mm:ss"));
    if (!time.isValid())
        time = QTime::fromString(value.toString().trimmed(), QStringLiteral("H:mm:ss"));
    return time;
}

QDate DateOf(const QVariant& value)
{
    if (value.typeId() == QMetaType::QDateTime) return value.toDateTime().date();
    return value.toDate();
}

QDateTime ServerNow()
{
    return ArDB() ? ArDB()->ServerTime() : QDateTime::currentDateTime();
}

QToolButton* ClockButton(QWidget* parent, const char* name)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    // Mouse only: Enter and Tab go from the time to the next field.
    button->setFocusPolicy(Qt::NoFocus);
    QIcon icon =
        QIcon::fromTheme(QStringLiteral("chronometer"), QIcon::fromTheme(QStringLiteral("clock")));
    if (!icon.isNull()) {
        // The grey copy serves as the disabled picture.
        LoadGlyph(button, icon.pixmap(16, 16).toImage());
    } else {
        button->setText(QStringLiteral("..."));
    }
    button->setToolTip(QStringLiteral("Jam server"));
    return button;
}

QWidget* Row(QWidget* parent, QWidget* field, QWidget* button)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(field, 1);
    layout->addWidget(button);
    return row;
}

double Amount(QLineEdit* edit, const QString& label)
{
    double value = 0;
    if (!ParseAmount(edit->text(), value)) {
        edit->setFocus();
        ShowWarning(label + QStringLiteral(" harus berupa angka, misalnya 100000 atau 100.000"));
        Abort();
    }
    return value;
}

// Waits before the next attempt: about 10 ms, doubling, with jitter, so that workstations
// that collided do not collide again at once.
void Backoff(int attempt)
{
    const int base = 10 << std::min(attempt, 7);
    QThread::msleep(base / 2 + QRandomGenerator::global()->bounded(base));
}

bool IsDuplicatePrimary(const EDatabaseError& e)
{
    return e.Number() == 1062 &&
           e.Message().contains(QLatin1String("PRIMARY"), Qt::CaseInsensitive);
}

// The same user, shift and start date twice.
bool IsDuplicateOpening(const EDatabaseError& e)
{
    return e.Number() == 1062 &&
           e.Message().contains(QLatin1String("gantishift_idxuser"), Qt::CaseInsensitive);
}

QLineEdit* ReadOnlyAmount(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    edit->setEnabled(false);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

// The sums of a shift's hires. The cash part of a hire is what stayed in the drawer: the
// total less the transfer, and nothing when the passenger paid by transfer alone (a transfer
// above the total gives no change).
const char* const kShiftSums =
    "(SELECT SUM(se.`bayar`) FROM sewa se WHERE se.idgantishift=g.`idgantishift`) bayar2, "
    "((g.`saldoawal`)+IFNULL((SELECT (SUM(se.tarif))+(SUM(se.`addon`)) FROM sewa se WHERE "
    "se.idgantishift=g.`idgantishift`),0)) saldoakhir2, "
    "IFNULL((SELECT SUM(se.`transfer`) FROM sewa se WHERE se.idgantishift=g.`idgantishift`),0) "
    "transfer2, "
    "g.`saldoawal`+IFNULL((SELECT SUM(IF(se.`bayar`>0, se.tarif+IFNULL(se.`addon`,0)-"
    "IFNULL(se.`transfer`,0), 0)) FROM sewa se WHERE se.idgantishift=g.`idgantishift`),0) "
    "kasseharusnya2 ";
} // namespace

// ---------------------------------------------------------------- amounts

bool ParseAmount(const QString& text, double& value)
{
    static const QRegularExpression plain(QStringLiteral("^\\d+(,\\d+)?$"));
    static const QRegularExpression grouped(QStringLiteral("^\\d{1,3}(\\.\\d{3})+(,\\d+)?$"));
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        value = 0;
        return true;
    }
    if (!plain.match(t).hasMatch() && !grouped.match(t).hasMatch()) return false;
    QString normal = t;
    normal.remove(QLatin1Char('.'));
    normal.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    value = normal.toDouble(&ok);
    return ok;
}

QString FormatAmount(double value)
{
    const qint64 whole = qint64(std::llround(std::abs(value) * 100)) / 100;
    const int cents = int(qint64(std::llround(std::abs(value) * 100)) % 100);
    QString digits = QString::number(whole);
    for (int i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char('.'));
    if (cents)
        digits += QLatin1Char(',') + QStringLiteral("%1").arg(cents, 2, 10, QLatin1Char('0'));
    return (value < 0 ? QStringLiteral("-") : QString()) + digits;
}

// ---------------------------------------------------------------- screen

TfrmTransGantiShift::TfrmTransGantiShift(QObject* owner, QWidget* parent)
    : TfrmTransaksi(owner, parent)
{
    setObjectName("frmTransGantiShift");
    setWindowTitle(QStringLiteral("Pergantian Shift"));
    // The shift is closed through the screen's own buttons only.
    pnlClose->setVisible(false);
    setMinimumSize(0, 0);
    setFixedSize(kWidth, 470);
    SetTitleFromAction(QStringLiteral("_GantiShift"));

    auto* layout = new QVBoxLayout(pnlTrans);
    layout->setContentsMargins(4, 4, 4, 0);

    // Opening group.
    grpBukaShift = new QGroupBox(QStringLiteral("Buka Shift"), pnlTrans);
    grpBukaShift->setObjectName("grpBukaShift");
    auto* buka = new QFormLayout(grpBukaShift);
    buka->setContentsMargins(6, 4, 6, 4);
    buka->setVerticalSpacing(4);
    lblusername = new QLabel(grpBukaShift);
    lblusername->setObjectName("lblusername");
    dtpTanggalAwal = new QDateEdit(grpBukaShift);
    dtpTanggalAwal->setObjectName("dtpTanggalAwal");
    dtpTanggalAwal->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    dtpTanggalAwal->setCalendarPopup(true);
    dtpJamAwal = new QTimeEdit(grpBukaShift);
    dtpJamAwal->setObjectName("dtpJamAwal");
    dtpJamAwal->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    btnJamAwal = ClockButton(grpBukaShift, "btnJamAwal");
    edtNomorKomputer = new QLineEdit(grpBukaShift);
    edtNomorKomputer->setObjectName("edtNomorKomputer");
    edtNomorKomputer->setMaxLength(30);
    edtShift = new TArLookupCombo(grpBukaShift);
    edtShift->setObjectName("edtShift");
    btnCariShift = new QToolButton(grpBukaShift);
    btnCariShift->setObjectName("btnCariShift");
    SetButtonGlyph(btnCariShift, 11);
    // Mouse only: from the shift the cashier goes on to the opening cash.
    btnCariShift->setFocusPolicy(Qt::NoFocus);
    edtTerminal = new QLineEdit(grpBukaShift);
    edtTerminal->setObjectName("edtTerminal");
    edtTerminal->setReadOnly(true);
    edtTerminal->setEnabled(false);
    edtSaldoAwal = new QLineEdit(grpBukaShift);
    edtSaldoAwal->setObjectName("edtSaldoAwal");
    edtSaldoAwal->setAlignment(Qt::AlignRight);
    buka->addRow(QStringLiteral("User"), lblusername);
    buka->addRow(QStringLiteral("Tanggal Awal"), dtpTanggalAwal);
    buka->addRow(QStringLiteral("Jam Awal"), Row(grpBukaShift, dtpJamAwal, btnJamAwal));
    buka->addRow(QStringLiteral("Nomor Komputer"), edtNomorKomputer);
    buka->addRow(QStringLiteral("Shift"), Row(grpBukaShift, edtShift, btnCariShift));
    buka->addRow(QStringLiteral("Terminal"), edtTerminal);
    buka->addRow(QStringLiteral("Saldo Awal"), edtSaldoAwal);
    layout->addWidget(grpBukaShift);

    // Closing group, in the same place.
    grpTutupShift = new QGroupBox(QStringLiteral("Tutup Shift"), pnlTrans);
    grpTutupShift->setObjectName("grpTutupShift");
    auto* tutup = new QFormLayout(grpTutupShift);
    tutup->setContentsMargins(6, 4, 6, 4);
    tutup->setVerticalSpacing(4);
    tutup->setRowWrapPolicy(QFormLayout::WrapLongRows);
    lblKaryawan = new QLabel(grpTutupShift);
    lblKaryawan->setObjectName("lblKaryawan");
    dtpTanggalAkhir = new QDateEdit(grpTutupShift);
    dtpTanggalAkhir->setObjectName("dtpTanggalAkhir");
    dtpTanggalAkhir->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    dtpTanggalAkhir->setCalendarPopup(true);
    dtpJamAkhir = new QTimeEdit(grpTutupShift);
    dtpJamAkhir->setObjectName("dtpJamAkhir");
    dtpJamAkhir->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    btnJamAkhir = ClockButton(grpTutupShift, "btnJamAkhir");
    edtSaldoAkhir = ReadOnlyAmount(grpTutupShift, "edtSaldoAkhir");
    edtTransfer = ReadOnlyAmount(grpTutupShift, "edtTransfer");
    edtKasSeharusnya = ReadOnlyAmount(grpTutupShift, "edtKasSeharusnya");
    edtJumlahKas = new QLineEdit(grpTutupShift);
    edtJumlahKas->setObjectName("edtJumlahKas");
    edtJumlahKas->setAlignment(Qt::AlignRight);
    mmoCatatan = new QPlainTextEdit(grpTutupShift);
    mmoCatatan->setObjectName("mmoCatatan");
    mmoCatatan->setTabChangesFocus(true);
    mmoCatatan->setFixedHeight(48);
    edtSerahUang = new QLineEdit(grpTutupShift);
    edtSerahUang->setObjectName("edtSerahUang");
    edtSerahUang->setMaxLength(30);
    edtNextUser = new TArLookupCombo(grpTutupShift);
    edtNextUser->setObjectName("edtNextUser");
    tutup->addRow(QStringLiteral("User"), lblKaryawan);
    tutup->addRow(QStringLiteral("Tanggal Akhir"), dtpTanggalAkhir);
    tutup->addRow(QStringLiteral("Jam Akhir"), Row(grpTutupShift, dtpJamAkhir, btnJamAkhir));
    tutup->addRow(QStringLiteral("Saldo Akhir"), edtSaldoAkhir);
    tutup->addRow(QStringLiteral("Transfer"), edtTransfer);
    tutup->addRow(QStringLiteral("Kas Seharusnya"), edtKasSeharusnya);
    tutup->addRow(QStringLiteral("Jumlah Kas Yang Ada"), edtJumlahKas);
    tutup->addRow(QStringLiteral("Catatan"), mmoCatatan);
    tutup->addRow(QStringLiteral("Uang diserahkan kepada :"), edtSerahUang);
    tutup->addRow(QStringLiteral("User selanjutnya :"), edtNextUser);
    layout->addWidget(grpTutupShift);
    layout->addStretch(1);

    chkNota = new QCheckBox(QStringLiteral("Cetak"), pnlButton);
    chkNota->setObjectName("chkNota");
    static_cast<QHBoxLayout*>(pnlButton->layout())->insertWidget(0, chkNota);

    // The lists of the two drop-downs.
    qryShift = OpenReadOnlyQuery(QStringLiteral("select * from shift"));
    if (qryShift) qryShift->setParent(this);
    SetupLookupCombo(edtShift, qryShift, nullptr, QStringLiteral("idshift"), QStringLiteral("nama"),
                     QStringLiteral("nama;masuk;lama"), QStringLiteral("Shift;Masuk;Lama"),
                     QStringLiteral("100;70;70"));
    qryUser = OpenReadOnlyQuery(QStringLiteral(
        "select u.iduser, u.nama, u.uname, k.nama namakaryawan from `user` u "
        "left join karyawan k on k.idkaryawan=u.idkaryawan where u.aktif=1 order by u.nama"));
    if (qryUser) qryUser->setParent(this);
    SetupLookupCombo(edtNextUser, qryUser, nullptr, QStringLiteral("iduser"),
                     QStringLiteral("nama"), QStringLiteral("nama;uname;namakaryawan"),
                     QStringLiteral("Nama;Login;Karyawan"), QStringLiteral("120;80;120"));

    lblusername->setText(CurrentUser.UName);
    lblKaryawan->setText(CurrentUser.UName);
    edtNomorKomputer->setText(ComputerName());
    const QDateTime now = ServerNow();
    for (QDateEdit* date : {dtpTanggalAwal, dtpTanggalAkhir})
        date->setDate(now.date());
    for (QTimeEdit* time : {dtpJamAwal, dtpJamAkhir})
        time->setTime(now.time());

    connect(btnJamAwal, &QToolButton::clicked, this,
            GuardedSlot(this, [this] { dtpJamAwal->setTime(ServerNow().time()); }));
    connect(btnJamAkhir, &QToolButton::clicked, this,
            GuardedSlot(this, [this] { dtpJamAkhir->setTime(ServerNow().time()); }));
    connect(btnCariShift, &QToolButton::clicked, this,
            GuardedSlot(this, [this] { btnCariShiftClick(); }));
}

bool TfrmTransGantiShift::Closing() const
{
    return CurrentUser.ShiftOpen == QLatin1String("1");
}

void TfrmTransGantiShift::btnCariShiftClick()
{
    TDataShift data;
    if (PilihShift(edtShift->currentText(), data)) edtShift->SetKeyValue(data.IdShift);
    edtShift->setFocus();
}

void TfrmTransGantiShift::SetViewMode(bool on)
{
    TfrmTransaksi::SetViewMode(on);
    grpBukaShift->setEnabled(!on);
    grpTutupShift->setEnabled(!on);
}

void TfrmTransGantiShift::OnClearForm()
{
    Touched = false;
    SetViewMode(false);
    ClearControls(grpBukaShift);
    ClearControls(grpTutupShift);
    // The program's clock is the server's, not the workstation's.
    const QDateTime now = ServerNow();
    for (QDateEdit* date : {dtpTanggalAwal, dtpTanggalAkhir})
        date->setDate(now.date());
    for (QTimeEdit* time : {dtpJamAwal, dtpJamAkhir})
        time->setTime(now.time());
    ClearLookupValues({edtNomorKomputer, edtTerminal, edtSaldoAwal, edtSaldoAkhir, edtTransfer,
                       edtKasSeharusnya, edtJumlahKas, edtSerahUang});
    edtShift->SetKeyValue(QVariant());
    edtNextUser->SetKeyValue(QVariant());
    mmoCatatan->clear();
    edtSaldoAwal->setText(FormatAmount(0));
    for (QLineEdit* amount : {edtSaldoAkhir, edtTransfer, edtKasSeharusnya, edtJumlahKas})
        amount->setText(FormatAmount(0));
    edtNomorKomputer->setText(ComputerName());
    lblusername->setText(CurrentUser.UName);
    lblKaryawan->setText(CurrentUser.UName);

    const bool closing =
        CurrentUser.ShiftOpen != QLatin1String("0") && !CurrentUser.ShiftOpen.isEmpty();
    grpTutupShift->setVisible(closing);
    chkNota->setVisible(closing);
    chkNota->setChecked(closing);
    grpBukaShift->setVisible(!closing);
    // One group shows at a time: the window is as tall as that group needs.
    if (QLayout* box = layout()) box->activate();
    setFixedSize(kWidth, sizeHint().height());
    if (!closing) {
        SetLookupValue(edtTerminal, TerminalId, TerminalId.isNull() ? QString() : TerminalName);
        SetInitialFocus(edtShift);
    } else {
        SetInitialFocus(edtJumlahKas);
    }
}

void TfrmTransGantiShift::OnLoad()
{
    Touched = false;
    const QString sql =
        QStringLiteral(
            " SELECT g.*, u.`nama` namauser, g.iduser, k.`nama` namakaryawan, k.`idkaryawan`, "
            "t.`nama` namaterminal, s.`nama` namashift, us.`nama` namanextuser, ") +
        QLatin1String(kShiftSums) +
        QStringLiteral(
            "FROM gantishift g  LEFT JOIN "
            "`user` u ON g.`iduser`=u.`iduser` LEFT JOIN karyawan k ON "
            "u.`idkaryawan`=k.`idkaryawan` LEFT JOIN terminal t ON g.`idterminal`=t.`idterminal` "
            "LEFT JOIN shift s ON g.`idshift`=s.`idshift`          LEFT JOIN `user` us ON "
            "g.`nextshift_iduser`=us.`iduser`  where g.idgantishift=") +
        QString::number(RecordKey.toLongLong());
    std::unique_ptr<TArDataSet> query(OpenReadOnlyQuery(sql));
    if (!query || query->IsEmpty()) {
        RecordKey = QVariant();
        ShowWarning(QStringLiteral("Data tidak ditemukan"));
        return;
    }
    auto field = [&query](const char* name) {
        return query->FieldByName(QString::fromLatin1(name))->Value();
    };
    // Both groups start as a clear screen shows them; the row fills the fields.
    const bool wasTouched = Touched;
    OnClearForm();
    Touched = wasTouched;
    edtNomorKomputer->setText(field("idkomputer").toString());
    edtShift->SetKeyValue(field("idshift"));
    SetLookupValue(edtTerminal, field("idterminal"), field("namaterminal").toString());
    dtpTanggalAwal->setDate(DateOf(field("tglawal")));
    dtpJamAwal->setTime(TimeOf(field("jamawal")));
    if (field("shiftopen").toInt() == 1) {
        // An open shift is being closed now; the opening wrote its own moment here.
        const QDateTime now = ServerNow();
        dtpTanggalAkhir->setDate(now.date());
        dtpJamAkhir->setTime(now.time());
    } else {
        dtpTanggalAkhir->setDate(DateOf(field("tglakhir")));
        dtpJamAkhir->setTime(TimeOf(field("jamakhir")));
    }
    edtSaldoAwal->setText(FormatAmount(field("saldoawal").toDouble()));
    const double saldoAkhir = field("saldoakhir2").toDouble();
    edtSaldoAkhir->setText(FormatAmount(saldoAkhir));
    edtTransfer->setText(FormatAmount(field("transfer2").toDouble()));
    const double kasSeharusnya = field("kasseharusnya2").toDouble();
    edtKasSeharusnya->setText(FormatAmount(kasSeharusnya));
    mmoCatatan->setPlainText(field("catatan").toString());
    edtSerahUang->setText(field("nextshift_nama").toString());
    if (!field("nextshift_iduser").isNull()) edtNextUser->SetKeyValue(field("nextshift_iduser"));
    // The cashier overwrites the cash expected in the drawer with the counted cash.
    edtJumlahKas->setText(FormatAmount(kasSeharusnya));
    Touched = false;
}

void TfrmTransGantiShift::OnValidasiInput()
{
    if (!Closing()) {
        CheckRequired(edtNomorKomputer, QStringLiteral("Nomor komputer"),
                      edtNomorKomputer->text().trimmed().isEmpty());
        CheckRequired(edtShift, QStringLiteral("Shift"),
                      edtShift->currentText().isEmpty() || edtShift->KeyValue().isNull());
        CheckRequired(edtTerminal, QStringLiteral("Terminal"),
                      GetLookupValue(edtTerminal).isNull());
        Amount(edtSaldoAwal, QStringLiteral("Saldo Awal"));
        if (AlreadyOpened()) {
            edtShift->setFocus();
            ShowWarning(AlreadyOpenedText());
            Abort();
        }
        return;
    }
    CheckRequired(edtNextUser, QStringLiteral("User Selanjutnya"),
                  edtNextUser->currentText().isEmpty() || edtNextUser->KeyValue().isNull());
    CheckRequired(edtSerahUang, QStringLiteral("Penerima Uang"),
                  edtSerahUang->text().trimmed().isEmpty());
    double kasSeharusnya = 0;
    ParseAmount(edtKasSeharusnya->text(), kasSeharusnya);
    const double jumlahKas = Amount(edtJumlahKas, QStringLiteral("Jumlah Kas Yang Ada"));
    // A shortfall of the drawer must be explained; transfers never were in it.
    CheckRequired(mmoCatatan, QStringLiteral("Nominal Jumlah kas Kurang, Catatan"),
                  kasSeharusnya > jumlahKas && mmoCatatan->toPlainText().trimmed().isEmpty());
}

bool TfrmTransGantiShift::AlreadyOpened() const
{
    if (!RecordKey.isNull() || edtShift->KeyValue().isNull()) return false;
    return ArDB()
               ->GetValue(QStringLiteral("select count(*) from gantishift where iduser=? and "
                                         "idshift=? and tglawal=?"),
                          vcInteger,
                          {CurrentUser.IdUser, edtShift->KeyValue(),
                           dtpTanggalAwal->date().toString(Qt::ISODate)})
               .toInt() > 0;
}

QString TfrmTransGantiShift::AlreadyOpenedText() const
{
    return QStringLiteral("Shift %1 tanggal %2 sudah pernah Anda buka. Satu shift hanya bisa "
                          "dibuka sekali sehari oleh user yang sama; pilih shift yang lain.")
        .arg(edtShift->currentText(),
             dtpTanggalAwal->date().toString(QStringLiteral("dd-MM-yyyy")));
}

QString TfrmTransGantiShift::StatementFor(int id, bool closing) const
{
    double saldoAwal = 0, saldoAkhir = 0, jumlahKas = 0;
    ParseAmount(edtSaldoAwal->text(), saldoAwal);
    ParseAmount(edtSaldoAkhir->text(), saldoAkhir);
    ParseAmount(edtJumlahKas->text(), jumlahKas);
    const QVariant nextUser = edtNextUser->KeyValue();
    const QVariant shift = edtShift->KeyValue();
    const QVariant terminal = GetLookupValue(edtTerminal);
    auto date = [](const QDateEdit* e) {
        return QuoteDate(QStringLiteral("yyyy-mm-dd"), e->date().startOfDay());
    };
    auto time = [](const QTimeEdit* e) {
        return QuoteSQL(e->time().toString(QStringLiteral("HH:mm:ss")));
    };
    auto key = [](const QVariant& v) {
        return v.isNull() ? QStringLiteral("null") : QString::number(v.toLongLong());
    };

    TArSQL builder;
    builder.TableName = kTable;
    QStringList fields = {"idgantishift", "iduser",           "idkomputer",    "idshift",
                          "idterminal",   "tglawal",          "jamawal",       "saldoawal",
                          "tglakhir",     "jamakhir",         "saldoakhir",    "jumlahkas",
                          "catatan",      "nextshift_iduser", "nextshift_nama"};
    QStringList values = {
        QString::number(id),
        QString::number(CurrentUser.IdUser),
        QuoteSQL(edtNomorKomputer->text().trimmed()),
        key(shift),
        key(terminal),
        date(dtpTanggalAwal),
        time(dtpJamAwal),
        FloatToSQL(saldoAwal),
        date(dtpTanggalAkhir),
        time(dtpJamAkhir),
        FloatToSQL(closing ? saldoAkhir : 0),
        FloatToSQL(closing ? jumlahKas : 0),
        QuoteSQL(closing ? mmoCatatan->toPlainText() : QString()),
        closing ? key(nextUser) : QStringLiteral("null"),
        QuoteSQL(closing ? edtSerahUang->text().trimmed() : edtNextUser->currentText()),
    };
    if (closing) {
        fields << QStringLiteral("shiftopen");
        values << QStringLiteral("0");
    }
    builder.SetFields(fields);
    builder.AddRow(values);
    if (!RecordKey.isNull()) {
        builder.Mode = imUpsert;
        builder.SetKeyFields({QStringLiteral("idgantishift")});
    }
    return builder.BuildInsert();
}

int TfrmTransGantiShift::SaveWithRetry(bool closing)
{
    bool reconnected = false;
    for (int attempt = 1;; ++attempt) {
        int id = 0;
        try {
            TArTransaction transaction;
            id = RecordKey.isNull()
                     ? ArDB()
                           ->GetValue(QStringLiteral("select ifnull(max(idgantishift),0)+1 from ") +
                                          kTable,
                                      vcInteger)
                           .toInt()
                     : RecordKey.toInt();
            ExecSQL(StatementFor(id, closing));
            transaction.Commit();
            return id;
        } catch (const EDatabaseError& e) {
            if (attempt >= kMaxAttempts) throw;
            if (IsConnectionLost(e.Number()) || IsConnectFailure(e.Number())) {
                // The outcome of a commit on a lost connection is unknown: an opening that
                // did arrive is found by its user, shift and start before it is written
                // again. A closing writes the same row again, which changes nothing.
                if (reconnected) throw;
                reconnected = true;
                if (RecordKey.isNull()) {
                    const QVariant found = ArDB()->GetValue(
                        QStringLiteral("select idgantishift from gantishift where iduser=? and "
                                       "idshift=? and tglawal=? and jamawal=? and idkomputer=?"),
                        vcVariant,
                        {CurrentUser.IdUser, edtShift->KeyValue(),
                         dtpTanggalAwal->date().toString(Qt::ISODate),
                         dtpJamAwal->time().toString(QStringLiteral("HH:mm:ss")),
                         edtNomorKomputer->text().trimmed()});
                    if (!found.isNull()) return found.toInt();
                }
                continue;
            }
            // Another workstation took the id: the next attempt reads the next one. The same
            // shift opened twice (the user's unique index) is not retried.
            if (IsDuplicateOpening(e)) throw Exception(AlreadyOpenedText());
            const bool takenId = RecordKey.isNull() && IsDuplicatePrimary(e);
            const bool conflict = e.Number() == 1213 || e.Number() == 1205;
            if (!takenId && !conflict) throw;
            Backoff(attempt);
        }
    }
}

void TfrmTransGantiShift::btnSimpanClick()
{
    const bool closing = Closing();
    int id = 0;
    const bool saved = SaveTransaction([&] { id = SaveWithRetry(closing); });
    if (saved) {
        FSavedId = id;
        ShowInfo(QStringLiteral("Berhasil disimpan"));
        CurrentUser.ShiftOpen = closing ? QStringLiteral("0") : QStringLiteral("1");
        CurrentUser.IdShift = edtShift->KeyValue();
        CurrentUser.IdGantiShift = id;
        if (closing) {
            FClosedShift = true;
            if (chkNota->isChecked()) {
                try {
                    PreviewNotaEndShift(id);
                } catch (const EAbort&) {
                } catch (const std::exception& e) {
                    const auto* error = dynamic_cast<const Exception*>(&e);
                    ShowWarning(QStringLiteral("Tidak bisa mencetak nota\r\nPesan kesalahan : ") +
                                (error ? error->Message() : QString::fromLocal8Bit(e.what())));
                }
            }
        }
    }
    // The screen closes after the save, also after a failed one.
    SetModalResult(saved ? mrOk : mrCancel);
    Close();
}

void TfrmTransGantiShift::btnBatalClick()
{
    const bool closed = CancelBasePart();
    // A cancelled shift change is easily forgotten.
    ShowWarning(QStringLiteral("JANGAN LUPA GANTI SHIFT ! "));
    if (closed || !Touched) return;
    if (!Confirm(QStringLiteral("Anda yakin ingin membatalkan transaksi?"))) return;
    if (RecordKey.isNull())
        OnClearForm();
    else
        Close();
}

// ---------------------------------------------------------------- routines

void PreviewNotaEndShift(const QVariant& idGantiShift)
{
    if (idGantiShift.isNull()) return;
    std::unique_ptr<TArDataSet> query(OpenReadOnlyQuery(QStringLiteral(" call sp_notaendshift(") +
                                                        QString::number(idGantiShift.toLongLong()) +
                                                        QStringLiteral(")")));
    if (!query) return;
    TArReport report;
    report.SetAlias(QStringLiteral("Nota"));
    report.SetDataset(query.get());
    report.SetFileName(ReportDir + NotaFiles[2]);
    report.SetVariables({QStringLiteral("NamaPerusahaan"), QStringLiteral("AlamatPerusahaan"),
                         QStringLiteral("TelpPerusahaan")},
                        {CompanyInfo[cpNama], CompanyInfo[cpAlamat], CompanyInfo[cpTelp]});
    report.SetShowFor(srPreview);
    query->First();
    if (query->IsEmpty()) {
        ShowWarning(QStringLiteral("Data tidak ditemukan"));
        return;
    }
    report.Execute();
}

void ShowGantiShift(const QVariant& key)
{
    CheckRight(mnGantiShift, key.isNull() ? THakSet{haTambah} : THakSet{haUbah});
    if (frmTransGantiShift) return;
    std::unique_ptr<TfrmTransGantiShift> form(new TfrmTransGantiShift(nullptr));
    frmTransGantiShift = form.get();
    form->RecordKey = key;
    if (key.isNull())
        form->OnClearForm();
    else
        form->OnLoad();
    form->ShowModal();
    const bool login = form->ClosedShift();
    form.reset();
    // The next cashier logs in; the main window sets its menus by the result. The screen is
    // gone by then, so a logout that closes every window finds nothing of it.
    if (login) {
        if (QAction* action = HostAction(QStringLiteral("_Login"))) {
            action->setEnabled(true);
            action->trigger();
        }
    }
}

void GantiShift()
{
    if (TerminalId.isNull()) ShowError(TerminalBelumDiaturText, true);
    const std::optional<TShiftChange> latest = TakeOverTerminalShift();
    if (!latest || !latest->Open) {
        CurrentUser.ShiftOpen = QStringLiteral("0");
        ShowGantiShift(QVariant());
        return;
    }
    if (latest->IdUser == CurrentUser.IdUser) {
        ShowGantiShift(latest->IdGantiShift);
        return;
    }
    ShowInfo(QStringLiteral("Anda tidak berhak untuk menutup shift, yang berhak adalah ") +
             latest->UName);
}

REGISTER_SCREEN("_GantiShift", GantiShift);
