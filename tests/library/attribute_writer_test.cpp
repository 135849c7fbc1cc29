/*
 * Checks the BDCFF attribute lines that CaveParamsExt::ExportBDCFF writes. It also checks the
 * helpers that fold, format and round those values. Each test builds fresh params from the fixture
 * context and sets the global flags it relies on. Most tests then pick single lines out of the
 * exported text by key. The output changes with GF_WriteAllAttributes, which the cases call flag
 * 304: with it set, groups still at their defaults are written; with it cleared, they are left
 * out. GF_ExtendedColors decides whether the ColorsQX7K lines appear.
 */
#include "attribute_writer.h"
#include "bdcff_text.h"
#include "cave_data.h"
#include "colors.h"
#include "test_support.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <sstream>
#include <vector>

namespace gallmond::test {
namespace {

using AttributeWriterTest = LibraryTest;

// Splits on '\n' with getline, so a trailing newline adds no empty last line and any '\r' would
// stay on its line.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A non-zero export status fails the test, but the text is still returned so the following checks
// run and show what was written.
std::string written(CaveParamsExt& params) {
    std::string out;
    EXPECT_EQ(params.ExportBDCFF(out), 0u);
    return out;
}

// The line that starts with key + "=", or "" when there is none.
std::string lineOf(const std::string& text, const std::string& key) {
    // Matching key plus "=" keeps "SlimePermeability" from matching the "SlimePermeabilityC64="
    // line. Only the first match is returned.
    for (const std::string& line : linesOf(text))
        if (line.starts_with(key + "="))
            return line;
    return "";
}

// Appends entries in order with the level field left empty, so the position of an entry decides
// which RandomFill line it lands on.
void pushEntries(CaveParamsExt& params, std::initializer_list<std::pair<CEID, int32_t>> entries) {
    for (const auto& [element, probability] : entries)
        *params.PushRandomFillElement() = RandomFillEntry{element, {}, probability};
}

// Six valid entries; the extended flag as given.
void pushSix(CaveParamsExt& params, uint8_t extended) {
    // Probabilities 1 to 6 follow the order of the entries, so each written pair shows which slot
    // it came from.
    pushEntries(params,
                {{E_BOULDER, 1}, {E_DIAMOND, 2}, {E_SPACE, 3}, {E_WALL, 4}, {E_AMOEBA, 5}, {E_SLIME, 6}});
    params.extendedQX7K = extended;
}

// Each case checks one key: either its exact line, or that the key is absent when the expected
// line is empty.
TEST_F(AttributeWriterTest, SingleLines) {
    struct Case {
        const char* what;
        uint8_t all; // global flag 304
        std::function<void(CaveParamsExt&)> change;
        std::string key;
        std::string line; // "" when the key must be missing
    };
    // The default cave is 40 x 22 = 880 cells. A 200-cell threshold is 200/880 = 0.2272727…,
    // written 0.227273. 300 cells is 0.3409090…, written upward as 0.340910 so that 880 × ratio
    // truncates back to 300.
    const Case cases[] = {
        {"same cave time", 0, [](CaveParamsExt& params) { std::fill_n(params.caveTime, 5, 150u); },
         "CaveTime", "CaveTime=150"},
        {"cave times per level", 0,
         [](CaveParamsExt& params) {
             for (int i = 0; i < 5; ++i)
                 params.caveTime[i] = 150 - 10 * i;
         },
         "CaveTime", "CaveTime=150 140 130 120 110"},
        {"slime within the tolerance", 1,
         [](CaveParamsExt& params) {
             params.slimeMode = 0;
             // The five levels spread over 0.0002 still fold to one value when slimeMode is 0;
             // HelpersFoldAndFormat shows that a 0.0003 spread does not fold.
             const float values[] = {0.5f, 0.50005f, 0.5001f, 0.50015f, 0.5002f};
             std::copy(std::begin(values), std::end(values), params.slimePermeability);
         },
         "SlimePermeability", "SlimePermeability=0.500000"},
        {"default visible area", 0, [](CaveParamsExt&) {}, "Size", "Size=40 22 0 0 39 21"},
        {"visible area up to the size", 0,
         [](CaveParamsExt& params) {
             params.visibleX2 = 40;
             params.visibleY2 = 22;
         },
         "Size", "Size=40 22 0 0 40 22"},
        {"custom colour by its values", 1,
         [](CaveParamsExt& params) { params.colors[3] = makeCaveColor(GALLMOND_CCID_CUSTOM, 0x7ABFC7); },
         "Colors", "Colors=#000000 #000000 #000000 #7ABFC7 #000000 #000000 #000000"},
        {"unset and MAX slots", 1,
         [](CaveParamsExt& params) {
             // A custom colour without a value, and a default-made colour, are both written as
             // #000000.
             params.colors[1] = makeCaveColor(GALLMOND_CCID_CUSTOM);
             params.colors[5] = makeCaveColor();
             params.colors[6] = makeCaveColor(GALLMOND_CCID_CUSTOM, 0x123456);
             // A red value of 300 does not fit a byte and is written as FF.
             params.colors[6].red = 300;
         },
         "Colors", "Colors=#000000 #000000 #000000 #000000 #000000 #000000 #FF3456"},
        {"amoeba threshold of 200 cells", 1, [](CaveParamsExt&) {}, "AmoebaThreshold",
         "AmoebaThreshold=0.227273"},
        {"amoeba threshold of 300 cells", 1,
         [](CaveParamsExt& params) { std::fill_n(params.amoebaThreshold, 5, 300u); }, "AmoebaThreshold",
         "AmoebaThreshold=0.340910"},
        {"amoeba thresholds folded on cells", 1,
         [](CaveParamsExt& params) {
             // On 200 x 200 = 40000 cells, 200 is written as 0.005001 and 201 as 0.005026, so
             // truncating 40000 × ratio gives 200 and 201 back. One differing level makes all five
             // levels appear.
             params.width = params.height = 200;
             params.amoebaThreshold[1] = 201;
         },
         "AmoebaThreshold", "AmoebaThreshold=0.005001 0.005026 0.005001 0.005001 0.005001"},
        {"scheduling 9", 0, [](CaveParamsExt& params) { params.caveScheduling = 9; }, "CaveScheduling",
         "CaveScheduling=MAX"},
        {"scheduling out of the table", 0, [](CaveParamsExt& params) { params.caveScheduling = -3; },
         "CaveScheduling", "CaveScheduling=MAX"},
        {"bonus life 500", 1, [](CaveParamsExt&) {}, "BonusLife", ""},
        {"bonus life 600", 0, [](CaveParamsExt& params) { params.bonusLife = 600; }, "BonusLife",
         "BonusLife=600"},
        {"PAL on", 0, [](CaveParamsExt& params) { params.palTiming = 1; }, "PALTiming", "PALTiming=true"},
        {"PAL off where it is the default", 0, [](CaveParamsExt& params) { params.palTiming = 0; },
         "PALTiming", ""},
        {"PAL off on bd1", 0,
         [](CaveParamsExt& params) {
             // After Reset(1), PAL off is no longer the default, so the line is written even with
             // flag 304 cleared.
             params.Reset(1);
             params.palTiming = 0;
         },
         "PALTiming", "PALTiming=false"},
        {"PAL off, flag 304", 1, [](CaveParamsExt& params) { params.palTiming = 0; }, "PALTiming", ""},
        {"PAL off on bd1, flag 304", 1,
         [](CaveParamsExt& params) {
             params.Reset(1);
             params.palTiming = 0;
         },
         "PALTiming", "PALTiming=false"},
        {"no random fill, no seeds", 0, [](CaveParamsExt&) {}, "RandSeed", ""},
        {"no random fill, no seeds, flag 304", 1, [](CaveParamsExt&) {}, "RandSeed", ""},
        {"no random fill, flag 304", 1, [](CaveParamsExt&) {}, "RandomFill", ""},
        {"seeds without random fill", 0, [](CaveParamsExt& params) { params.randSeed[4] = 7; }, "RandSeed",
         "RandSeed=0 0 0 0 7"},
        {"seeds without random fill, flag 304", 1, [](CaveParamsExt& params) { params.randSeed[4] = 7; },
         "RandSeed", "RandSeed=0 0 0 0 7"},
        {"negative seeds", 0,
         [](CaveParamsExt& params) {
             // With a random fill entry present, seeds are written; the negative seed keeps its
             // sign.
             params.randSeed[0] = -1;
             pushEntries(params, {{E_BOULDER, 10}});
         },
         "RandSeed", "RandSeed=-1 0 0 0 0"},
        {"first four entries", 0, [](CaveParamsExt& params) { pushSix(params, 1); }, "RandomFill",
         "RandomFill=BOULDER 1 DIAMOND 2 SPACE 3 WALL 4"},
        {"entries after the fourth", 0, [](CaveParamsExt& params) { pushSix(params, 1); }, "RandomFillQX7K",
         "RandomFillQX7K=AMOEBA 5  SLIME 6 "},
        {"entries after the fourth, not marked extended", 0,
         [](CaveParamsExt& params) { pushSix(params, 0); }, "RandomFillQX7K",
         "RandomFillQX7K=AMOEBA 5  SLIME 6 "},
        {"invalid entries keep their blanks", 0,
         [](CaveParamsExt& params) {
             // The zero-probability entry and element 41 are not written, but each leaves its
             // empty slot between the separating spaces.
             pushEntries(params, {{E_BOULDER, 0}, {E_DIAMOND, 2}, {41, 3}});
         },
         "RandomFill", "RandomFill= DIAMOND 2 "},
        {"initial fill beyond the table", 0, [](CaveParamsExt& params) { params.initialFill = 77; },
         "InitialFill", "InitialFill=DIRT"},
        {"line breaks in a text", 0,
         [](CaveParamsExt& params) { params.SetText(CK_Description, "one\r\ntwo\n[/cave]\tend"); },
         "Description", "Description=one  two [/cave] end"},
        {"amoeba time beyond 31 bits", 1,
         [](CaveParamsExt& params) { std::fill_n(params.amoebaTime, 5, 4294967295u); }, "AmoebaTime",
         "AmoebaTime=-1"},
        {"size variations", 1,
         [](CaveParamsExt& params) {
             // 0.125 is exactly halfway at two digits and prints as 0.12, as printf rounds it; 1/3
             // prints as 0.33. The middle value 0.40 is the untouched default.
             params.sizeVariationDirt = 0.125f;
             params.sizeVariationDiamond = 1.0f / 3;
         },
         "ColorsQX7KRand", "ColorsQX7KRand=0.12 0.40 0.33"},
    };
    // Each case sets flag 304 itself and builds new params, so no case depends on the one before
    // it.
    for (const Case& c : cases) {
        CSD_SetGlobalFlag(GF_WriteAllAttributes, c.all);
        CaveParamsExt p(context());
        c.change(p);
        EXPECT_EQ(lineOf(written(p), c.key), c.line) << c.what;
    }
}

// After Reset(4), groups of elements the cave does not use are left out at their defaults. Marking
// an element used, or changing any member of a group, writes that whole group.
TEST_F(AttributeWriterTest, GroupsOfUnusedElementsOnlyWhenTheyDifferFromTheDefaults) {
    CaveParamsExt p(context());
    p.Reset(4);
    std::string text = written(p);
    for (const char* key : {"Intermission", "AmoebaTime", "MagicWallTime", "SlimePermeabilityC64",
                            "SlimePermeability", "DummyProperties.penalty"})
        EXPECT_EQ(lineOf(text, key), "") << key;

    // Marking the dummy element used is enough to bring out its penalty property. The flag is
    // cleared again afterwards so that the later checks see only the changed values.
    p.usedElements()[E_DUMMY] = 1;
    EXPECT_EQ(lineOf(written(p), "DummyProperties.penalty"), "DummyProperties.penalty=true");
    p.usedElements()[E_DUMMY] = 0;

    p.intermissionRewardLife = 0;
    p.amoebaTime[2] = 5;
    p.magicWallConvertsAmoeba = 1;
    p.penaltyTime[0] = 1;
    text = written(p);
    EXPECT_EQ(lineOf(text, "Intermission"), "Intermission=false");
    EXPECT_EQ(lineOf(text, "IntermissionProperties.rewardlife"), "IntermissionProperties.rewardlife=false");
    // Only level 3 changes, so the other levels keep the default 999 and all five values are
    // written.
    EXPECT_EQ(lineOf(text, "AmoebaTime"), "AmoebaTime=999 999 5 999 999");
    EXPECT_EQ(lineOf(text, "MagicWallProperties.convertamoeba"), "MagicWallProperties.convertamoeba=true");
    EXPECT_EQ(lineOf(text, "PenaltyTime"), "PenaltyTime=1 30 30 30 30");
}

// Checks when both slime forms are written and in what order.
TEST_F(AttributeWriterTest, BothSlimeFormsWhenTheOtherOneHoldsValues) {
    CSD_SetGlobalFlag(GF_WriteAllAttributes, 1);
    CaveParamsExt p(context());
    p.slimeMode = 0;
    p.slimePermeabilityC64[0] = 3;
    std::string text = written(p);
    // The "\n" in each search pins the whole line. With slimeMode 0 the probabilities are the form
    // in use, yet the non-zero mask value makes the C64 form appear as well.
    const auto masks = text.find("SlimePermeabilityC64=3 0 0 0 0\n");
    const auto probabilities = text.find("SlimePermeability=1.000000\n");
    ASSERT_NE(masks, std::string::npos);
    ASSERT_NE(probabilities, std::string::npos);
    EXPECT_LT(masks, probabilities) << "the form in use comes last";

    // With slimeMode 1 and all masks zero, the probability line is dropped and the masks fold to
    // one 0.
    p.slimeMode = 1;
    p.slimePermeabilityC64[0] = 0;
    text = written(p);
    EXPECT_EQ(lineOf(text, "SlimePermeability"), "");
    EXPECT_EQ(lineOf(text, "SlimePermeabilityC64"), "SlimePermeabilityC64=0");
}

// Checks which colour lines are written and how many colours they carry.
TEST_F(AttributeWriterTest, ColourFormsFollowTheCountUnlessItNoLongerFits) {
    struct Case {
        const char* what;
        std::function<void(CaveParamsExt&)> change;
        bool update; // UpdateColors before writing
        std::string colors;
        std::string extended; // "" when left out
    };
    // With UpdateColors the count follows the colours that are set. Without it the stored count is
    // kept, unless set colours need more slots: "count left at three" widens to five and "count of
    // nothing" widens to seven once the amoeba colour is set.
    const Case cases[] = {
        {"three colours", [](CaveParamsExt& params) { params.colors[3] = kPredefinedCaveColors[1]; }, true,
         "Colors=#000000 #FFFFFF #000000", "ColorsQX7K=#000000 #000000 #000000"},
        {"five colours",
         [](CaveParamsExt& params) {
             params.colors[0] = kPredefinedCaveColors[2];
             params.colors[8] = params.colors[9] = kPredefinedCaveColors[4];
         },
         true, "Colors=#894036 #000000 #000000 #000000 #000000", "ColorsQX7K=#000000 #8A46AE #8A46AE"},
        {"seven colours", [](CaveParamsExt& params) { params.colors[6] = kPredefinedCaveColors[7]; }, true,
         "Colors=#000000 #000000 #000000 #000000 #000000 #000000 #D0DC71", ""},
        {"count left at three", [](CaveParamsExt& params) { params.colors[1] = kPredefinedCaveColors[1]; },
         false, "Colors=#000000 #FFFFFF #000000 #000000 #000000", ""},
        {"count of nothing", [](CaveParamsExt& params) { params.setColorCount(0); }, false, "Colors=", ""},
        {"count of nothing, amoeba coloured",
         [](CaveParamsExt& params) {
             params.setColorCount(0);
             params.colors[5] = kPredefinedCaveColors[5];
         },
         false, "Colors=#000000 #000000 #000000 #000000 #000000 #68A941 #000000", ""},
    };
    for (const Case& c : cases) {
        CaveParamsExt p(context());
        c.change(p);
        if (c.update)
            p.UpdateColors();
        const std::string text = written(p);
        EXPECT_EQ(lineOf(text, "Colors"), c.colors) << c.what;
        EXPECT_EQ(lineOf(text, "ColorsQX7K"), c.extended) << c.what;
        // None of the cases touch the size variations, so this line always shows their defaults.
        EXPECT_EQ(lineOf(text, "ColorsQX7KRand"), "ColorsQX7KRand=0.08 0.40 0.30") << c.what;
    }
    // With GF_ExtendedColors cleared, neither extended line is written, even though colour 8 is
    // set.
    CSD_SetGlobalFlag(GF_ExtendedColors, 0);
    CaveParamsExt p(context());
    p.colors[8] = kPredefinedCaveColors[4];
    const std::string text = written(p);
    EXPECT_EQ(lineOf(text, "ColorsQX7K"), "");
    EXPECT_EQ(lineOf(text, "ColorsQX7KRand"), "");
}

// Checks that every threshold ratio text reads back to the cell count it was written for.
TEST_F(AttributeWriterTest, ThresholdRatiosGiveTheCellsBack) {
    // Read back as the reader does: area x ratio, cut toward zero.
    for (uint32_t w : {40u, 20u, 200u, 37u})
        for (uint32_t h : {22u, 12u, 200u})
            for (uint32_t cells = 0; cells <= w * h + 10; cells += (cells < 1000 ? 1 : 97)) {
                const std::string text = thresholdRatioText(cells, w, h);
                float ratio = -1;
                std::from_chars(text.data(), text.data() + text.size(), ratio);
                // A ratio that is not positive reads back as zero cells; otherwise the area is
                // multiplied in double precision before truncating.
                const double back = ratio > 0 ? std::trunc(static_cast<double>(w * h) * ratio) : 0.0;
                ASSERT_EQ(back, cells) << w << "x" << h << " " << text;
            }
    // A zero area gives "0.000000".
    EXPECT_EQ(thresholdRatioText(200, 0, 22), "0.000000");
}

// Checks the folding and formatting helpers on their own.
TEST_F(AttributeWriterTest, HelpersFoldAndFormat) {
    const float near[] = {0.5f, 0.50005f, 0.5001f, 0.50015f, 0.5002f};
    const float apart[] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5003f};
    const float nan[] = {std::nanf(""), std::nanf(""), 0, 0, 0};
    EXPECT_TRUE(AllLevelValuesEqual(near));
    EXPECT_FALSE(AllLevelValuesEqual(apart));
    // NaN compares unequal even to itself, so the NaN levels do not fold.
    EXPECT_FALSE(AllLevelValuesEqual(nan));
    const uint32_t one[] = {4};
    // A single value always folds.
    EXPECT_TRUE(AllLevelValuesEqual(std::span<const uint32_t>(one)));
    const uint32_t values[] = {1, 1, 1, 1, 2};
    EXPECT_EQ(ExportBDCFF_LevelValues(caveKey("CaveTime"), NumberForm::Unsigned, values, true),
              "CaveTime=1 1 1 1 2");
    EXPECT_EQ(ExportBDCFF_LevelFloats(caveKey("PushingBoulderProb"), apart, 6, true),
              "PushingBoulderProb=0.500000 0.500000 0.500000 0.500000 0.500300");
    // The int32 extremes are written as signed decimals.
    const int32_t seeds[] = {-2147483647 - 1, 2147483647, 0, 1, -1};
    EXPECT_EQ(ExportBDCFF_RandSeeds(seeds), "RandSeed=-2147483648 2147483647 0 1 -1");
    EXPECT_EQ(colorText(makeCaveColor(GALLMOND_CCID_CUSTOM, 0x0A0B0C)), "#0A0B0C");
}

// Compares fixedText with snprintf "%.*f" over random floats, at precisions 2 and 6.
TEST_F(AttributeWriterTest, FixedTextIsThePrintfFormWithoutTheLocale) {
    std::mt19937 engine(7);
    for (int i = 0; i < 20000; ++i) {
        // The mask clears the sign bit and exponent bits 28 and 29. The exponent field then stays
        // at or below 159, so every value is non-negative, finite and under 2^33.
        const float value = std::bit_cast<float>(static_cast<uint32_t>(engine()) & 0x4FFFFFFFu);
        for (int precision : {2, 6}) {
            char expected[128];
            std::snprintf(expected, sizeof expected, "%.*f", precision, static_cast<double>(value));
            ASSERT_EQ(fixedText(value, precision), expected) << value;
        }
    }
    // 0.0078125 lies exactly halfway between 0.007812 and 0.007813, and the even digit wins, as in
    // printf.
    EXPECT_EQ(fixedText(0.0078125, 6), "0.007812");
    EXPECT_EQ(fixedText(-0.5, 6), "-0.500000");
}

// Checks the whole export of a default cave with flag 304 set and with it cleared.
TEST_F(AttributeWriterTest, DefaultCaveWithAndWithoutFlag304) {
    CSD_SetGlobalFlag(GF_WriteAllAttributes, 1);
    CaveParamsExt p(context());
    EXPECT_EQ(written(p), "Intermission=false\n"
                          "IntermissionProperties.instantlife=false\n"
                          "IntermissionProperties.rewardlife=true\n"
                          "Size=40 22 0 0 39 21\n"
                          "Colors=#000000 #000000 #000000 #000000 #000000 #000000 #000000\n"
                          "ColorsQX7K=#000000 #000000 #000000\n"
                          "ColorsQX7KRand=0.08 0.40 0.30\n"
                          "DiamondsRequired=0\n"
                          "DiamondValue=0 0\n"
                          "CaveTime=999\n"
                          "CaveScheduling=ms\n"
                          "FrameTime=200\n"
                          "HatchingDelay=21\n"
                          "CaveDelay=8\n"
                          "HatchingTime=2\n"
                          "InitialFill=DIRT\n"
                          "TimeValue=1 2 3 4 5\n"
                          "PushingBoulderProb=0.250000 1.000000\n"
                          "AmoebaTime=999\n"
                          "AmoebaGrowthProb=0.031250 0.250000\n"
                          "AmoebaThreshold=0.227273\n"
                          "AmoebaProperties.immediately=true\n"
                          "AmoebaProperties.waitforhatching=false\n"
                          "MagicWallTime=999\n"
                          "MagicWallProperties.convertamoeba=false\n"
                          "MagicWallProperties.waitforhatching=false\n"
                          "SlimePermeabilityC64=0\n"
                          "DummyProperties.diamondcollector=false\n"
                          "DummyProperties.penalty=false\n"
                          "DummyProperties.destructable=true\n"
                          "DummyProperties.alwayskillsplayer=false\n"
                          "PenaltyTime=30\n");
    // The same params written again without flag 304: default groups, the extended colour line and
    // later default keys all drop out.
    CSD_SetGlobalFlag(GF_WriteAllAttributes, 0);
    EXPECT_EQ(written(p), "Size=40 22 0 0 39 21\n"
                          "Colors=#000000 #000000 #000000\n"
                          "ColorsQX7KRand=0.08 0.40 0.30\n"
                          "DiamondsRequired=0\n"
                          "DiamondValue=0 0\n"
                          "CaveTime=999\n"
                          "CaveScheduling=ms\n"
                          "FrameTime=200\n"
                          "HatchingDelay=21\n"
                          "InitialFill=DIRT\n"
                          "TimeValue=1 2 3 4 5\n"
                          "PushingBoulderProb=0.250000 1.000000\n");
}

// Texts come first in key order (Name, Story, Difficulty) whatever order they were set in, and are
// followed by ExtendedQX7K. The "%" in the story is written as it stands.
TEST_F(AttributeWriterTest, TextsInKeyOrderAndExtendedFlags) {
    CaveParamsExt p(context());
    p.SetText(CK_Difficulty, "hard");
    p.SetText(CK_Name, "Intro");
    p.SetText(CK_Story, "50% of it");
    p.extendedQX7K = 1;
    p.randomElementsOnBorder = 1;
    const std::vector<std::string> lines = linesOf(written(p));
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(
        std::vector<std::string>(lines.begin(), lines.begin() + 4),
        (std::vector<std::string>{"Name=Intro", "Story=50% of it", "Difficulty=hard", "ExtendedQX7K=true"}));
    EXPECT_EQ(lineOf(written(p), "RandomElementsOnBorder"), "RandomElementsOnBorder=true");
}

} // namespace
} // namespace gallmond::test
