/*
 * Maintains taxi types with make, model, variant, category, colour and fuel. The list joins the
 * fuel's name in, so rows are written through explicit insert, update and delete statements keyed
 * on idjenistaksi. The fuel is chosen only through the fuel picker, which fills both the stored
 * key and the shown name. Before a row is posted the fuel must be filled in. PilihJenisTaksi
 * copies the whole picked row for other screens.
 */
#include "JenisTaksiUnit.h"

#include "ArGuard.h"
#include "BahanBakarUnit.h"
#include "DialogService.h"
#include "PersonFields.h"
#include "PickerUnit.h"
#include "ScreenRegistry.h"
#include "TypeUnit.h"

#include <QToolButton>

QPointer<TfrmDataJenisTaksi> frmDataJenisTaksi;

TfrmDataJenisTaksi::TfrmDataJenisTaksi(QObject* owner, QWidget* parent)
    : TfrmDataDtl(owner, parent)
{
    setObjectName("frmDataJenisTaksi");
    setWindowTitle(QStringLiteral("Data Jenis Taksi"));
    setMinimumSize(600, 400);
    // The left join keeps a type without a fuel in the list, with namabahanbakar empty.
    SetListSQL(QStringLiteral("select jt.*, bb.nama namabahanbakar\n"
                              "from jenistaksi jt\n"
                              "left join bahanbakar bb on bb.idbahanbakar=jt.idbahanbakar"));
    // The joined column namabahanbakar appears in none of the statements below, so only
    // idbahanbakar is written to jenistaksi.
    qryDaftar->SetKeyFields({QStringLiteral("idjenistaksi")});
    qryDaftar->SetInsertSQL(QStringLiteral(
        "insert into jenistaksi (idjenistaksi, nama, merk, model, variant, kategori, warna, "
        "idbahanbakar) values (:idjenistaksi, :nama, :merk, :model, :variant, :kategori, "
        ":warna, :idbahanbakar)"));
    // OLD_idjenistaksi is the key as it was before the edit, so an edit that changes the key still
    // finds its row.
    qryDaftar->SetModifySQL(QStringLiteral(
        "update jenistaksi set idjenistaksi=:idjenistaksi, nama=:nama, merk=:merk, "
        "model=:model, variant=:variant, kategori=:kategori, warna=:warna, "
        "idbahanbakar=:idbahanbakar where idjenistaksi=:OLD_idjenistaksi"));
    qryDaftar->SetDeleteSQL(
        QStringLiteral("delete from jenistaksi where idjenistaksi=:OLD_idjenistaksi"));
    SetColumns({{QStringLiteral("nama"), QStringLiteral("Jenis Unit Taksi")}});
    edtNama = AddField<TDBEdit>(QStringLiteral("Jenis Unit Taksi"), "edtNama", "nama",
                                RequiredAs(QStringLiteral("Jenis Taksi")));
    edtKategori = AddField<TDBEdit>(QStringLiteral("Kategori"), "edtKategori", "kategori");
    edtWarna = AddField<TDBEdit>(QStringLiteral("Warna"), "edtWarna", "warna");
    edtMerk = AddField<TDBEdit>(QStringLiteral("Merk"), "edtMerk", "merk");
    edtModel = AddField<TDBEdit>(QStringLiteral("Model"), "edtModel", "model");
    edtVariant = AddField<TDBEdit>(QStringLiteral("Variant"), "edtVariant", "variant");
    // The display is tied to the joined name; the button next to it is the only way to change the
    // fuel.
    btnCariBahanBakar = AddSearchField(*this, QStringLiteral("Bahan bakar"), "edtBahanBakar",
                                       "namabahanbakar", "btnCariBahanBakar", edtBahanBakar);
    connect(btnCariBahanBakar, &QToolButton::clicked, this,
            GuardedSlot(this, [this] { btnCariBahanBakarClick(); }));
    // Both screens of the fleet show the taxis' picture.
    SetTitleFromAction(QStringLiteral("_Kendaraan"));
    SetRights(mnJenisTaksi);
    SetReport(ReportDir + QStringLiteral("DataJenisTaksi.fr3"), QStringLiteral("JenisTaksi"));
    SwitchEditState();
}

void TfrmDataJenisTaksi::btnCariBahanBakarClick()
{
    // Outside editing the click does nothing, so a pick never changes a row that is only being
    // browsed.
    if (!Editing()) return;
    TDataBahanBakar data;
    // The typed text seeds the picker's search; a cancelled pick leaves both fuel fields as they
    // were.
    if (!PilihBahanBakar(edtBahanBakar->text(), data)) return;
    // The key set here is the one that gets stored; the name is set too so that the display shows
    // the new fuel at once.
    qryDaftar->FieldByName(QStringLiteral("idbahanbakar"))->SetValue(data.IdBahanBakar);
    qryDaftar->FieldByName(QStringLiteral("namabahanbakar"))->SetAsString(data.Nama);
}

void TfrmDataJenisTaksi::qryDaftarBeforePost()
{
    TfrmDataDtl::qryDaftarBeforePost();
    // The display is disabled and cannot take the focus: its search button does.
    CheckRequired(btnCariBahanBakar, QStringLiteral("Bahan Bakar"),
                  edtBahanBakar->text().trimmed().isEmpty());
}

void ShowDataJenisTaksi()
{
    ShowDataScreen<TfrmDataJenisTaksi>(mnJenisTaksi, frmDataJenisTaksi);
}

bool PilihJenisTaksi(const QString& keyword, TDataJenisTaksi& data)
{
    data = TDataJenisTaksi();
    return PickData<TfrmDataJenisTaksi>(mnJenisTaksi, keyword, [&data](TfrmDataJenisTaksi& form) {
        // Reads one text column of the picked row by name.
        auto text = [&form](const char* name) {
            return form.qryDaftar->FieldByName(QLatin1String(name))->AsString();
        };
        data.IdJenisTaksi = form.qryDaftar->FieldByName(QStringLiteral("idjenistaksi"))->Value();
        data.Nama = text("nama");
        data.Kategori = text("kategori");
        data.Warna = text("warna");
        data.Merk = text("merk");
        data.Model = text("model");
        data.Variant = text("variant");
        // The fuel's key is kept as a raw value, so a type without a fuel returns Null here.
        data.IdBahanBakar = form.qryDaftar->FieldByName(QStringLiteral("idbahanbakar"))->Value();
        data.NamaBahanBakar = text("namabahanbakar");
    });
}

// Opened from the action _JenisKendaraan, while the title is taken from _Kendaraan.
REGISTER_SCREEN("_JenisKendaraan", ShowDataJenisTaksi);
