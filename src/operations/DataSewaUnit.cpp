/*
 * The hire list reads one period of hires at a time and offers actions on the current row: open
 * the hire entry, view, delete and print receipts. _FilterExecute rebuilds the statement only when
 * the period changes and otherwise just refreshes it. Insert and edit open the entry, then
 * refilter, and check through a QPointer that the screen still exists. Every receipt action starts
 * from CurrentNoSewa, so an empty list or a blank number does nothing, and every print goes
 * through PrintNotaSafely. The option buttons mirror their actions' visibility and enabled state.
 */
#include "DataSewaUnit.h"

#include "ArDBModule.h"
#include "ArDataSet.h"
#include "GantiShift.h"
#include "NotaUnit.h"
#include "PickerUnit.h"
#include "RightsUnit.h"
#include "ScreenRegistry.h"
#include "Sewa.h"
#include "SewaUnit.h"
#include "TypeUnit.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QPushButton>
#include <QVBoxLayout>

QPointer<TfrmDataSewa> frmDataSewa;

TfrmDataSewa::TfrmDataSewa(QObject* owner, QWidget* parent) : TfrmDataTrans(owner, parent)
{
    setObjectName("frmDataSewa");
    setWindowTitle(QStringLiteral("Data Sewa"));
    SetListSQL(SewaListSQL());
    // A busy month holds a hundred thousand hires: the first are shown at once, the rest
    // follow in the background.
    qryDaftar->SetProgressiveLoading(true);
    RowNoun = QStringLiteral("sewa");
    qryDaftar->SetDeleteSQL(QStringLiteral("DELETE FROM sewa\nWHERE\n  sewa.nosewa = :OLD_nosewa"));
    qryDaftar->SetKeyFields({QStringLiteral("nosewa")});
    SetColumns({{"tglsewa", "Tgl Sewa"},
                {"nosewa", "No Sewa"},
                {"diubah", "Diubah"},
                {"notaksi", "No Taksi"},
                {"namasopir", "Sopir"},
                {"namapelanggan", "Pelanggan"},
                {"namaterminal", "Terminal"},
                {"namatujuan", "Tujuan"},
                {"namakaryawan", "Karyawan"},
                {"namashift", "Shift"},
                {"namasales", "Sales"},
                {"tarif", "Tarif"},
                {"literbbm", "Liter BBM"},
                {"hargaperliter", "Harga Per Liter"},
                {"cash", "Cash"},
                {"transfer", "Transfer"}});
    SetTitleFromAction(QStringLiteral("_Sewa"));
    SetRights(mnSewa);
    _Reprint->setVisible(true);

    // Prints the driver receipt of the current hire as a journaled reprint; the action and its
    // button start hidden.
    _NotaDriver = AddAction("_NotaDriver", QStringLiteral("Cetak Nota Driver"), {}, 6, [this] {
        if (!CurrentNoSewa().isNull()) PrintNotaSafely(nkDriver, CurrentNoSewa(), srPreview, true);
    });
    _NotaDriver->setVisible(false);
    // Opens the driver receipt template in design mode, so no reprint is journaled.
    _LayoutDriver = AddAction("_LayoutDriver", QStringLiteral("_Layout Driver"),
                              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F10), -1, [this] {
                                  if (!CurrentNoSewa().isNull())
                                      PrintNotaSafely(nkDriver, CurrentNoSewa(), srDesign);
                              });
    btnNotaDriver = OptionButton(_NotaDriver, "btnNotaDriver", 6);
    _NotaShift = AddAction("_NotaShift", QStringLiteral("Cetak Nota Shift"), {}, 6,
                           [this] { NotaShiftExecute(); });
    _NotaShift->setToolTip(QStringLiteral("Cetak ulang nota akhir shift dari sewa ini"));
    btnNotaShift = OptionButton(_NotaShift, "btnNotaShift", 6);
    // Enabled as the receipt reprint is: the print right and a row.
    connect(_Reprint, &QAction::changed, _NotaShift,
            [this] { _NotaShift->setEnabled(_Reprint->isEnabled()); });
    // Set once now, because the connection above only reacts to later changes of _Reprint.
    _NotaShift->setEnabled(_Reprint->isEnabled());

    // Chains onto the handler set before (previous runs first), then formats the date column and
    // hides five columns. It runs on every open, so a refilter that reopens the query keeps them
    // hidden.
    qryDaftar->AfterOpen = [this, previous = qryDaftar->AfterOpen](TArDataSet& ds) {
        if (previous) previous(ds);
        if (TArField* field = ds.FindField(QStringLiteral("tglsewa")))
            field->DisplayFormat = QStringLiteral("dd MMM yyyy HH:nn");
        for (const char* hidden :
             {"namakaryawan", "namashift", "namasales", "literbbm", "hargaperliter"}) {
            const int column = dbgDaftar->ColumnOfField(QLatin1String(hidden));
            // A negative column means the field is not in the grid, and it is skipped.
            if (column >= 0) dbgDaftar->setColumnHidden(column, true);
        }
    };
}

// Adds a push button to the option panel that stands for the action. A click triggers the action.
// follow copies the action's visibility and enabled state now and again on each changed signal, so
// the button never needs handling of its own. The cast takes the panel's layout to be a
// QVBoxLayout.
QPushButton* TfrmDataSewa::OptionButton(QAction* action, const char* name, int glyph)
{
    auto* button = new QPushButton(action->text(), pnlOptButton);
    button->setObjectName(name);
    button->setAutoDefault(false);
    button->setToolTip(action->toolTip());
    SetButtonGlyph(button, glyph);
    connect(button, &QPushButton::clicked, action, &QAction::trigger);
    auto follow = [button, action] {
        button->setVisible(action->isVisible());
        button->setEnabled(action->isEnabled());
    };
    follow();
    connect(action, &QAction::changed, button, follow);
    static_cast<QVBoxLayout*>(pnlOptButton->layout())->addWidget(button);
    return button;
}

