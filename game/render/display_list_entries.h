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

} // namespace qx7k
