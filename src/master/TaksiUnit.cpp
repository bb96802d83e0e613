/*
 * Builds the taxi screen on the shared detail-form base. One list query joins the owner, the taxi
 * type and the regular driver so their names show beside the taxi's own columns, while the insert
 * and update statements write only table taksi. Three search buttons fill an id column plus its
 * joined display columns from the owner, type and driver pickers, and a fourth button copies the
 * owner's name and address into the STNK fields. Posting requires an owner and a type. The list is
 * sorted by fleet number on its first open and by owner before printing, and PilihTaksi copies a
 * picked row into a TDataTaksi.
 */
#include "TaksiUnit.h"

#include "ArDBModule.h"
#include "ArGuard.h"
#include "DialogService.h"
#include "JenisTaksiUnit.h"
#include "PemilikUnit.h"
#include "PersonFields.h"
#include "PickerUnit.h"
#include "ScreenRegistry.h"
#include "SopirUnit.h"
#include "TypeUnit.h"

#include <QFormLayout>
#include <QToolButton>

QPointer<TfrmDataTaksi> frmDataTaksi;

namespace {
// Columns no screen edits are written back as they were loaded; a new row takes the
// table's defaults for the ones that may not be empty.
const char* const kInsertTaksi =
    "insert into taksi (idtaksi, notaksi, idpemilik, nopolisi, namastnk, alamatstnk, "
    "idjenistaksi, tahun, norangka, nomesin, nonaktif, idtargetsetoran, targetsetoran, "
    "masuktabungan, kmgantioli, tglstnk, tglkir, tgltera, tglorganda, tglijintrayek, tglkp, "
    "statuskelola, idsopir) values (:idtaksi, :notaksi, :idpemilik, :nopolisi, :namastnk, "
    ":alamatstnk, :idjenistaksi, :tahun, :norangka, :nomesin, coalesce(:nonaktif, 0), "
    ":idtargetsetoran, coalesce(:targetsetoran, 0), coalesce(:masuktabungan, 0), "
    "coalesce(:kmgantioli, 0), :tglstnk, :tglkir, :tgltera, :tglorganda, :tglijintrayek, "
    ":tglkp, coalesce(:statuskelola, 1), :idsopir)";
// The update matches the key as loaded (OLD_idtaksi). The joined columns (pemilik, jenistaksi,
// merk, namasopir and the rest) appear in neither statement, so they stay display-only.
const char* const kUpdateTaksi =
    "update taksi set idtaksi=:idtaksi, notaksi=:notaksi, idpemilik=:idpemilik, "
    "nopolisi=:nopolisi, namastnk=:namastnk, alamatstnk=:alamatstnk, "
    "idjenistaksi=:idjenistaksi, tahun=:tahun, norangka=:norangka, nomesin=:nomesin, "
    "nonaktif=:nonaktif, idtargetsetoran=:idtargetsetoran, targetsetoran=:targetsetoran, "
    "masuktabungan=:masuktabungan, kmgantioli=:kmgantioli, tglstnk=:tglstnk, tglkir=:tglkir, "
    "tgltera=:tgltera, tglorganda=:tglorganda, tglijintrayek=:tglijintrayek, tglkp=:tglkp, "
    "statuskelola=:statuskelola, idsopir=:idsopir where idtaksi=:OLD_idtaksi";
} // namespace

