/*
 * Builds and runs the cashier shift-change screen, which has an opening group and a closing group;
 * only one of them is visible, chosen from CurrentUser.ShiftOpen. GantiShift reads the latest
 * shift change of the terminal and either opens a new shift (Null key) or loads the user's own
 * open shift so it can be closed. ShowGantiShift checks the right, fills the screen through
 * OnClearForm or OnLoad, and shows it modally. On save, OnValidasiInput checks the visible group,
 * Input collects both groups, SaveGantiShift writes them, and CurrentUser's shift state is
 * updated. After a closing, the end-of-shift receipt is previewed, and the host's login action
 * runs once the screen is destroyed.
 */
#include "TransGantiShiftUnit.h"

#include "ArDBModule.h"
#include "ArDataSet.h"
#include "ArGuard.h"
#include "ArLookupCombo.h"
#include "DialogService.h"
#include "GantiShift.h"
#include "GridUnit.h"
#include "NotaUnit.h"
#include "RightsUnit.h"
#include "ScreenHost.h"
#include "ScreenRegistry.h"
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
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

// Points at the screen while it exists. QPointer turns null when the screen is destroyed, so
// ShowGantiShift can tell whether a screen is already open.
QPointer<TfrmTransGantiShift> frmTransGantiShift;

namespace {
// Wide enough for the longest label beside a date or time with its clock button.
constexpr int kWidth = 360;

QDateTime ServerNow()
{
    // Uses the server's clock when a database module exists; otherwise it falls back to the
    // workstation's clock.
    return ArDB() ? ArDB()->ServerTime() : QDateTime::currentDateTime();
}

QToolButton* ClockButton(QWidget* parent, const char* name)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    // Mouse only: Enter and Tab go from the time to the next field.
    button->setFocusPolicy(Qt::NoFocus);
    // Tries the "chronometer" theme icon first, then "clock"; when neither is found the button
    // shows "..." instead.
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
    // The field takes the row's spare width, and the button keeps its own size.
    layout->addWidget(field, 1);
    layout->addWidget(button);
    return row;
}

double Amount(QLineEdit* edit, const QString& label)
{
    double value = 0;
    // On a parse failure the field gets focus, the warning shows both accepted forms of a number,
    // and Abort stops the save.
    if (!ParseAmount(edit->text(), value)) {
        edit->setFocus();
        ShowWarning(label + QStringLiteral(" harus berupa angka, misalnya 100000 atau 100.000"));
        Abort();
    }
    return value;
}

QLineEdit* ReadOnlyAmount(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    // These figures are filled in by OnLoad and are never typed, so they are read-only and
    // disabled as well.
    edit->setReadOnly(true);
    edit->setEnabled(false);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

} // namespace

// ---------------------------------------------------------------- screen

TfrmTransGantiShift::TfrmTransGantiShift(QObject* owner, QWidget* parent)
    : TfrmTransaksi(owner, parent)
{
    setObjectName("frmTransGantiShift");
    setWindowTitle(QStringLiteral("Pergantian Shift"));
    // The shift is closed through the screen's own buttons only.
    pnlClose->setVisible(false);
    // Clears the 700×450 minimum set by the base so that the fixed width kWidth can apply;
    // OnClearForm later fixes the height to the visible group.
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
    // With wrapping, a long label such as "Uang diserahkan kepada :" can put its field on the next
    // line inside the narrow window.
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
    // Tab leaves the note instead of inserting a tab character.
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
    // Index 0 puts "Cetak" left of the band's stretch, before the buttons. The cast relies on
    // pnlButton's layout being the QHBoxLayout built by the base screen.
    static_cast<QHBoxLayout*>(pnlButton->layout())->insertWidget(0, chkNota);

    // The lists of the two drop-downs.
    qryShift = OpenReadOnlyQuery(QStringLiteral("select * from shift"));
    // Reparenting ties each query's lifetime to the screen; the check skips a query that did not
    // open.
    if (qryShift) qryShift->setParent(this);
    // Keyed by idshift and showing nama; the drop-down list has the columns nama, masuk and lama
    // at widths 100, 70 and 70.
    SetupLookupCombo(edtShift, qryShift, nullptr, QStringLiteral("idshift"), QStringLiteral("nama"),
                     QStringLiteral("nama;masuk;lama"), QStringLiteral("Shift;Masuk;Lama"),
                     QStringLiteral("100;70;70"));
    // Lists only active users. The left join keeps a user who has no employee, with an empty
    // "Karyawan" column.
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
    // The constructor already sets the server's date and time; OnClearForm sets them again for
    // each new transaction.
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
    // Only the exact text "1" counts as an open shift to be closed.
    return CurrentUser.ShiftOpen == QLatin1String("1");
}

void TfrmTransGantiShift::btnCariShiftClick()
{
    TDataShift data;
    // The key changes only when a shift was picked; focus goes back to the drop-down either way.
    if (PilihShift(edtShift->currentText(), data)) edtShift->SetKeyValue(data.IdShift);
    edtShift->setFocus();
}

