/*
 * Shows the fare matrix as a read-only list (zone, destination, taxi type, fare and fuel need)
 * with a filter for one zone or all zones; cells are edited only through the tariff setting
 * editor, after which the list is refreshed. ShowDataTarif keeps a single instance of the screen:
 * it creates it maximized on first use, applies the filter, and otherwise just brings it forward.
 * FilterExecute builds the list query from the base SQL plus an optional zone condition, and a
 * title click re-sorts with the zone order kept first.
 */
#include "TarifUnit.h"

#include "ArDBModule.h"
#include "ArDataSet.h"
#include "ArGuard.h"
#include "GridUnit.h"
#include "PickerUnit.h"
#include "ScreenRegistry.h"
#include "SettingTarifUnit.h"
#include "TarifMatrix.h"
#include "TypeUnit.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

// Held by QPointer, so it reads null once the screen is destroyed and ShowDataTarif then builds a
// new one.
QPointer<TfrmDataTarif> frmDataTarif;

TfrmDataTarif::TfrmDataTarif(QObject* owner, QWidget* parent) : TfrmData(owner, parent)
{
    setObjectName("frmDataTarif");
    setWindowTitle(QStringLiteral("Data Tarif"));
    // The query starts from tujuantarif with left joins, so a destination without a tarif row
    // still appears with empty fare and fuel. "where true" lets FilterExecute append its condition
    // starting with " AND".
    SetListSQL(QStringLiteral(
        "select tt.idzona, tt.idtujuan, tt.idjenistaksi, tr.tarif, tr.literbbm, z.nama as "
        "namazona ,\r\nt.namatujuan, jt.nama as namajenistaksi, urutan\r\nfrom tujuantarif tt\r\n"
        "left join tarif tr on tt.idzona = tr.idzona and tt.idtujuan = tr.idtujuan and "
        "tr.idjenistaksi = tt.idjenistaksi\r\nleft join zona z on tt.idzona = z.idzona\r\n"
        "left join tujuan t on tt.idtujuan = t.idtujuan\r\n"
        "left join jenistaksi jt on tt.idjenistaksi = jt.idjenistaksi\r\nwhere true \r\n"));
    SetColumns({{QStringLiteral("namazona"), QStringLiteral("Zona")},
                {QStringLiteral("namatujuan"), QStringLiteral("Tujuan")},
                {QStringLiteral("namajenistaksi"), QStringLiteral("Jenis Taksi")},
                {QStringLiteral("tarif"), QStringLiteral("Tarif")},
                {QStringLiteral("literbbm"), QStringLiteral("Kebutuhan BBM")}});
    SetTitleFromAction(QStringLiteral("_Tarif"));
    SetRights(mnTarif);
    // A list of the matrix: cells are changed in the editor only.
    for (QAction* action : {_Insert, _Edit, _Delete})
        action->setVisible(false);
    for (QPushButton* button : {btnTambah, btnUbah, btnHapus})
        button->setVisible(false);

    // The zone filter, above the list.
    grpZona = new QGroupBox(QStringLiteral("Zona "), this);
    grpZona->setObjectName("grpZona");
    auto* zona = new QHBoxLayout(grpZona);
    chkSemuaZona = new QCheckBox(QStringLiteral("Semua"), grpZona);
    chkSemuaZona->setObjectName("chkSemuaZona");
    edtZona = new QLineEdit(grpZona);
    edtZona->setObjectName("edtZona");
    edtZona->setReadOnly(true);
    btnCariZona = new QToolButton(grpZona);
    btnCariZona->setObjectName("btnCariZona");
    btnCariZona->setToolTip(QStringLiteral("Pencarian"));
    SetButtonGlyph(btnCariZona, 11);
    btnSettingTarif = new QPushButton(QStringLiteral("Setting Tarif"), grpZona);
    btnSettingTarif->setObjectName("btnSettingTarif");
    btnSettingTarif->setAutoDefault(false);
    SetButtonGlyph(btnSettingTarif, 24);
    btnCetak1 = new QPushButton(QStringLiteral("Cetak"), grpZona);
    btnCetak1->setObjectName("btnCetak1");
    btnCetak1->setAutoDefault(false);
    // The print button follows the enabled state of _Cetak, both now and on every later change of
    // that action.
    btnCetak1->setEnabled(_Cetak->isEnabled());
    connect(_Cetak, &QAction::changed, btnCetak1,
            [this] { btnCetak1->setEnabled(_Cetak->isEnabled()); });
    zona->addWidget(chkSemuaZona);
    zona->addWidget(edtZona, 1);
    zona->addWidget(btnCariZona);
    zona->addStretch(1);
    zona->addWidget(btnSettingTarif);
    zona->addWidget(btnCetak1);
    ClientLayout()->insertWidget(0, grpZona);

    _Filter = new QAction(QStringLiteral("Filter"), this);
    _Filter->setObjectName("_Filter");
    connect(_Filter, &QAction::triggered, this, GuardedSlot(this, [this] { FilterExecute(); }));
    connect(btnCariZona, &QToolButton::clicked, this,
            GuardedSlot(this, [this] { btnCariZonaClick(); }));
    connect(chkSemuaZona, &QCheckBox::clicked, this,
            GuardedSlot(this, [this] { chkSemuaZonaClick(); }));
    connect(btnSettingTarif, &QPushButton::clicked, this, GuardedSlot(this, [this] {
                ShowSettingTarif([this] { RefreshList(0); });
                // The editor wrote fares: the list shows them.
                RefreshList(0);
            }));
    connect(btnCetak1, &QPushButton::clicked, this, [this] { RunIfEnabled(_Cetak); });
    // Rows stay grouped by the zones' order whatever column is sorted.
    connect(dbgDaftar, &TArDBGrid::TitleClick, this, GuardedSlot(this, [this] {
                // Example: sort fields ["tarif", "urutan"] become ["urutan", "tarif"], so rows
                // sort by fare within each zone's order.
                if (!qryDaftar->Active()) return;
                QStringList fields = qryDaftar->SortFields();
                fields.removeAll(QStringLiteral("urutan"));
                fields.prepend(QStringLiteral("urutan"));
                qryDaftar->SortBy(fields, qryDaftar->SortAscending());
            }));
}