TfrmDataTaksi::TfrmDataTaksi(QObject* owner, QWidget* parent) : TfrmDataDtl(owner, parent)
{
    setObjectName("frmDataTaksi");
    setWindowTitle(QStringLiteral("Data Taksi"));
    setMinimumSize(800, 510);
    // alamatpemilik is fetched only to be copied by btnSesuaiPemilik. kategori, merk, model,
    // variant and warna feed the shown-only type fields.
    SetListSQL(QStringLiteral("select t.*, p.nama pemilik, p.alamat alamatpemilik\n"
                              "\t, jt.nama jenistaksi, jt.kategori, jt.merk\n"
                              "\t, jt.model, jt.variant, jt.warna\n"
                              "\t, s.nama namasopir\n"
                              "from taksi t\n"
                              "left join pemilik p on p.idpemilik=t.idpemilik\n"
                              "left join jenistaksi jt on jt.idjenistaksi=t.idjenistaksi\n"
                              "left join sopir s on s.idsopir=t.idsopir"));
    qryDaftar->SetKeyFields({QStringLiteral("idtaksi")});
    qryDaftar->SetInsertSQL(QString::fromLatin1(kInsertTaksi));
    qryDaftar->SetModifySQL(QString::fromLatin1(kUpdateTaksi));
    qryDaftar->SetDeleteSQL(QStringLiteral("delete from taksi where idtaksi=:OLD_idtaksi"));
    SetColumns({{QStringLiteral("notaksi"), QStringLiteral("Nomor Taksi")},
                {QStringLiteral("nopolisi"), QStringLiteral("Nomor Polisi")},
                {QStringLiteral("pemilik"), QStringLiteral("Nama Pemilik")}});
    edtKode = AddField<TDBEdit>(QStringLiteral("Nomor Taksi"), "edtKode", "notaksi", Required);
    edtNoPolisi = AddField<TDBEdit>(QStringLiteral("Nomor Polisi"), "edtNoPolisi", "nopolisi",
                                    Required);
    btnCariPemilik = AddSearchField(*this, QStringLiteral("Pemilik"), "edtPemilik", "pemilik",
                                    "btnCariPemilik", edtPemilik);
    edtNama = AddField<TDBEdit>(QStringLiteral("Nama STNK"), "edtNama", "namastnk");
    mmoAlamat = AddAddressField(*this, QStringLiteral("Alamat STNK"), QStringLiteral("mmoAlamat"),
                                QStringLiteral("alamatstnk"));
    // The button sits right under the STNK address with an empty label, so it lines up with the
    // STNK fields it fills.
    btnSesuaiPemilik = new QToolButton(pnlDtl);
    btnSesuaiPemilik->setObjectName("btnSesuaiPemilik");
    btnSesuaiPemilik->setText(QStringLiteral("Sesuai data pemilik"));
    btnSesuaiPemilik->setIcon(Glyph(16));
    btnSesuaiPemilik->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    DetailLayout()->addRow(QString(), btnSesuaiPemilik);
    btnCariJenisTaksi = AddSearchField(*this, QStringLiteral("Jenis Unit Taksi"), "edtJenisTaksi",
                                       "jenistaksi", "btnCariJenisTaksi", edtJenisTaksi);
    // These fields display the type's joined columns; in this file they change only in
    // btnCariJenisTaksiClick.
    edtKategori = AddShownField(*this, QStringLiteral("Kategori"), "edtKategori", "kategori");
    edtMerk = AddShownField(*this, QStringLiteral("Merk"), "edtMerk", "merk");
    edtModel = AddShownField(*this, QStringLiteral("Model"), "edtModel", "model");
    edtVariant = AddShownField(*this, QStringLiteral("Variant"), "edtVariant", "variant");
    edtWarna = AddShownField(*this, QStringLiteral("Warna"), "edtWarna", "warna");
    edtTahun = AddField<TDBEdit>(QStringLiteral("Tahun"), "edtTahun", "tahun");
    edtNoRangka = AddField<TDBEdit>(QStringLiteral("No Rangka"), "edtNoRangka", "norangka");
    edtNoMesin = AddField<TDBEdit>(QStringLiteral("No Mesin"), "edtNoMesin", "nomesin");
    btnCariSopir = AddSearchField(*this, QStringLiteral("Sopir"), "edtSopir", "namasopir",
                                  "btnCariSopir", edtSopir);
    connect(btnCariPemilik, &QToolButton::clicked, this,
            GuardedSlot(this, [this] { btnCariPemilikClick(); }));
    connect(btnCariJenisTaksi, &QToolButton::clicked, this,
            GuardedSlot(this, [this] { btnCariJenisTaksiClick(); }));
    connect(btnCariSopir, &QToolButton::clicked, this,
            GuardedSlot(this, [this] { btnCariSopirClick(); }));
    connect(btnSesuaiPemilik, &QToolButton::clicked, this,
            GuardedSlot(this, [this] { btnSesuaiPemilikClick(); }));

    // A year is no amount: 2013, not 2.013.
    // The list starts in fleet-number order; a refresh keeps whatever order the user chose.
    auto formats = qryDaftar->AfterOpen;
    qryDaftar->AfterOpen = [formats, sorted = false](TArDataSet& ds) mutable {
        if (formats) formats(ds);
        if (TArField* tahun = ds.FindField(QStringLiteral("tahun"))) tahun->DisplayFormat = "0";
        // sorted lives in the mutable lambda's own copy and stays true across later opens, so only
        // the first open sorts.
        if (!sorted) {
            sorted = true;
            ds.SortBy(QStringLiteral("notaksi"));
        }
    };
    SetTitleFromAction(QStringLiteral("_Kendaraan"));
    SetRights(mnTaksi);
    SetReport(ReportDir + QStringLiteral("DataKendaraan.fr3"), QStringLiteral("Kendaraan"));
    SwitchEditState();
}