QVariant TfrmDataSewa::CurrentGantiShift() const
{
    // Null for a closed or empty list, a missing idgantishift column or a row without a shift
    // change; otherwise the id as an integer.
    if (!qryDaftar->Active() || qryDaftar->IsEmpty()) return QVariant();
    TArField* field = qryDaftar->FindField(QStringLiteral("idgantishift"));
    if (!field || field->IsNull()) return QVariant();
    return field->AsInteger();
}

void TfrmDataSewa::NotaShiftExecute()
{
    // The base reprint step runs before the row is looked at, as in _ReprintExecute.
    TfrmDataTrans::_ReprintExecute();
    const QVariant id = CurrentGantiShift();
    if (id.isNull()) return;
    // The receipt of a shift still open would show a count that is not final.
    const std::optional<TGantiShiftStored> shift = LoadGantiShift(id);
    // A shift that cannot be loaded ends the action without a message.
    if (!shift) return;
    if (shift->Open) {
        ShowWarning(QStringLiteral("Shift sewa ini belum ditutup; nota akhir shift belum ada."));
        return;
    }
    PrintNotaSafely(nkEndShift, id, srPreview, true);
}

// Null for a closed or empty list, a missing column or a blank number; otherwise the number as
// text, so every caller's isNull test also covers a row whose nosewa is empty.
QVariant TfrmDataSewa::CurrentNoSewa() const
{
    if (!qryDaftar->Active() || qryDaftar->IsEmpty()) return QVariant();
    TArField* field = qryDaftar->FindField(QStringLiteral("nosewa"));
    if (!field || field->AsString().isEmpty()) return QVariant();
    return field->AsString();
}

// SewaPeriodCondition gives the period's WHERE text and its values. The statement is rebuilt only
// when those values differ from FPeriod or the query is closed. Example: filtering twice for the
// same two dates rebuilds on the first call, which opens the query and emits ListRefreshed, and on
// the second call only refreshes with RefreshList(0).
void TfrmDataSewa::_FilterExecute()
{
    const TArStatement period = SewaPeriodCondition(Tanggal1(), Tanggal2());
    if (period.Values != FPeriod || !qryDaftar->Active()) {
        qryDaftar->Close();
        qryDaftar->SetSQL(BaseSQL + QLatin1Char('\n') + period.SQL);
        qryDaftar->SetParams(period.Values);
        // Kept so the list's clause and stored period always match the statement just set.
        ExtraClause = period.SQL;
        FPeriod = period.Values;
    }
    if (qryDaftar->Active())
        RefreshList(0);
    else {
        qryDaftar->Open();
        emit ListRefreshed();
    }
    // Runs on both paths, after the rows are in place.
    UpdateReprint();
}

void TfrmDataSewa::_InsertExecute()
{
    TfrmDataTrans::_InsertExecute();
    // The hire entry may outlive this screen, so the refresh callback and the refilter below both
    // check the pointer first.
    QPointer<TfrmDataSewa> self(this);
    ShowSewa(QVariant(), [self] {
        if (self) self->RefreshList(0);
    });
    if (self) _FilterExecute();
}

void TfrmDataSewa::_EditExecute()
{
    TfrmDataTrans::_EditExecute();
    const QVariant key = CurrentNoSewa();
    if (key.isNull()) return;
    QPointer<TfrmDataSewa> self(this);
    ShowSewa(key, [self] {
        if (self) self->RefreshList(0);
    });
    if (self) _FilterExecute();
}

void TfrmDataSewa::_DeleteExecute()
{
    // Checked before the base step, so an empty list or blank number stops the whole delete.
    if (CurrentNoSewa().isNull()) return;
    TfrmDataTrans::_DeleteExecute();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor restores the cursor when the scope ends, also when DeleteRow throws.
    struct Restore
    {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    DeleteRow();
}

void TfrmDataSewa::_LihatExecute()
{
    const QVariant key = CurrentNoSewa();
    if (!key.isNull()) ViewSewa(this, key);
}

void TfrmDataSewa::_ReprintExecute()
{
    TfrmDataTrans::_ReprintExecute();
    const QVariant key = CurrentNoSewa();
    if (!key.isNull()) PrintNotaSafely(nkSewa, key, srPreview, true);
}

void TfrmDataSewa::_LayoutNotaExecute()
{
    const QVariant key = CurrentNoSewa();
    if (!key.isNull()) PrintNotaSafely(nkSewa, key, srDesign);
}

void ShowDataSewa()
{
    // The right is checked before anything is created or shown.
    CheckRight(mnSewa, {haStatus});
    // A screen is created when the pointer is Null or no TfrmDataSewa is open. Triggering _Filter
    // reads the first period at once. An open screen is only brought forward, and its rows are not
    // read again.
    if (!frmDataSewa || !IsFormOpen(QStringLiteral("TfrmDataSewa"), qApp)) {
        frmDataSewa = new TfrmDataSewa(qApp);
        frmDataSewa->SetWindowStateSafe(Qt::WindowMaximized);
        frmDataSewa->ShowMdi();
        frmDataSewa->_Filter->trigger();
    } else {
        frmDataSewa->ShowMdi();
    }
}

REGISTER_SCREEN("_DataSewa", ShowDataSewa);
