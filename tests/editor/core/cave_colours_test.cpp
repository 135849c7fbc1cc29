/*
 * Tests the editor's cave colour controls on a one-cave set loaded by the fixture. A colour bar's
 * tag selects one of the 27 bytes of the nine RGB colours; a scheme or a random draw sets all 27
 * bytes. Each real change triggers a texture reload, which the host logs. The variety bars write
 * the cave's size variation and spread new cell scales. The last test needs no cave: it checks
 * which palette buttons picture each colour and each variety bar.
 */
#include "cave_fixtures.h"
#include "core_test_support.h"
#include "editor/core/cave_colours.h"
#include "editor/core/palette.h"
#include "game/core/cave_set_list.h"
#include "game/core/cave_start.h"
#include "game/core/element_codes.h"

#include <vector>

namespace qx7k::editor {
namespace {

// Each test starts on the corridor cave, as a freshly started game shows it.
class CaveColoursTest : public test::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        writeLevel("set.bd", "[BDCFF]\n[game]\nName=SET\n" + test::kCorridorCave + "[/game]\n[/BDCFF]\n");
        ASSERT_TRUE(FindCaveSets(game(), false));
        ASSERT_TRUE(LoadCaveSet(game(), false));
        StartGame(game(), false);
        ASSERT_NE(game().cave.currentParams, nullptr);
        // Cleared after StartGame so the reloads of loading are not counted, and each test sees
        // only the reloads its own calls cause.
        host_.textures.clear();
    }

    // Scales of the 60 cells x 1..10, y 1..6, row by row, so two spreads can be compared as whole
    // vectors.
    std::vector<double> scales() {
        std::vector<double> all;
        for (int y = 1; y <= 6; ++y)
            for (int x = 1; x <= 10; ++x)
                all.push_back(game().cave.grid.at(x, y).scale);
        return all;
    }
};

TEST_F(CaveColoursTest, ABarChangesOneByteAndRecoloursOnce) {
    Tgra& record = game().cave.gra;
    // colors[9] lies past the nine colours 0..8; it is set so that the tags refused below can be
    // shown not to write into it.
    record.colors[9] = {1, 2, 3};
    const SchemeBytes before = caveColourBytes(record);

    // Tag 4 is colour 4 / 3 = 1, channel 4 % 3 = 1 (green), which is byte 4 of the scheme.
    EXPECT_TRUE(ColorBarChange(game(), 4, 200));
    EXPECT_EQ(record.colors[1].g, 200);
    // Exactly one texture reload for the one change.
    EXPECT_EQ(host_.textures, std::vector<std::string>{"1 obrazki.tga 0"});
    SchemeBytes expected = before;
    expected[4] = 200;
    EXPECT_EQ(caveColourBytes(record), expected);

    // The same value again, or a tag past the nine colours: nothing changes.
    EXPECT_FALSE(ColorBarChange(game(), 4, 200));
    // Tag 27 would be colour 9, the slot set above; -1 comes before the first.
    EXPECT_FALSE(ColorBarChange(game(), 27, 5));
    EXPECT_FALSE(ColorBarChange(game(), -1, 5));
    EXPECT_EQ(host_.textures.size(), 1u);
    EXPECT_EQ(record.colors[9], (Rgb{1, 2, 3}));

    // The letter follows tag % 3: 4 gives G, 26 gives B, 0 gives R.
    EXPECT_EQ(colourBarLabel(4, 200), "G: 200");
    EXPECT_EQ(colourBarLabel(26, 7), "B: 7");
    EXPECT_EQ(colourBarLabel(0, 0), "R: 0");
}

