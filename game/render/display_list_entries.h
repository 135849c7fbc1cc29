// The named entries of the display-list table, apart from the GL that fills it,
// so that the plain drawing choices can name lists.
#pragma once

namespace qx7k {

// Entries of DisplayLists::entries.
enum DisplayListEntry : int {
    kEntryClientWidth = 0,
    kEntryClientHeight = 1,
    kListCoverSprite = 9,
    kListTitleSprite = 10,
    kListCoverTile = 11,
    kListVignette = 12,
    kListWall = 13,
    kListSteelWall = 14,
    kListExit = 15,
    kListBoulder = 16,
    kListDiamond = 17,
    kListDirt = 18,
    kListAmoeba = 19,
    kListFirefly = 20,
    kListButterflyWingA = 21,
    kListButterflyBody = 22,
    kListButterflyWingB = 23,
    kListStoneflyWingA = 24,
    kListStoneflyBody = 25,
    kListStoneflyWingB = 26,
    kListExplosion = 27,
    kListPlayerBody = 28,
    kListPlayerBodyOpenEyes = 29,
    kListArms = 30,
    kListArmsOnHips = 31,
    kListStrideLeg = 32,
    kListStandingLeg = 33,
    kListMarkerArrow = 34,
    kListMarkerArrowMirrored = 35,
    kListMarkerDoubleArrow = 36,
    kListMarkerCross = 37,
    kListWireCube = 38,
    kDisplayListEntryCount = 39,
};

// Cells of the sprite sheet, each with its own list in DisplayLists::sprite.
// An animated element's frames follow its first cell.
enum SpriteCell : int {
    kSpriteBoulder = 0,
    kSpritePlayer = 1,
    kSpriteSteelWall = 2,
    kSpriteDiamond = 3, // 3..6, the first half of the sparkle
    kSpriteWall = 7,
    kSpriteButterflyOpen = 8,
    kSpriteButterflyHalf = 9,
    kSpriteDirt = 10,
    kSpriteExplosionA = 11,
    kSpriteExplosionB = 12,
    kSpriteExplosionC = 13,
    kSpriteButterflyClosed = 14,
    kSpriteExitFrame = 16,
    kSpriteFirefly = 17, // 17..20
    kSpritePlayerIdle4 = 26,
    kSpritePlayerIdle3 = 27,
    kSpritePlayerIdle5 = 28,
    kSpritePlayerIdle6 = 29,
    kSpriteAmoeba = 30,     // 30..33
    kSpriteMagicWall = 34,  // 34..37
    kSpriteBonusFlash = 38, // 38..41
    kSpriteSlime = 42,      // 42..45
    kSpriteBirthA = 46,
    kSpriteBirthB = 47,
    kSpriteBirthC = 48,
    kSpriteBirthD = 49,
    kSpriteTitleTile = 53,
    kSpriteCoverTile = 55,
    kSpriteDiamondLate = 56,        // 56..59, the second half of the sparkle
    kSpritePlayerWalkingLeft = 64,  // 64..71
    kSpritePlayerWalkingRight = 72, // 72..79
    kSpriteStoneflyClosed = 80,
    kSpriteStoneflyHalf = 81,
    kSpriteStoneflyOpen = 82,
    kSpriteBoulderBirthA = 83,
    kSpriteBoulderBirthB = 84,
    kSpriteBoulderBirthC = 85,
    kSpriteBoulderBirthD = 86,
};

} // namespace qx7k
