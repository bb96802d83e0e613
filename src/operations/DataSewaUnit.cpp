#include "DataSewaUnit.h"

#include "ArDBModule.h"
#include "ArDataSet.h"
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
    qryDaftar->SetDeleteSQL(QStringLiteral("DELETE FROM sewa\nWHERE\n  sewa.nosewa = :OLD_nosewa"));
    qryDaftar->SetKeyFields({QStringLiteral("nosewa")});
    SetColumns({{"tglsewa", "Tgl Sewa"},
                {"nosewa", "No Sewa"},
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

    _NotaDriver = AddAction("_NotaDriver", QStringLiteral("Cetak Nota Driver"), {}, 6, [this] {
        if (!CurrentNoSewa().isNull()) PrintNotaSafely(nkDriver, CurrentNoSewa(), srPreview);
    });
    _NotaDriver->setVisible(false);
    _LayoutDriver = AddAction("_LayoutDriver", QStringLiteral("_Layout Driver"),
                              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F10), -1, [this] {
                                  if (!CurrentNoSewa().isNull())
                                      PrintNotaSafely(nkDriver, CurrentNoSewa(), srDesign);
                              });
    btnNotaDriver = new QPushButton(_NotaDriver->text(), pnlOptButton);
    btnNotaDriver->setObjectName("btnNotaDriver");
    btnNotaDriver->setAutoDefault(false);
    SetButtonGlyph(btnNotaDriver, 6);
    connect(btnNotaDriver, &QPushButton::clicked, _NotaDriver, &QAction::trigger);
    btnNotaDriver->setVisible(_NotaDriver->isVisible());
    connect(_NotaDriver, &QAction::changed, btnNotaDriver, [this] {
        btnNotaDriver->setVisible(_NotaDriver->isVisible());
        btnNotaDriver->setEnabled(_NotaDriver->isEnabled());
    });
    static_cast<QVBoxLayout*>(pnlOptButton->layout())->addWidget(btnNotaDriver);

    qryDaftar->AfterOpen = [this, previous = qryDaftar->AfterOpen](TArDataSet& ds) {
        if (previous) previous(ds);
        if (TArField* field = ds.FindField(QStringLiteral("tglsewa")))
            field->DisplayFormat = QStringLiteral("dd MMM yyyy HH:nn");
        for (const char* hidden :
             {"namakaryawan", "namashift", "namasales", "literbbm", "hargaperliter"}) {
            const int column = dbgDaftar->ColumnOfField(QLatin1String(hidden));
            if (column >= 0) dbgDaftar->setColumnHidden(column, true);
        }
    };
}

QVariant TfrmDataSewa::CurrentNoSewa() const
{
    if (!qryDaftar->Active() || qryDaftar->IsEmpty()) return QVariant();
    TArField* field = qryDaftar->FindField(QStringLiteral("nosewa"));
    if (!field || field->AsString().isEmpty()) return QVariant();
    return field->AsString();
}

void TfrmDataSewa::_FilterExecute()
{
    const TArStatement period = SewaPeriodCondition(Tanggal1(), Tanggal2());
    if (period.Values != FPeriod || !qryDaftar->Active()) {
        qryDaftar->Close();
        qryDaftar->SetSQL(BaseSQL + QLatin1Char('\n') + period.SQL);
        qryDaftar->SetParams(period.Values);
        ExtraClause = period.SQL;
        FPeriod = period.Values;
    }
    if (qryDaftar->Active())
        RefreshList(0);
    else {
        qryDaftar->Open();
        emit ListRefreshed();
    }
    UpdateReprint();
}

void TfrmDataSewa::_InsertExecute()
{
    TfrmDataTrans::_InsertExecute();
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
    if (CurrentNoSewa().isNull()) return;
    TfrmDataTrans::_DeleteExecute();
    QApplication::setOverrideCursor(Qt::WaitCursor);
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
    if (!key.isNull()) PrintNotaSafely(nkSewa, key, srPreview);
}

void TfrmDataSewa::_LayoutNotaExecute()
{
    const QVariant key = CurrentNoSewa();
    if (!key.isNull()) PrintNotaSafely(nkSewa, key, srDesign);
}

void ShowDataSewa()
{
    CheckRight(mnSewa, {haStatus});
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
