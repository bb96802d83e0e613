/*
 * Builds the colour screen over table warna, a list with one required name field, and its two
 * entry points. The menu's show routine opens it, and a picker copies the chosen row's idwarna and
 * nama into a TDataWarna. Both pass the right mnWarna.
 */
#include "WarnaUnit.h"

#include "PickerUnit.h"
#include "ScreenRegistry.h"
#include "TypeUnit.h"

QPointer<TfrmDataWarna> frmDataWarna;

TfrmDataWarna::TfrmDataWarna(QObject* owner, QWidget* parent) : TfrmDataDtl(owner, parent)
{
    setObjectName("frmDataWarna");
    setWindowTitle(QStringLiteral("Data Warna"));
    SetListSQL(QStringLiteral("select * from warna"));
    qryDaftar->SetUpdateTable(QStringLiteral("warna"));
    SetColumns({{QStringLiteral("nama"), QStringLiteral("Nama Warna")}});
    edtNama = AddField<TDBEdit>(QStringLiteral("Nama Warna"), "edtNama", "nama", Required);
    SetTitleFromAction(QStringLiteral("_Warna"));
    SetRights(mnWarna);
    SetReport(ReportDir + QStringLiteral("DataWarna.fr3"), QStringLiteral("Warna"));
    SwitchEditState();
}

void ShowDataWarna()
{
    ShowDataScreen<TfrmDataWarna>(mnWarna, frmDataWarna);
}

bool PilihWarna(const QString& keyword, TDataWarna& data)
{
    // Reset first, so a record the picker leaves unfilled carries the Null key and empty name the
    // caller tests for.
    data = TDataWarna();
    return PickData<TfrmDataWarna>(mnWarna, keyword, [&data](TfrmDataWarna& form) {
        data.IdWarna = form.qryDaftar->FieldByName(QStringLiteral("idwarna"))->Value();
        data.Nama = form.qryDaftar->FieldByName(QStringLiteral("nama"))->AsString();
    });
}

// Ties the menu action _Warna to the show routine.
REGISTER_SCREEN("_Warna", ShowDataWarna);
