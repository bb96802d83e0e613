/*
 * Builds the driver screen on the shared detail-form base. The list query joins the driver type's
 * name, while the insert, update and delete statements write table sopir keyed on idsopir, and
 * every field, the date picker and the photo box are bound to that one dataset. Four card actions
 * in the list's popup menu are re-enabled after each data change and on show, so they follow the
 * current row and the print right. PrintDriverCard reads the driver again by key and runs the
 * matching template. ShowDataSopir opens the menu's screen and PilihSopir copies a picked row into
 * a TDataSopir.
 */
#include "SopirUnit.h"

#include "ArDBModule.h"
#include "ArDataSet.h"
#include "ArGuard.h"
#include "ArReports.h"
#include "DialogService.h"
#include "JenisSopirUnit.h"
#include "PersonFields.h"
#include "PhotoUnit.h"
#include "PickerUnit.h"
#include "ScreenRegistry.h"
#include "TypeUnit.h"

#include <QFormLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <memory>

QPointer<TfrmDataSopir> frmDataSopir;

TfrmDataSopir::TfrmDataSopir(QObject* owner, QWidget* parent) : TfrmDataDtl(owner, parent)
{
    setObjectName("frmDataSopir");
    setWindowTitle(QStringLiteral("Data Sopir"));
    setMinimumSize(0, 0);
    // The joined jenissopir column is what edtJenisSopir shows. The write statements never name
    // it, so it lives only in the loaded row and changes only through the search button.
    SetListSQL(QStringLiteral("SELECT s.*, j.nama jenissopir\n"
                              "FROM sopir s\n"
                              "LEFT JOIN jenissopir j ON j.idjenissopir=s.idjenissopir"));
    qryDaftar->SetKeyFields({QStringLiteral("idsopir")});
    // When a field is left Null, coalesce stores nonaktif 0, idmaxks 1 and maxks 0. Columns no
    // control edits (tglphk, idmaxks, maxks) still pass through the statements as they were
    // loaded.
    qryDaftar->SetInsertSQL(QStringLiteral(
        "insert into sopir (idsopir, nosopir, nosim, nama, jnskelamin, alamat, notelp, "
        "nonaktif, tptlahir, tgllahir, goldarah, img, idjenissopir, tglphk, idmaxks, maxks) "
        "values (:idsopir, :nosopir, :nosim, :nama, :jnskelamin, :alamat, :notelp, "
        "coalesce(:nonaktif, 0), :tptlahir, :tgllahir, :goldarah, :img, :idjenissopir, "
        ":tglphk, coalesce(:idmaxks, 1), coalesce(:maxks, 0))"));
    // The where clause matches the key as it was loaded (OLD_idsopir), so the row is still found
    // when idsopir in the buffer differs.
    qryDaftar->SetModifySQL(QStringLiteral(
        "update sopir set idsopir=:idsopir, nosopir=:nosopir, nosim=:nosim, nama=:nama, "
        "jnskelamin=:jnskelamin, alamat=:alamat, notelp=:notelp, nonaktif=:nonaktif, "
        "tptlahir=:tptlahir, tgllahir=:tgllahir, goldarah=:goldarah, img=:img, "
        "idjenissopir=:idjenissopir, tglphk=:tglphk, idmaxks=:idmaxks, maxks=:maxks "
        "where idsopir=:OLD_idsopir"));
    qryDaftar->SetDeleteSQL(QStringLiteral("delete from sopir where idsopir=:OLD_idsopir"));
    SetColumns({{QStringLiteral("nosopir"), QStringLiteral("Nomor Sopir")},
                {QStringLiteral("nama"), QStringLiteral("Nama")}});
    edtKode = AddField<TDBEdit>(QStringLiteral("Nomor Sopir"), "edtKode", "nosopir", Required);
    edtNama = AddField<TDBEdit>(QStringLiteral("Nama"), "edtNama", "nama",
                                RequiredAs(QStringLiteral("Nama Sopir")));
    mmoAlamat = AddAddressField(*this, QStringLiteral("alamat"));
    edtTptLahir = AddField<TDBEdit>(QStringLiteral("Tempat Lahir"), "edtTptLahir", "tptlahir");
    edtTglLahir = AddField<TDBEdit>(QStringLiteral("Tgl Lahir"), "edtTglLahir", "tgllahir");
    cbxJnsKelamin = AddChoiceField(*this, QStringLiteral("Jenis Kelamin"), "cbxJnsKelamin",
                                   "jnskelamin", kJenisKelamin);
    cbxGolDarah = AddChoiceField(*this, QStringLiteral("Gol Darah"), "cbxGolDarah", "goldarah",
                                 kGolDarah);
    edtNoTelp = AddField<TDBEdit>(QStringLiteral("No Telpon"), "edtNoTelp", "notelp");
    edtNoSIM = AddField<TDBEdit>(QStringLiteral("No SIM"), "edtNoSIM", "nosim");
    btnCariJenisSopir = AddSearchField(*this, QStringLiteral("Jenis Sopir"), "edtJenisSopir",
                                       "jenissopir", "btnCariJenisSopir", edtJenisSopir);
    connect(btnCariJenisSopir, &QToolButton::clicked, this,
            GuardedSlot(this, [this] { btnCariJenisSopirClick(); }));
    // The stored values 1 and 0 match the insert's coalesce default and PilihSopir's test of any
    // non-zero value.
    chkNonAktif = AddField<TDBCheckBox>(QStringLiteral("Non Aktif"), "chkNonAktif", "nonaktif");
    chkNonAktif->setText(QStringLiteral("Non Aktif"));
    chkNonAktif->ValueChecked = QStringLiteral("1");
    chkNonAktif->ValueUnchecked = QStringLiteral("0");
    DetailLayout()->setRowVisible(chkNonAktif, false); // the menu's screen shows it
    imgFoto = new TPhotoBox(pnlDtl);
    imgFoto->SetDataSet(qryDaftar, QStringLiteral("img"));
    DetailLayout()->addRow(imgFoto);
    AttachDatePickers({edtTglLahir});
    SetTitleFromAction(QStringLiteral("_Sopir"));
    SetRights(mnSopir);
    SetReport(ReportDir + QStringLiteral("DataSopir.fr3"), QStringLiteral("Sopir"));
    _Cetak->setText(QStringLiteral("Cetak Data Sopir"));

    // The layout action comes before the card actions in the popup menu.
    pmDaftar->addAction(_Layout);
    pmDaftar->addSeparator();
    // Each card kind gets one preview action (mode 0) and one designer action (mode 2);
    // PrintDriverCard maps these modes.
    _CetakID = AddCardAction(QStringLiteral("_CetakID"), QStringLiteral("Cetak ID Card"), 6,
                             dcIDCard, 0);
    _LayoutID = AddCardAction(QStringLiteral("_LayoutID"), QStringLiteral("Atur Layout ID"), 12,
                              dcIDCard, 2);
    pmDaftar->addSeparator();
    _CetakKPP = AddCardAction(QStringLiteral("_CetakKPP"), QStringLiteral("Cetak KPP"), 6, dcKPP, 0);
    _LayoutKPP = AddCardAction(QStringLiteral("_LayoutKPP"), QStringLiteral("Atur Layout KPP"), 12,
                               dcKPP, 2);
    SwitchEditState();
}

