#pragma once
// Every action of the main menu, declared once: object name, caption, ribbon category,
// picture, when it is enabled and by which menu's rights. The main window builds its actions
// from this list; screens take their title pictures from it by action name.

#include "MenuIds.h"
#include "RightsUnit.h"

#include <QIcon>
#include <QList>
#include <QStringList>

// The first icon of the theme that exists; empty when none does.
QIcon ThemeIcon(const QStringList& names);

// When an action may be used.
enum TEnable
{
    enAlways,
    enLoggedOut,
    enLoggedIn,
    enRight, // by the rights of its menu
};

struct TActionDef
{
    const char* Name;
    const char* Caption;
    const char* Category;
    int ImageIndex;
    QStringList Icons; // theme names, first found wins
    TEnable Enable;
    int Menu = 0; // a TMenuId with enRight
    THakSet Rights = {};
    bool Visible = true;
};

// The action list, in list order.
const QList<TActionDef>& ActionDefs();
// The declaration of an action; nullptr when there is no such action.
const TActionDef* FindActionDef(const QString& name);
// The picture of an action. An unknown name is a fault of the program, not of the user:
// it throws, so that every screen test catches a misspelt name at once.
QIcon ActionIcon(const QString& name);
