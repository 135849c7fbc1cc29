// The game's own element codes and their translation from and to the library's
// element ids.
#pragma once

#include <gallmond/gallmond.h>

#include <cstdint>
#include <string_view>

namespace qx7k {

enum ElementCode : int32_t {
    kSpace = 0,
    kBoulder = 1,
    kSteelWall = 2,
    kDiamond = 3,
    kPlayer = 4, // the inbox, and the player's cell
    kWall = 5,
    kButterfly = 6, // 6..9 facing up, right, down, left
    kDirt = 10,
    kFirefly = 16, // 16..19
    kAmoeba = 20,
    kSlime = 21,
    kVoodooDoll = 22,
    kMagicWall = 25,
    kOutbox = 30,
    kHiddenOutbox = 31,
    kExplodeToBoulder = 36, // 36..40; 40 becomes a boulder
    kExplodeToSpace = 41,   // 41..45; 45 becomes space
    kDiamondBirth = 46,     // 46..50; 50 becomes a diamond
    kFallingBoulder = 51,
    kFallingDiamond = 53,
    kExpandingWallHorizontal = 55,
    kExpandingWallVertical = 56,
    kExpandingWall = 57,
    kSteelWallDestructible = 58,
    kStonefly = 66, // 66..69
    kRandomCell = 99999,
};

// The library's element ids, in the order of its element table. They share
// numbers with the game's codes but not meanings: kLibNoElement (41) is no
// element at all, where the game's 41 is kExplodeToSpace.
enum LibraryElementId : uint8_t {
    kLibRandom = 0, // the cell's element is drawn by the random fill
    kLibSpace,
    kLibDirt,
    kLibWall,
    kLibMagicWall,
    kLibSteelWall,
    kLibExpandingWallHorizontal,
    kLibBoulder,
    kLibDiamond,
    kLibAmoeba,
    kLibFireflyLeft,
    kLibFireflyUp,
    kLibFireflyRight,
    kLibFireflyDown,
    kLibButterflyLeft,
    kLibButterflyUp,
    kLibButterflyRight,
    kLibButterflyDown,
    kLibInbox,
    kLibOutbox,
    kLibSlime,
    kLibVoodooDoll,
    kLibHiddenOutbox,
    kLibExpandingWallVertical,
    kLibExpandingWall,
    kLibFallingBoulder,
    kLibFallingDiamond,
    kLibDiamondBirth1,
    kLibDiamondBirth2,
    kLibDiamondBirth3,
    kLibDiamondBirth4,
    kLibDiamondBirth5,
    kLibSteelWallDestructible,
    kLibUnknown,
    kLibStoneflyLeft,
    kLibStoneflyUp,
    kLibStoneflyRight,
    kLibStoneflyDown,
    kLibTimePenalty,
    kLibGraveStone,
    kLibNoneEntry,                      // the table's last entry, named NONE
    kLibNoElement = GALLMOND_CEID_NONE, // the number of ids: no element
};
static_assert(kLibNoElement == kLibNoneEntry + 1);

// Added to a cell written during the current scan.
inline constexpr int32_t kMovedMark = 1000;
// The absorbed element of a cell that absorbs nothing.
inline constexpr int32_t kNoAbsorbed = -99999;

// The creatures, each in its four facings.
inline bool isButterfly(int32_t code) { return code >= kButterfly && code <= kButterfly + 3; }
inline bool isFirefly(int32_t code) { return code >= kFirefly && code <= kFirefly + 3; }
inline bool isStonefly(int32_t code) { return code >= kStonefly && code <= kStonefly + 3; }
inline bool isCreature(int32_t code) { return isButterfly(code) || isFirefly(code) || isStonefly(code); }

// kLibNoElement becomes kLibSpace; other ids stay.
uint8_t NormalizeMapCode(uint8_t id);
// The element code of a library element id (its low 7 bits), no element being
// space: the one rule by which the game reads what the library's map holds.
int32_t MapCodeToElement(uint8_t id);
// A map cell's flag: the level's random fill chooses its element.
inline bool leftToRandomFill(const MapCell& cell) { return cell.flag != 0; }
// The element code of a map cell: what the random fill made of a cell left to
// it, or with randomShown (the editor's view of the cave) a random cell.
inline int32_t mapCellCode(const MapCell& cell, bool randomShown) {
    return randomShown && leftToRandomFill(cell) ? kRandomCell : MapCodeToElement(cell.element);
}
// The library element id of an element code; kLibSpace for codes without one.
uint8_t ElementToMapCode(int32_t code);
// The game's name of a library element id up to kLibNoElement.
std::string_view libraryElementName(uint8_t id);

} // namespace qx7k
