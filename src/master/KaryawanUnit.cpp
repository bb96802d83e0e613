/*
 * Maintains the operator's employees with their identity, birth, contact, position and photo. The
 * list joins the position's name in, so rows are written through explicit statements keyed on
 * idkaryawan, which store idjabatan but not the joined name. The position is chosen only through
 * the positions picker. The photo box and the date picker are bound to the same list query as the
 * text fields. PilihKaryawan copies the chosen employee's key, NIK, name and position for other
 * screens.
 */
#include "KaryawanUnit.h"

#include "ArGuard.h"
#include "DialogService.h"
#include "JabatanUnit.h"
#include "PersonFields.h"
#include "PhotoUnit.h"
#include "PickerUnit.h"
#include "ScreenRegistry.h"
#include "TypeUnit.h"

#include <QFormLayout>
#include <QToolButton>

QPointer<TfrmDataKaryawan> frmDataKaryawan;

TfrmDataKaryawan::TfrmDataKaryawan(QObject* owner, QWidget* parent) : TfrmDataDtl(owner, parent)
{
    setObjectName("frmDataKaryawan");
    setWindowTitle(QStringLiteral("Data Karyawan"));
    // Drops any minimum size, so the screen can be made as small as its layout allows.
    setMinimumSize(0, 0);
    // The left join keeps employees without a position in the list, with the jabatan column empty.
    SetListSQL(QStringLiteral("select k.*, j.nama jabatan\n"
                              "from karyawan k\n"
                              "left join jabatan j on j.idjabatan=k.idjabatan"));
    // The stamp tgledit is left to the database, which renews it on every change.
    qryDaftar->SetKeyFields({QStringLiteral("idkaryawan")});
    qryDaftar->SetInsertSQL(QStringLiteral(
        "insert into karyawan (idkaryawan, nik, noktp, nama, jnskelamin, alamat, notelp, "
        "idjabatan, tptlahir, tgllahir, goldarah, img) values (:idkaryawan, :nik, :noktp, "
        ":nama, :jnskelamin, :alamat, :notelp, :idjabatan, :tptlahir, :tgllahir, :goldarah, "
        ":img)"));
    // OLD_idkaryawan holds the key as it was before the edit, so a row whose key changed is still
    // found.
    qryDaftar->SetModifySQL(QStringLiteral(
        "update karyawan set idkaryawan=:idkaryawan, nik=:nik, noktp=:noktp, nama=:nama, "
        "jnskelamin=:jnskelamin, alamat=:alamat, notelp=:notelp, idjabatan=:idjabatan, "
        "tptlahir=:tptlahir, tgllahir=:tgllahir, goldarah=:goldarah, img=:img "
        "where idkaryawan=:OLD_idkaryawan"));
    qryDaftar->SetDeleteSQL(QStringLiteral("delete from karyawan where idkaryawan=:OLD_idkaryawan"));
    SetColumns({{QStringLiteral("nik"), QStringLiteral("NIK")},
                {QStringLiteral("nama"), QStringLiteral("Nama")}});
    // Both the NIK and the name are required; the text given is the name used when one is missing.
    edtKode = AddField<TDBEdit>(QStringLiteral("NIK"), "edtKode", "nik",
                                RequiredAs(QStringLiteral("Kode karyawan")));
    edtNama = AddField<TDBEdit>(QStringLiteral("Nama"), "edtNama", "nama",
                                RequiredAs(QStringLiteral("Nama karyawan")));
    // The address field is built by a shared routine and bound to the alamat column.
    mmoAlamat = AddAddressField(*this, QStringLiteral("alamat"));
    edtTptLahir = AddField<TDBEdit>(QStringLiteral("Tempat Lahir"), "edtTptLahir", "tptlahir");
    edtTglLahir = AddField<TDBEdit>(QStringLiteral("Tgl Lahir"), "edtTglLahir", "tgllahir");
    // Both choice fields store values from the shared lists kJenisKelamin and kGolDarah in their
    // columns.
    cbxJnsKelamin = AddChoiceField(*this, QStringLiteral("Jenis Kelamin"), "cbxJnsKelamin",
                                   "jnskelamin", kJenisKelamin);
    cbxGolDarah = AddChoiceField(*this, QStringLiteral("Gol Darah"), "cbxGolDarah", "goldarah",
                                 kGolDarah);
    edtNoTelp = AddField<TDBEdit>(QStringLiteral("No Telpon"), "edtNoTelp", "notelp");
    edtNoKTP = AddField<TDBEdit>(QStringLiteral("No KTP"), "edtNoKTP", "noktp");
    btnCariJabatan = AddSearchField(*this, QStringLiteral("Jabatan"), "edtJabatan", "jabatan",
                                    "btnCariJabatan", edtJabatan);
    connect(btnCariJabatan, &QToolButton::clicked, this,
            GuardedSlot(this, [this] { btnCariJabatanClick(); }));
    // The photo is read from and written to the img column of the current row, which the insert
    // and update statements both include.
    imgFoto = new TPhotoBox(pnlDtl);
    imgFoto->SetDataSet(qryDaftar, QStringLiteral("img"));
    DetailLayout()->addRow(imgFoto);
    // The date field gets a picker; its text is stored in tgllahir.
    AttachDatePickers({edtTglLahir});
    SetTitleFromAction(QStringLiteral("_Karyawan"));
    SetRights(mnKaryawan);
    SetReport(ReportDir + QStringLiteral("DataKaryawan.fr3"), QStringLiteral("Karyawan"));
    SwitchEditState();
}

void TfrmDataKaryawan::btnCariJabatanClick()
{
    // Outside editing the click does nothing, so browsing a row never changes its position.
    if (!Editing()) return;
    TDataJabatan data;
    // The typed text seeds the search; a cancelled pick leaves the position as it was.
    if (!PilihJabatan(edtJabatan->text(), data)) return;
    // Both the stored key and the joined name are set, so the display shows the new position at
    // once.
    qryDaftar->FieldByName(QStringLiteral("idjabatan"))->SetValue(data.IdJabatan);
    qryDaftar->FieldByName(QStringLiteral("jabatan"))->SetAsString(data.Nama);
}

void ShowDataKaryawan()
{
    ShowDataScreen<TfrmDataKaryawan>(mnKaryawan, frmDataKaryawan);
}

bool PilihKaryawan(const QString& keyword, TDataKaryawan& data)
{
    // Reset so that a cancelled pick leaves IdKaryawan Null.
    data = TDataKaryawan();
    return PickData<TfrmDataKaryawan>(mnKaryawan, keyword, [&data](TfrmDataKaryawan& form) {
        data.IdKaryawan = form.qryDaftar->FieldByName(QStringLiteral("idkaryawan"))->Value();
        data.NIK = form.qryDaftar->FieldByName(QStringLiteral("nik"))->AsString();
        data.Nama = form.qryDaftar->FieldByName(QStringLiteral("nama"))->AsString();
        // The position's key is kept as a raw value, so an employee without a position returns
        // Null.
        data.IdJabatan = form.qryDaftar->FieldByName(QStringLiteral("idjabatan"))->Value();
        data.Jabatan = form.qryDaftar->FieldByName(QStringLiteral("jabatan"))->AsString();
    });
}

REGISTER_SCREEN("_Karyawan", ShowDataKaryawan);
