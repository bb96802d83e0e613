#pragma once
// The rights model: five rights on each of the 19 menus, the check every screen makes
// when it opens, and the creation of a level's rights rows.

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <initializer_list>

#include "MenuIds.h"

class QSqlDatabase;

// The five rights, in the order of the columns of user_hakakses.
enum NHakAction
{
    haStatus, // access: open the screen, view details
    haTambah, // add
    haUbah,   // edit
    haHapus,  // delete
    haCetak,  // print
};

inline constexpr int HakActionCount = 5;
inline constexpr int MenuCount = 19;

// Column of user_hakakses for each right, in NHakAction order.
extern const std::array<QString, HakActionCount> HakColumns;

// A set of rights of one menu.
class THakSet
{
public:
    constexpr THakSet() = default;
    constexpr THakSet(std::initializer_list<NHakAction> actions)
    {
        for (NHakAction action : actions)
            FBits |= Bit(action);
    }

    constexpr bool Contains(NHakAction action) const { return (FBits & Bit(action)) != 0; }
    constexpr bool ContainsAll(THakSet other) const { return (FBits & other.FBits) == other.FBits; }
    constexpr bool IsEmpty() const { return FBits == 0; }
    constexpr void Include(NHakAction action) { FBits |= Bit(action); }
    constexpr void Exclude(NHakAction action) { FBits &= ~Bit(action); }
    constexpr bool operator==(const THakSet&) const = default;

private:
    static constexpr std::uint8_t Bit(NHakAction action)
    {
        return static_cast<std::uint8_t>(1u << static_cast<unsigned>(action));
    }
    std::uint8_t FBits = 0;
};

// The rights of a level, indexed by menu id 1 to 19; index 0 is unused and stays empty.
using THakArray = std::array<THakSet, MenuCount + 1>;

// Names of the menus as the rights grid shows them, indexed by menu id 1 to 19; index 0 is
// empty.
extern const std::array<QString, MenuCount + 1> MenuNames;

// Shown by every opening routine whose rights check fails.
inline const QString AksesDitolakText =
    QStringLiteral("Anda tidak diperkenankan mengakses menu ini");

// True when the logged-in user holds every requested right on the menu. A non-empty request
// always needs access as well; an empty request is always granted. A menu outside 1..19
// grants nothing.
bool HasRight(int menu, THakSet rights);

// The opening check of a screen: when HasRight fails, shows the refusal as an error and ends
// the user's action through the silent abort.
void CheckRight(int menu, THakSet rights);

// Creates the 19 rights rows of a level. Level 1 (the administrators) always ends with every
// right on every menu; any other level gets its missing rows with no rights, and rows it
// already has stay as they are.
void EnsureRights(int level, QSqlDatabase* db = nullptr);
