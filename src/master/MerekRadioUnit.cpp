/*
 * Lists the taxis' radio brands from table merekradio with one required name, written back through
 * the same table. It offers a show routine registered under _MerekRadio and a picker returning the
 * chosen row's key and name.
 */
#include "MerekRadioUnit.h"

#include "PickerUnit.h"
#include "ScreenRegistry.h"
#include "TypeUnit.h"

QPointer<TfrmDataMerekRadio> frmDataMerekRadio;

TfrmDataMerekRadio::TfrmDataMerekRadio(QObject* owner, QWidget* parent) : TfrmDataDtl(owner, parent)
{
    setObjectName("frmDataMerekRadio");
    setWindowTitle(QStringLiteral("Data Merek Radio"));
    SetListSQL(QStringLiteral("select * from merekradio"));
    qryDaftar->SetUpdateTable(QStringLiteral("merekradio"));
    SetColumns({{QStringLiteral("nama"), QStringLiteral("Nama Merek")}});
    edtNama = AddField<TDBEdit>(QStringLiteral("Nama Merek"), "edtNama", "nama", Required);
    SetTitleFromAction(QStringLiteral("_MerekRadio"));
    SetRights(mnMerekRadio);
    SetReport(ReportDir + QStringLiteral("DataMerekRadio.fr3"), QStringLiteral("MerekRadio"));
    SwitchEditState();
}

void ShowDataMerekRadio()
{
    ShowDataScreen<TfrmDataMerekRadio>(mnMerekRadio, frmDataMerekRadio);
}

bool PilihMerekRadio(const QString& keyword, TDataMerekRadio& data)
{
    // Reset first, so a cancelled pick returns false with IdMerekRadio Null.
    data = TDataMerekRadio();
    return PickData<TfrmDataMerekRadio>(mnMerekRadio, keyword, [&data](TfrmDataMerekRadio& form) {
        data.IdMerekRadio = form.qryDaftar->FieldByName("idmerekradio")->Value();
        data.Nama = form.qryDaftar->FieldByName("nama")->AsString();
    });
}

REGISTER_SCREEN("_MerekRadio", ShowDataMerekRadio);
