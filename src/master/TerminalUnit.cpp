/*
 * Builds the terminal screen, a list of names edited through one field and written by the dataset
 * to table terminal. ShowDataTerminal opens it as the menu's screen for mode 1. Any other mode
 * opens a modal window owned by a unique_ptr, destroyed when the call returns. PilihTerminal
 * copies a picked row into a TDataTerminal.
 */
#include "TerminalUnit.h"

#include "PickerUnit.h"
#include "ScreenRegistry.h"
#include "TypeUnit.h"

#include <QScreen>

QPointer<TfrmDataTerminal> frmDataTerminal;

namespace {
// The size the screen is laid out for; the modal window from the settings takes two thirds.
constexpr QSize kDesignSize(900, 600);
} // namespace

TfrmDataTerminal::TfrmDataTerminal(QObject* owner, QWidget* parent) : TfrmDataDtl(owner, parent)
{
    setObjectName("frmDataTerminal");
    setWindowTitle(QStringLiteral("Data Terminal"));
    SetListSQL(QStringLiteral("select * from terminal"));
    qryDaftar->SetUpdateTable(QStringLiteral("terminal"));
    SetColumns({{QStringLiteral("nama"), QStringLiteral("Nama Terminal")}});
    edtNama = AddField<TDBEdit>(QStringLiteral("Nama Terminal"), "edtNama", "nama", Required);
    SetTitleFromAction(QStringLiteral("_Terminal"));
    SetRights(mnTerminal);
    SetReport(ReportDir + QStringLiteral("DataTerminal.fr3"), QStringLiteral("Terminal"));
    resize(kDesignSize);
    SwitchEditState();
}

void ShowDataTerminal(int mode)
{
    if (mode == 1) {
        ShowDataScreen<TfrmDataTerminal>(mnTerminal, frmDataTerminal);
        return;
    }
    CheckRight(mnTerminal, {haStatus});
    std::unique_ptr<TfrmDataTerminal> form(new TfrmDataTerminal(qApp));
    // 900×600 scaled by two thirds gives 600×400, used as both the minimum and the starting size.
    const QSize size(qRound(kDesignSize.width() * 2 / 3.0), qRound(kDesignSize.height() * 2 / 3.0));
    form->setMinimumSize(size);
    form->resize(size);
    // The list is loaded before ShowModal blocks.
    form->RefreshList(2);
    form->ShowModal();
}

bool PilihTerminal(const QString& keyword, TDataTerminal& data)
{
    data = TDataTerminal();
    return PickData<TfrmDataTerminal>(mnTerminal, keyword, [&data](TfrmDataTerminal& form) {
        data.IdTerminal = form.qryDaftar->FieldByName(QStringLiteral("idterminal"))->Value();
        data.Nama = form.qryDaftar->FieldByName(QStringLiteral("nama"))->AsString();
    });
}

REGISTER_SCREEN("_Terminal", [] { ShowDataTerminal(1); });
// The program settings' terminal search: the smaller modal window, after which the settings
// read their terminal list again.
REGISTER_MODAL_SCREEN("_Terminal", [] {
    ShowDataTerminal(2);
    // Returns true on every close, so the settings always reload their list.
    return true;
});
