/*
 * The counter's hire (sewa) screen. A destination and a taxi are picked, the fare is looked up
 * from the tariff matrix or typed as a negotiated one, and cash and transfer are taken against the
 * total. KeyValueChanged of the two lookup combos drives TaksiChanged and TujuanChanged, which
 * refill the driver, the warning line and the fare. Every amount edit ends in UpdateTotal, which
 * recomputes the total and the change. On saving, Input collects the fields, CheckSewa validates
 * them and SaveSewa writes them, all under an open shift of this terminal. A stored hire is loaded
 * through OnLoad, and ViewSewa shows it read-only with its history beside it.
 */
#include "SewaUnit.h"

#include "ActionCatalog.h"
#include "AmountEdit.h"
#include "ArDBModule.h"
#include "ArDataSet.h"
#include "ArGuard.h"
#include "ArLookupCombo.h"
#include "DialogService.h"
#include "GantiShift.h"
#include "GridUnit.h"
#include "JejakView.h"
#include "NotaUnit.h"
#include "PelangganUnit.h"
#include "RightsUnit.h"
#include "ScreenRegistry.h"
#include "SopirUnit.h"
#include "TaksiUnit.h"
#include "TarifMatrix.h"
#include "TypeUnit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <memory>

namespace {

// Search buttons take no focus, so Tab and Enter skip them and they are used only by mouse or by
// the shortcuts in KeyPreview.
QToolButton* PickerButton(const char* name, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// These read-only fields take focus only on a click, so the keyboard walk passes them by.
QLineEdit* ReadOnlyEdit(const char* name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::ClickFocus);
    return edit;
}

// The amount fields differ only in name, caption and point size; every one is bold.
TAmountEdit* Amount(const char* name, const QString& caption, QWidget* parent, int pointSize)
{
    auto* edit = new TAmountEdit(parent);
    edit->setObjectName(name);
    edit->Caption = caption;
    QFont font = edit->font();
    font.setPointSize(pointSize);
    font.setBold(true);
    edit->setFont(font);
    return edit;
}

void SetReadOnlyLook(TAmountEdit* edit, bool readOnly)
{
    edit->setReadOnly(readOnly);
    // A read-only amount also leaves the focus chain, and an editable one rejoins it.
    edit->setFocusPolicy(readOnly ? Qt::NoFocus : Qt::StrongFocus);
}

} // namespace

TfrmSewa::TfrmSewa(QObject* owner, QWidget* parent) : TfrmTransaksi(owner, parent)
{
    setObjectName("frmSewa");
    setWindowTitle(QStringLiteral("Sewa"));
    setMinimumSize(481, 554);
    resize(481, 595);
    SetTitleFromAction(QStringLiteral("_Sewa"));
    // Destinations and taxi types added since the last screen are offered from now on.
    RebuildTujuanTarif();
    BuildFields();
    // Wide enough for the full date beside the time, in whatever font the desktop has.
    const int wide = std::max(481, minimumSizeHint().width());
    setMinimumWidth(wide);
    resize(wide, 595);
    BuildLookups();
    // The date and time default to the server's clock; without a database the local clock is used.
    const QDateTime now = ArDB() ? ArDB()->ServerTime() : QDateTime::currentDateTime();
    dtpTanggal->setDate(now.date());
    dtpJam->setTime(now.time());
}

