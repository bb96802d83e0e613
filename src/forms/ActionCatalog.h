#pragma once
// Every action of the main menu, declared once: object name, caption, picture, key, when it
// is enabled and by which menu's rights, and where its button stands on the ribbon. The main
// window builds its actions and its ribbon from these tables and keeps nothing per action;
// screens take their title pictures from them by action name.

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

// A page of the ribbon; pages stand in the order of RibbonPages().
struct TRibbonPage
{
    const char* Name; // object name of the page
    const char* Caption;
};

// A group of buttons; groups stand on their page in the order of RibbonGroups(). An empty
// caption shows no caption line; a group whose actions are all invisible is hidden.
struct TRibbonGroup
{
    const char* Name; // object name of the group's frame
    const char* Page; // TRibbonPage::Name
    const char* Caption;
};

// Where an action's button stands: in its group, left to right by Order. An action without
// a group has no button (it runs from its key or from code).
struct TRibbonPlace
{
    const char* Group = nullptr; // TRibbonGroup::Name
    int Order = 0;
    const char* Button = nullptr; // object name of the button
};

struct TActionDef
{
    const char* Name;
    const char* Caption;
    QStringList Icons; // theme names, first found wins; the action's picture everywhere
    TEnable Enable;
    int Menu = 0; // a TMenuId with enRight
    THakSet Rights = {};
    TRibbonPlace Place = {};
    int Key = 0; // a Qt::Key that runs the action anywhere in the program; 0 for none
    bool Visible = true;
};

// The action list, in list order.
const QList<TActionDef>& ActionDefs();
const QList<TRibbonPage>& RibbonPages();
const QList<TRibbonGroup>& RibbonGroups();
// The declaration of an action; nullptr when there is no such action.
const TActionDef* FindActionDef(const QString& name);
// The group's declaration; nullptr when there is none.
const TRibbonGroup* FindRibbonGroup(const QString& name);
// The actions whose buttons stand in the group, left to right.
QList<const TActionDef*> GroupActions(const QString& group);
// Whether the action may be used in that state, by the rights of the login record.
bool ActionEnabled(const TActionDef& def, bool loggedIn);
// The picture of an action, the same icon for every caller. An unknown name is a fault of
// the program, not of the user: it throws, so that every screen test catches a misspelt name
// at once.
QIcon ActionIcon(const QString& name);
