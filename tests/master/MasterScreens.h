#pragma once
// One row per master screen for the contract every master screen keeps: its show routine
// opens it once and is refused without access, the first required field is named when an
// empty row is saved, its pick routine returns the key of the chosen row and Null on
// Escape, "NewData" starts a new row only with the add right, and its list printout
// previews from its print action without a message. A new master screen adds its row to
// MasterScreens() and tests its own rules in a test program of its own.

#include "MenuIds.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

struct TMasterScreen
{
    QString Name;      // the row's tag
    QString ClassName; // the screen's class, "TfrmDataJabatan"
    TMenuId Menu;
    QString Action;             // the main-menu action it is registered for; empty when none
    std::function<void()> Show; // empty: reached through its picker only
    // Runs the pick routine; the picked key, Null when nothing was picked. Empty for a
    // screen without a pick routine.
    std::function<QVariant(const QString& keyword)> Pick;
    // Puts the rows the screen lists into an emptied database (statements in order).
    QStringList Seed;
    QString PickKeyword;   // finds exactly one seeded row ...
    QVariant PickKey;      // ... with this key
    QString FirstRequired; // the warning for a new, empty row
    // The action whose picture the title band shows, when it is not Action's.
    QString TitleAction = QString();
};

const QList<TMasterScreen>& MasterScreens();