void TfrmSewa::BuildFields()
{
    QFont large = pnlTrans->font();
    large.setPointSize(11);
    // All child fields inherit this 11-point font unless they set their own.
    pnlTrans->setFont(large);
    auto* grid = new QGridLayout(pnlTrans);
    grid->setContentsMargins(10, 8, 10, 4);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    int row = 0;
    // Each call places a caption, a field and an optional button on the next grid row. Row is
    // captured by reference and advanced.
    auto addRow = [&](const QString& caption, const char* labelName, QWidget* field,
                      QWidget* button = nullptr) {
        auto* label = new QLabel(caption, pnlTrans);
        label->setObjectName(labelName);
        label->setBuddy(field);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
        if (button) grid->addWidget(button, row, 2);
        ++row;
    };

    auto* dateRow = new QWidget(pnlTrans);
    auto* dateLayout = new QHBoxLayout(dateRow);
    dateLayout->setContentsMargins(0, 0, 0, 0);
    dtpTanggal = new QDateEdit(dateRow);
    dtpTanggal->setObjectName("dtpTanggal");
    dtpTanggal->setLocale(QLocale(QLocale::Indonesian, QLocale::Indonesia));
    dtpTanggal->setDisplayFormat(QStringLiteral("dddd, dd MMMM yyyy"));
    dtpTanggal->setCalendarPopup(true);
    dtpTanggal->setFocusPolicy(Qt::ClickFocus);
    // Room for the longest day and month names with the year.
    dtpTanggal->setMinimumWidth(
        dtpTanggal->fontMetrics().horizontalAdvance(QStringLiteral("Selasa, 30 September 2026")) +
        48);
    dtpJam = new QTimeEdit(dateRow);
    dtpJam->setObjectName("dtpJam");
    dtpJam->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    dtpJam->setFocusPolicy(Qt::ClickFocus);
    dateLayout->addWidget(dtpTanggal, 1);
    dateLayout->addWidget(dtpJam);
    btnJam = PickerButton("btnJam", pnlTrans);
    btnJam->setIcon(ThemeIcon({"chronometer", "clock", "preferences-system-time"}));
    addRow(QStringLiteral("Tanggal Sewa"), "lblTanggal", dateRow, btnJam);

    edtNamaPelanggan = ReadOnlyEdit("edtNamaPelanggan", pnlTrans);
    btnCariPelanggan = PickerButton("btnCariPelanggan", pnlTrans);
    addRow(QStringLiteral("Pelanggan"), "lblPelanggan", edtNamaPelanggan, btnCariPelanggan);

    cbxTujuan = new TArLookupCombo(pnlTrans);
    cbxTujuan->setObjectName("cbxTujuan");
    addRow(QStringLiteral("Tujuan"), "lblTujuan", cbxTujuan);

    cbxTaksi = new TArLookupCombo(pnlTrans);
    cbxTaksi->setObjectName("cbxTaksi");
    addRow(QStringLiteral("Taksi"), "lblTaksi", cbxTaksi);

    lblPeringatan = new QLabel(pnlTrans);
    lblPeringatan->setObjectName("lblPeringatan");
    lblPeringatan->setWordWrap(true);
    lblPeringatan->setStyleSheet(
        QStringLiteral("QLabel { color: #8b0000; background: #fff3c4; padding: 2px; }"));
    QFont warningFont = lblPeringatan->font();
    warningFont.setPointSize(9);
    warningFont.setBold(true);
    lblPeringatan->setFont(warningFont);
    lblPeringatan->hide();
    // The warning spans the field and button columns directly under the taxi row, and stays hidden
    // until CheckTaxiDocuments fills it.
    grid->addWidget(lblPeringatan, row++, 1, 1, 2);

    edtNopolTaksi = ReadOnlyEdit("edtNopolTaksi", pnlTrans);
    btnCariTaksi = PickerButton("btnCariTaksi", pnlTrans);
    addRow(QStringLiteral("Nomor Polisi"), "lblNopolTaksi", edtNopolTaksi, btnCariTaksi);

    edtSopir = ReadOnlyEdit("edtSopir", pnlTrans);
    btnCariSopir = PickerButton("btnCariSopir", pnlTrans);
    addRow(QStringLiteral("Sopir"), "lblSopir", edtSopir, btnCariSopir);

    cbxJenisTarif = new QComboBox(pnlTrans);
    cbxJenisTarif->setObjectName("cbxJenisTarif");
    // Index 0 is the matrix fare ("Zona") and index 1 is a negotiated fare ("Tawar").
    // JenisTarifChanged and Input rely on this order.
    cbxJenisTarif->addItems({QStringLiteral("Zona"), QStringLiteral("Tawar")});
    cbxJenisTarif->setFocusPolicy(Qt::ClickFocus);
    edtTarif = Amount("edtTarif", QStringLiteral("Tarif"), pnlTrans, 14);
    for (QWidget* tarif : std::initializer_list<QWidget*>{cbxJenisTarif, edtTarif})
        tarif->setToolTip(QStringLiteral("F2: ganti Zona / Tawar"));
    auto* tarifRow = new QWidget(pnlTrans);
    auto* tarifLayout = new QHBoxLayout(tarifRow);
    tarifLayout->setContentsMargins(0, 0, 0, 0);
    tarifLayout->addWidget(cbxJenisTarif);
    tarifLayout->addWidget(edtTarif, 1);
    addRow(QStringLiteral("Tarif"), "lblTarif", tarifRow);

    edtAddOn = Amount("edtAddOn", QStringLiteral("Add On"), pnlTrans, 14);
    edtAddOn->setFocusPolicy(Qt::ClickFocus);
    addRow(QStringLiteral("Add On"), "lblAddOn", edtAddOn);
    edtTotal = Amount("edtTotal", QStringLiteral("Total"), pnlTrans, 22);
    // Total and change are computed only and can never be typed into.
    SetReadOnlyLook(edtTotal, true);
    addRow(QStringLiteral("Total"), "lblTotal", edtTotal);
    edtBayar = Amount("edtBayar", QStringLiteral("Bayar Cash"), pnlTrans, 18);
    addRow(QStringLiteral("Bayar Cash"), "lblBayar", edtBayar);
    edtTransfer = Amount("edtTransfer", QStringLiteral("Bayar Transfer"), pnlTrans, 14);
    addRow(QStringLiteral("Bayar Transfer"), "lblTransfer", edtTransfer);
    edtKembalian = Amount("edtKembalian", QStringLiteral("Kembali"), pnlTrans, 18);
    SetReadOnlyLook(edtKembalian, true);
    addRow(QStringLiteral("Kembali"), "lblKembalian", edtKembalian);

    chkNota = new QCheckBox(QStringLiteral("Cetak Nota"), pnlTrans);
    chkNota->setObjectName("chkNota");
    chkNota->setChecked(true);
    chkNota->setFocusPolicy(Qt::ClickFocus);
    grid->addWidget(chkNota, row++, 1);
    // The empty row after the checkbox takes the spare height, which keeps the fields at the top.
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);

    for (QToolButton* button : {btnCariPelanggan, btnCariTaksi, btnCariSopir})
        SetButtonGlyph(button, 11);

    // Only the four fields of the sale take part in Tab and Enter.
    setTabOrder(cbxTujuan, cbxTaksi);
    // Date, time, the payment type and add-on take focus only by click, so Tab runs destination,
    // taxi, cash, transfer.
    setTabOrder(cbxTaksi, edtBayar);
    setTabOrder(edtBayar, edtTransfer);
    SetInitialFocus(cbxTujuan);

    // Pickers of the master screens; a cancelled picker leaves the field as it was.
    connect(btnCariPelanggan, &QToolButton::clicked, this, GuardedSlot(this, [this] {
                TDataPelanggan data;
                if (PilihPelanggan(QString(), data))
                    SetLookupValue(edtNamaPelanggan, data.IdPelanggan, data.Nama);
            }));
    connect(btnCariTaksi, &QToolButton::clicked, this, GuardedSlot(this, [this] {
                TDataTaksi data;
                if (PilihTaksi(QString(), data)) {
                    cbxTaksi->SetKeyValue(data.IdTaksi);
                    edtNopolTaksi->setText(data.NoPolisi);
                    SetLookupValue(edtSopir, data.IdSopir, data.NamaSopir);
                }
                // The fare and total are reloaded even after a cancelled pick; with no change they
                // come out the same.
                LoadTarif();
                UpdateTotal();
            }));
    connect(btnCariSopir, &QToolButton::clicked, this, GuardedSlot(this, [this] {
                TDataSopir data;
                if (PilihSopir(QString(), data)) SetLookupValue(edtSopir, data.IdSopir, data.Nama);
            }));
    connect(btnJam, &QToolButton::clicked, this, GuardedSlot(this, [this] {
                // The clock button sets the time to the server's current time and leaves the date
                // as it is.
                if (ArDB()) dtpJam->setTime(ArDB()->ServerTime().time());
            }));
    connect(cbxTujuan, &TArLookupCombo::KeyValueChanged, this,
            GuardedSlot(this, [this] { TujuanChanged(); }));
    connect(cbxTaksi, &TArLookupCombo::KeyValueChanged, this,
            GuardedSlot(this, [this] { TaksiChanged(); }));
    // activated fires only on the user's choice, not on setCurrentIndex, so code that switches the
    // type calls JenisTarifChanged itself.
    connect(cbxJenisTarif, qOverload<int>(&QComboBox::activated), this,
            GuardedSlot(this, [this] { JenisTarifChanged(); }));
    // The fare and add-on feed the total; cash and transfer feed only the change.
    for (TAmountEdit* edit : {edtTarif, edtAddOn})
        connect(edit, &TAmountEdit::ValueEdited, this,
                GuardedSlot(this, [this] { UpdateTotal(); }));
    for (TAmountEdit* edit : {edtBayar, edtTransfer})
        connect(edit, &TAmountEdit::ValueEdited, this,
                GuardedSlot(this, [this] { PaymentEdited(); }));
}

