/*
 * Holds the non-template steps of the show and pick routines. ShowSingle maximises a new screen,
 * shows it as an MDI child and loads its list; RunPick puts the screen in selection mode, then
 * either filters the list by the keyword or starts a new row, and runs it modally.
 */
#include "PickerUnit.h"

#include "ArDBModule.h"
#include "ArDataSet.h"

#include <QAction>
#include <QLineEdit>

namespace picker_detail {

void ShowSingle(TfrmData* form)
{
    form->SetWindowStateSafe(Qt::WindowMaximized);
    form->ShowMdi();
    form->RefreshList(2);
}

bool RunPick(TfrmData* form, int menuId, const QString& keyword, QWidget* firstEdit)
{
    // Without access the screen still serves for picking; only its buttons are hidden.
    form->pnlButton->setVisible(HasRight(menuId, {haStatus}));
    form->SetSelectMode(true);
    if (keyword != kNewDataKeyword) {
        form->edtKeyword->setText(keyword);
        form->RefreshList(2);
        form->SetInitialFocus(form->edtKeyword);
    } else {
        form->edtKeyword->clear();
        form->RefreshList(2);
        if (HasRight(menuId, {haTambah})) {
            try {
                form->RunInsert();
            } catch (const EAbort&) {
            }
        }
        form->SetInitialFocus(firstEdit ? firstEdit : form->edtKeyword);
    }
    // A row counts as picked only when the screen closed with OK and its list query is open and
    // has rows.
    return form->ShowModal() == mrOk && form->qryDaftar->Active() && !form->qryDaftar->IsEmpty();
}

} // namespace picker_detail