void TfrmTransGantiShift::SetViewMode(bool on)
{
    TfrmTransaksi::SetViewMode(on);
    // The groups are disabled on top of the base's hidden save button, so nothing can be edited in
    // view mode.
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
    // Lookup fields keep a key beside their text, so they are cleared through ClearLookupValues as
    // well as ClearControls.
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

    // Any ShiftOpen other than "0" or empty shows the closing group and the "Cetak" box (ticked);
    // otherwise the opening group shows.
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
        // The terminal comes from the workstation's TerminalId; its name stays empty when no
        // terminal is set.
        SetLookupValue(edtTerminal, TerminalId, TerminalId.isNull() ? QString() : TerminalName);
        SetInitialFocus(edtShift);
    } else {
        SetInitialFocus(edtJumlahKas);
    }
}

void TfrmTransGantiShift::OnLoad()
{
    Touched = false;
    const std::optional<TGantiShiftStored> stored = LoadGantiShift(RecordKey);
    // With no stored row, the key is cleared so the screen counts as a new transaction, and the
    // fields are left as they were.
    if (!stored) {
        RecordKey = QVariant();
        ShowWarning(QStringLiteral("Data tidak ditemukan"));
        return;
    }
    const TGantiShiftInput& row = stored->Row;
    // Both groups start as a clear screen shows them; the row fills the fields.
    const bool wasTouched = Touched;
    // OnClearForm picks the visible group from CurrentUser.ShiftOpen and resets every field before
    // the row fills them.
    OnClearForm();
    Touched = wasTouched;
    edtNomorKomputer->setText(row.Komputer);
    edtShift->SetKeyValue(row.IdShift);
    SetLookupValue(edtTerminal, row.IdTerminal, stored->NamaTerminal);
    dtpTanggalAwal->setDate(row.TglAwal);
    dtpJamAwal->setTime(row.JamAwal);
    // For a shift that is still open, the end date and time are the server's current moment, not
    // the stored values.
    if (stored->Open) {
        // An open shift is being closed now; the opening wrote its own moment here.
        const QDateTime now = ServerNow();
        dtpTanggalAkhir->setDate(now.date());
        dtpJamAkhir->setTime(now.time());
    } else {
        dtpTanggalAkhir->setDate(row.TglAkhir);
        dtpJamAkhir->setTime(row.JamAkhir);
    }
    edtSaldoAwal->setText(FormatAmount(row.SaldoAwal));
    edtSaldoAkhir->setText(FormatAmount(stored->SaldoAkhir));
    edtTransfer->setText(FormatAmount(stored->Transfer));
    edtKasSeharusnya->setText(FormatAmount(stored->KasSeharusnya));
    mmoCatatan->setPlainText(row.Catatan);
    edtSerahUang->setText(row.NextNama);
    // A Null next user leaves the drop-down empty, as OnClearForm left it.
    if (!row.NextUser.isNull()) edtNextUser->SetKeyValue(row.NextUser);
    // The cashier overwrites the cash expected in the drawer with the counted cash.
    edtJumlahKas->setText(FormatAmount(stored->KasSeharusnya));
    // Filling the fields does not count as a touch, so "Batal" on an untouched loaded screen
    // closes without asking.
    Touched = false;
}

