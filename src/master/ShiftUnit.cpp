/*
 * Builds the screen for table shift: a list of name, start time and duration, and an edit panel
 * for the same fields. The idshift row is bound but kept hidden. Time pickers are attached to the
 * start time and the duration. PilihShift opens the screen as a picker and returns the chosen
 * shift's key and name.
 */
#include "ShiftUnit.h"

#include "PickerUnit.h"
#include "ScreenRegistry.h"
#include "TypeUnit.h"

#include <QFormLayout>

QPointer<TfrmDataShift> frmDataShift;

TfrmDataShift::TfrmDataShift(QObject* owner, QWidget* parent) : TfrmDataDtl(owner, parent)
{
    setObjectName("frmDataShift");
    setWindowTitle(QStringLiteral("Data Shift"));
    SetListSQL(QStringLiteral("select * from shift"));
    qryDaftar->SetUpdateTable(QStringLiteral("shift"));
    SetColumns({{QStringLiteral("nama"), QStringLiteral("Nama Shift")},
                {QStringLiteral("masuk"), QStringLiteral("Masuk")},
                {QStringLiteral("lama"), QStringLiteral("Lama")}});
    // Required here has no custom name, unlike the other screens' RequiredAs.
    edtNama = AddField<TDBEdit>(QStringLiteral("Nama Shift"), "edtNama", "nama", Required);
    edtMasuk = AddField<TDBEdit>(QStringLiteral("Masuk"), "edtMasuk", "masuk");
    edtLama = AddField<TDBEdit>(QStringLiteral("Lama"), "edtLama", "lama");
    edtIdShift = AddField<TDBEdit>(QStringLiteral("ID Shift"), "edtIdShift", "idshift");
    // The row stays bound to idshift and is only hidden from the panel.
    DetailLayout()->setRowVisible(edtIdShift, false);
    // A new shift saved without touching the pickers keeps the times they showed.
    AttachTimePickers({edtMasuk, edtLama});
    SetTitleFromAction(QStringLiteral("_Shift"));
    SetRights(mnShift);
    SetReport(ReportDir + QStringLiteral("DataShift.fr3"), QStringLiteral("Shift"));
    SwitchEditState();
}

void ShowDataShift()
{
    ShowDataScreen<TfrmDataShift>(mnShift, frmDataShift);
}

bool PilihShift(const QString& keyword, TDataShift& data)
{
    // The record is cleared first, so when no row is chosen IdShift stays Null and Nama stays
    // empty.
    data = TDataShift();
    return PickData<TfrmDataShift>(mnShift, keyword, [&data](TfrmDataShift& form) {
        data.IdShift = form.qryDaftar->FieldByName(QStringLiteral("idshift"))->Value();
        data.Nama = form.qryDaftar->FieldByName(QStringLiteral("nama"))->AsString();
    });
}

REGISTER_SCREEN("_Shift", ShowDataShift);
