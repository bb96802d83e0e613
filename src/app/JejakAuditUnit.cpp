/*
 * Builds the audit journal screen on the generic list form: a filter panel for user, kind and key
 * under the period, and a before/after value panel in the grid panel. _FilterExecute turns the
 * filter into a statement and keeps its SQL and bound values in FSQL and FParams, so the query is
 * closed and prepared again only when they change; otherwise the open list is refreshed in place.
 * Each filter run and each row change updates the value panel. ShowJejakAudit keeps a single form
 * through frmJejakAudit.
 */
#include "JejakAuditUnit.h"

#include "ArDBModule.h"
#include "ArDataSet.h"
#include "ArGuard.h"
#include "JejakAudit.h"
#include "JejakReport.h"
#include "JejakView.h"
#include "RightsUnit.h"
#include "ScreenRegistry.h"
#include "TypeUnit.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <memory>

// The guarded pointer turns null when the form is deleted, so the next call builds a fresh one.
QPointer<TfrmJejakAudit> frmJejakAudit;

namespace {
// The first item of both combos; index 0 means no filter on that column, hence the checks for an
// index above 0.
const QString kSemua = QStringLiteral("Semua");
} // namespace

TfrmJejakAudit::TfrmJejakAudit(QObject* owner, QWidget* parent) : TfrmDataTrans(owner, parent)
{
    setObjectName("frmJejakAudit");
    setWindowTitle(QStringLiteral("Jejak Audit"));
    // The statement of an empty filter; the first filter run replaces it.
    SetListSQL(JejakListStatement({}).SQL);
    // Widths of their own: the values can be long, and the panel below shows them whole.
    SetColumns({{"waktu", "Waktu", 115},
                {"pengguna", "Pengguna", 75},
                {"komputer", "Komputer", 75},
                {"namaterminal", "Terminal", 65},
                {"jenis", "Jenis", 115},
                {"kunci", "Kunci", 105},
                {"keterangan", "Keterangan", 105},
                {"nilaisebelum", "Sebelum", 125},
                {"nilaisesudah", "Sesudah", 125}});
    SetTitleFromAction(QStringLiteral("_JejakAudit"));
    SetRights(mnJejakAudit);
    SetReport(ReportDir + QLatin1String(JejakReportTemplate), QLatin1String(JejakAlias));
    // Nobody adds, edits or deletes a journal row.
    for (QAction* action : {_Insert, _Edit, _Delete, _Lihat})
        action->setVisible(false);

    BuildFilterPanel();
    grdNilai = new TJejakDetail(pnlGrid);
    grdNilai->setFixedHeight(170);
    // Inserted at position 1 of the grid panel's vertical layout, right after its first item.
    static_cast<QVBoxLayout*>(pnlGrid->layout())->insertWidget(1, grdNilai);

    // The previous AfterOpen handler is captured and run first, so the base form's own setup still
    // happens each time the list opens.
    qryDaftar->AfterOpen = [this, previous = qryDaftar->AfterOpen](TArDataSet& ds) {
        if (previous) previous(ds);
        if (TArField* field = ds.FindField(QStringLiteral("waktu")))
            field->DisplayFormat = QStringLiteral("dd-mm-yyyy hh:nn:ss");
    };
}

void TfrmJejakAudit::BuildFilterPanel()
{
    pnlOptJejak = new QFrame(pnlOptContent);
    pnlOptJejak->setObjectName("pnlOptJejak");
    auto* grid = new QGridLayout(pnlOptJejak);
    grid->setContentsMargins(4, 4, 4, 4);
    auto addRow = [&](int row, const QString& caption, const char* labelName, QWidget* field) {
        auto* label = new QLabel(caption, pnlOptJejak);
        label->setObjectName(labelName);
        label->setBuddy(field);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
    };
    cbxOptPengguna = new QComboBox(pnlOptJejak);
    cbxOptPengguna->setObjectName("cbxOptPengguna");
    cbxOptJenis = new QComboBox(pnlOptJejak);
    cbxOptJenis->setObjectName("cbxOptJenis");
    cbxOptJenis->addItem(kSemua);
    cbxOptJenis->addItems(JejakKinds());
    cbxOptJenis->setMaxVisibleItems(20);
    edtOptKunci = new QLineEdit(pnlOptJejak);
    edtOptKunci->setObjectName("edtOptKunci");
    edtOptKunci->setPlaceholderText(QStringLiteral("nomor sewa, id ..."));
    edtOptKunci->setMaxLength(100);
    addRow(0, QStringLiteral("Pengguna"), "lblOptPengguna", cbxOptPengguna);
    addRow(1, QStringLiteral("Jenis"), "lblOptJenis", cbxOptJenis);
    addRow(2, QStringLiteral("Kunci"), "lblOptKunci", edtOptKunci);
    grid->setColumnStretch(1, 1);
    // Below the period, above the list's buttons.
    static_cast<QVBoxLayout*>(pnlOptContent->layout())->insertWidget(1, pnlOptJejak);
    LoadUsers();
    // activated fires only when the user picks an item, so the clearing and filling in LoadUsers
    // never starts a filter run.
    for (QComboBox* combo : {cbxOptPengguna, cbxOptJenis})
        connect(combo, &QComboBox::activated, this,
                GuardedSlot(this, [this] { _Filter->trigger(); }));
    connect(edtOptKunci, &QLineEdit::returnPressed, this,
            GuardedSlot(this, [this] { _Filter->trigger(); }));
}

