/*
 * Checks cave colour records: the predefined table and its fallback, building colours from ids,
 * other colours and RGB values, matching RGB to a predefined record, the Atari palette, and
 * parsing colour texts with logged failures. A CaveColor holds an id, a name reference and red,
 * green and blue components. A value matching a predefined colour takes its id and name, any other
 * value becomes Custom (16), and 17, named "MAX", marks an unknown value.
 */
#include "colors.h"
#include "test_support.h"

#include <gallmond/gallmond.h>

#include <string>

namespace gallmond::test {
namespace {

struct Expected {
    int id;
    const char* name;
    int red, green, blue;
};

void expectColor(const CaveColor& color, const Expected& expected) {
    EXPECT_EQ(color.id, expected.id);
    // A null expected name means the colour must have no name at all, as with a default-built
    // colour.
    if (expected.name)
        EXPECT_STREQ(caveColorName(color), expected.name);
    else
        EXPECT_EQ(caveColorName(color), nullptr);
    EXPECT_EQ(color.red, expected.red);
    EXPECT_EQ(color.green, expected.green);
    EXPECT_EQ(color.blue, expected.blue);
}

TEST(Colors, PredefinedRecords) {
    // The table holds 17 records, ids 0 to 16, and indexes 17 and beyond return the MAX record
    // with components -1.
    EXPECT_EQ(G_CaveColors(), 17u);
    expectColor(G_AtCaveColor(0), {0, "Black", 0, 0, 0});
    expectColor(G_AtCaveColor(2), {2, "Red", 137, 64, 54});
    expectColor(G_AtCaveColor(9), {9, "Brown", 92, 71, 0});
    expectColor(G_AtCaveColor(15), {15, "Gray3", 171, 171, 171});
    expectColor(G_AtCaveColor(16), {16, "Custom", -1, -1, -1});
    expectColor(G_AtCaveColor(17), {17, "MAX", -1, -1, -1});
    expectColor(G_AtCaveColor(18), {17, "MAX", -1, -1, -1});
    // Name lookup is case-sensitive, so "lightgreen" is not found and gives 17.
    EXPECT_EQ(GetCCIDByName("LightGreen"), 13);
    EXPECT_EQ(GetCCIDByName("lightgreen"), 17);
    EXPECT_EQ(GetCCIDByName("Custom"), 16);
}

TEST(Colors, Constructors) {
    // A default colour has id 17 but no name and components 0, unlike the MAX record from the
    // table.
    expectColor(makeCaveColor(), {17, nullptr, 0, 0, 0});
    // Building from a predefined id alone leaves the components at -1.
    expectColor(makeCaveColor(5), {5, "Green", -1, -1, -1});
    expectColor(makeCaveColor(16, 0x123456), {16, "Custom", 0x12, 0x34, 0x56});
    CaveColor a = makeCaveColor(2, 0x894036);
    // 0x894036 splits into 137, 64, 54, which are Red's values, so the colour equals the record;
    // changing nameRef alone then breaks equality, so comparison includes it.
    EXPECT_EQ(a, G_AtCaveColor(2));
    a.nameRef = 0;
    EXPECT_NE(a, G_AtCaveColor(2));
}

TEST(Colors, SetupFromIdAndOther) {
    CaveColor c = makeCaveColor();
    EXPECT_EQ(G_SetupCaveColorFromID(&c, 7), 7);
    expectColor(c, {7, "Yellow", 208, 220, 113});
    // An id out of range returns 17 and turns the colour into the MAX record.
    EXPECT_EQ(G_SetupCaveColorFromID(&c, 99), 17);
    expectColor(c, {17, "MAX", -1, -1, -1});
    const CaveColor source = makeCaveColor(16, 0x010203);
    EXPECT_EQ(G_SetupCaveColorFromOther(&c, &source), 16);
    EXPECT_EQ(c, source);
}

TEST(Colors, MatchPredefined) {
    struct Case {
        int red, green, blue;
        Expected record;
        int result;
    };
    // Exact matches keep the predefined id. Values one unit off, 255, 255, 254, become Custom with
    // their values kept and return 17, which is also returned for -1 components, these giving the
    // MAX record.
    const Case cases[] = {
        {255, 255, 255, {1, "White", 255, 255, 255}, 1},        {0, 0, 0, {0, "Black", 0, 0, 0}, 0},
        {255, 255, 254, {16, "Custom", 255, 255, 254}, 17},     {-1, -1, -1, {17, "MAX", -1, -1, -1}, 17},
        {172, 234, 136, {13, "LightGreen", 172, 234, 136}, 13},
    };
    for (const Case& c : cases) {
        // Starting from id 4 shows that matching replaces the id and name rather than keeping
        // them.
        CaveColor color = makeCaveColor(4);
        color.red = c.red;
        color.green = c.green;
        color.blue = c.blue;
        EXPECT_EQ(G_MatchPredefinedCaveColor(&color), c.result);
        expectColor(color, c.record);
    }
}

// Expected rows written from the palette's known values, not from the rule.
TEST(Colors, AtariPalette) {
    struct Row {
        uint8_t entry;
        Rgb rgb;
    };
    const Row rows[] = {
        {0x10, {56, 0, 0}},  {0x18, {184, 128, 0}},  {0x1A, {216, 160, 12}},  {0x1F, {255, 240, 92}},
        {0x80, {0, 0, 148}}, {0x88, {72, 128, 255}}, {0x8F, {184, 240, 255}}, {0x0F, {240, 240, 240}},
    };
    for (const Row& r : rows) {
        const Rgb got = atariColor(r.entry);
        EXPECT_EQ(got.red, r.rgb.red) << int(r.entry);
        EXPECT_EQ(got.green, r.rgb.green) << int(r.entry);
        EXPECT_EQ(got.blue, r.rgb.blue) << int(r.entry);
    }
    // Entries 0x00 to 0x0F form a grey ramp in steps of 16, and 0xF0 to 0xFF repeat 0x10 to 0x1F.
    for (int l = 0; l < 16; ++l) {
        const Rgb grey = atariColor(static_cast<uint8_t>(l));
        EXPECT_EQ(grey.red, 16 * l);
        EXPECT_EQ(grey.green, 16 * l);
        EXPECT_EQ(grey.blue, 16 * l);
        const Rgb a = atariColor(static_cast<uint8_t>(0xF0 + l));
        const Rgb b = atariColor(static_cast<uint8_t>(0x10 + l));
        EXPECT_TRUE(a.red == b.red && a.green == b.green && a.blue == b.blue) << l;
    }
}

using ColorTextTest = LibraryTest;

TEST_F(ColorTextTest, ColourTexts) {
    struct Case {
        const char* text;
        Expected record;
        int result;
    };
    // The "atari" prefix matches in any case, may be followed by a space, and takes its hex digits
    // as a palette index; the colour is Custom and the call returns 17, with index 0 when no
    // digits follow. A plain six-digit value, with or without "#", is matched to the predefined
    // records, and text with no hex digits gives Black.
    const Case cases[] = {
        {"atari0F", {16, "Custom", 240, 240, 240}, 17},
        {"ATARI10", {16, "Custom", 56, 0, 0}, 17},
        {"Atari 88", {16, "Custom", 72, 128, 255}, 17},
        {"atari", {16, "Custom", 0, 0, 0}, 17},
        {"#894036", {2, "Red", 137, 64, 54}, 2},
        {"894036", {2, "Red", 137, 64, 54}, 2},
        {"#123456", {16, "Custom", 18, 52, 86}, 17},
        {"#FFFFFF", {1, "White", 255, 255, 255}, 1},
        {"zz", {0, "Black", 0, 0, 0}, 0},
        {"", {0, "Black", 0, 0, 0}, 0},
        {"#1FFFFFFFF", {1, "White", 255, 255, 255}, 1},
        {"atari1FFFFFFFF", {16, "Custom", -1, -1, -1}, 17},
        {"atari80000000", {16, "Custom", -1, -1, -1}, 17},
    };
    // Large numbers are not logged: "#1FFFFFFFF" ends as White, and "atari1FFFFFFFF" and
    // "atari80000000" give Custom with components -1.
    for (const Case& c : cases) {
        CaveColor color = makeCaveColor(3, 0);
        EXPECT_EQ(G_SetupCaveColorFromHexString(&color, c.text), c.result) << c.text;
        expectColor(color, c.record);
    }
    // None of the texts above writes to the error log.
    EXPECT_EQ(errorLog(), "");

    CaveColor color = makeCaveColor(3, 0);
    // A null text gives Custom with components -1 and returns 17.
    EXPECT_EQ(G_SetupCaveColorFromHexString(&color, nullptr), 17);
    expectColor(color, {16, "Custom", -1, -1, -1});
}

TEST_F(ColorTextTest, AtariValueBeyondThePaletteIsLogged) {
    CaveColor color = makeCaveColor(3, 0);
    // 0x100 is past the palette's last entry 0xFF, so the colour is left Custom with components -1
    // and the failure is logged together with the text.
    EXPECT_EQ(G_SetupCaveColorFromHexString(&color, "atari100"), 17);
    expectColor(color, {16, "Custom", -1, -1, -1});
    EXPECT_EQ(errorLog(),
              std::string(kStamp) + "SetupCaveColorFromHexString().InvalidAtariColor.Data[atari100]\r\n");
}

TEST_F(ColorTextTest, NullColourNameIsAFailedPrecondition) {
    // A null name returns 17 and logs a failed precondition.
    EXPECT_EQ(GetCCIDByName(nullptr), 17);
    EXPECT_EQ(errorLog(), std::string(kStamp) + "GetCCIDByName().!name\r\n");
}

} // namespace
} // namespace gallmond::test