void TfrmSewa::BuildLookups()
{
    qryTujuan = new TArDataSet(this);
    qryTaksi = new TArDataSet(this);
    for (TArDataSet* query : {qryTujuan, qryTaksi}) {
        if (ArDB()) query->SetConnection(ArDB()->FDBCon);
        query->SetReadOnly(true);
    }
    // One row per destination with the fare and fuel of every taxi type beside it.
    const TTujuanPivot pivot = TujuanPivot();
    qryTujuan->SetSQL(pivot.SQL);
    SetupLookupCombo(cbxTujuan, qryTujuan, nullptr, "idtujuan", "namatujuan",
                     QStringLiteral("namatujuan;namazona") + pivot.Fields,
                     QStringLiteral("Tujuan;Zona") + pivot.Titles,
                     QStringLiteral("-1;60") + pivot.Widths);
    // The list is wider than the field: the destination and zone, then every type's columns.
    cbxTujuan->DropDown()->setMinimumWidth(qMin(1200, 260 + 140 * pivot.Types));

    qryTaksi->SetSQL(
        QStringLiteral(" select t.notaksi, t.nopolisi, s.nama, t.idtaksi  from taksi t "
                       " left join sopir s on s.idsopir=t.idsopir "));
    // The taxi list shows number, plate and driver. Its key is idtaksi and its text is the taxi
    // number, which Input trims into NoTaksi.
    SetupLookupCombo(cbxTaksi, qryTaksi, nullptr, "idtaksi", "notaksi", "notaksi;nopolisi;nama",
                     "Nomor Taksi;Nomor Polisi;Nama Sopir", "100;100;-1");
}

