/*
 * Builds the screen for table pemilik: a list of member number and name, and an edit panel of
 * personal fields. The address memo and the gender and blood-type lists come from the shared
 * PersonFields helpers. PilihPemilik opens the same screen as a picker and copies the chosen row
 * into a TDataPemilik.
 */
#include "PemilikUnit.h"

#include "DialogService.h"
#include "PersonFields.h"
#include "PickerUnit.h"
#include "ScreenRegistry.h"
#include "TypeUnit.h"

QPointer<TfrmDataPemilik> frmDataPemilik;

TfrmDataPemilik::TfrmDataPemilik(QObject* owner, QWidget* parent) : TfrmDataDtl(owner, parent)
{
    setObjectName("frmDataPemilik");
    setWindowTitle(QStringLiteral("Data Pemilik Kendaraan / Anggota"));
    // Clears any minimum size, so the window may be shrunk below its laid-out size.
    setMinimumSize(0, 0);
    SetListSQL(QStringLiteral("select * from pemilik\n\n"));
    qryDaftar->SetUpdateTable(QStringLiteral("pemilik"));
    SetColumns({{QStringLiteral("noanggota"), QStringLiteral("Nomor Anggota")},
                {QStringLiteral("nama"), QStringLiteral("Nama")}});
    // The field is captioned "Nomor Pemilik", but a missing value is reported as "Nomor Anggota".
    edtKode = AddField<TDBEdit>(QStringLiteral("Nomor Pemilik"), "edtKode", "noanggota",
                                RequiredAs(QStringLiteral("Nomor Anggota")));
    edtNama = AddField<TDBEdit>(QStringLiteral("Nama"), "edtNama", "nama",
                                RequiredAs(QStringLiteral("Nama Pemilik")));
    // Uses the helper's default caption "Alamat" and the name "mmoAlamat".
    mmoAlamat = AddAddressField(*this, QStringLiteral("alamat"));
    edtTptLahir = AddField<TDBEdit>(QStringLiteral("Tempat Lahir"), "edtTptLahir", "tptlahir");
    edtTglLahir = AddField<TDBEdit>(QStringLiteral("Tgl Lahir"), "edtTglLahir", "tgllahir");
    cbxJnsKelamin = AddChoiceField(*this, QStringLiteral("Jenis Kelamin"), "cbxJnsKelamin",
                                   "jnskelamin", kJenisKelamin);
    cbxGolDarah = AddChoiceField(*this, QStringLiteral("Gol Darah"), "cbxGolDarah", "goldarah",
                                 kGolDarah);
    edtNoTelp = AddField<TDBEdit>(QStringLiteral("No Telpon"), "edtNoTelp", "notelp");
    edtNoKTP = AddField<TDBEdit>(QStringLiteral("No KTP"), "edtNoKTP", "noktp",
                                 RequiredAs(QStringLiteral("Nomor KTP")));
    edtPekerjaan = AddField<TDBEdit>(QStringLiteral("Pekerjaan"), "edtPekerjaan", "pekerjaan");
    // Only the birth date gets a date picker; the birthplace and the other rows are plain edits.
    AttachDatePickers({edtTglLahir});
    // Ctrl+S saves the record on this screen; the other screens shown here do not set this.
    PostOnCtrlS = true;
    SetTitleFromAction(QStringLiteral("_Pemilik"));
    SetRights(mnPemilik);
    SetReport(ReportDir + QStringLiteral("DataPemilik.fr3"), QStringLiteral("Pemilik"));
    SwitchEditState();
}

void ShowDataPemilik()
{
    ShowDataScreen<TfrmDataPemilik>(mnPemilik, frmDataPemilik);
}

bool PilihPemilik(const QString& keyword, TDataPemilik& data)
{
    // The record is cleared first, so when no row is chosen the key stays Null and the texts stay
    // empty.
    data = TDataPemilik();
    return PickData<TfrmDataPemilik>(mnPemilik, keyword, [&data](TfrmDataPemilik& form) {
        // The key keeps its QVariant value and the texts come through AsString, read from the
        // picker's current row.
        data.IdPemilik = form.qryDaftar->FieldByName(QStringLiteral("idpemilik"))->Value();
        data.NoAnggota = form.qryDaftar->FieldByName(QStringLiteral("noanggota"))->AsString();
        data.Nama = form.qryDaftar->FieldByName(QStringLiteral("nama"))->AsString();
        data.Alamat = form.qryDaftar->FieldByName(QStringLiteral("alamat"))->AsString();
    });
}

REGISTER_SCREEN("_Pemilik", ShowDataPemilik);
