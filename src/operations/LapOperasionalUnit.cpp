#include "LapOperasionalUnit.h"

#include "ArDBModule.h"
#include "ArDataSet.h"
#include "ArGuard.h"
#include "ArLookupCombo.h"
#include "ArReports.h"
#include "CommonUnit.h"
#include "DialogService.h"
#include "KaryawanUnit.h"
#include "PemilikUnit.h"
#include "ReportRunner.h"
#include "RightsUnit.h"
#include "ScreenRegistry.h"
#include "SopirUnit.h"
#include "TaksiUnit.h"
#include "TerminalUnit.h"
#include "TypeUnit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

QPointer<TfrmLapOperasional> frmLapOperasional;

namespace {
// Every picker opens with all rows (an empty keyword).
template <class TData, class TPilih> TLapPick PickKey(TPilih pilih, QVariant TData::*key)
{
    // Each call runs the Pilih routine and returns the member named by key from the filled record,
    // or Null when the routine returns false. Example: PickKey(PilihSopir, &TDataSopir::IdSopir)
    // yields the picked driver's IdSopir.
    return [pilih, key] {
        TData data;
        return pilih(QString(), data) ? data.*key : QVariant();
    };
}
} // namespace

TfrmLapOperasional::TfrmLapOperasional(QObject* owner, QWidget* parent) : TfrmLap(owner, parent)
{
    setObjectName("frmLapOperasional");
    setWindowTitle(QLatin1String(LapJudul));
    SetTitleFromAction(QStringLiteral("_LapOperasional"));

    // Reports 0 and 5 filter by the terminal of the hire or shift change.
    BuildPanel(lfTerminal, "PnlOptTerminal", QStringLiteral("Terminal"), "cbxOptTerminal",
               "btnOptTerminal", "chkOptTerminal",
               QStringLiteral("select idterminal as id, nama from terminal order by nama"),
               PickKey(PilihTerminal, &TDataTerminal::IdTerminal));
    // The combo shows the nama column, so the taxi list joins number and plate with a slash.
    BuildPanel(lfTaksi, "pnlOptTaksi", QStringLiteral("Taksi"), "edtOptTaksi", "btnOptCariTaksi",
               "chkOptTaksi",
               QStringLiteral("select idtaksi as id, concat(notaksi, '/', nopolisi) as nama "
                              "from taksi order by notaksi"),
               PickKey(PilihTaksi, &TDataTaksi::IdTaksi));
    BuildPanel(lfSopir, "pnlOptSopir", QStringLiteral("Sopir"), "edtOptSopir", "btnOptCariSopir",
               "chkOptSopir", QStringLiteral("select idsopir as id, nama from sopir order by nama"),
               PickKey(PilihSopir, &TDataSopir::IdSopir));
    BuildPanel(lfKasir, "pnlOptKasir", QStringLiteral("Kasir"), "edtOptKasir", "btnOptCariKAsir",
               "chkOptKasir",
               QStringLiteral("select idkaryawan as id, nama from karyawan order by nama"),
               PickKey(PilihKaryawan, &TDataKaryawan::IdKaryawan));
    BuildPanel(lfPemilik, "pnlOptPemilik", QStringLiteral("Pemilik"), "edtOptPemilik",
               "btnOptCariPemilik", "chkOptPemilik",
               QStringLiteral("select idpemilik as id, nama from pemilik order by nama"),
               PickKey(PilihPemilik, &TDataPemilik::IdPemilik));
    // The named members alias the Panels entries, so they are only valid after all five BuildPanel
    // calls.
    PnlOptTerminal = Panels[lfTerminal].Panel;
    pnlOptTaksi = Panels[lfTaksi].Panel;
    pnlOptSopir = Panels[lfSopir].Panel;
    pnlOptKasir = Panels[lfKasir].Panel;
    pnlOptPemilik = Panels[lfPemilik].Panel;
    cbxOptTerminal = Panels[lfTerminal].Field;
    edtOptTaksi = Panels[lfTaksi].Field;
    edtOptSopir = Panels[lfSopir].Field;
    edtOptKasir = Panels[lfKasir].Field;
    edtOptPemilik = Panels[lfPemilik].Field;

    // One menu item for each report. i is captured by value, so each item chooses its own index,
    // and GuardedSlot wraps the call.
    for (int i = 0; i < LapReportCount; ++i) {
        QAction* item = pmLaporan->addAction(LapReport(i).Caption);
        item->setObjectName(LapReport(i).MenuItem);
        connect(item, &QAction::triggered, this, GuardedSlot(this, [this, i] { ChooseReport(i); }));
    }
}

