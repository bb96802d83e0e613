/*
 * Maintains driver types from table jenissopir with one required name. It has no show routine and
 * no screen registration; it is reached only through PilihJenisSopir, which returns the chosen
 * row's key and name.
 */
#include "JenisSopirUnit.h"

#include "PickerUnit.h"
#include "TypeUnit.h"

TfrmDataJenisSopir::TfrmDataJenisSopir(QObject* owner, QWidget* parent)
    : TfrmDataDtl(owner, parent)
{
    setObjectName("frmDataJenisSopir");
    setWindowTitle(QStringLiteral("Data Jenis Sopir"));
    setMinimumSize(600, 400);
    SetListSQL(QStringLiteral("select * from jenissopir"));
    qryDaftar->SetUpdateTable(QStringLiteral("jenissopir"));
    SetColumns({{QStringLiteral("nama"), QStringLiteral("Jenis Sopir")}});
    edtNama = AddField<TDBEdit>(QStringLiteral("Jenis Sopir"), "edtNama", "nama", Required);
    // Whoever may maintain drivers may maintain their types.
    SetTitleFromAction(QStringLiteral("_Sopir"));
    // The rights checked are those of mnSopir, the same item the picker below is opened under.
    SetRights(mnSopir);
    SwitchEditState();
}

bool PilihJenisSopir(const QString& keyword, TDataJenisSopir& data)
{
    // Reset so that a cancelled pick leaves IdJenisSopir Null.
    data = TDataJenisSopir();
    return PickData<TfrmDataJenisSopir>(mnSopir, keyword, [&data](TfrmDataJenisSopir& form) {
        data.IdJenisSopir = form.qryDaftar->FieldByName(QStringLiteral("idjenissopir"))->Value();
        data.Nama = form.qryDaftar->FieldByName(QStringLiteral("nama"))->AsString();
    });
}