// Works only while editing. The owner's id goes to the written column, and the name and address go
// to the joined columns, where edtPemilik shows the name and btnSesuaiPemilik can read the
// address.
void TfrmDataTaksi::btnCariPemilikClick()
{
    if (!Editing()) return;
    TDataPemilik data;
    if (!PilihPemilik(edtPemilik->text(), data)) return;
    qryDaftar->FieldByName(QStringLiteral("idpemilik"))->SetValue(data.IdPemilik);
    qryDaftar->FieldByName(QStringLiteral("pemilik"))->SetAsString(data.Nama);
    qryDaftar->FieldByName(QStringLiteral("alamatpemilik"))->SetAsString(data.Alamat);
}

// All six display columns of the type are overwritten along with the id, so the shown fields
// switch to the new type at once.
void TfrmDataTaksi::btnCariJenisTaksiClick()
{
    if (!Editing()) return;
    TDataJenisTaksi data;
    if (!PilihJenisTaksi(edtJenisTaksi->text(), data)) return;
    auto set = [this](const char* name, const QString& value) {
        qryDaftar->FieldByName(QLatin1String(name))->SetAsString(value);
    };
    qryDaftar->FieldByName(QStringLiteral("idjenistaksi"))->SetValue(data.IdJenisTaksi);
    set("jenistaksi", data.Nama);
    set("kategori", data.Kategori);
    set("warna", data.Warna);
    set("merk", data.Merk);
    set("model", data.Model);
    set("variant", data.Variant);
}

// Sets idsopir, which is written back, and namasopir, which edtSopir shows. The post check does
// not require a driver.
void TfrmDataTaksi::btnCariSopirClick()
{
    if (!Editing()) return;
    TDataSopir data;
    if (!PilihSopir(edtSopir->text(), data)) return;
    qryDaftar->FieldByName(QStringLiteral("idsopir"))->SetValue(data.IdSopir);
    qryDaftar->FieldByName(QStringLiteral("namasopir"))->SetAsString(data.Nama);
}

// Copies whatever owner name and address the row holds now. Both are Null when no owner was joined
// or picked. Outside editing it does nothing.
void TfrmDataTaksi::btnSesuaiPemilikClick()
{
    if (!Editing()) return;
    qryDaftar->FieldByName(QStringLiteral("namastnk"))
        ->SetValue(qryDaftar->FieldByName(QStringLiteral("pemilik"))->Value());
    qryDaftar->FieldByName(QStringLiteral("alamatstnk"))
        ->SetValue(qryDaftar->FieldByName(QStringLiteral("alamatpemilik"))->Value());
}

// The base checks run first. Each test trims the text, so a display holding only spaces counts as
// empty.
void TfrmDataTaksi::qryDaftarBeforePost()
{
    TfrmDataDtl::qryDaftarBeforePost();
    auto empty = [](TDBEdit* edit) { return edit->text().trimmed().isEmpty(); };
    // The displays are disabled and cannot take the focus: their search buttons do.
    CheckRequired(btnCariPemilik, QStringLiteral("Nama Pemilik"), empty(edtPemilik));
    CheckRequired(btnCariJenisTaksi, QStringLiteral("Jenis taksi"), empty(edtJenisTaksi));
}

void TfrmDataTaksi::_CetakExecute()
{
    // Printed in owner order: the first print ascending, each further one reversed.
    if (qryDaftar->Active()) ToggleSort(qryDaftar, QStringLiteral("pemilik"));
    TfrmDataDtl::_CetakExecute();
}

void ShowDataTaksi()
{
    ShowDataScreen<TfrmDataTaksi>(mnTaksi, frmDataTaksi);
}

// The record is reset first, so a cancelled pick leaves IdTaksi Null and both amounts 0.
bool PilihTaksi(const QString& keyword, TDataTaksi& data)
{
    data = TDataTaksi();
    return PickData<TfrmDataTaksi>(mnTaksi, keyword, [&data](TfrmDataTaksi& form) {
        auto field = [&form](const char* name) {
            return form.qryDaftar->FieldByName(QLatin1String(name));
        };
        data.IdTaksi = field("idtaksi")->Value();
        data.NoTaksi = field("notaksi")->AsString();
        data.NoPolisi = field("nopolisi")->AsString();
        data.IdPemilik = field("idpemilik")->Value();
        data.Pemilik = field("pemilik")->AsString();
        data.IdJenisTaksi = field("idjenistaksi")->Value();
        data.JenisTaksi = field("jenistaksi")->AsString();
        data.IdSopir = field("idsopir")->Value();
        data.NamaSopir = field("namasopir")->AsString();
        data.TargetSetoran = field("targetsetoran")->AsFloat();
        data.MasukTabungan = field("masuktabungan")->AsFloat();
    });
}

REGISTER_SCREEN("_Kendaraan", ShowDataTaksi);
