#pragma once
// The rights themselves: the five rights of a menu and the rights of a level on every menu.
// The login record (TypeUnit) holds them; the checks on them live in RightsUnit.

#include "MenuIds.h"

#include <array>
#include <cstdint>
#include <initializer_list>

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

// The rights of a level, indexed by menu id 1 to MenuCount; index 0 is unused and stays
// empty.
using THakArray = std::array<THakSet, MenuCount + 1>;
