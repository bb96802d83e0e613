/*
 * Builds the zone screen over table zona, a list with one required name field, and its two entry
 * points. The menu's show routine opens it, and a picker copies the chosen row's idzona and nama
 * into a TDataZona. Both pass the right mnZona, and only the name is edited here.
 */
#include "ZonaUnit.h"

#include "PickerUnit.h"
#include "ScreenRegistry.h"
#include "TypeUnit.h"

QPointer<TfrmDataZona> frmDataZona;

TfrmDataZona::TfrmDataZona(QObject* owner, QWidget* parent) : TfrmDataDtl(owner, parent)
{
    setObjectName("frmDataZona");
    setWindowTitle(QStringLiteral("Data Zona"));
    // The columns literbbm, tarif and urutan belong to the tariff screens and stay as they are.
    SetListSQL(QStringLiteral("select * from zona"));
    qryDaftar->SetUpdateTable(QStringLiteral("zona"));
    SetColumns({{QStringLiteral("nama"), QStringLiteral("Nama Zona")}});
    edtNama = AddField<TDBEdit>(QStringLiteral("Nama Zona"), "edtNama", "nama", Required);
    SetTitleFromAction(QStringLiteral("_Zona"));
    SetRights(mnZona);
    SetReport(ReportDir + QStringLiteral("DataZona.fr3"), QStringLiteral("Zona"));
    SwitchEditState();
}

void ShowDataZona()
{
    ShowDataScreen<TfrmDataZona>(mnZona, frmDataZona);
}

bool PilihZona(const QString& keyword, TDataZona& data)
{
    // Reset first, so a record the picker leaves unfilled carries the Null key and empty name the
    // caller tests for.
    data = TDataZona();
    return PickData<TfrmDataZona>(mnZona, keyword, [&data](TfrmDataZona& form) {
        data.IdZona = form.qryDaftar->FieldByName(QStringLiteral("idzona"))->Value();
        data.Nama = form.qryDaftar->FieldByName(QStringLiteral("nama"))->AsString();
    });
}

// Ties the menu action _Zona to the show routine.
REGISTER_SCREEN("_Zona", ShowDataZona);
