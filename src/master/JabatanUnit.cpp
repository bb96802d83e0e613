/*
 * Lists the employees' positions from table jabatan with one required name, writing back through
 * the same table. It offers a show routine registered under _Jabatan and a picker that returns the
 * chosen row's key and name.
 */
#include "JabatanUnit.h"

#include "PickerUnit.h"
#include "ScreenRegistry.h"
#include "TypeUnit.h"

QPointer<TfrmDataJabatan> frmDataJabatan;

TfrmDataJabatan::TfrmDataJabatan(QObject* owner, QWidget* parent) : TfrmDataDtl(owner, parent)
{
    setObjectName("frmDataJabatan");
    setWindowTitle(QStringLiteral("Data Jabatan"));
    SetListSQL(QStringLiteral("select * from jabatan"));
    qryDaftar->SetUpdateTable(QStringLiteral("jabatan"));
    SetColumns({{QStringLiteral("nama"), QStringLiteral("Nama Jabatan")}});
    edtNama = AddField<TDBEdit>(QStringLiteral("Nama Jabatan"), "edtNama", "nama", Required);
    SetTitleFromAction(QStringLiteral("_Jabatan"));
    SetRights(mnJabatan);
    SetReport(ReportDir + QStringLiteral("DataJabatan.fr3"), QStringLiteral("Jabatan"));
    SwitchEditState();
}

void ShowDataJabatan()
{
    ShowDataScreen<TfrmDataJabatan>(mnJabatan, frmDataJabatan);
}

bool PilihJabatan(const QString& keyword, TDataJabatan& data)
{
    // Cleared before the pick, so a cancelled pick leaves IdJabatan Null and no name from an
    // earlier call.
    data = TDataJabatan();
    return PickData<TfrmDataJabatan>(mnJabatan, keyword, [&data](TfrmDataJabatan& form) {
        // The key is kept as a raw value, so a Null key stays Null and is not turned into zero.
        data.IdJabatan = form.qryDaftar->FieldByName(QStringLiteral("idjabatan"))->Value();
        data.Nama = form.qryDaftar->FieldByName(QStringLiteral("nama"))->AsString();
    });
}

REGISTER_SCREEN("_Jabatan", ShowDataJabatan);