// ---------------------------------------------------------------- clearing and loading

void TfrmSewa::OnClearForm()
{
    // Resets the screen for a new hire. It is also called after each save that has no callback, so
    // the cashier can go on selling.
    Touched = false;
    SetViewMode(false);
    ClearControls(pnlTrans);
    cbxTujuan->SetKeyValue(QVariant());
    cbxTaksi->SetKeyValue(QVariant());
    ClearLookupValues({edtNopolTaksi, edtSopir, edtTarif, edtNamaPelanggan});
    btnCariTaksi->setEnabled(true);
    btnCariPelanggan->setEnabled(true);
    cbxJenisTarif->setCurrentIndex(0);
    cbxJenisTarif->setEnabled(true);
    // A new hire starts with the matrix fare, which cannot be typed over.
    SetReadOnlyLook(edtTarif, true);
    // The hire is sold by the logged-in cashier at this workstation's counter.
    FIdKaryawan = CurrentUser.IdKaryawan;
    FIdSales = QVariant();
    FIdTerminal = TerminalId;
    FIdShift = CurrentUser.IdShift;
    // The general customer goes in with key 1 whenever PelangganUmum gives a name; otherwise the
    // customer stays empty.
    if (const std::optional<QString> nama = PelangganUmum())
        SetLookupValue(edtNamaPelanggan, 1, *nama);
    chkNota->setChecked(true);
    RecordKey = QVariant();
    // Litres and price per litre stay zero until a destination and taxi produce a matrix cell.
    LiterBBM = 0;
    HargaPerLiter = 0;
    for (TAmountEdit* edit : {edtTarif, edtAddOn, edtBayar, edtTransfer})
        edit->SetValue(0);
    lblPeringatan->hide();
    UpdateTotal();
    cbxTujuan->setFocus();
}

void TfrmSewa::OnLoad()
{
    Touched = false;
    // With no key there is nothing to load, and the screen stays as it is.
    if (RecordKey.isNull()) return;
    const std::optional<TSewaStored> stored = LoadSewa(RecordKey.toString());
    if (!stored) {
        RecordKey = QVariant();
        ShowWarning(QStringLiteral("Data tidak ditemukan"));
        UpdateTotal();
        return;
    }
    const TSewaInput& in = stored->Input;
    // While FLoading is set, UpdateTotal returns at once, so the half-filled fields never compute
    // a total. The single call at the end covers them all.
    FLoading = true;
    RecordKey = in.RecordKey;
    // Setting the taxi and the destination looks the fare up again; the stored values
    // set after them win, while the litres and price come from that fresh look-up.
    cbxTaksi->SetKeyValue(in.IdTaksi);
    edtNopolTaksi->setText(stored->NoPolisi);
    FIdKaryawan = in.IdKaryawan;
    FIdSales = in.IdSales;
    SetLookupValue(edtSopir, in.IdSopir, in.NamaSopir);
    SetLookupValue(edtNamaPelanggan, in.IdPelanggan, in.NamaPelanggan);
    cbxTujuan->SetKeyValue(in.IdTujuan);
    dtpTanggal->setDate(in.Tanggal);
    dtpJam->setTime(in.Jam);
    edtTarif->SetValue(in.Tarif);
    edtAddOn->SetValue(in.AddOn);
    edtBayar->SetValue(in.Bayar);
    edtTransfer->SetValue(in.Transfer);
    FIdShift = in.IdShift;
    FIdTerminal = in.IdTerminal;
    cbxJenisTarif->setCurrentIndex(in.JenisTarif);
    cbxJenisTarif->setEnabled(false); // the type of a stored hire cannot change
    SetReadOnlyLook(edtTarif, true);
    // Cleared before the closing UpdateTotal, or that call would do nothing too.
    FLoading = false;
    UpdateTotal();
}