void TfrmTransGantiShift::OnValidasiInput()
{
    // When opening, only the opening group is checked. Each CheckRequired flags its field when its
    // condition is true; a shift needs both shown text and a key.
    if (!Closing()) {
        CheckRequired(edtNomorKomputer, QStringLiteral("Nomor komputer"),
                      edtNomorKomputer->text().trimmed().isEmpty());
        CheckRequired(edtShift, QStringLiteral("Shift"),
                      edtShift->currentText().isEmpty() || edtShift->KeyValue().isNull());
        CheckRequired(edtTerminal, QStringLiteral("Terminal"),
                      GetLookupValue(edtTerminal).isNull());
        // The value is not kept; the call only makes sure the opening cash parses.
        Amount(edtSaldoAwal, QStringLiteral("Saldo Awal"));
        // The duplicate check runs only after every field has passed, so the shift and date it
        // looks at are valid.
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
    // The read-only expected cash stays 0 when its text does not parse.
    ParseAmount(edtKasSeharusnya->text(), kasSeharusnya);
    const double jumlahKas = Amount(edtJumlahKas, QStringLiteral("Jumlah Kas Yang Ada"));
    // A shortfall of the drawer must be explained; transfers never were in it.
    CheckRequired(mmoCatatan, QStringLiteral("Nominal Jumlah kas Kurang, Catatan"),
                  kasSeharusnya > jumlahKas && mmoCatatan->toPlainText().trimmed().isEmpty());
}

bool TfrmTransGantiShift::AlreadyOpened() const
{
    // An existing record (a closing) is never reported as already opened.
    return RecordKey.isNull() &&
           ShiftOpenedBefore(CurrentUser.IdUser, edtShift->KeyValue(), dtpTanggalAwal->date());
}

QString TfrmTransGantiShift::AlreadyOpenedText() const
{
    return ShiftOpenedTwiceText(edtShift->currentText(), dtpTanggalAwal->date());
}

// Both groups are always collected; the closing flag tells SaveGantiShift which half applies.
TGantiShiftInput TfrmTransGantiShift::Input(bool closing) const
{
    TGantiShiftInput in;
    in.Id = RecordKey;
    in.Closing = closing;
    in.IdUser = CurrentUser.IdUser;
    in.Komputer = edtNomorKomputer->text();
    in.IdShift = edtShift->KeyValue();
    in.IdTerminal = GetLookupValue(edtTerminal);
    in.TglAwal = dtpTanggalAwal->date();
    in.JamAwal = dtpJamAwal->time();
    ParseAmount(edtSaldoAwal->text(), in.SaldoAwal);
    in.TglAkhir = dtpTanggalAkhir->date();
    in.JamAkhir = dtpJamAkhir->time();
    ParseAmount(edtSaldoAkhir->text(), in.SaldoAkhir);
    ParseAmount(edtJumlahKas->text(), in.JumlahKas);
    in.Catatan = mmoCatatan->toPlainText();
    in.NextUser = edtNextUser->KeyValue();
    // An opening keeps the next user's name as the drop-down shows it (empty then).
    in.NextNama = closing ? edtSerahUang->text() : edtNextUser->currentText();
    return in;
}

void TfrmTransGantiShift::btnSimpanClick()
{
    // Read before saving, because a successful save changes CurrentUser.ShiftOpen.
    const bool closing = Closing();
    int id = 0;
    // id is captured by reference and is set only when SaveGantiShift returns.
    const bool saved = SaveTransaction([&] {
        try {
            id = SaveGantiShift(Input(closing));
        } catch (const EDatabaseError& e) {
            // Opened at another workstation at the same moment: said in the program's words.
            if (IsShiftOpenedTwice(e)) throw Exception(AlreadyOpenedText());
            throw;
        }
    });
    if (saved) {
        FSavedId = id;
        ShowInfo(QStringLiteral("Berhasil disimpan"));
        // After a closing the user has no open shift ("0"); after an opening the saved id becomes
        // the user's current shift change.
        CurrentUser.ShiftOpen = closing ? QStringLiteral("0") : QStringLiteral("1");
        CurrentUser.IdShift = edtShift->KeyValue();
        CurrentUser.IdGantiShift = id;
        if (closing) {
            FClosedShift = true;
            // The shift is closed whatever becomes of its receipt.
            if (chkNota->isChecked()) {
                try {
                    PrintNotaSafely(nkEndShift, id, srPreview);
                } catch (const EAbort&) {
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
    // closed tells whether the base part has already closed the screen.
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

void ShowGantiShift(const QVariant& key)
{
    // The right is checked before anything else: the add right for a Null key, the edit right
    // otherwise.
    CheckRight(mnGantiShift, key.isNull() ? THakSet{haTambah} : THakSet{haUbah});
    if (frmTransGantiShift) return;
    // Created without an owner and held by unique_ptr; the reset below destroys it, which turns
    // frmTransGantiShift null.
    std::unique_ptr<TfrmTransGantiShift> form(new TfrmTransGantiShift(nullptr));
    frmTransGantiShift = form.get();
    form->RecordKey = key;
    if (key.isNull())
        form->OnClearForm();
    else
        form->OnLoad();
    form->ShowModal();
    // Read while the screen still exists, because the reset destroys it.
    const bool login = form->ClosedShift();
    form.reset();
    // The next cashier logs in; the main window sets its menus by the result. The screen is
    // gone by then, so a logout that closes every window finds nothing of it.
    if (login) {
        // Nothing happens when the host has no "_Login" action. The action is enabled first so
        // that the trigger takes effect.
        if (QAction* action = HostAction(QStringLiteral("_Login"))) {
            action->setEnabled(true);
            action->trigger();
        }
    }
}

void GantiShift()
{
    if (TerminalId.isNull()) ShowError(TerminalBelumDiaturText, true);
    // The terminal's latest shift change is read afresh from the database.
    const std::optional<TShiftChange> latest = TakeOverTerminalShift();
    // With no shift change, or only a closed one, ShiftOpen is forced to "0" so that OnClearForm
    // shows the opening group.
    if (!latest || !latest->Open) {
        CurrentUser.ShiftOpen = QStringLiteral("0");
        ShowGantiShift(QVariant());
        return;
    }
    // Only the user who opened the shift gets it loaded for closing; any other user is told who
    // opened it.
    if (latest->IdUser == CurrentUser.IdUser) {
        ShowGantiShift(latest->IdGantiShift);
        return;
    }
    ShowInfo(QStringLiteral("Anda tidak berhak untuk menutup shift, yang berhak adalah ") +
             latest->UName);
}

// Makes GantiShift run when the screen name "_GantiShift" is requested.
REGISTER_SCREEN("_GantiShift", GantiShift);