void TfrmDataTarif::FilterExecute()
{
    const QVariant zona = GetLookupValue(edtZona);
    // A single zone is filtered only when "Semua" is unchecked and a zone has been picked; an
    // unchecked box with an empty zone still lists every zone.
    const bool oneZone = !chkSemuaZona->isChecked() && !zona.isNull();
    const QString clause = oneZone ? QStringLiteral(" AND tt.idzona = ?") : QString();
    // The zone key is bound to the "?" placeholder as a 64-bit integer.
    const QVariantList params = oneZone ? QVariantList{zona.toLongLong()} : QVariantList{};
    // The SQL is replaced only when the condition or the parameter changes, or when the query is
    // closed; otherwise the current query is just refreshed.
    if (clause != ExtraClause || params != qryDaftar->Params() || !qryDaftar->Active()) {
        ExtraClause = clause;
        qryDaftar->Close();
        qryDaftar->SetSQL(BaseSQL + clause +
                          QStringLiteral(" order by urutan, t.namatujuan, jt.nama"));
        qryDaftar->SetParams(params);
    }
    RefreshList(0);
}

void TfrmDataTarif::btnCariZonaClick()
{
    QVariant key;
    QString name;
    // When no picker is set, or the pick is cancelled, the zone and the filter stay as they were.
    if (!PickZona || !PickZona(key, name)) return;
    SetLookupValue(edtZona, key, name);
    FilterExecute();
}

void TfrmDataTarif::chkSemuaZonaClick()
{
    const bool all = chkSemuaZona->isChecked();
    // Checking "Semua" clears the chosen zone. Unchecking it only re-enables the zone controls, so
    // all zones stay listed until a zone is picked.
    if (all) ClearLookupValue(edtZona);
    edtZona->setEnabled(!all);
    btnCariZona->setEnabled(!all);
    FilterExecute();
}

void ShowDataTarif()
{
    CheckRight(mnTarif, {haStatus});
    // The screen is created again only when the pointer is null or no open form of this class is
    // registered under the application. Otherwise the existing screen is shown as it is, without a
    // rebuild or a new filter.
    if (!frmDataTarif || !IsFormOpen(QStringLiteral("TfrmDataTarif"), qApp)) {
        frmDataTarif = new TfrmDataTarif(qApp);
        frmDataTarif->SetWindowStateSafe(Qt::WindowMaximized);
        // RebuildTujuanTarif runs before the first query, and only when the screen is created.
        RebuildTujuanTarif();
        frmDataTarif->FilterExecute();
    }
    frmDataTarif->ShowMdi();
}

REGISTER_SCREEN("_Tarif", ShowDataTarif);