void TfrmSewa::SetViewMode(bool on)
{
    TfrmTransaksi::SetViewMode(on);
    // These controls are disabled in view mode and enabled again otherwise. The fare type and fare
    // are handled apart, because a stored hire must keep them locked even when editable.
    for (QWidget* field : std::initializer_list<QWidget*>{
             cbxTujuan, cbxTaksi, dtpTanggal, dtpJam, btnJam, btnCariPelanggan, btnCariTaksi,
             btnCariSopir, edtAddOn, edtBayar, edtTransfer, chkNota})
        field->setEnabled(!on);
    if (on) {
        cbxJenisTarif->setEnabled(false);
        SetReadOnlyLook(edtTarif, true);
    }
}

// ---------------------------------------------------------------- picking

void TfrmSewa::TujuanChanged()
{
    LoadTarif();
    UpdateTotal();
}

void TfrmSewa::TaksiChanged()
{
    // A known taxi fills plate and driver. A cleared combo empties them. An unknown key leaves
    // both as they were.
    if (const std::optional<TTaksiInfo> taksi = LookupTaksi(cbxTaksi->KeyValue())) {
        edtNopolTaksi->setText(taksi->NoPolisi);
        SetLookupValue(edtSopir, taksi->IdSopir, taksi->NamaSopir);
    } else if (cbxTaksi->KeyValue().isNull()) {
        ClearLookupValue(edtSopir);
        edtNopolTaksi->clear();
    }
    // The warning, the fare and the total are refreshed in every case, so they follow the taxi
    // even when it is cleared.
    CheckTaxiDocuments();
    LoadTarif();
    UpdateTotal();
}

void TfrmSewa::CheckTaxiDocuments()
{
    const QString warning = TaxiWarning();
    lblPeringatan->setText(warning);
    lblPeringatan->setVisible(!warning.isEmpty());
}

QString TfrmSewa::TaxiWarning() const
{
    return ::TaxiWarning(cbxTaksi->KeyValue());
}

void TfrmSewa::JenisTarifChanged()
{
    // Back on the matrix fare, the cell is looked up again and replaces any typed amount.
    if (cbxJenisTarif->currentIndex() == 0) {
        LoadTarif();
        UpdateTotal();
    }
    // Only a new hire may be given a negotiated fare. A stored hire set to index 1 keeps its fare
    // read-only.
    const bool tawarBaru = cbxJenisTarif->currentIndex() == 1 && RecordKey.isNull();
    SetReadOnlyLook(edtTarif, !tawarBaru);
    if (tawarBaru) {
        edtTarif->setFocus();
        edtTarif->selectAll();
    }
}

void TfrmSewa::PaymentEdited()
{
    UpdateTotal();
}

void TfrmSewa::LoadTarif()
{
    // Looks up the matrix cell for the destination and taxi chosen now. The fare, litres and price
    // per litre always move together, so Input saves a matching set.
    const TTarifCell cell = LookupTarif(cbxTujuan->KeyValue(), cbxTaksi->KeyValue());
    edtTarif->SetValue(cell.Tarif);
    LiterBBM = cell.LiterBBM;
    HargaPerLiter = cell.HargaPerLiter;
}

void TfrmSewa::UpdateTotal()
{
    // Skipped while OnLoad fills the fields.
    if (FLoading) return;
    const double total = SewaTotal(edtTarif->Value(), edtAddOn->Value());
    edtTotal->SetValue(total);
    const double change = SewaKembalian(total, edtBayar->Value(), edtTransfer->Value());
    edtKembalian->SetValue(change);
    QPalette palette = edtKembalian->palette();
    // A negative change, meaning too little was paid, turns the field red with white text;
    // otherwise the application colours come back.
    palette.setColor(QPalette::Base,
                     change < 0 ? QColor(Qt::red) : QApplication::palette().color(QPalette::Base));
    palette.setColor(QPalette::Text, change < 0 ? QColor(Qt::white)
                                                : QApplication::palette().color(QPalette::Text));
    edtKembalian->setPalette(palette);
}

// ---------------------------------------------------------------- keyboard

