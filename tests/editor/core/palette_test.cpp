/*
 * Checks the editor's element palette as fixed tables. It checks that each button's library id
 * names the element its hint shows and maps to the code the button draws, and that buttons sit on
 * a grid. It also checks that library ids give the expected icon sprites, and that the count table
 * puts element codes into rows whose label is the library id of the row's first code. The tests
 * read kPalette and kCountTable directly and go through MapCodeToElement and ElementToMapCode, so
 * a change to either table or either mapping shows up here.
 */
#include "editor/core/palette.h"
#include "game/core/element_codes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace qx7k::editor {
namespace {

// Every button draws the element its icon and hint show.
TEST(PaletteTest, EachButtonsCodeIsTheElementOfItsLibraryId) {
    // The hints are in button order: the k-th string must equal the library's name for button k's
    // id, so reordering the palette means reordering this list too.
    const std::string hints[kPaletteSize] = {"Space",
                                             "Dirt",
                                             "Boulder",
                                             "Diamond",
                                             "Wall",
                                             "Magic wall",
                                             "Expanding wall (horizontal)",
                                             "Expanding wall (vertical)",
                                             "Expanding wall (4 ways)",
                                             "Steel wall",
                                             "Steel wall destructible",
                                             "Inbox",
                                             "Outbox",
                                             "Hidden outbox",
                                             "Butterfly Up",
                                             "Butterfly Right",
                                             "Butterfly Down",
                                             "Butterfly Left",
                                             "Firefly Up",
                                             "Firefly Right",
                                             "Firefly Down",
                                             "Firefly Left",
                                             "Stonefly Up",
                                             "Stonefly Right",
                                             "Stonefly Down",
                                             "Stonefly Left",
                                             "Amoeba",
                                             "Slime",
                                             "Voodoo Doll",
                                             "Random"};
    // Gathering every code in a set lets the size check below catch two buttons that draw the same
    // code.
    std::set<int32_t> codes;
    for (int k = 0; k < kPaletteSize; ++k) {
        const TPaletteEntry& entry = kPalette[k];
        EXPECT_EQ(libraryElementName(entry.libraryId), hints[k]) << "button " << k;
        // The random button draws no single element, so its code is not compared with the
        // library's mapping. It still goes into the set.
        if (entry.code != kRandomCell) {
            EXPECT_EQ(MapCodeToElement(entry.libraryId), entry.code) << "button " << k;
        }
        codes.insert(entry.code);
    }
    // A set as large as the palette means no code repeats.
    EXPECT_EQ(codes.size(), static_cast<size_t>(kPaletteSize));
    EXPECT_EQ(kPalette[29].code, kRandomCell);
}

// Buttons step 40 pixels in both directions from a 2-pixel margin. Button 5 ends the first row at
// x = 2 + 5 * 40 = 202, button 6 starts the second row at y = 42, and button 29 is column 5 of row
// 4, at (202, 162).
TEST(PaletteTest, ButtonsSitSixToARow) {
    EXPECT_EQ(paletteButtonPlace(0), (ButtonPlace{2, 2}));
    EXPECT_EQ(paletteButtonPlace(5), (ButtonPlace{202, 2}));
    EXPECT_EQ(paletteButtonPlace(6), (ButtonPlace{2, 42}));
    EXPECT_EQ(paletteButtonPlace(29), (ButtonPlace{202, 162}));
}

// Random, space, unknown, time penalty and no element all expect sprite 127. Related ids share a
// sprite: every stonefly facing expects 82, the falling boulder expects the boulder's 0, and inbox
// and outbox both expect 16.
TEST(PaletteTest, IconSprites) {
    const struct {
        uint8_t id;
        int sprite;
    } cases[] = {{kLibRandom, 127},      {kLibSpace, 127},
                 {kLibDirt, 10},         {kLibWall, 7},
                 {kLibMagicWall, 34},    {kLibSteelWall, 2},
                 {kLibBoulder, 0},       {kLibDiamond, 3},
                 {kLibAmoeba, 32},       {kLibFireflyDown, 17},
                 {kLibButterflyLeft, 8}, {kLibInbox, 16},
                 {kLibOutbox, 16},       {kLibSlime, 43},
                 {kLibVoodooDoll, 1},    {kLibHiddenOutbox, 2},
                 {kLibExpandingWall, 7}, {kLibFallingBoulder, 0},
                 {kLibDiamondBirth5, 3}, {kLibSteelWallDestructible, 2},
                 {kLibUnknown, 127},     {kLibStoneflyLeft, 82},
                 {kLibStoneflyDown, 82}, {kLibTimePenalty, 127},
                 {kLibNoElement, 127}};
    for (const auto& c : cases)
        EXPECT_EQ(iconSprite(c.id), c.sprite) << "id " << int{c.id};
}

// A creature's code counts in one row whatever its facing, so kButterfly + 3 lands in row 14 with
// every butterfly. The player, a falling boulder and the random cell have no row and give -1.
TEST(PaletteTest, CountRowsTakeCreaturesInEveryFacingAndLeaveTheInboxOut) {
    const struct {
        int32_t code;
        int row;
    } cases[] = {{kSpace, 0},
                 {kDirt, 1},
                 {kBoulder, 2},
                 {kDiamond, 3},
                 {kWall, 4},
                 {kMagicWall, 5},
                 {kSteelWall, 9},
                 {kOutbox, 11},
                 {kHiddenOutbox, 12},
                 {kVoodooDoll, 13},
                 {kButterfly + 3, 14},
                 {kFirefly + 2, 15},
                 {kAmoeba, 16},
                 {kSlime, 17},
                 {kStonefly + 1, 18},
                 {kPlayer, -1},
                 {kFallingBoulder, -1},
                 {kRandomCell, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(countRow(c.code), c.row) << "code " << c.code;
    // A row's label is the icon of its first entry, the creatures facing up.
    int firstCode[kCountRows];
    // Walking the table from its end lets earlier entries overwrite later ones, so each row keeps
    // the code of its first entry. Only rows that occur in the table are read below.
    for (int i = kCountEntries - 1; i >= 0; --i)
        firstCode[kCountTable[i].row] = kCountTable[i].code;
    // Every entry of a row must carry the library id of that row's first code, so all entries of a
    // row share one label.
    for (const TCountEntry& entry : kCountTable)
        EXPECT_EQ(entry.libraryId, ElementToMapCode(firstCode[entry.row])) << "row " << entry.row;
}

} // namespace
} // namespace qx7k::editor
