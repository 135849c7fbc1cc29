/*
 * Checks the translation between the library's element ids and the game's cell codes in both
 * directions. It also checks how the editor flag on a map cell changes the code shown, and how ids
 * are normalised and named. Each table row is one case, and the streamed id or code names a
 * failing row.
 */
#include "game/core/element_codes.h"

#include <gtest/gtest.h>

namespace qx7k {
namespace {

// A directional library id maps to the base code plus an offset: up is +0 and left is +3. The five
// diamond-birth stages map to +0 to +4. Ids with no game element, including the sentinels and
// bytes above them, fall to kSpace.
TEST(ElementCodes, LibraryIdsToCodes) {
    struct Case {
        int id;
        int32_t code;
    };
    const Case cases[] = {
        {kLibRandom, kRandomCell},
        {kLibSpace, kSpace},
        {kLibBoulder, kBoulder},
        {kLibFireflyLeft, kFirefly + 3},
        {kLibFireflyUp, kFirefly + 0},
        {kLibButterflyLeft, kButterfly + 3},
        {kLibInbox, kPlayer},
        {kLibHiddenOutbox, kHiddenOutbox},
        {kLibDiamondBirth1, kDiamondBirth + 0},
        {kLibDiamondBirth5, kDiamondBirth + 4},
        {kLibStoneflyLeft, kStonefly + 3},
        {kLibStoneflyUp, kStonefly + 0},
        {kLibUnknown, kSpace},
        {kLibTimePenalty, kSpace},
        {kLibGraveStone, kSpace},
        {kLibNoneEntry, kSpace},
        {kLibNoElement, kSpace},
        {kLibNoElement + 1, kSpace},
        {127, kSpace},
        // Only the low seven bits name the element.
        {0x80 + kLibBoulder, kBoulder},
        {0x80 + kLibNoElement, kSpace},
        {255, kSpace},
        {0x80 + kLibRandom, kRandomCell},
    };
    // The cast to uint8_t keeps ids such as 255 and 0x80 + kLibBoulder as the byte a map would
    // hold, so the high bit is really present in the call.
    for (const Case& c : cases)
        EXPECT_EQ(MapCodeToElement(static_cast<uint8_t>(c.id)), c.code) << c.id;
    // Both entries play as space, but normalising turns only kLibNoElement into kLibSpace and
    // keeps kLibNoneEntry.
    EXPECT_EQ(NormalizeMapCode(kLibNoElement), kLibSpace);
    EXPECT_EQ(NormalizeMapCode(kLibNoneEntry), kLibNoneEntry);
}

// A cell with a nonzero flag was left to the random fill. Play shows its element (boulder stays
// boulder), while the editor shows kRandomCell. Flags 1 and 3 behave alike.
TEST(ElementCodes, AMapCellLeftToTheRandomFillIsARandomCellOnlyInTheEditorsView) {
    struct Case {
        MapCell cell;
        int32_t played, edited;
    };
    const Case cases[] = {
        {{kLibBoulder, 0}, kBoulder, kBoulder}, {{kLibBoulder, 1}, kBoulder, kRandomCell},
        {{kLibNoElement, 0}, kSpace, kSpace},   {{kLibNoElement, 3}, kSpace, kRandomCell},
        {{kLibInbox, 0}, kPlayer, kPlayer},     {{kLibRandom, 0}, kRandomCell, kRandomCell},
    };
    for (const Case& c : cases) {
        // The brace casts make the message show the element and flag bytes as numbers.
        EXPECT_EQ(mapCellCode(c.cell, false), c.played) << int{c.cell.element} << "/" << int{c.cell.flag};
        EXPECT_EQ(mapCellCode(c.cell, true), c.edited) << int{c.cell.element} << "/" << int{c.cell.flag};
    }
}

// Every id in the range that maps to a game code must map back to itself.
TEST(ElementCodes, CodesBackToLibraryIds) {
    for (int id = kLibRandom; id <= kLibStoneflyDown; ++id) {
        const int32_t code = MapCodeToElement(static_cast<uint8_t>(id));
        // kLibUnknown maps to kSpace, whose reverse is kLibSpace, so it cannot come back as
        // itself.
        if (id == kLibSpace || id == kLibUnknown)
            continue; // space
        EXPECT_EQ(ElementToMapCode(code), id) << id;
    }
    struct Case {
        int32_t code;
        int id;
    };
    constexpr int32_t kNoElement = 12345; // a code no element has
    // Transient game codes (explosions, a boulder with the moved mark), unknown codes and negative
    // codes have no library id and come back as kLibSpace.
    const Case cases[] = {
        {kSpace, kLibSpace},
        {kExplodeToSpace, kLibSpace}, // the game's 41 is not the library's
        {kExplodeToSpace + 4, kLibSpace},
        {kExplodeToBoulder, kLibSpace},
        {kFallingBoulder + kMovedMark, kLibSpace},
        {kNoElement, kLibSpace},
        {kRandomCell, kLibRandom},
        {kPlayer, kLibInbox},
        {kFallingBoulder, kLibFallingBoulder},
        {kStonefly + 0, kLibStoneflyUp},
        {kStonefly + 1, kLibStoneflyRight},
        {kStonefly + 2, kLibStoneflyDown},
        {kStonefly + 3, kLibStoneflyLeft},
        {-5, kLibSpace},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ElementToMapCode(c.code), c.id) << c.code;
    // Even kLibNoElement, past the real elements, has a printable name.
    EXPECT_EQ(libraryElementName(kLibVoodooDoll), "Voodoo Doll");
    EXPECT_EQ(libraryElementName(kLibNoElement), "Max");
}

} // namespace
} // namespace qx7k
