// What the palette shows, as values: placement, labels, remarks, list items
// and thumbnails.
#include "editor/core/palette_views.h"
#include "session_test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace qx7k::editor {
namespace {

// One placement example: the palette and game window rectangles in, and the rectangle the game
// window must end at. The text names the case in failure output.
struct PlacementCase {
    const char* what;
    Rect palette;
    Rect game;
    Rect placed;
};

// Rects read as x, y, width and height on a 1280-wide screen. A left palette ends at 250, so a
// covered window moves to x = 250, and one that would then pass 1280 shrinks to 1280 - 250 = 1030.
// A right palette starts at 1030, so a 648-wide window moves to 1030 - 648 = 382, and one wider
// than 1030 goes to x = 0 at width 1030. Touching an edge is no overlap. A window starting left of
// a palette in the left half stays even though the two spans overlap.
TEST(PaletteViewsTest, TheGameWindowMovesBesideThePaletteItOverlaps) {
    const Rect left{0, 0, 250, 1000};
    const Rect right{1030, 0, 250, 1000};
    const PlacementCase cases[] = {
        {"covered by a left palette: moved right of it", left, {100, 50, 648, 509}, {250, 50, 648, 509}},
        {"too wide once moved: shrunk to the screen", left, {100, 50, 1200, 509}, {250, 50, 1030, 509}},
        {"clear of a left palette: stays", left, {900, 50, 300, 509}, {900, 50, 300, 509}},
        {"touching a left palette: stays", left, {250, 50, 648, 509}, {250, 50, 648, 509}},
        {"covered by a right palette: moved left of it", right, {800, 50, 648, 509}, {382, 50, 648, 509}},
        {"wider than the room left of it: narrowed", right, {800, 50, 1100, 509}, {0, 50, 1030, 509}},
        {"clear of a right palette: stays", right, {100, 50, 648, 509}, {100, 50, 648, 509}},
        {"right of a right palette: stays", right, {1100, 50, 648, 509}, {1100, 50, 648, 509}},
        {"left of a left-half palette: stays", {300, 0, 250, 900}, {100, 50, 648, 509}, {100, 50, 648, 509}},
    };
    // Every case is placed against the same 1280-pixel screen width.
    for (const PlacementCase& c : cases)
        EXPECT_EQ(placeBesidePalette(c.palette, c.game, 1280), c.placed) << c.what;
}

// Cave and level arrive zero-based and are shown from one, so cave 2, level 1 reads "Cave 3/2". A
// count of zero gives an empty list.
TEST(PaletteViewsTest, LabelsNameTheCaveAndTheLevelFromOne) {
    EXPECT_EQ(loadedCaveLabel(2, 1), "Cave 3/2");
    EXPECT_EQ(loadedCaveLabel(0, 0), "Cave 1/1");
    EXPECT_EQ(caveListTexts(3), (std::vector<std::string>{"Cave 1", "Cave 2", "Cave 3"}));
    EXPECT_TRUE(caveListTexts(0).empty());
    EXPECT_EQ(importStateText(true), (ColouredText{"Import dirty!", 0x0000DF}));
    EXPECT_EQ(importStateText(false), (ColouredText{"Import OK", 0x00A000}));
}

// Two entries share the name "Other" and differ only in format, so the format alone picks index 2.
// The first entry keeps the default format, found as BDCFF. Case differences and absent names both
// give -1.
TEST(PaletteViewsTest, ASetIsFoundByItsExactNameAndFormat) {
    std::vector<TZestawEtapow> sets(3);
    sets[0].name = "Kavrix";
    sets[1].name = "Other";
    sets[2].name = "Other";
    sets[2].format = CaveSetFormat::OldQX7K;
    EXPECT_EQ(findCaveSetIndex(sets, "Kavrix", CaveSetFormat::BDCFF), 0);
    EXPECT_EQ(findCaveSetIndex(sets, "kavrix", CaveSetFormat::BDCFF), -1) << "names compare exactly";
    EXPECT_EQ(findCaveSetIndex(sets, "Kavrix", CaveSetFormat::OldQX7K), -1);
    EXPECT_EQ(findCaveSetIndex(sets, "Other", CaveSetFormat::OldQX7K), 2);
    EXPECT_EQ(findCaveSetIndex(sets, "Absent", CaveSetFormat::BDCFF), -1);
}

// The remarks the fake library hands out, by kind.
std::array<std::vector<std::string>, 4> gRemarks;

// Counts come from gRemarks by kind, and a kind beyond its four slots counts as zero.
uint32_t fakeRemarksCount(CaveParamsBlock*, uint8_t kind) {
    return kind < gRemarks.size() ? static_cast<uint32_t>(gRemarks[kind].size()) : 0;
}

// at() throws for a kind or index outside gRemarks, so a read past the reported count fails the
// test instead of reading past the vectors.
const char* fakeRemark(CaveParamsBlock*, uint8_t kind, uint32_t index) {
    return gRemarks.at(kind).at(index).c_str();
}

// Kinds 0 to 3 are labelled Original, Import, Validate and Custom, one "[Kind] text" line per
// remark, joined by CRLF. Empty strings are dropped, but blank-only ones are kept. Trailing blanks
// are trimmed from the whole text only, so "  " under Custom leaves a bare "[Custom]" at the end.
// A tab that ends an earlier line stays.
TEST(PaletteViewsTest, RemarksAreOneLinePerNonEmptyTextTrimmedAsAWhole) {
    // Only the two remark calls are redirected; the rest of the linked library is used as it is.
    LibraryApi library = linkedLibrary();
    library.CP_GetRemarksCount = fakeRemarksCount;
    library.CP_GetRemark = fakeRemark;
    // The fake calls ignore the block, but a null block must give an empty text (see the check
    // after the loop).
    CaveParamsBlock block{};
    struct Case {
        std::array<std::vector<std::string>, 4> remarks;
        std::string text;
    };
    const Case cases[] = {
        {{{{"a"}, {""}, {"b c"}, {"  "}}}, "[Original] a\r\n[Validate] b c\r\n[Custom]"},
        {{{{""}, {}, {"", ""}, {}}}, ""},
        {{{{}, {"x", "y"}, {}, {}}}, "[Import] x\r\n[Import] y"},
        {{{{"ends with blanks \t"}, {}, {}, {"\tinside\t"}}},
         "[Original] ends with blanks \t\r\n[Custom] \tinside"},
    };
    for (const Case& c : cases) {
        gRemarks = c.remarks;
        EXPECT_EQ(caveRemarksText(library, &block), c.text);
    }
    EXPECT_EQ(caveRemarksText(library, nullptr), "");
    // Cleared so later tests in this binary see no remarks.
    gRemarks = {};
}

// When the item is enabled, selection changes only the colour pair, the format picks the bracketed
// tag and the first icon, and the state picks the second icon and text colour. Not validated shows
// no second icon. A disabled item uses one colour pair in every case shown, while its icons still
// follow the format and state.
TEST(PaletteViewsTest, SetItemsShowSelectionEnablingStateAndFormat) {
    struct Case {
        CaveSetState state;
        CaveSetFormat format;
        bool selected, enabled;
        SetListItem look;
    };
    using S = CaveSetState;
    const CaveSetFormat bd = CaveSetFormat::BDCFF, old = CaveSetFormat::OldQX7K;
    const Case cases[] = {
        {S::Valid, bd, false, true, {{0xF6F6F6, 0x000000}, "Set", "[BDCFF]", kIconBdcff, kIconValid}},
        {S::NotValidated, bd, false, true, {{0xF6F6F6, 0x808080}, "Set", "[BDCFF]", kIconBdcff, kNoIcon}},
        {S::ImportDirty, bd, false, true, {{0xF6F6F6, 0x0000D0}, "Set", "[BDCFF]", kIconBdcff, kIconDirty}},
        {S::Valid, bd, true, true, {{0xDFBFAF, 0xCF0000}, "Set", "[BDCFF]", kIconBdcff, kIconValid}},
        {S::NotValidated,
         old,
         true,
         true,
         {{0xDFBFAF, 0x808080}, "Set", "[QX7K]", kIconOlderFormat, kNoIcon}},
        {S::ImportDirty, bd, false, false, {{0xD0D0D0, 0x909090}, "Set", "[BDCFF]", kIconBdcff, kIconDirty}},
        {S::NotValidated,
         old,
         false,
         false,
         {{0xD0D0D0, 0x909090}, "Set", "[QX7K]", kIconOlderFormat, kNoIcon}},
    };
    for (const Case& c : cases) {
        TZestawEtapow entry;
        entry.name = "Set";
        entry.state = c.state;
        entry.format = c.format;
        EXPECT_EQ(setListItemLook(entry, c.selected, c.enabled), c.look)
            << static_cast<int>(c.state) << " selected " << c.selected << " enabled " << c.enabled;
    }
}

using test::caveOf;
using test::setOf;

// A ten-by-six map framed in W, used for both caves of the set below.
const std::string kPlainMap = "WWWWWWWWWW\n"
                              "WP.....X.W\n"
                              "W........W\n"
                              "W........W\n"
                              "W........W\n"
                              "WWWWWWWWWW\n";

class CaveItemTest : public test::SessionTest {};

TEST_F(CaveItemTest, CaveItemsSpellOutDirtyStatesAndElseShowRemarks) {
    // Only the second cave carries a Remark line, so only it can report remarks.
    writeLevel("items.bd",
               setOf("Items", caveOf("First", kPlainMap) + caveOf("Noted", kPlainMap, "Remark=hello\n")));
    makeGame();
    // FindCaveSets and then LoadCaveSet must both succeed before the library holds the parameter
    // blocks read next.
    ASSERT_TRUE(FindCaveSets(game(), false));
    ASSERT_TRUE(LoadCaveSet(game(), false));
    CaveParamsBlock* first = game().lib.CSD_AtCaveParams(0);
    CaveParamsBlock* noted = game().lib.CSD_AtCaveParams(1);
    ASSERT_TRUE(first && noted);
    struct Case {
        CaveParamsBlock* cave;
        uint8_t importDirty, caveDirty;
        bool showStates, remarks;
        int importIcon, caveIcon;
        const char *importText, *caveText;
    };
    // With neither dirty flag set, states stay hidden and only Noted is flagged for remarks. Once
    // either flag is set, both icons and texts show and remarks are no longer flagged, even for
    // Noted.
    const Case cases[] = {
        {first, 0, 0, false, false, kIconValid, kIconValid, "", ""},
        {noted, 0, 0, false, true, kIconValid, kIconValid, "", ""},
        {first, 1, 0, true, false, kIconDirty, kIconValid, "Import dirty!", "Cave OK"},
        {noted, 0, 1, true, false, kIconValid, kIconDirty, "Import OK", "Cave dirty!"},
    };
    for (const Case& c : cases) {
        // The flags are written straight into the library's block. The end of the loop clears them
        // so each case starts clean.
        c.cave->importDirty = c.importDirty;
        c.cave->caveDirty = c.caveDirty;
        // A row is the cave's index in the loaded set.
        const int32_t row = c.cave == first ? 0 : 1;
        const CaveListItem item = caveListItemLook(game(), row, false, true);
        EXPECT_TRUE(item.known);
        EXPECT_EQ(item.text, row == 0 ? "Cave 1" : "Cave 2");
        EXPECT_EQ(item.caveName, row == 0 ? "First" : "Noted");
        EXPECT_EQ(item.showStates, c.showStates) << row;
        EXPECT_EQ(item.remarks, c.remarks) << row;
        EXPECT_EQ(item.importIcon, c.importIcon) << row;
        EXPECT_EQ(item.importText, c.importText) << row;
        // The cave icon and text are only checked when states are shown.
        if (c.showStates) {
            EXPECT_EQ(item.caveIcon, c.caveIcon) << row;
            EXPECT_EQ(item.caveText, c.caveText) << row;
        }
        c.cave->importDirty = c.cave->caveDirty = 0;
    }
    // Both flags are set on the first cave so row 0 must report them. A selected row and a
    // disabled row each get their own colour pair.
    first->intermission = 1;
    first->sameOnAllLevels = 1;
    const CaveListItem flagged = caveListItemLook(game(), 0, true, true);
    EXPECT_TRUE(flagged.intermission);
    EXPECT_TRUE(flagged.sameOnAllLevels);
    EXPECT_EQ(flagged.colours, (ItemColours{0xDFBFAF, 0xCF0000}));
    EXPECT_EQ(caveListItemLook(game(), 0, false, false).colours, (ItemColours{0xD0D0D0, 0x909090}));

    // The set holds two caves, so row 2 is past its end.
    const CaveListItem gone = caveListItemLook(game(), 2, false, true);
    EXPECT_FALSE(gone.known) << "a row past the set's caves draws only its text";
    EXPECT_EQ(gone.text, "Cave 3");
    EXPECT_EQ(gone.caveName, "");
}

// A 4 x 2 picture fitted into 8 x 8 scales by 2, because the width allows 8 / 4 = 2 while the
// height would allow 4. That gives 8 x 4 pixels, and a one-pixel black border on every side makes
// 10 x 6.
TEST(PaletteViewsTest, AThumbnailIsThePictureFittedAndStretchedInsideABlackFrame) {
    RgbImage picture;
    picture.width = 4;
    picture.height = 2;
    // Three bytes per pixel.
    picture.pixels.resize(4 * 2 * 3);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            PutPixelRgb(picture.row(y), x, static_cast<uint8_t>(10 + x), static_cast<uint8_t>(20 + y), 30);
    const RgbImage framed = framedThumbnail(picture, 8, 8);
    ASSERT_EQ(framed.width, 10);
    ASSERT_EQ(framed.height, 6);
    // PutPixelRgb's first colour value lands in a pixel's third byte, so the lambda reverses the
    // bytes to compare in the order the values were put.
    auto pixel = [&](int x, int y) {
        const uint8_t* p = framed.row(y) + x * 3;
        return std::array<int, 3>{p[2], p[1], p[0]};
    };
    const std::array<int, 3> black{0, 0, 0};
    for (int x = 0; x < 10; ++x) {
        EXPECT_EQ(pixel(x, 0), black) << x;
        EXPECT_EQ(pixel(x, 5), black) << x;
    }
    for (int y = 0; y < 6; ++y) {
        EXPECT_EQ(pixel(0, y), black) << y;
        EXPECT_EQ(pixel(9, y), black) << y;
    }
    // Each source pixel covers 2 x 2 frame pixels.
    for (int y = 1; y <= 4; ++y)
        for (int x = 1; x <= 8; ++x)
            EXPECT_EQ(pixel(x, y), (std::array<int, 3>{10 + (x - 1) / 2, 20 + (y - 1) / 2, 30}))
                << x << "," << y;

    // An empty picture gives an empty thumbnail rather than a bare frame.
    EXPECT_EQ(framedThumbnail(RgbImage{}, 8, 8).width, 0);
}

} // namespace
} // namespace qx7k::editor