// Makes one action bound to a card kind and a mode. It starts disabled until UpdateCardActions
// runs. idsopir is read from the current row when the action fires, not when it is made, so it
// prints whichever driver is selected. The action is added to the form as well as to the popup
// menu.
QAction* TfrmDataSopir::AddCardAction(const QString& name, const QString& caption, int glyph,
                                      int kind, int mode)
{
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    action->setIcon(Glyph(glyph));
    action->setEnabled(false);
    connect(action, &QAction::triggered, this, GuardedSlot(this, [this, kind, mode] {
                // A Null key also stops here, so this path never reaches PrintDriverCard's
                // Null-key designer case.
                if (!qryDaftar->Active() || qryDaftar->IsEmpty()) return;
                const QVariant key = qryDaftar->FieldByName(QStringLiteral("idsopir"))->Value();
                if (!key.isNull()) PrintDriverCard(kind, key, mode);
            }));
    pmDaftar->addAction(action);
    addAction(action);
    return action;
}

// Enabled only when the action is visible, CanPrint is set and the open list holds at least one
// row. For example, an open but empty list disables all four actions.
void TfrmDataSopir::UpdateCardActions()
{
    const bool any = qryDaftar->Active() && !qryDaftar->IsEmpty();
    for (QAction* action : {_CetakID, _CetakKPP, _LayoutID, _LayoutKPP})
        if (action) action->setEnabled(action->isVisible() && CanPrint && any);
}