void TfrmJejakAudit::LoadUsers()
{
    cbxOptPengguna->clear();
    cbxOptPengguna->addItem(kSemua);
    // At index 1, this entry is used as a user filter like any name.
    cbxOptPengguna->addItem(JejakLuarProgram);
    std::unique_ptr<TArDataSet> users(
        OpenReadOnlyQuery(QStringLiteral("select uname from user where uname is not null and "
                                         "uname <> '' order by uname")));
    // When the query cannot be opened, the pointer is null and only the two fixed entries remain.
    for (users ? users->First() : void(); users && !users->Eof(); users->Next())
        cbxOptPengguna->addItem(users->Fields(0)->AsString());
}

void TfrmJejakAudit::_FilterExecute()
{
    TJejakFilter filter;
    filter.From = Tanggal1();
    filter.To = Tanggal2();
    if (cbxOptPengguna->currentIndex() > 0) filter.User = cbxOptPengguna->currentText();
    if (cbxOptJenis->currentIndex() > 0) filter.Kind = cbxOptJenis->currentText();
    filter.Key = edtOptKunci->text();
    const TArStatement list = JejakListStatement(filter);
    // The query is prepared again only when the SQL or the bound values differ from the last run,
    // or when the list is closed; changing only the kind, for example, changes the values and
    // reopens the list.
    if (list.SQL != FSQL || list.Values != FParams || !qryDaftar->Active()) {
        qryDaftar->Close();
        qryDaftar->SetSQL(list.SQL);
        qryDaftar->SetParams(list.Values);
        FSQL = list.SQL;
        FParams = list.Values;
    }
    if (qryDaftar->Active())
        RefreshList(0);
    else {
        qryDaftar->Open();
        emit ListRefreshed();
    }
    ShowValues();
}

void TfrmJejakAudit::dsDaftarDataChange()
{
    TfrmDataTrans::dsDaftarDataChange();
    ShowValues();
}

void TfrmJejakAudit::ShowValues()
{
    if (!grdNilai) return;
    // A closed or empty list clears both sides of the panel.
    if (!qryDaftar->Active() || qryDaftar->IsEmpty()) {
        grdNilai->ShowValues(QString(), QString());
        return;
    }
    grdNilai->ShowValues(qryDaftar->FieldByName(QStringLiteral("sebelum"))->AsString(),
                         qryDaftar->FieldByName(QStringLiteral("sesudah"))->AsString());
}

void ShowJejakAudit()
{
    // The right to this menu is checked before any form is made or shown.
    CheckRight(mnJejakAudit, {haStatus});
    // A new form is built when the pointer is null or no form of this class is open under the
    // application; otherwise the existing one is only brought forward, keeping its filter and
    // list.
    if (!frmJejakAudit || !IsFormOpen(QStringLiteral("TfrmJejakAudit"), qApp)) {
        frmJejakAudit = new TfrmJejakAudit(qApp);
        frmJejakAudit->SetWindowStateSafe(Qt::WindowMaximized);
        frmJejakAudit->ShowMdi();
        // The first filter run opens the list.
        frmJejakAudit->_Filter->trigger();
    } else {
        frmJejakAudit->ShowMdi();
    }
}

// Makes the screen reachable under the action name "_JejakAudit".
REGISTER_SCREEN("_JejakAudit", ShowJejakAudit);
