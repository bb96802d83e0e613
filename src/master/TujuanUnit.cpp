/*
 * Builds the destination screen. Each destination belongs to a zone, chosen with the zone picker
 * during editing and shown through the joined zone name. A zone filter in the search band narrows
 * the list with a where clause and one parameter, rebuilding the query only when either changed,
 * and then refreshes. Posting requires a zone, printing orders by zone and then destination, and
 * PilihTujuan copies the picked row into a TDataTujuan.
 */
#include "TujuanUnit.h"

#include "ArGuard.h"
#include "DialogService.h"
#include "GridUnit.h"
#include "PickerUnit.h"
#include "ScreenRegistry.h"
#include "TypeUnit.h"
#include "ZonaUnit.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

QPointer<TfrmDataTujuan> frmDataTujuan;

namespace {
// Both zone buttons, the editing one and the filter one, get this icon and tooltip.
QToolButton* SearchButton(const char* name, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(TfrmBase::Glyph(11));
    button->setToolTip(QStringLiteral("Cari Zona"));
    return button;
}
} // namespace

TfrmDataTujuan::TfrmDataTujuan(QObject* owner, QWidget* parent) : TfrmDataDtl(owner, parent)
{
    setObjectName("frmDataTujuan");
    setWindowTitle(QStringLiteral("Data Tujuan"));
    setMinimumSize(600, 400);
    SetListSQL(QStringLiteral("select t.*, z.nama namazona\n"
                              "from tujuan t\n"
                              "left join zona z on z.idzona=t.idzona\n"));
    // The last-change stamp is the server's: the statements leave tgledit to it.
    qryDaftar->SetKeyFields({QStringLiteral("idtujuan")});
    qryDaftar->SetInsertSQL(QStringLiteral("insert into tujuan (idtujuan, idzona, namatujuan) "
                                           "values (:idtujuan, :idzona, :namatujuan)"));
    qryDaftar->SetModifySQL(QStringLiteral("update tujuan set idtujuan=:idtujuan, "
                                           "idzona=:idzona, namatujuan=:namatujuan "
                                           "where idtujuan=:OLD_idtujuan"));
    qryDaftar->SetDeleteSQL(QStringLiteral("delete from tujuan where idtujuan=:OLD_idtujuan"));
    SetColumns({{QStringLiteral("namatujuan"), QStringLiteral("Tujuan")},
                {QStringLiteral("namazona"), QStringLiteral("Zona")}});

    edtNama = AddField<TDBEdit>(QStringLiteral("Tujuan"), "edtNama", "namatujuan",
                                RequiredAs(QStringLiteral("Nama tujuan")));
    // The zone edit and its button share one row. The edit is disabled, so the zone changes only
    // through btnCariZona.
    auto* zona = new QWidget(pnlDtl);
    auto* zonaLayout = new QHBoxLayout(zona);
    zonaLayout->setContentsMargins(0, 0, 0, 0);
    edtZona = new TDBEdit(zona);
    edtZona->setObjectName("edtZona");
    edtZona->SetDataSet(qryDaftar);
    edtZona->SetDataField(QStringLiteral("namazona"));
    edtZona->setEnabled(false);
    btnCariZona = SearchButton("btnCariZona", zona);
    zonaLayout->addWidget(edtZona, 1);
    zonaLayout->addWidget(btnCariZona);
    AddFieldRow(QStringLiteral("Zona"), "edtZona", zona);
    connect(btnCariZona, &QToolButton::clicked, this,
            GuardedSlot(this, [this] { btnCariZonaClick(); }));

    // The zone filter, at the left of the search band.
    pnlBottom->setFixedHeight(58);
    grpZona = new QGroupBox(QStringLiteral("Zona "), pnlCari);
    grpZona->setObjectName("grpZona");
    auto* filter = new QHBoxLayout(grpZona);
    filter->setContentsMargins(6, 0, 6, 2);
    chkSemuaZona = new QCheckBox(QStringLiteral("Semua"), grpZona);
    chkSemuaZona->setObjectName("chkSemuaZona");
    edtFilterzona = new QLineEdit(grpZona);
    edtFilterzona->setObjectName("edtFilterzona");
    edtFilterzona->setReadOnly(true);
    edtFilterzona->setMinimumWidth(140);
    btnFilterZona = SearchButton("btnFilterZona", grpZona);
    filter->addWidget(chkSemuaZona);
    filter->addWidget(edtFilterzona, 1);
    filter->addWidget(btnFilterZona);
    // This needs pnlCari to already have a QHBoxLayout. Inserting at index 0 puts the group before
    // the keyword search.
    static_cast<QHBoxLayout*>(pnlCari->layout())->insertWidget(0, grpZona);
    _Filter = new QAction(QStringLiteral("Filter"), this);
    _Filter->setObjectName("_Filter");
    addAction(_Filter);
    connect(_Filter, &QAction::triggered, this, GuardedSlot(this, [this] { _FilterExecute(); }));
    connect(chkSemuaZona, &QCheckBox::clicked, this,
            GuardedSlot(this, [this] { chkSemuaZonaClick(); }));
    connect(btnFilterZona, &QToolButton::clicked, this,
            GuardedSlot(this, [this] { btnFilterZonaClick(); }));
    // Tab goes from the checkbox to the filter button and then to the keyword edit.
    setTabOrder(chkSemuaZona, btnFilterZona);
    setTabOrder(btnFilterZona, edtKeyword);

    SetTitleFromAction(QStringLiteral("_Tujuan"));
    SetRights(mnZona);
    SetReport(ReportDir + QStringLiteral("DataTujuan.fr3"), QStringLiteral("Tujuan"));
    SwitchEditState();
}