bool TfrmSewa::PickTypedRow(TArLookupCombo* combo)
{
    // Sets the combo to the row that Enter refers to and reports whether a key resulted. A combo
    // with no list data set is left alone.
    TArDataSet* list = combo->ListSource();
    if (!list) return false;
    QAbstractItemModel* model = combo->model();
    // An open drop-down's highlighted row wins. Otherwise the typed text filters the list and its
    // first row is taken.
    QModelIndex index =
        combo->DropDown()->isVisible() ? combo->DropDown()->currentIndex() : QModelIndex();
    if (!index.isValid()) {
        // The rows the typed text leaves, as the drop-down shows them while typing.
        combo->FilterList(combo->currentText());
        if (model->rowCount() > 0) index = model->index(0, 0);
    }
    if (!index.isValid()) return false;
    auto* proxy = qobject_cast<QSortFilterProxyModel*>(model);
    // The list's row is mapped back through a proxy, if there is one, to find the data set record
    // that holds the key.
    const int source = proxy ? proxy->mapToSource(index).row() : index.row();
    TArField* key = list->FindField(combo->KeyField());
    if (!key || source < 0) return false;
    combo->hidePopup();
    combo->SetKeyValue(list->RowValue(source, key->Index()));
    return !combo->KeyValue().isNull();
}

void TfrmSewa::ToggleJenisTarif()
{
    // A stored hire keeps its tariff type.
    if (ViewOnly || !cbxJenisTarif->isEnabled()) return;
    // Switches between the two types; any other index becomes "Tawar".
    cbxJenisTarif->setCurrentIndex(cbxJenisTarif->currentIndex() == 1 ? 0 : 1);
    JenisTarifChanged();
    // A negotiated fare is typed at once; back on the matrix fare the cashier goes on to pay.
    if (cbxJenisTarif->currentIndex() == 0) edtBayar->setFocus();
}

bool TfrmSewa::KeyPreview(QWidget* focus, QKeyEvent* event)
{
    const int key = event->key();
    // The keypad flag is ignored, so keypad keys count as the plain ones.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (key == Qt::Key_F2 && modifiers == Qt::NoModifier) {
        ToggleJenisTarif();
        return true;
    }
    // F3 opens the taxi search only from the plate field.
    if (key == Qt::Key_F3 && modifiers == Qt::NoModifier && focus == edtNopolTaksi) {
        btnCariTaksi->click();
        return true;
    }
    // The read-only fields of a picked row: a key typed there opens their picker. Tab, Enter
    // and Escape keep their meaning, and so do shortcuts.
    const bool typing = !event->text().isEmpty() && event->text().at(0).isPrint() &&
                        !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (typing || key == Qt::Key_Backspace || key == Qt::Key_Delete || key == Qt::Key_Space) {
        const std::pair<QLineEdit*, QToolButton*> pickers[] = {
            {edtSopir, btnCariSopir}, {edtNamaPelanggan, btnCariPelanggan}};
        for (const auto& [edit, button] : pickers)
            if (focus == edit) {
                button->click();
                return true;
            }
    }
    // The negotiated fare goes on to the cash, as the destination and taxi do.
    if (focus == edtTarif && modifiers == Qt::NoModifier &&
        (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab)) {
        edtBayar->setFocus();
        return true;
    }
    // Enter is checked against the raw modifiers here, so keypad Enter with its keypad flag falls
    // through to the base class.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        for (TArLookupCombo* combo : {cbxTujuan, cbxTaksi}) {
            if (focus != combo && !combo->isAncestorOf(focus)) continue;
            // Enter takes the row the typed letters point at; the text already chosen stays.
            const bool chosen = !combo->KeyValue().isNull() &&
                                combo->currentText() == combo->itemText(combo->currentIndex());
            // Enter is consumed when nothing matches, so focus stays in the combo.
            if (!chosen && !PickTypedRow(combo)) return true; // nothing matches: stay
            focusNextPrevChild(true);
            return true;
        }
    }
    return TfrmTransaksi::KeyPreview(focus, event);
}

bool TfrmSewa::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        for (TArLookupCombo* combo : {cbxTujuan, cbxTaksi}) {
            // The drop-down lives in a popup window of its own: its list or the popup itself.
            QWidget* list = combo->DropDown();
            // Goes on only for the combo whose drop-down is showing and only when the event
            // concerns that drop-down or a widget inside or around it.
            if (!widget || !list->isVisible() ||
                (widget != list && !widget->isAncestorOf(list) && !list->isAncestorOf(widget)))
                continue;
            auto* keyEvent = static_cast<QKeyEvent*>(event);
            const int key = keyEvent->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                if (PickTypedRow(combo)) {
                    // The keyboard goes back to the screen the list dropped down from.
                    window()->activateWindow();
                    combo->setFocus();
                    focusNextPrevChild(true);
                    QPointer<QWidget> next = QApplication::focusWidget();
                    QTimer::singleShot(0, this, [this, next] {
                        window()->activateWindow();
                        if (next) next->setFocus();
                    });
                }
                // Enter is consumed even when nothing matched, so the list stays open.
                return true;
            }
            // Typing goes on in the field while the list is down, so the filter follows.
            const bool typing =
                key == Qt::Key_Backspace ||
                (!keyEvent->text().isEmpty() && keyEvent->text().at(0).isPrint() &&
                 !(keyEvent->modifiers() & (Qt::ControlModifier | Qt::AltModifier)));
            if (typing && combo->lineEdit()) {
                // A copy of the key is sent to the combo's line edit, so the text, and with it the
                // filter, changes while the list has the keyboard.
                QKeyEvent copy(QEvent::KeyPress, key, keyEvent->modifiers(), keyEvent->text());
                QApplication::sendEvent(combo->lineEdit(), &copy);
                return true;
            }
        }
    }
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        // The cash field is yellow while the payment is being typed.
        if (watched == edtBayar || watched == edtTransfer) {
            // Cash is yellow while either payment field has focus or one of them is just receiving
            // it, and grey otherwise.
            const bool paying = edtBayar->hasFocus() || edtTransfer->hasFocus() ||
                                (event->type() == QEvent::FocusIn);
            QPalette palette = edtBayar->palette();
            palette.setColor(QPalette::Base,
                             paying ? QColor(255, 255, 160) : QColor(225, 225, 225));
            edtBayar->setPalette(palette);
        }
    }
    return TfrmTransaksi::eventFilter(watched, event);
}

