/*
 * Maintains the list of fuels and their price per litre. The constructor binds the list to table
 * bahanbakar, lays out a required name and a price, and ties the screen to the menu's rights and
 * report. Before a row is posted the price is checked as well as the name. ShowDataBahanBakar
 * opens the menu's screen, registered under the action _BahanBakar, and PilihBahanBakar lets
 * another screen pick a fuel and copies its key, name and price.
 */
#include "BahanBakarUnit.h"

#include "DialogService.h"
#include "PickerUnit.h"
#include "ScreenRegistry.h"
#include "TypeUnit.h"

QPointer<TfrmDataBahanBakar> frmDataBahanBakar;

TfrmDataBahanBakar::TfrmDataBahanBakar(QObject* owner, QWidget* parent)
    : TfrmDataDtl(owner, parent)
{
    setObjectName("frmDataBahanBakar");
    setWindowTitle(QStringLiteral("Data Bahan Bakar"));
    SetListSQL(QStringLiteral("select * from bahanbakar"));
    qryDaftar->SetUpdateTable(QStringLiteral("bahanbakar"));
    SetColumns({{QStringLiteral("nama"), QStringLiteral("Bahan bakar")},
                {QStringLiteral("hargaperliter"), QStringLiteral("Harga per liter")}});
    edtNama = AddField<TDBEdit>(QStringLiteral("Bahan Bakar"), "edtNama", "nama",
                                RequiredAs(QStringLiteral("Nama bahan bakar")));
    edtHarga = AddField<TDBEdit>(QStringLiteral("Harga per liter"), "edtHarga", "hargaperliter");
    SetTitleFromAction(QStringLiteral("_BahanBakar"));
    SetRights(mnBahanBakar);
    SetReport(ReportDir + QStringLiteral("DataBahanBakar.fr3"), QStringLiteral("BahanBakar"));
    SwitchEditState();
}

void TfrmDataBahanBakar::qryDaftarBeforePost()
{
    // The base part's own checks run before the price is looked at.
    TfrmDataDtl::qryDaftarBeforePost();
    // Typed text reaches the field when the edit is left; take it now for the check.
    edtHarga->Commit();
    // A price of 0 (an empty price reads as 0) is missing; a negative one passes.
    CheckRequired(edtHarga, QStringLiteral("Harga"),
                  qryDaftar->FieldByName(QStringLiteral("hargaperliter"))->AsFloat() == 0);
}

void ShowDataBahanBakar()
{
    ShowDataScreen<TfrmDataBahanBakar>(mnBahanBakar, frmDataBahanBakar);
}

bool PilihBahanBakar(const QString& keyword, TDataBahanBakar& data)
{
    // Reset first, so that a cancelled pick returns false with IdBahanBakar Null rather than the
    // values of an earlier pick.
    data = TDataBahanBakar();
    // The lambda reads the picker's current row, so it copies the row the user chose.
    return PickData<TfrmDataBahanBakar>(mnBahanBakar, keyword, [&data](TfrmDataBahanBakar& form) {
        data.IdBahanBakar = form.qryDaftar->FieldByName(QStringLiteral("idbahanbakar"))->Value();
        data.Nama = form.qryDaftar->FieldByName(QStringLiteral("nama"))->AsString();
        data.HargaPerLiter = form.qryDaftar->FieldByName(QStringLiteral("hargaperliter"))->AsFloat();
    });
}

REGISTER_SCREEN("_BahanBakar", ShowDataBahanBakar);
