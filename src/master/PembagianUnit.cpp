/*
 * Builds the edit screen for table pembagian: a list of name, percentage and rupiah, and an edit
 * panel where the two numbers sit beside a fixed unit label. The list's AfterOpen handler is
 * chained so that each opening also sets the two number formats. Before each save the base checks
 * run first, then the percentage range check. ShowDataPembagian opens the screen under the
 * mnPembagian rights.
 */
#include "PembagianUnit.h"

#include "DialogService.h"
#include "PickerUnit.h"
#include "ScreenRegistry.h"
#include "TypeUnit.h"

#include <QHBoxLayout>
#include <QLabel>

QPointer<TfrmDataPembagian> frmDataPembagian;

namespace {
// An edit with a fixed text before or after it, as one row of the panel.
QWidget* WithUnit(QWidget* parent, TDBEdit* edit, const QString& unit, bool before)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(unit, row);
    // The edit was made on pnlDtl and is moved into the row, so the row's layout places it and the
    // row owns it.
    edit->setParent(row);
    edit->setAlignment(Qt::AlignRight);
    if (before) layout->addWidget(label);
    // Stretch 1 lets the edit take the row's spare width while the unit label keeps its own size.
    layout->addWidget(edit, 1);
    if (!before) layout->addWidget(label);
    return row;
}
} // namespace

TfrmDataPembagian::TfrmDataPembagian(QObject* owner, QWidget* parent) : TfrmDataDtl(owner, parent)
{
    setObjectName("frmDataPembagian");
    setWindowTitle(QStringLiteral("Data Pembagian Keuntungan Tarif"));
    SetListSQL(QStringLiteral("select * from pembagian"));
    qryDaftar->SetUpdateTable(QStringLiteral("pembagian"));
    SetColumns({{QStringLiteral("nama"), QStringLiteral("Pembagian")},
                {QStringLiteral("persentase"), QStringLiteral("Persentase")},
                {QStringLiteral("rupiah"), QStringLiteral("Rupiah")}});
    edtNama = AddField<TDBEdit>(QStringLiteral("Pembagian"), "edtNama", "nama",
                                RequiredAs(QStringLiteral("Nama pembagian")));

    edtPersentase = new TDBEdit(pnlDtl);
    edtPersentase->setObjectName("edtPersentase");
    edtPersentase->SetDataSet(qryDaftar);
    edtPersentase->SetDataField(QStringLiteral("persentase"));
    AddFieldRow(QStringLiteral("Persentase"), "edtPersentase",
                WithUnit(pnlDtl, edtPersentase, QStringLiteral("%"), false));
    edtRupiah = new TDBEdit(pnlDtl);
    edtRupiah->setObjectName("edtRupiah");
    edtRupiah->SetDataSet(qryDaftar);
    edtRupiah->SetDataField(QStringLiteral("rupiah"));
    AddFieldRow(QStringLiteral("Nilai"), "edtRupiah",
                WithUnit(pnlDtl, edtRupiah, QStringLiteral("Rp"), true));
    // The default amount format drops decimals: 12,5 % would show as 13 %.
    const auto base = qryDaftar->AfterOpen;
    qryDaftar->AfterOpen = [base](TArDataSet& ds) {
        if (base) base(ds);
        if (TArField* f = ds.FindField(QStringLiteral("persentase"))) {
            f->DisplayFormat = kPersentaseFormat;
            f->EditFormat = kPersentaseFormat;
        }
        // Only the display format is set for rupiah, so while editing the value shows in the
        // field's default edit form; 1500000 displays as 1,500,000 under ",0.####".
        if (TArField* f = ds.FindField(QStringLiteral("rupiah"))) f->DisplayFormat = kRupiahFormat;
    };

    SetTitleFromAction(QStringLiteral("_Pembagian"));
    SetRights(mnPembagian);
    SetReport(ReportDir + QStringLiteral("DataPembagian.fr3"), QStringLiteral("Pembagian"));
    SwitchEditState();
}

void TfrmDataPembagian::qryDaftarBeforePost()
{
    // The base checks run first, so a missing name is reported before the percentage range.
    TfrmDataDtl::qryDaftarBeforePost();
    // The column holds 0 to 99.99; say so in words instead of the server's range error.
    const TArField* persentase = qryDaftar->FieldByName(QStringLiteral("persentase"));
    // A Null percentage passes. 99.99 passes and 100 or -1 draws the warning after focus moves to
    // the percentage edit.
    if (!persentase->IsNull() && (persentase->AsFloat() < 0 || persentase->AsFloat() > 99.99)) {
        edtPersentase->setFocus();
        ShowWarning(kPersentaseRangeText, true);
    }
}

void ShowDataPembagian()
{
    ShowDataScreen<TfrmDataPembagian>(mnPembagian, frmDataPembagian);
}

REGISTER_SCREEN("_Pembagian", ShowDataPembagian);