void TfrmDataTujuan::btnCariZonaClick()
{
    // Works only while editing; the zone edit's current text seeds the picker.
    if (!Editing()) return;
    TDataZona zona;
    if (!PilihZona(edtZona->text(), zona)) return;
    SetLookupValue(edtZona, zona.IdZona, zona.Nama, QStringLiteral("idzona"));
}

// Also works outside editing. The picker opens with no keyword; a pick stores the zone on the
// filter edit and runs the filter at once, and a cancel leaves the filter as it was.
void TfrmDataTujuan::btnFilterZonaClick()
{
    TDataZona zona;
    if (!PilihZona(QString(), zona)) return;
    SetLookupValue(edtFilterzona, zona.IdZona, zona.Nama);
    _Filter->trigger();
}

// Checking Semua disables the zone choice and clears it, and unchecking enables it again. Either
// way the filter runs again.
void TfrmDataTujuan::chkSemuaZonaClick()
{
    const bool all = chkSemuaZona->isChecked();
    edtFilterzona->setEnabled(!all);
    btnFilterZona->setEnabled(!all);
    if (all) ClearLookupValue(edtFilterzona);
    _Filter->trigger();
}

// Filters on one zone only when Semua is unchecked and a zone id is stored. For example, zone 3
// gives BaseSQL plus " where z.idzona = ?" with params {3], while no zone gives the bare BaseSQL
// with no params. The query is closed and rebuilt only when the clause or the params differ from
// the current ones, so repeated triggers with the same zone only refresh.
void TfrmDataTujuan::_FilterExecute()
{
    const QVariant zona = GetLookupValue(edtFilterzona);
    const bool oneZone = !chkSemuaZona->isChecked() && !zona.isNull();
    const QString clause = oneZone ? QStringLiteral(" where z.idzona = ?") : QString();
    const QVariantList params = oneZone ? QVariantList{zona.toLongLong()} : QVariantList{};
    if (clause != ExtraClause || params != qryDaftar->Params()) {
        ExtraClause = clause;
        qryDaftar->Close();
        qryDaftar->SetSQL(BaseSQL + ExtraClause);
        qryDaftar->SetParams(params);
    }
    RefreshList(0);
}

void TfrmDataTujuan::qryDaftarBeforePost()
{
    TfrmDataDtl::qryDaftarBeforePost();
    // The zone edit is disabled, so the missing-zone check names its search button.
    CheckRequired(btnCariZona, QStringLiteral("Zona"), edtZona->text().trimmed().isEmpty());
}

void TfrmDataTujuan::_CetakExecute()
{
    // Orders the list by zone name and then destination name before the base print runs.
    qryDaftar->SortBy(QStringLiteral("namazona;namatujuan"), true);
    TfrmDataDtl::_CetakExecute();
}

void ShowDataTujuan()
{
    // Uses the zone right mnZona, the same one the constructor passes to SetRights.
    ShowDataScreen<TfrmDataTujuan>(mnZona, frmDataTujuan);
}

bool PilihTujuan(const QString& keyword, TDataTujuan& data)
{
    // The record is reset first, so a cancelled pick leaves IdTujuan Null. The zone id is copied
    // as text.
    data = TDataTujuan();
    return PickData<TfrmDataTujuan>(mnZona, keyword, [&data](TfrmDataTujuan& form) {
        const TArDataSet* ds = form.qryDaftar;
        data.IdTujuan = ds->FieldByName(QStringLiteral("idtujuan"))->Value();
        data.NamaTujuan = ds->FieldByName(QStringLiteral("namatujuan"))->AsString();
        data.IdZona = ds->FieldByName(QStringLiteral("idzona"))->AsString();
        data.NamaZona = ds->FieldByName(QStringLiteral("namazona"))->AsString();
    });
}

REGISTER_SCREEN("_Tujuan", ShowDataTujuan);