// Builds one hidden filter panel and stores it in Panels at kind. The panel holds a label, a
// "Semua" box, a lookup combo and a picker button. The combo reads its id and nama rows from
// listSql, and pick is kept for PickerClicked.
void TfrmLapOperasional::BuildPanel(int kind, const char* panel, const QString& label,
                                    const char* field, const char* picker, const char* check,
                                    const QString& listSql, TLapPick pick)
{
    // kind indexes a five-entry array, so it must lie in 0..4.
    TLapFilterPanel& p = Panels[size_t(kind)];
    p.Pick = std::move(pick);
    p.Panel = new QFrame(pnlOptContent);
    p.Panel->setObjectName(QLatin1String(panel));
    auto* grid = new QGridLayout(p.Panel);
    grid->setContentsMargins(0, 4, 0, 4);
    p.Label = new QLabel(label, p.Panel);
    p.chkSemua = new QCheckBox(QStringLiteral("Semua"), p.Panel);
    p.chkSemua->setObjectName(QLatin1String(check));
    // A new panel means "Semua": the box is checked and the field and picker are disabled to
    // match.
    p.chkSemua->setChecked(true);
    p.Field = new TArLookupCombo(p.Panel);
    p.Field->setObjectName(QLatin1String(field));
    p.Field->setEnabled(false);
    p.Picker = new QToolButton(p.Panel);
    p.Picker->setObjectName(QLatin1String(picker));
    p.Picker->setToolTip(QStringLiteral("Cari ") + label);
    p.Picker->setEnabled(false);
    SetButtonGlyph(p.Picker, 11);
    p.Label->setBuddy(p.Field);
    grid->addWidget(p.Label, 0, 0);
    grid->addWidget(p.chkSemua, 0, 1, 1, 2);
    grid->addWidget(p.Field, 1, 0, 1, 2);
    grid->addWidget(p.Picker, 1, 2);
    grid->setColumnStretch(1, 1);
    // Between the period and the buttons.
    OptionLayout()->insertWidget(OptionLayout()->indexOf(pnlOptButton), p.Panel);
    p.Panel->hide();

    // When no list query comes back, the combo is left without a list source.
    p.List = OpenReadOnlyQuery(listSql);
    if (p.List) {
        // Parented to the screen, so the list query lives as long as the screen does.
        p.List->setParent(this);
        p.Field->SetListSource(p.List, QStringLiteral("id"), QStringLiteral("nama"));
    }
    connect(p.chkSemua, &QCheckBox::clicked, this,
            GuardedSlot(this, [this, kind] { SemuaClicked(kind); }));
    connect(p.Picker, &QToolButton::clicked, this,
            GuardedSlot(this, [this, kind] { PickerClicked(kind); }));
}

void TfrmLapOperasional::PickerClicked(int kind)
{
    TLapFilterPanel& p = Panels[size_t(kind)];
    // Does nothing without a pick function or while "Semua" is checked.
    if (!p.Pick || p.chkSemua->isChecked()) return;
    const QVariant key = p.Pick();
    if (key.isNull()) return; // nothing picked: the field keeps its key
    // A row added inside the picker is not in the list yet.
    if (p.List) RefreshDataSet(p.List, 0);
    p.Field->SetKeyValue(key);
    p.Field->setFocus();
}

// Checking "Semua" disables the field and picker and clears the key, so FilterKey returns Null.
// Unchecking enables them and moves focus to the field.
void TfrmLapOperasional::SemuaClicked(int kind)
{
    TLapFilterPanel& p = Panels[size_t(kind)];
    const bool all = p.chkSemua->isChecked();
    p.Field->setEnabled(!all);
    p.Picker->setEnabled(!all);
    if (all)
        p.Field->SetKeyValue(QVariant());
    else
        p.Field->setFocus();
}

// Stores the index, names the report and shows only the panel whose kind equals the report's
// Filter. Every other panel is hidden, but it keeps its check and key for when it shows again.
void TfrmLapOperasional::ChooseReport(int index)
{
    FIndex = index;
    SelectReport(LapReport(index).Caption);
    const int shown = LapReport(index).Filter;
    for (int kind = 0; kind < int(Panels.size()); ++kind)
        Panels[size_t(kind)].Panel->setVisible(kind == shown);
}

// Null when no valid report is chosen, when the report has no filter or when "Semua" is checked.
// Otherwise it is the combo's key, which is itself Null when nothing is selected.
QVariant TfrmLapOperasional::FilterKey() const
{
    if (FIndex < 0 || FIndex >= LapReportCount) return QVariant();
    const int kind = LapReport(FIndex).Filter;
    if (kind == lfNone) return QVariant();
    const TLapFilterPanel& p = Panels[size_t(kind)];
    return p.chkSemua->isChecked() ? QVariant() : p.Field->KeyValue();
}

QString TfrmLapOperasional::ProcedureCall() const
{
    return LapProcedureCall(FIndex, FilterKey(), DateFrom(), DateTo());
}

void TfrmLapOperasional::PrepareDataset()
{
    if (FIndex < 0 || FIndex >= LapReportCount)
        ShowWarning(QStringLiteral("Laporan belum dipilih"), true);
    // Only the terminal filter is required. CheckRequired gets true when "Semua" is off and no
    // terminal is selected.
    if (LapReport(FIndex).Filter == lfTerminal) {
        const TLapFilterPanel& p = Panels[lfTerminal];
        CheckRequired(p.Field, QStringLiteral("Terminal"),
                      !p.chkSemua->isChecked() && p.Field->KeyValue().isNull());
    }
    if (DateFrom() > DateTo())
        ShowWarning(QStringLiteral("Tanggal \"Dari\" sesudah tanggal \"Sampai\""), true);
    // The base step runs first, then the alias, template and the procedure call built from the
    // checked options.
    TfrmLap::PrepareDataset();
    SetAlias(QLatin1String(LapAlias));
    SetTemplate(ReportDir + LapReport(FIndex).Template);
    OpenStatement(ProcedureCall());
}

void TfrmLapOperasional::showEvent(QShowEvent* event)
{
    TfrmLap::showEvent(event);
    // Only the first show selects report 0; later shows keep the report the user chose.
    if (FShown) return;
    FShown = true;
    ChooseReport(0);
}

void ShowLapOperasional()
{
    CheckRight(mnLapOperasional, {haStatus});
    // The screen is created once. The QPointer becomes Null when the screen is destroyed, so the
    // next call builds it again.
    if (!frmLapOperasional) {
        frmLapOperasional = new TfrmLapOperasional(qApp);
        frmLapOperasional->SetWindowStateSafe(Qt::WindowMaximized);
    }
    frmLapOperasional->ShowMdi();
}

REGISTER_SCREEN("_LapOperasional", ShowLapOperasional);