TEST_F(CaveColoursTest, UseAndRandomSetAllNineColoursAndRecolourOnce) {
    SchemeBytes scheme{};
    // Bytes 1..27, so each position is distinct; colour 8, the last, gets 25, 26 and 27.
    for (int i = 0; i < kSchemeValueCount; ++i)
        scheme[i] = static_cast<uint8_t>(i + 1);
    EXPECT_TRUE(useColourScheme(game(), scheme));
    EXPECT_EQ(caveColourBytes(game().cave.gra), scheme);
    EXPECT_EQ(game().cave.gra.colors[8], (Rgb{25, 26, 27}));
    // Each of the 27 values is followed by a comma, the last one too.
    EXPECT_EQ(caveColoursText(game().cave.gra),
              "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,");
    EXPECT_FALSE(useColourScheme(game(), scheme));
    EXPECT_EQ(host_.textures.size(), 2u);

    // Both generators get seed 77 and the reference draws 27 values with next(256). Matching bytes
    // and matching final state show the button draws exactly 27 values, in byte order, from the
    // generator passed in.
    GameRandom generator;
    generator.seed(77);
    GameRandom reference;
    reference.seed(77);
    SchemeBytes drawn{};
    for (uint8_t& byte : drawn)
        byte = static_cast<uint8_t>(reference.next(256));
    EXPECT_TRUE(BtnLosujClick(game(), generator));
    EXPECT_EQ(caveColourBytes(game().cave.gra), drawn);
    EXPECT_EQ(host_.textures.size(), 3u);
    EXPECT_EQ(generator.state(), reference.state());
}

TEST_F(CaveColoursTest, TheVarietyBarsWriteTheCaveAndRedrawTheSizes) {
    CaveParamsBlock& params = *game().cave.currentParams;
    params.sizeVariationDirt = 0.125f;
    params.sizeVariationBoulder = 0.0f;
    params.sizeVariationDiamond = 0.375f;
    // The position is in hundredths: 0.125 gives 12.5, which becomes 12; 0.375 gives 37.5, which
    // becomes 38.
    EXPECT_EQ(colourVarietyPosition(params, 0), 12) << "halves round to even";
    EXPECT_EQ(colourVarietyPosition(params, 2), 38);

    spreadColourVariety(game());
    const std::vector<double> dirtOnly = scales();
    // The fixture cave holds a boulder at (5,3). With boulder variation 0 its scale stays 1.
    EXPECT_EQ(game().cave.grid.at(5, 3).scale, 1.0) << "a boulder without variety";

    // Bar 1 is the boulder bar: position 25 is written as 0.25.
    EXPECT_TRUE(VarietyBarChange(game(), 1, 25));
    EXPECT_EQ(params.sizeVariationBoulder, 0.25f);
    EXPECT_EQ(colourVarietyPosition(params, 1), 25);
    EXPECT_NE(game().cave.grid.at(5, 3).scale, 1.0);
    EXPECT_EQ(game().random.state(), test::fixedClockSeed()) << "seeded from the clock again";
    EXPECT_FALSE(VarietyBarChange(game(), 1, 25));
    // An unchanged position and bar 3, past the three bars, are both refused.
    EXPECT_FALSE(VarietyBarChange(game(), 3, 25));

    // The level's seed gives the same sizes every time.
    const std::vector<double> varied = scales();
    EXPECT_NE(varied, dirtOnly);
    spreadColourVariety(game());
    EXPECT_EQ(scales(), varied);
    // Variety changes reload no texture.
    EXPECT_TRUE(host_.textures.empty());
}

TEST(ColourPicturesTest, EachColourShowsItsElementsButtons) {
    const std::vector<std::vector<int32_t>> codes = {
        {kSpace},  {kDirt},  {kSteelWall, kBoulder}, {kDiamond, kWall, kButterfly, kFirefly},
        {kAmoeba}, {kSlime}, {kDiamond, kButterfly}, {kBoulder},
        {kFirefly}};
    // For colour 0..8, the codes of the palette entries that picture it. Colour 3 shows four
    // elements, colour 2 two.
    for (int colour = 0; colour < kCaveColourCount; ++colour) {
        std::vector<int32_t> shown;
        for (const int button : colourPictureButtons(colour))
            shown.push_back(kPalette[button].code);
        EXPECT_EQ(shown, codes[colour]) << colour;
    }
    // Colour 9 is past the nine and has no buttons.
    EXPECT_TRUE(colourPictureButtons(9).empty());
    EXPECT_EQ(kPalette[varietyPictureButton(0)].code, kDirt);
    EXPECT_EQ(kPalette[varietyPictureButton(1)].code, kBoulder);
    EXPECT_EQ(kPalette[varietyPictureButton(2)].code, kDiamond);
}

} // namespace
} // namespace qx7k::editor
