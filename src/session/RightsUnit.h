#pragma once
// The rights checks: the check every screen makes when it opens, and the creation of a
// level's rights rows. The rights themselves are in HakSet.h, the menus in MenuIds.h.

#include <QString>
#include <QStringList>
#include <array>

#include "HakSet.h"

class QSqlDatabase;

// Column of user_hakakses for each right, in NHakAction order.
extern const std::array<QString, HakActionCount> HakColumns;

// Names of the menus as the rights grid shows them, indexed by menu id 1 to MenuCount;
// index 0 is empty.
extern const std::array<QString, MenuCount + 1> MenuNames;

// Shown by every opening routine whose rights check fails.
inline const QString AksesDitolakText =
    QStringLiteral("Anda tidak diperkenankan mengakses menu ini");

// True when the logged-in user holds every requested right on the menu. A non-empty request
// always needs access as well; an empty request is always granted. A menu outside the table
// grants nothing.
bool HasRight(int menu, THakSet rights);

// The opening check of a screen: when HasRight fails, shows the refusal as an error and ends
// the user's action through the silent abort.
void CheckRight(int menu, THakSet rights);

// Creates the rights rows of a level, one per menu. Level 1 (the administrators) always ends with
// every right on every menu; any other level gets its missing rows with no rights, and rows it
// already has stay as they are.
void EnsureRights(int level, QSqlDatabase* db = nullptr);
