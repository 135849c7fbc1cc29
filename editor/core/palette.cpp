/*
 * Defines the editor's constant tables and the small lookups over them. The palette table pairs
 * each of its 30 buttons with the code it draws and the library id for its icon and hint, and
 * paletteButtonPlace lays those buttons out six a row. iconSprite gives the sprite behind a
 * library id's icon. The count table maps drawn codes to count rows, and countRow looks a code up
 * in it. Each flyer's four directions have buttons of their own but share one count row.
 */
#include "editor/core/palette.h"

#include "game/core/element_codes.h"

namespace qx7k::editor {

// A button's position in this table is the index paletteButtonPlace lays out. The player code's
// button shows the inbox icon.
const std::array<TPaletteEntry, kPaletteSize> kPalette{{
    {kSpace, kLibSpace},
    {kDirt, kLibDirt},
    {kBoulder, kLibBoulder},
    {kDiamond, kLibDiamond},
    {kWall, kLibWall},
    {kMagicWall, kLibMagicWall},
    {kExpandingWallHorizontal, kLibExpandingWallHorizontal},
    {kExpandingWallVertical, kLibExpandingWallVertical},
    {kExpandingWall, kLibExpandingWall},
    {kSteelWall, kLibSteelWall},
    {kSteelWallDestructible, kLibSteelWallDestructible},
    {kPlayer, kLibInbox},
    {kOutbox, kLibOutbox},
    {kHiddenOutbox, kLibHiddenOutbox},
    {kButterfly, kLibButterflyUp},
    {kButterfly + 1, kLibButterflyRight},
    {kButterfly + 2, kLibButterflyDown},
    {kButterfly + 3, kLibButterflyLeft},
    {kFirefly, kLibFireflyUp},
    {kFirefly + 1, kLibFireflyRight},
    {kFirefly + 2, kLibFireflyDown},
    {kFirefly + 3, kLibFireflyLeft},
    {kStonefly, kLibStoneflyUp},
    {kStonefly + 1, kLibStoneflyRight},
    {kStonefly + 2, kLibStoneflyDown},
    {kStonefly + 3, kLibStoneflyLeft},
    {kAmoeba, kLibAmoeba},
    {kSlime, kLibSlime},
    {kVoodooDoll, kLibVoodooDoll},
    {kRandomCell, kLibRandom},
}};

// Buttons sit on a 40-pixel pitch from a 2-pixel margin, so the 38-pixel buttons have 2 pixels
// between them. For example, button 7 is column 1, row 1, at (42, 42).
ButtonPlace paletteButtonPlace(int button) { return {2 + 40 * (button % 6), 2 + 40 * (button / 6)}; }

// Many ids share one sprite, such as every diamond stage, every wall kind and each flyer's four
// directions. Ids without a case of their own fall to the default sprite.
int iconSprite(uint8_t libraryId) {
    switch (libraryId) {
    case kLibDirt:
        return 10;
    case kLibWall:
    case kLibExpandingWallHorizontal:
    case kLibExpandingWallVertical:
    case kLibExpandingWall:
        return 7;
    case kLibMagicWall:
        return 34;
    case kLibSteelWall:
    case kLibHiddenOutbox:
    case kLibSteelWallDestructible:
        return 2;
    case kLibBoulder:
    case kLibFallingBoulder:
        return 0;
    case kLibDiamond:
    case kLibFallingDiamond:
    case kLibDiamondBirth1:
    case kLibDiamondBirth2:
    case kLibDiamondBirth3:
    case kLibDiamondBirth4:
    case kLibDiamondBirth5:
        return 3;
    case kLibAmoeba:
        return 32;
    case kLibFireflyLeft:
    case kLibFireflyUp:
    case kLibFireflyRight:
    case kLibFireflyDown:
        return 17;
    case kLibButterflyLeft:
    case kLibButterflyUp:
    case kLibButterflyRight:
    case kLibButterflyDown:
        return 8;
    case kLibInbox:
    case kLibOutbox:
        return 16;
    case kLibSlime:
        return 43;
    case kLibVoodooDoll:
        return 1;
    case kLibStoneflyLeft:
    case kLibStoneflyUp:
    case kLibStoneflyRight:
    case kLibStoneflyDown:
        return 82;
    default: // random, space, unknown, time penalty, gravestone, none
        return 127;
    }
}

// The four direction codes of each flyer share one row and take its up-facing id as the label
// icon, so 28 entries give rows 0 to 18. The player code has no entry.
const std::array<TCountEntry, kCountEntries> kCountTable{{
    {kSpace, 0, kLibSpace},
    {kDirt, 1, kLibDirt},
    {kBoulder, 2, kLibBoulder},
    {kDiamond, 3, kLibDiamond},
    {kWall, 4, kLibWall},
    {kMagicWall, 5, kLibMagicWall},
    {kExpandingWallHorizontal, 6, kLibExpandingWallHorizontal},
    {kExpandingWallVertical, 7, kLibExpandingWallVertical},
    {kExpandingWall, 8, kLibExpandingWall},
    {kSteelWall, 9, kLibSteelWall},
    {kSteelWallDestructible, 10, kLibSteelWallDestructible},
    {kOutbox, 11, kLibOutbox},
    {kHiddenOutbox, 12, kLibHiddenOutbox},
    {kVoodooDoll, 13, kLibVoodooDoll},
    {kButterfly, 14, kLibButterflyUp},
    {kButterfly + 1, 14, kLibButterflyUp},
    {kButterfly + 2, 14, kLibButterflyUp},
    {kButterfly + 3, 14, kLibButterflyUp},
    {kFirefly, 15, kLibFireflyUp},
    {kFirefly + 1, 15, kLibFireflyUp},
    {kFirefly + 2, 15, kLibFireflyUp},
    {kFirefly + 3, 15, kLibFireflyUp},
    {kAmoeba, 16, kLibAmoeba},
    {kSlime, 17, kLibSlime},
    {kStonefly, 18, kLibStoneflyUp},
    {kStonefly + 1, 18, kLibStoneflyUp},
    {kStonefly + 2, 18, kLibStoneflyUp},
    {kStonefly + 3, 18, kLibStoneflyUp},
}};

// A linear scan that returns the first match, so entry order decides. For example, kButterfly + 2
// gives row 14, and kPlayer, which has no entry, gives -1.
int countRow(int32_t code) {
    for (const TCountEntry& entry : kCountTable)
        if (entry.code == code)
            return entry.row;
    return -1;
}

} // namespace qx7k::editor
