#pragma once
// The two ways into a master screen. A show routine opens the screen once, as a maximised
// MDI child owned by the application, and brings it to the front when it is open already.
// A pick routine opens a new, ownerless instance of the screen modally in selection mode
// and hands back the chosen row; "NewData" as the keyword starts with a new row instead.

#include "CommonUnit.h"
#include "DataForm.h"
#include "GridUnit.h"
#include "RightsUnit.h"

#include <QApplication>
#include <QPointer>
#include <functional>
#include <memory>

class QAction;

// Where a pick routine puts the focus when it opens with a new row.
inline const QString kNewDataKeyword = QStringLiteral("NewData");

namespace picker_detail {
// Steps 3 to 8 of a pick on a created screen; true when a row was picked (the screen's
// current row is the picked one).
bool RunPick(TfrmData* form, int menuId, const QString& keyword, QWidget* firstEdit);
// The show routine's steps once the right is checked.
void ShowSingle(TfrmData* form);
} // namespace picker_detail

// Show routine of screen T: refused without the access right on menuId (the refusal box,
// then EAbort).
template <class T> void ShowDataScreen(int menuId, QPointer<T>& instance)
{
    CheckRight(menuId, {haStatus}); // refusal box, then the silent abort
    if (!instance || !IsFormOpen(QLatin1String(T::staticMetaObject.className()), qApp)) {
        instance = new T(qApp);
        picker_detail::ShowSingle(instance);
    } else {
        instance->ShowMdi();
    }
}

// Pick routine of screen T: fill(form) copies the current row into the result record.
template <class T>
bool PickData(int menuId, const QString& keyword, const std::function<void(T&)>& fill)
{
    std::unique_ptr<T> form(new T(nullptr));
    if (!picker_detail::RunPick(form.get(), menuId, keyword, form->FirstEdit())) return false;
    fill(*form);
    return true;
}
