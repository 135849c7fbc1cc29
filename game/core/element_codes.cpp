/*
 * Translates between the library's element ids and the game's element codes through one table
 * indexed by id. A second table in the same order holds each id's name. Reading a map id drops its
 * top bit and looks it up. Writing searches the table for the first id that gives the code. The
 * static_asserts pin table entries to their ids.
 */
#include "game/core/element_codes.h"

#include <array>

namespace qx7k {
namespace {

// Indexed by library element id.
constexpr std::array<int32_t, kLibNoElement + 1> kCodeOfId = {
    kRandomCell,
    kSpace,
    kDirt,
    kWall,
    kMagicWall,
    kSteelWall,
    kExpandingWallHorizontal,
    kBoulder,
    kDiamond,
    kAmoeba,
    kFirefly + 3,
    kFirefly + 0,
    kFirefly + 1,
    kFirefly + 2,
    kButterfly + 3,
    kButterfly + 0,
    kButterfly + 1,
    kButterfly + 2,
    kPlayer,
    kOutbox,
    kSlime,
    kVoodooDoll,
    kHiddenOutbox,
    kExpandingWallVertical,
    kExpandingWall,
    kFallingBoulder,
    kFallingDiamond,
    kDiamondBirth,
    kDiamondBirth + 1,
    kDiamondBirth + 2,
    kDiamondBirth + 3,
    kDiamondBirth + 4,
    kSteelWallDestructible,
    kSpace,
    kStonefly + 3,
    kStonefly + 0,
    kStonefly + 1,
    kStonefly + 2,
    kSpace,
    kSpace,
    kSpace,
    kSpace,
};

// Landmarks of the table, so that a shifted row cannot go unnoticed.
static_assert(kCodeOfId[kLibSpace] == kSpace && kCodeOfId[kLibAmoeba] == kAmoeba);
static_assert(kCodeOfId[kLibInbox] == kPlayer && kCodeOfId[kLibDiamondBirth5] == kDiamondBirth + 4);
static_assert(kCodeOfId[kLibStoneflyDown] == kStonefly + 2 && kCodeOfId[kLibNoElement] == kSpace);

// One name per library id, in the same order as kCodeOfId, up to and including kLibNoElement.
constexpr std::array<std::string_view, kLibNoElement + 1> kNames = {
    "Random",
    "Space",
    "Dirt",
    "Wall",
    "Magic wall",
    "Steel wall",
    "Expanding wall (horizontal)",
    "Boulder",
    "Diamond",
    "Amoeba",
    "Firefly Left",
    "Firefly Up",
    "Firefly Right",
    "Firefly Down",
    "Butterfly Left",
    "Butterfly Up",
    "Butterfly Right",
    "Butterfly Down",
    "Inbox",
    "Outbox",
    "Slime",
    "Voodoo Doll",
    "Hidden outbox",
    "Expanding wall (vertical)",
    "Expanding wall (4 ways)",
    "Boulder falling",
    "Diamond falling",
    "Diamond birth 1",
    "Diamond birth 2",
    "Diamond birth 3",
    "Diamond birth 4",
    "Diamond birth 5",
    "Steel wall destructible",
    "Unknown",
    "Stonefly Left",
    "Stonefly Up",
    "Stonefly Right",
    "Stonefly Down",
    "TimePenalty",
    "GraveStone",
    "None",
    "Max",
};

} // namespace

uint8_t NormalizeMapCode(uint8_t id) { return id == kLibNoElement ? uint8_t{kLibSpace} : id; }

int32_t MapCodeToElement(uint8_t id) {
    // The top bit is dropped before the lookup. Ids past the table (42..127 after masking) read as
    // space, and so does 41 with or without the top bit, through its own entry.
    const uint8_t low = NormalizeMapCode(id) & 0x7F;
    return low < kCodeOfId.size() ? kCodeOfId[low] : kSpace;
}

// Space returns at once. Several ids give kSpace (1, 33 and 38..41), but only kLibSpace is ever
// the answer.
uint8_t ElementToMapCode(int32_t code) {
    if (code == kSpace)
        return kLibSpace;
    // The first id that gives the code; the ids past the stoneflies and the
    // unknown element give space and are never an answer.
    for (uint8_t id = kLibRandom; id <= kLibStoneflyDown; ++id)
        if (kCodeOfId[id] == code && id != kLibUnknown)
            return id;
    // Codes the table never gives, such as the explosion stages 36..45, become space. Example:
    // kFirefly + 3 is found at kLibFireflyLeft (10).
    return kLibSpace;
}

std::string_view libraryElementName(uint8_t id) {
    // Ids past kLibNoElement give an empty name.
    return id < kNames.size() ? kNames[id] : std::string_view();
}

} // namespace qx7k