void TfrmSewa::showEvent(QShowEvent* event)
{
    TfrmTransaksi::showEvent(event);
    // Applies only to a view opened read-only inside a host window.
    if (ViewOnly && Host()) {
        // The view sits at the bottom right, out of the way of the list it was opened from.
        Host()->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        if (QScreen* screen = Host()->screen()) {
            const QRect area = screen->geometry();
            const QRect frame = Host()->frameGeometry();
            // The frame's right edge meets the screen's right edge, and its bottom sits 60 pixels
            // above the screen's bottom. For example, on 1920×1080 a 500×600 frame goes to x 1420,
            // y 420.
            Host()->move(area.right() - frame.width() + 1, area.bottom() - frame.height() - 60 + 1);
        }
        // Shown again, because changing the window flag hides the window.
        Host()->show();
    }
}

// ---------------------------------------------------------------- validation and saving

TSewaInput TfrmSewa::Input() const
{
    TSewaInput input;
    input.RecordKey = RecordKey;
    input.Tanggal = dtpTanggal->date();
    input.Jam = dtpJam->time();
    // Gathers every field into one TSewaInput for CheckSewa and SaveSewa. The taxi number is the
    // combo's trimmed text.
    input.NoTaksi = cbxTaksi->currentText().trimmed();
    input.IdTaksi = cbxTaksi->KeyValue();
    input.IdTujuan = cbxTujuan->KeyValue();
    input.IdPelanggan = GetLookupValue(edtNamaPelanggan);
    input.IdSopir = GetLookupValue(edtSopir);
    input.IdTerminal = FIdTerminal;
    input.IdKaryawan = FIdKaryawan;
    input.IdSales = FIdSales;
    input.NamaSopir = edtSopir->text();
    input.NamaPelanggan = edtNamaPelanggan->text();
    input.BayarText = edtBayar->text();
    input.Tarif = edtTarif->Value();
    input.AddOn = edtAddOn->Value();
    input.Bayar = edtBayar->Value();
    input.Transfer = edtTransfer->Value();
    input.LiterBBM = LiterBBM;
    input.HargaPerLiter = HargaPerLiter;
    // An empty combo reports index -1, which is stored as 0, the matrix fare.
    input.JenisTarif = qMax(0, cbxJenisTarif->currentIndex());
    // The shift, user and shift-change entry are those of the logged-in user at saving time, read
    // after btnSimpanClick has taken over the terminal's shift.
    input.IdShift = CurrentUser.IdShift;
    input.IdUser = CurrentUser.IdUser;
    input.IdGantiShift = CurrentUser.IdGantiShift;
    return input;
}

void TfrmSewa::OnValidasiInput()
{
    // An amount that cannot be parsed is reported by its own field first, before the hire checks
    // run.
    for (TAmountEdit* edit : {edtTarif, edtAddOn, edtBayar, edtTransfer})
        if (!edit->IsValid()) {
            edit->CheckValid();
            Abort();
        }
    const TSewaCheck check = CheckSewa(Input());
    QWidget* control = nullptr;
    // Each failed check names the field that CheckRequired reports and focuses. Too little payment
    // gets its own warning and moves focus to cash.
    switch (check) {
    case scOK:
        return;
    case scTujuan:
        control = cbxTujuan;
        break;
    case scTaksi:
        control = cbxTaksi;
        break;
    case scSopir:
        control = edtSopir;
        break;
    case scPelanggan:
        control = edtNamaPelanggan;
        break;
    case scBayar:
        control = edtBayar;
        break;
    case scKurang:
        ShowWarning(SewaCheckText(check));
        edtBayar->setFocus();
        Abort();
    }
    CheckRequired(control, SewaCheckLabel(check), true);
}

