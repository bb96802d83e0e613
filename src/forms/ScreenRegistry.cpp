/*
 * Keeps two name-to-routine tables, for plain and modal screens, each a function-local static so
 * that registration from other files' static initialisers finds it built.
 */
#include "ScreenRegistry.h"

#include <QHash>

namespace {
// Built on first use: the rows are added while statics of other files initialise.
QHash<QString, TShowRoutine>& Table()
{
    static QHash<QString, TShowRoutine> table;
    return table;
}

QHash<QString, TModalRoutine>& ModalTable()
{
    static QHash<QString, TModalRoutine> table;
    return table;
}
} // namespace

bool RegisterScreen(const QString& actionName, TShowRoutine show)
{
    Table().insert(actionName, std::move(show));
    return true;
}

// value() gives an empty std::function for an unknown name, which the caller must test before
// calling it.
TShowRoutine ScreenRoutine(const QString& actionName) { return Table().value(actionName); }


bool RegisterModalScreen(const QString& actionName, TModalRoutine show)
{
    ModalTable().insert(actionName, std::move(show));
    return true;
}

TModalRoutine ModalScreenRoutine(const QString& actionName)
{
    return ModalTable().value(actionName);
}