// The base handling runs first and the card actions are re-evaluated after it, so moving to
// another row or emptying the list updates them.
void TfrmDataSopir::dsDaftarDataChange()
{
    TfrmDataDtl::dsDaftarDataChange();
    UpdateCardActions();
}

// Re-evaluated after the base show handling, so the actions match the list when the window
// appears.
void TfrmDataSopir::showEvent(QShowEvent* event)
{
    TfrmDataDtl::showEvent(event);
    UpdateCardActions();
}

// Works only while editing, and a cancelled pick changes nothing. The id goes to the written
// column idjenissopir and the name to the joined display column, so the new type shows without a
// reload.
void TfrmDataSopir::btnCariJenisSopirClick()
{
    if (!Editing()) return;
    TDataJenisSopir data;
    if (!PilihJenisSopir(edtJenisSopir->text(), data)) return;
    qryDaftar->FieldByName(QStringLiteral("idjenissopir"))->SetValue(data.IdJenisSopir);
    qryDaftar->FieldByName(QStringLiteral("jenissopir"))->SetAsString(data.Nama);
}

void ShowDataSopir()
{
    ShowDataScreen<TfrmDataSopir>(mnSopir, frmDataSopir);
    // The QPointer is tested before use, because it is empty whenever no menu screen exists.
    if (TfrmDataSopir* form = frmDataSopir) {
        // Only the menu's screen offers the inactive flag; the edit switch enables it.
        form->DetailLayout()->setRowVisible(form->chkNonAktif, true);
        form->SwitchEditState();
    }
}

// The record is reset first, so a cancelled pick leaves IdSopir Null and the strings empty. The
// lambda copies the picked row from the form's list query.
bool PilihSopir(const QString& keyword, TDataSopir& data)
{
    data = TDataSopir();
    return PickData<TfrmDataSopir>(mnSopir, keyword, [&data](TfrmDataSopir& form) {
        auto field = [&form](const char* name) {
            return form.qryDaftar->FieldByName(QLatin1String(name));
        };
        data.IdSopir = field("idsopir")->Value();
        data.NoSopir = field("nosopir")->AsString();
        data.Nama = field("nama")->AsString();
        data.NoSIM = field("nosim")->AsString();
        data.IdJenisSopir = field("idjenissopir")->Value();
        data.JenisSopir = field("jenissopir")->AsString();
        data.NonAktif = field("nonaktif")->AsInteger() != 0;
    });
}

// A Null key prints nothing except in mode 2. The query is owned by the unique_ptr and freed when
// the function returns, after Execute.
void PrintDriverCard(int kind, const QVariant& key, int mode)
{
    if (key.isNull() && mode != 2) return;
    // Null becomes 0 only in the designer case; for example, key 17 queries idsopir=17.
    const qint64 id = key.isNull() ? 0 : key.toLongLong();
    // The stored row, not what the screen may be editing.
    std::unique_ptr<TArDataSet> query(
        OpenReadOnlyQuery(QStringLiteral("select * from sopir where idsopir=?"), {id}));
    // A null query ends the call with no message.
    if (!query) return;
    TArReport report;
    report.SetDataset(query.get());
    report.SetAlias(QStringLiteral("SopirID"));
    // dcKPP picks the KPP template; any other kind, dcIDCard included, picks the ID card.
    report.SetFileName(ReportDir + (kind == dcKPP ? QStringLiteral("KPPSopir.fr3")
                                                  : QStringLiteral("IDCardSopir.fr3")));
    report.SetVariables({QStringLiteral("NamaPerusahaan"), QStringLiteral("AlamatPerusahaan"),
                         QStringLiteral("TelpPerusahaan")},
                        {CompanyInfo[cpNama], CompanyInfo[cpAlamat], CompanyInfo[cpTelp]});
    // Mode 1 prints directly, 2 opens the designer, and every other value, 0 included, previews.
    report.SetShowFor(mode == 1 ? srPrint : mode == 2 ? srDesign : srPreview);
    query->First();
    // An empty result gives a warning instead of a report, except in mode 2, so a template can be
    // laid out with no driver row.
    if (!query->IsEmpty() || mode == 2)
        report.Execute();
    else
        ShowWarning(QStringLiteral("Data tidak ditemukan"));
}

REGISTER_SCREEN("_Sopir", ShowDataSopir);