void TfrmSewa::btnSimpanClick()
{
    // The counter's shift may have been closed at another workstation of this terminal since
    // the screen opened: the hire goes to the shift that is open now, or one is opened first.
    TakeOverTerminalShift();
    // Saving needs ShiftOpen to be "1". The shift-change screen is offered, if one is registered,
    // and the state is checked again after it closes.
    if (CurrentUser.ShiftOpen != QLatin1String("1")) {
        ShowInfo(QStringLiteral("Shift belum dibuka, Buka Shift Terlebih dahulu"));
        if (const TShowRoutine gantiShift = ScreenRoutine(QStringLiteral("_GantiShift")))
            gantiShift();
        if (CurrentUser.ShiftOpen != QLatin1String("1")) return;
    }
    TSewaSaveResult result;
    // A failed save leaves the screen filled, so nothing is printed or cleared.
    if (!SaveTransaction([&] { result = SaveSewa(Input()); })) return;
    LastNoSewa = result.NoSewa;
    // The receipt of an edited hire is its second one: printed and journaled as a reprint.
    if (chkNota->isChecked()) PrintNotaSafely(nkSewa, result.NoSewa, srPrint, !RecordKey.isNull());
    ShowInfo(QStringLiteral("Data berhasil disimpan"));
    // When opened with a callback, the screen closes and the callback runs. Otherwise it is
    // cleared for the next hire.
    if (HasAfterSaved()) {
        SetModalResult(mrOk);
        Close();
        RunAfterSaved();
    } else {
        OnClearForm();
    }
}

// ---------------------------------------------------------------- opening

void ShowSewa(const QVariant& key, std::function<void()> callback)
{
    // A new hire needs the add right and an edit of a stored hire needs the change right.
    CheckRight(mnSewa, key.isNull() ? THakSet{haTambah} : THakSet{haUbah});
    if (TerminalId.isNull()) ShowError(TerminalBelumDiaturText, true);
    // The counter's shift as it stands now: another workstation of this terminal may have
    // opened or closed it since the login.
    TakeOverTerminalShift();
    // An empty shift state counts as closed, so the shift-change screen is offered.
    if (CurrentUser.ShiftOpen.isEmpty()) CurrentUser.ShiftOpen = QStringLiteral("0");
    if (CurrentUser.ShiftOpen == QLatin1String("0")) {
        ShowInfo(QStringLiteral("Shift belum dibuka, Buka Shift Terlebih dahulu"));
        if (const TShowRoutine gantiShift = ScreenRoutine(QStringLiteral("_GantiShift")))
            gantiShift();
    }
    if (CurrentUser.ShiftOpen != QLatin1String("1")) return;
    // Other hire screens open under the application are closed before the new one is made.
    CloseForms(QStringLiteral("TfrmSewa"), qApp, false);
    std::unique_ptr<TfrmSewa> form(new TfrmSewa(qApp));
    form->AfterSaved = std::move(callback);
    form->RecordKey = key;
    // A null key starts a blank new hire and any other key loads that hire.
    if (key.isNull())
        form->OnClearForm();
    else
        form->OnLoad();
    form->ShowModal();
}

void TfrmSewa::ShowRiwayat()
{
    // Built at most once, and only for a stored hire.
    if (pnlRiwayat || RecordKey.isNull()) return;
    auto* row = new QWidget(Client());
    row->setObjectName("pnlLihat");
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // pnlTrans is swapped out for a row that holds it beside the history panel. The layout item
    // that replaceWidget returns is deleted here.
    delete ClientLayout()->replaceWidget(pnlTrans, row);
    layout->addWidget(pnlTrans);
    pnlRiwayat = new TJejakRiwayat(row);
    pnlRiwayat->setMinimumWidth(420);
    layout->addWidget(pnlRiwayat, 1);
    pnlRiwayat->LoadSewa(RecordKey.toString());
    // The window grows by the panel's 420-pixel minimum plus 20 for spacing.
    resize(width() + 440, height());
}

void ViewSewa(QObject* owner, const QVariant& key)
{
    // The hire is loaded, locked and shown with its history. Nothing in this path saves.
    std::unique_ptr<TfrmSewa> form(new TfrmSewa(owner));
    form->RecordKey = key;
    form->OnLoad();
    form->SetViewMode(true);
    form->ShowRiwayat();
    form->ShowModal();
}

// Registered under the action name "_Sewa", which opens a new hire with no callback.
REGISTER_SCREEN("_Sewa", [] { ShowSewa(); });
