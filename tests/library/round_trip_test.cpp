// Writing a set and reading it back: the caves come back with the same
// checksums and parameters, and saving a set read back from our own file
// changes nothing from the second write on.
#include "ascii.h"
#include "attribute_writer.h"
#include "bdcff_text.h"
#include "cave_data.h"
#include "cave_objects.h"
#include "cave_set_data.h"
#include "colors.h"
#include "keywords.h"
#include "old_format_fixtures.h"
#include "reader_fixtures.h"
#include "test_support.h"
#include "text_file.h"
#include "text_scan.h"

#include <charconv>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <vector>

namespace gallmond::test {
namespace {

// Builds the path of a fixture file inside the folder given by GALLMOND_FIXTURES; the file itself
// is not checked for existence here.
std::filesystem::path fixture(const char* name) { return std::filesystem::path(GALLMOND_FIXTURES) / name; }

// The cells of a layer inside the cave, row by row.
std::vector<MapCell> caveCells(const MapLayer& layer, const CaveParamsExt& params) {
    // Walks only the cave area reported by params, row by row, and maps each (x, y) through
    // cellIndex into the layer, so cells of the layer outside that area never reach the
    // comparison.
    std::vector<MapCell> cells;
    for (uint32_t y = 0; y < params.areaHeight(); ++y)
        for (uint32_t x = 0; x < params.areaWidth(); ++x)
            cells.push_back(layer[cellIndex(x, y)]);
    return cells;
}

// Reduces the cave area to element ids alone, dropping whatever else a MapCell carries, for
// comparisons where only the drawn elements have to match.
std::vector<CEID> elementsOf(const MapLayer& layer, const CaveParamsExt& params) {
    std::vector<CEID> elements;
    for (const MapCell& cell : caveCells(layer, params))
        elements.push_back(cell.element);
    return elements;
}

// Positions where two byte images differ, for the failure message.
std::string differences(const std::vector<uint8_t>& left, const std::vector<uint8_t>& right) {
    std::string text;
    // Only the common length is compared; the reported offset is i + 4 because the images start
    // four bytes into the parameter block (see imageOf), so offset 10 in the image is reported as
    // 14.
    for (std::size_t i = 0; i < std::min(left.size(), right.size()); ++i)
        if (left[i] != right[i])
            text +=
                " " + std::to_string(i + 4) + ":" + std::to_string(left[i]) + "/" + std::to_string(right[i]);
    return text;
}

// What a cave holds that a file carries, remarks aside.
struct CaveImage {
    // Checksum of the cave under the current CRC version, taken after validation.
    uint32_t crc = 0;
    // Raw bytes of the parameter block from its fifth byte to its end, compared bytewise between
    // readings.
    std::vector<uint8_t> block;
    // Pairs of element and probability, in the cave's own order, since the order of the fill
    // entries is part of what must come back.
    std::vector<std::pair<uint8_t, int32_t>> randomFill;
    std::map<uint8_t, std::string> texts;
    std::string objects;
    std::string demo;
    std::vector<std::vector<MapCell>> levels; // the cave's cells of every level
};

// Images cave index of the singleton set as it stands now, so the caller must have imported and
// validated the set first.
CaveImage imageOf(uint32_t index) {
    CaveData& cave = *CaveSetData::Instance().AtCave(index);
    CaveImage image;
    // The checksum is taken before the levels are built below.
    image.crc = CSD_GetCaveCRC(index, CSD_GetCurrentCRCVersion());
    const CaveParamsExt& p = cave.AtParams();
    // Building the levels also brings the derived frame times up to date.
    for (int32_t level = 0; level < kLevels; ++level)
        image.levels.push_back(caveCells(CaveSetData::Instance().AtMapData(index, level)->play(), p));
    // Views the parameters through their CaveParamsBlock base, so the bytes cover only that block
    // and not the extended part.
    const auto* bytes = reinterpret_cast<const uint8_t*>(static_cast<const CaveParamsBlock*>(&p));
    // The first four bytes of the block are left out of the image and of every comparison.
    image.block.assign(bytes + 4, bytes + sizeof(CaveParamsBlock));
    for (uint32_t i = 0; i < p.GetRandomFillElements(); ++i)
        image.randomFill.emplace_back(p.AtRandomFillElement(i)->element,
                                      p.AtRandomFillElement(i)->probability);
    image.texts = p.texts();
    // Objects are compared as their exported text rather than as object instances.
    ExportCaveObjects(cave.AtMapData(), image.objects);
    // A cave without demo data gets an empty string, so a missing demo and an empty one compare
    // equal.
    image.demo = p.getDemoData() ? p.getDemoData() : "";
    return image;
}

// Reads, validates and takes an image of every cave.
std::vector<CaveImage> importAndValidate(const std::filesystem::path& file, uint8_t format = 0) {
    // Resets the set first so no cave of an earlier reading stays behind; format 0 reads BDCFF, as
    // setFilesIn shows.
    CSD_Reset();
    EXPECT_EQ(CSD_Import(file.c_str(), format), 0) << file;
    EXPECT_EQ(CSD_IsImportDirty(), 0) << file;
    // Validation runs before the images are taken, so whatever it changes is part of what later
    // readings must match.
    CSD_ValidateCavesInternalData();
    std::vector<CaveImage> images;
    for (uint32_t i = 0; i < CSD_GetCaves(); ++i)
        images.push_back(imageOf(i));
    return images;
}

// Sizes must match before the per-cave loop; each check names the cave index so a failure points
// at one cave.
void expectSameCaves(const std::vector<CaveImage>& second, const std::vector<CaveImage>& first) {
    ASSERT_EQ(second.size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(second[i].crc, first[i].crc) << "cave " << i;
        EXPECT_EQ(second[i].block, first[i].block)
            << "cave " << i << differences(second[i].block, first[i].block);
        EXPECT_EQ(second[i].randomFill, first[i].randomFill) << "cave " << i;
        EXPECT_EQ(second[i].texts, first[i].texts) << "cave " << i;
        EXPECT_EQ(second[i].objects, first[i].objects) << "cave " << i;
        EXPECT_EQ(second[i].demo, first[i].demo) << "cave " << i;
        EXPECT_TRUE(second[i].levels == first[i].levels) << "cave " << i;
    }
}

// The set-wide values compared across a round trip; the defaulted operator== lets a whole image be
// checked in one EXPECT_EQ.
struct SetImage {
    uint32_t levels, initialLives, maximumLives, bonusLife;
    std::vector<std::string> texts;
    bool operator==(const SetImage&) const = default;
};

SetImage setImage() {
    const CaveSetParams& p = CaveSetData::Instance().params();
    SetImage image{p.levels, p.initialLives, p.maximumLives, p.bonusLife, {}};
    // One text per set keyword, in keyword order, so a text moving to another key shows up as a
    // difference.
    for (uint8_t key = 0; key < CaveSetKeywords.size(); ++key)
        image.texts.push_back(p.GetParam(key) ? p.GetParam(key) : "<none>");
    return image;
}

struct RoundTripCase {
    const char* file;
    uint8_t writeAll; // global flag 304
};

class RoundTripTest : public LibraryTest, public ::testing::WithParamInterface<RoundTripCase> {};

// Reads a fixture, writes it, reads the written file and writes again; the caves and set values of
// the second reading must equal the first, and both written files must be byte-identical.
TEST_P(RoundTripTest, SameCavesAndSameBytes) {
    CSD_SetGlobalFlag(GF_WriteAllAttributes, GetParam().writeAll);
    const std::vector<CaveImage> first = importAndValidate(fixture(GetParam().file));
    ASSERT_FALSE(first.empty());
    const SetImage firstSet = setImage();
    // Export names are relative; the reads below find them under dir(), the folder of the test.
    ASSERT_EQ(CSD_Export("first.bd", 0, -1), 0);

    // The fixture's caves are the reference, and the set read from our own first.bd must match
    // them field by field.
    expectSameCaves(importAndValidate(dir() / "first.bd"), first);
    EXPECT_EQ(setImage(), firstSet);
    ASSERT_EQ(CSD_Export("second.bd", 0, -1), 0);

    // Besides being byte-identical, every written line must end in CR LF.
    const std::string bytes = readFile(dir() / "first.bd");
    EXPECT_EQ(readFile(dir() / "second.bd"), bytes);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            ASSERT_EQ(bytes[i - 1], '\r') << "at " << i;
        }
    }
    // Reading our own file must not log any entry that contains "Remark[import]".
    EXPECT_EQ(errorLog().find("Remark[import]"), std::string::npos) << errorLog();
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RoundTripTest,
                         ::testing::Values(RoundTripCase{"roundtrip-five.bd", 1},
                                           RoundTripCase{"roundtrip-five.bd", 0},
                                           RoundTripCase{"roundtrip-one.bd", 1},
                                           RoundTripCase{"roundtrip-one.bd", 0}),
                         [](const auto& info) {
                             // Character 10 of "roundtrip-five.bd" is 'f' and of
                             // "roundtrip-one.bd" is 'o', so this picks Five or One for the test
                             // name.
                             return std::string(info.param.file[10] == 'f' ? "Five" : "One") +
                                    (info.param.writeAll ? "WritingAll" : "WritingChanges");
                         });

using RoundTripDetailTest = LibraryTest;

TEST_F(RoundTripDetailTest, WhatTheFixtureCarries) {
    importAndValidate(fixture("roundtrip-five.bd"));
    CaveSetData& set = CaveSetData::Instance();
    ASSERT_EQ(CSD_GetCaves(), 4u);
    const CaveParamsExt& pal = set.AtCave(0)->AtParams();
    EXPECT_EQ(pal.caveScheduling, 1);
    EXPECT_EQ(pal.palTiming, 0);
    EXPECT_EQ(pal.GetRandomFillElements(), 0u);
    EXPECT_EQ(pal.randSeed[1], -2);
    EXPECT_EQ(set.AtCave(0)->AtMapData().play()[cellIndex(4, 3)].element, E_STONEFLYl);
    EXPECT_EQ(set.AtCave(1)->AtParams().amoebaThreshold[0], 300u);
    EXPECT_EQ(set.AtCave(1)->AtParams().colors[2].blue, 11);
    EXPECT_EQ(set.AtCave(2)->AtParams().GetRandomFillElements(), 6u);
    EXPECT_EQ(set.AtCave(3)->AtParams().intermission, 1);

    // Checks the written text of the same set: exact attribute lines, the replay remark without a
    // [replay] section, and no [mapcodes] table.
    ASSERT_EQ(CSD_Export("first.bd", 0, -1), 0);
    const std::string text = readFile(dir() / "first.bd");
    EXPECT_NE(text.find("\r\nPALTiming=false\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nRandSeed=1 -2 3 4 5\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nRemark=Replay.NotSupportedYet!\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\n[demo]\r\nRRDD LLUU 2\r\n[/demo]\r\n"), std::string::npos);
    EXPECT_EQ(text.find("[replay]"), std::string::npos);
    EXPECT_EQ(text.find("[mapcodes]"), std::string::npos);
}

TEST_F(RoundTripDetailTest, ElementsWithoutACharacterOfTheirOwnComeBack) {
    for (bool withObjects : {true, false}) {
        CSD_Reset();
        CSD_InsertCave(0);
        CaveData& cave = *CaveSetData::Instance().AtCave(0);
        cave.AtParams().width = 8;
        cave.AtParams().height = 4;
        // Eight elements for the eight columns of row 1; rows 0 and 3 are steel wall, and row 2
        // holds the inbox at the left and dirt at the right.
        const CEID elements[] = {E_STONEFLYl,     E_STONEFLYu, E_STONEFLYr,   E_STONEFLYd,
                                 E_DIAMONDBIRTH2, E_UNKNOWN,   E_TIMEPENALTY, E_NONE};
        for (uint32_t x = 0; x < 8; ++x) {
            cave.AtMapData().SetElement(1, x, 0, E_STEELWALL);
            cave.AtMapData().SetElement(1, x, 1, elements[x]);
            cave.AtMapData().SetElement(1, x, 3, E_STEELWALL);
        }
        cave.AtMapData().SetElement(1, 0, 2, E_INBOX);
        cave.AtMapData().SetElement(1, 7, 2, E_DIRT);
        if (withObjects)
            cave.AtMapData().objects().push_back(
                std::make_unique<CaveObjectLine>(E_WALL, MapPos{6, 0}, MapPos{6, 2}));
        // Elements only: a cell left to a random fill that the cave does not
        // have is written as its element.
        std::vector<std::vector<CEID>> before;
        for (int32_t level = 0; level < kLevels; ++level)
            before.push_back(
                elementsOf(CaveSetData::Instance().AtMapData(0, level)->play(), cave.AtParams()));
        // The reference is what each level draws before writing, not the cells that were set, so
        // the objects already count.
        ASSERT_EQ(CSD_Export("stone.bd", 0, -1), 0);

        CSD_Reset();
        // No validation here: the elements read back must match without it.
        ASSERT_EQ(CSD_Import("stone.bd", 0), 0);
        EXPECT_EQ(CSD_IsImportDirty(), 0);
        for (int32_t level = 0; level < kLevels; ++level)
            EXPECT_EQ(elementsOf(CaveSetData::Instance().AtMapData(0, level)->play(),
                                 CaveSetData::Instance().AtCave(0)->AtParams()),
                      before[level])
                << "level " << level << (withObjects ? " with objects" : "");
    }
}

TEST_F(RoundTripDetailTest, SetTextsWithLineBreaksStayOneAttribute) {
    // A newline inside the set name, a CR LF plus section tags inside the description, and a cave
    // name with a closing tag.
    CSD_SetName("a\nb");
    CSD_SetDesc("x\r\n[/game]\r\n[cave]");
    CSD_InsertCave(0);
    CP_SetName(CSD_AtCaveParams(0), "c\n[/cave]");
    ASSERT_EQ(CSD_Export("t.bd", 0, -1), 0);
    CSD_Reset();
    ASSERT_EQ(CSD_Import("t.bd", 0), 0);
    // Each line-break character turns into a space: "a\nb" reads back as "a b", and "\r\n" gives
    // two spaces, as the description shows.
    EXPECT_STREQ(CSD_GetName(), "a b");
    EXPECT_STREQ(CSD_GetDesc(), "x  [/game]  [cave]");
    ASSERT_EQ(CSD_GetCaves(), 1u);
    EXPECT_STREQ(CP_GetName(CSD_AtCaveParams(0)), "c [/cave]");
    EXPECT_EQ(CSD_IsImportDirty(), 0);
}

TEST_F(RoundTripDetailTest, UnknownGameAttributeMarksTheWrittenFile) {
    // A set with an attribute the reader does not know, written straight into the test folder.
    writeFile(dir() / "dirty.bd", "[game]\nLives=3\nFoo=1\n[/game]\n");
    ASSERT_EQ(CSD_Import("dirty.bd", 0), 0);
    ASSERT_EQ(CSD_Export("out.bd", 0, -1), 0);
    // The unknown attribute is not written; the marker line follows the last known attribute and
    // is followed by an empty line.
    EXPECT_NE(readFile(dir() / "out.bd").find("\r\nLives=3\r\n;DIRRRRRRTY!\r\n\r\n"), std::string::npos);
    CSD_Reset();
    ASSERT_EQ(CSD_Import("out.bd", 0), 0);
    EXPECT_EQ(CSD_IsImportDirty(), 0) << "the mark is a comment";
}

TEST_F(RoundTripDetailTest, SingleCaveFileReadsBackAsOneCave) {
    importAndValidate(fixture("roundtrip-five.bd"));
    // Checksum of the third cave, taken before that cave alone is exported.
    const uint32_t crc = CSD_GetCaveCRC(2, 1);
    ASSERT_EQ(CSD_ExportSingleCaveData(2, "one.bd", 0, -1), 0);
    const std::vector<CaveImage> caves = importAndValidate(dir() / "one.bd");
    ASSERT_EQ(caves.size(), 1u);
    EXPECT_EQ(caves[0].crc, crc);
}

// A cave with every field drawn at random within what a file can say: a float
// is a value with six decimals, a size variation one with two.
class RandomCave {
public:
    // Each instance owns its engine, so the same seed always draws the same sequence of caves.
    explicit RandomCave(uint32_t seed) : engine_(seed) {}

    // Fills one cave's parameters; the draws run in a fixed order, so adding or moving a draw
    // changes every cave made from a given seed.
    void fill(CaveData& cave) {
        CaveParamsExt& p = cave.AtParams();
        // Reset comes first so every field not drawn below keeps the value the reset gives it.
        p.Reset(static_cast<int8_t>(below(10)));
        p.intermission = bit();
        p.intermissionInstantLife = bit();
        p.intermissionRewardLife = bit();
        // Width and height run from 1 to 200, never 0, which keeps the bounds passed to below
        // further down non-zero.
        p.width = 1 + below(200);
        p.height = 1 + below(200);
        // The visible corner lies inside the cave.
        p.visibleX1 = below(p.width);
        p.visibleY1 = below(p.height);
        // The far corner lies between the near corner and the cave's edge; with width 5 and
        // visibleX1 3, below(2) gives visibleX2 3 or 4.
        p.visibleX2 = p.visibleX1 + below(p.width - p.visibleX1);
        p.visibleY2 = p.visibleY1 + below(p.height - p.visibleY1);
        if (!p.visibleX1 && !p.visibleY1 && !p.visibleX2 && !p.visibleY2)
            p.visibleX2 = 1; // all four 0 read as the whole cave
        // Diamond values are either small or anywhere in the 32-bit range, see number().
        p.diamondValue = number();
        p.extraDiamondValue = number();
        levels(p.diamondsRequired);
        levels(p.caveTime);
        // Any element id below kElementCount, whether or not it makes sense as a fill.
        p.initialFill = static_cast<CEID>(below(kElementCount));
        for (int32_t& seed : p.randSeed)
            seed = static_cast<int32_t>(engine_());
        levels(p.magicWallTime, true);
        p.magicWallWaitsForHatching = bit();
        p.magicWallConvertsAmoeba = bit();
        levels(p.amoebaTime, true);
        p.amoebaGrowthSlow = fraction(-1, 1);
        p.amoebaGrowthFast = fraction(0, 1);
        // Amoeba thresholds run from 0 to the whole cave area inclusive: a 10 by 4 cave draws each
        // from 0 to 40.
        const uint32_t area = p.width * p.height;
        for (uint32_t& threshold : p.amoebaThreshold)
            threshold = below(area + 1);
        // Half the time every level shares the first level's threshold.
        if (bit())
            std::fill_n(p.amoebaThreshold, kLevels, p.amoebaThreshold[0]);
        p.amoebaImmediately = bit();
        p.amoebaWaitsForHatching = bit();
        p.dummyCollectsDiamonds = 0; // the other values are reported on reading
        p.dummyPenalty = 0;
        p.dummyDestructable = 1;
        p.dummyAlwaysKillsPlayer = 0;
        levels(p.penaltyTime);
        // Half the time the bonus life stays at 500.
        p.bonusLife = bit() ? 500 : number();
        // Now and then an unset slot or one without a colour ("MAX").
        for (CaveColor& color : p.colors) {
            // Chances per slot: 1 in 12 a default colour, 1 in 12 a custom one without a value, 4
            // in 12 one of the first 16 predefined colours, and 6 in 12 a custom colour with a
            // random 24-bit value.
            const uint32_t kind = below(12);
            color = kind == 0   ? makeCaveColor()
                    : kind == 1 ? makeCaveColor(GALLMOND_CCID_CUSTOM)
                    : kind < 6  ? kPredefinedCaveColors[below(16)]
                                : makeCaveColor(GALLMOND_CCID_CUSTOM, engine_() & 0xFFFFFF);
        }
        // Called once after all slots are drawn, before anything reads the colours.
        p.UpdateColors();
        // Size variations are whole hundredths from 0 to 1.
        p.sizeVariationDirt = hundredths();
        p.sizeVariationBoulder = hundredths();
        p.sizeVariationDiamond = hundredths();
        // The C64 permeability uses the full 32-bit range per level.
        levels(p.slimePermeabilityC64, true);
        // Distinct values stay apart by more than the folding tolerance.
        const float slime = fraction(0, 0.9);
        // Each level either shares the drawn value or gets it plus 0.01 per level, so with slime
        // 0.5 level 2 may get 0.53; every result goes through exactly().
        for (int level = 0; level < kLevels; ++level)
            p.slimePermeability[level] = bit() ? slime : exactly(slime + 0.01 * (level + 1));
        p.slimeMode = bit();
        levels(p.caveDelay);
        levels(p.frameTime);
        p.palTiming = bit();
        // Both pushing probabilities lie between 0 and 1 in millionths.
        p.pushingBoulderProb1 = fraction(0, 1);
        p.pushingBoulderProb2 = fraction(0, 1);
        levels(p.timeValue);
        // Hatching delay and time are drawn only half the time; otherwise they keep the values the
        // reset gave them.
        if (bit()) {
            levels(p.hatchingDelay);
            levels(p.hatchingTime);
        }
        p.extendedQX7K = bit();
        p.randomElementsOnBorder = bit();
        // Zero to six fill entries, each with any element id and a probability from 1 to 255.
        for (uint32_t i = below(7); i > 0; --i)
            *p.PushRandomFillElement() = RandomFillEntry{
                static_cast<CEID>(below(kElementCount)), {}, static_cast<int32_t>(1 + below(255))};
        // Each of these texts is set with a chance of one half, so unset texts get covered too.
        for (uint8_t key : {CK_Name, CK_Date, CK_Author, CK_WWW, CK_Description, CK_Story, CK_Difficulty})
            if (bit())
                p.SetText(key, text().c_str());
    }

private:
    // Draws by modulo; callers pass a bound of at least 1.
    uint32_t below(uint32_t bound) { return static_cast<uint32_t>(engine_() % bound); }
    uint8_t bit() { return static_cast<uint8_t>(engine_() & 1); }
    // Half the time a value below 1000, otherwise any 32-bit value.
    uint32_t number() { return below(2) ? below(1000) : static_cast<uint32_t>(engine_()); }
    // Fills one value per level, from the full range when wide or below 1000 otherwise.
    template <typename T> void levels(T (&values)[kLevels], bool wide = false) {
        for (T& v : values)
            v = static_cast<T>(wide ? static_cast<uint32_t>(engine_()) : below(1000));
        // Half the time all levels take the first value, so both equal and differing per-level
        // values appear.
        if (bit())
            std::fill_n(values, kLevels, values[0]);
    }
    // Prints the value with six decimals and parses that text back, so the float is exactly what a
    // reader gets from the same text.
    static float exactly(double value) {
        const std::string text = fixedText(value, 6);
        float f = 0;
        std::from_chars(text.data(), text.data() + text.size(), f);
        return f;
    }
    float fraction(double low, double high) {
        // Steps of a millionth between low and high, both ends included: fraction(-1, 1) with a
        // draw of 500000 gives -1 + 2 × 0.5 = 0.
        return exactly(low + (high - low) * static_cast<double>(below(1000001)) / 1e6);
    }
    // 0.00 to 1.00 in steps of 0.01, passed through exactly() like every other float.
    float hundredths() { return exactly(below(101) / 100.0); }
    std::string text() {
        std::string t;
        // One to twenty characters, each from 0x20 to 0xFF.
        for (uint32_t n = 1 + below(20); n > 0; --n)
            t += static_cast<char>(0x20 + below(0xE0)); // printable ASCII and 8-bit letters
        return t;
    }

    std::mt19937 engine_;
};

// The parameter block with what a file does not carry made equal: the colour
// records (compared by their values), the derived frame time or cave delay
// that the scheduling does not use, and the flags of the cave's state.
CaveParamsBlock comparable(const CaveParamsExt& params) {
    CaveParamsBlock block;
    // A bytewise copy of the base block, so the caller's parameters stay untouched.
    std::memcpy(&block, static_cast<const CaveParamsBlock*>(&params), sizeof block);
    for (CaveColor& color : block.colors) {
        // Each colour is rebuilt with id 0 from the hex digits of its text, so "#894036" becomes
        // value 0x894036, and two records that print alike compare alike.
        const std::string value = colorText(color);
        color = makeCaveColor(0, static_cast<uint32_t>(std::stoul(value.substr(1), nullptr, 16)));
    }
    // A non-zero scheduling clears the frame times, and scheduling 0 clears the cave delays
    // instead.
    if (block.caveScheduling != 0)
        std::fill_n(block.frameTime, kLevels, 0u);
    else
        std::fill_n(block.caveDelay, kLevels, 0u);
    // The state flags are zeroed in one chained assignment.
    block.demoRef = block.importDirty = block.caveDirty = block.sameOnAllLevels = 0;
    return block;
}

class RandomRoundTripTest : public LibraryTest, public ::testing::WithParamInterface<uint8_t> {};

TEST_P(RandomRoundTripTest, EveryFieldComesBack) {
    CSD_SetGlobalFlag(GF_WriteAllAttributes, GetParam());
    // The parameter makes the two instantiations draw different caves.
    RandomCave random(20240307u + GetParam());
    // 300 caves per run, each filled from the same engine in insertion order.
    constexpr uint32_t kCaves = 300;
    std::vector<CaveParamsBlock> blocks;
    std::vector<std::vector<std::pair<CEID, int32_t>>> fills;
    std::vector<std::map<uint8_t, std::string>> texts;
    for (uint32_t i = 0; i < kCaves; ++i) {
        CSD_InsertCave(i);
        CaveParamsExt& p = CaveSetData::Instance().AtCave(i)->AtParams();
        random.fill(*CaveSetData::Instance().AtCave(i));
        if (p.GetRandomFillElements() > 4)
            p.extendedQX7K = 1; // the reader marks such a cave itself
        // The reference is taken after the flag is forced, so it already matches what the reader
        // produces.
        blocks.push_back(comparable(p));
        fills.emplace_back();
        for (uint32_t e = 0; e < p.GetRandomFillElements(); ++e)
            fills.back().emplace_back(p.AtRandomFillElement(e)->element,
                                      p.AtRandomFillElement(e)->probability);
        texts.push_back(p.texts());
    }
    ASSERT_EQ(CSD_Export("random.bd", 0, -1), 0);
    CSD_Reset();
    ASSERT_EQ(CSD_Import("random.bd", 0), 0);
    EXPECT_EQ(CSD_IsImportDirty(), 0);
    ASSERT_EQ(CSD_GetCaves(), kCaves);
    for (uint32_t i = 0; i < kCaves; ++i) {
        const CaveParamsExt& p = CaveSetData::Instance().AtCave(i)->AtParams();
        // The caves read back pass through the same normalisation as the reference before
        // comparison.
        const CaveParamsBlock read = comparable(p);
        const auto* a = reinterpret_cast<const uint8_t*>(&read);
        const auto* b = reinterpret_cast<const uint8_t*>(&blocks[i]);
        std::string differing;
        // Compared from byte 4 as in imageOf, and every differing offset is listed so one failure
        // shows all fields that changed.
        for (std::size_t n = 4; n < sizeof(CaveParamsBlock); ++n)
            if (a[n] != b[n])
                differing += " " + std::to_string(n);
        EXPECT_EQ(differing, "") << "cave " << i;
        std::vector<std::pair<CEID, int32_t>> fill;
        for (uint32_t e = 0; e < p.GetRandomFillElements(); ++e)
            fill.emplace_back(p.AtRandomFillElement(e)->element, p.AtRandomFillElement(e)->probability);
        // Fill entries and texts sit outside the block and are compared on their own.
        EXPECT_EQ(fill, fills[i]) << "cave " << i;
        EXPECT_EQ(p.texts(), texts[i]) << "cave " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Flag304, RandomRoundTripTest, ::testing::Values(uint8_t{0}, uint8_t{1}),
                         [](const auto& info) { return info.param ? "WritingAll" : "WritingChanges"; });

// A damaged cave read, saved and read again is the cave that was read: its
// checksum, its parameters, its base cells and the play of every level stay,
// and the save writes what was read (only the mark of a dirty reading goes
// from the second save).
TEST_F(RoundTripDetailTest, ADamagedCaveComesBackAsItWasRead) {
    // Twenty-two rows of forty dots, used where the Size line does not say how many rows the map
    // should have.
    const std::string rows22 = repeated(std::string(40, '.') + "\n", 22);
    struct Case {
        const char* what;
        std::string cave;
    };
    // Each case is one damaged cave; the test only requires that what the first reading makes of
    // it survives a save and a second reading.
    const Case cases[] = {
        {"a short map row", "Size=4 3 0 0 3 2\n[map]\nWWWW\nW.\nWWWW\n[/map]\n"},
        {"a short map row, random fill",
         "Size=4 3 0 0 3 2\nRandomFill=BOULDER 50\n[map]\nWWWW\nW.\nWWWW\n[/map]\n"},
        {"missing map rows", "Size=4 3 0 0 3 2\n[map]\nWWWW\nW..W\n[/map]\n"},
        {"a short Size line with a wrapped height", "Size=40 -2\n[map]\n" + rows22 + "[/map]\n"},
        {"a short Size line past the map", "Size=290\n[map]\n" + rows22 + "[/map]\n"},
        {"a short Size line, no map", "Size=290\n"},
        {"a fill before a larger size, no map", "InitialFill=BOULDER\nSize=50 30 0 0 49 29\n"},
        {"a map of random cells only", "Size=3 2 0 0 2 1\nRandomFill=BOULDER 50\n[map]\n@@@\n@@@\n[/map]\n"},
    };
    struct Read {
        uint32_t crc;
        CaveParamsBlock block;
        std::vector<std::vector<MapCell>> cells; // the base layer, then the play of every level
    };
    // Imports with format 0 and validates, then takes the version-1 checksum, the normalised
    // block, the base layer and the play layer of every level.
    const auto read = [](const std::filesystem::path& file) {
        CSD_Reset();
        EXPECT_EQ(CSD_Import(file.c_str(), 0), 0) << file;
        CSD_ValidateCavesInternalData();
        EXPECT_EQ(CSD_GetCaves(), 1u);
        CaveData& cave = *CaveSetData::Instance().AtCave(0);
        Read r{CSD_GetCaveCRC(0, 1),
               comparable(cave.AtParams()),
               {caveCells(cave.AtMapData().base(), cave.AtParams())}};
        // The base layer comes first and the levels follow in order, so a mismatch still shows up
        // when the base agrees but a level differs.
        for (int32_t level = 0; level < kLevels; ++level)
            r.cells.push_back(
                caveCells(CaveSetData::Instance().AtMapData(0, level)->play(), cave.AtParams()));
        return r;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case stands as a lone cave section with no [BDCFF] or [game] wrapper.
        writeFile(dir() / "damaged.bd", "[cave]\n" + c.cave + "[/cave]\n");
        const Read damaged = read(dir() / "damaged.bd");
        ASSERT_EQ(CSD_Export("saved.bd", 0, -1), 0);
        const Read saved = read(dir() / "saved.bd");
        EXPECT_EQ(saved.crc, damaged.crc);
        // The blocks were normalised by comparable, so memcmp over the full size is meaningful
        // here.
        EXPECT_EQ(std::memcmp(&saved.block, &damaged.block, sizeof saved.block), 0);
        EXPECT_TRUE(saved.cells == damaged.cells);
        // A second save from the set read out of saved.bd.
        ASSERT_EQ(CSD_Export("again.bd", 0, -1), 0);
        std::string first = readFile(dir() / "saved.bd");
        // The dirty mark is removed once from the first save; the second save must equal what
        // remains.
        const std::string mark = ";DIRRRRRRTY!\r\n";
        if (const std::size_t at = first.find(mark); at != std::string::npos)
            first.erase(at, mark.size());
        EXPECT_EQ(readFile(dir() / "again.bd"), first);
    }
}

// ---------------------------------------------------------------------------
// The editor saves a set by writing it and reading the file back. Let E1 be
// the set of a file written, E2 that set read back and written, and E3 the
// same again: E3 equals E2 byte for byte, and E2 equals E1 unless the first
// reading was dirty.

struct Rounds {
    bool firstImportDirty = false;
    std::vector<std::string> files; // E1, E2, E3
};

// Three rounds of reading a file and writing the set, each time validated
// after reading when asked, as the game and the editor do.
Rounds threeRounds(const std::filesystem::path& file, uint8_t format, bool validate) {
    // Each round reads the previous round's output, so E2 is E1 read and written, and E3 is E2
    // read and written.
    Rounds rounds;
    std::filesystem::path input = file;
    for (int round = 1; round <= 3; ++round) {
        CSD_Reset();
        // Only the first round uses the caller's format; the files read in later rounds are our
        // own BDCFF output.
        EXPECT_EQ(CSD_Import(input.c_str(), round == 1 ? format : 0), 0) << input;
        // Only the first reading's dirty state is kept; later readings are not checked for it
        // here.
        if (round == 1)
            rounds.firstImportDirty = CSD_IsImportDirty() != 0;
        // Validation, when asked for, runs in every round, between reading and writing.
        if (validate)
            CSD_ValidateCavesInternalData();
        const std::string name = "E" + std::to_string(round) + ".bd";
        EXPECT_EQ(CSD_Export(name.c_str(), 0, -1), 0);
        rounds.files.push_back(readFile(name));
        // The file just written is the input of the next round.
        input = name;
    }
    return rounds;
}

// The first line where two files differ, for the failure message.
std::string firstDifference(const std::string& left, const std::string& right) {
    // Walks both texts line by line with nextLine, each with its own position, so texts of
    // different lengths are compared to the end of the longer one.
    std::size_t pa = 0, pb = 0;
    // Once one text runs out, its lines are compared from its end position, so an extra line in
    // the other text still shows as a difference.
    for (int line = 1; pa < left.size() || pb < right.size(); ++line) {
        const std::string_view la = nextLine(left, pa), lb = nextLine(right, pb);
        if (la != lb)
            return "line " + std::to_string(line) + ": \"" + std::string(la) + "\" / \"" + std::string(lb) +
                   "\"";
    }
    // Equal texts yield "none".
    return "none";
}

// The "Remark=" lines that stand twice in the [game] part or in one cave.
std::vector<std::string> repeatedRemarks(const std::string& file) {
    std::vector<std::string> repeated;
    // Views point into file, which outlives the set.
    std::set<std::string_view> section;
    std::size_t pos = 0;
    while (pos < file.size()) {
        const std::string_view line = nextLine(file, pos);
        // The set is emptied only at "[cave]", so the [game] part and anything before the first
        // cave count as one section.
        if (line == "[cave]")
            section.clear();
        // A second identical remark line in the same section is recorded once for each extra time
        // it appears.
        if (line.starts_with("Remark=") && !section.insert(line).second)
            repeated.emplace_back(line);
    }
    return repeated;
}

// Counts lines that equal wanted exactly; a line with extra text does not count.
std::size_t countLines(const std::string& file, std::string_view wanted) {
    std::size_t count = 0;
    std::size_t pos = 0;
    while (pos < file.size())
        count += nextLine(file, pos) == wanted;
    return count;
}

// E3 equals E2 and no remark stands twice in a section; E2 equals E1 too
// after a clean first reading, unless the caller says why it need not.
void expectFixedPoint(const Rounds& rounds, bool firstWriteSettles = true) {
    // Three files are required, since index 2 is read below.
    ASSERT_EQ(rounds.files.size(), 3u);
    EXPECT_EQ(rounds.files[2], rounds.files[1]) << firstDifference(rounds.files[1], rounds.files[2]);
    // A dirty first reading or a caller's waiver leaves E1 free to differ from E2.
    if (!rounds.firstImportDirty && firstWriteSettles) {
        EXPECT_EQ(rounds.files[1], rounds.files[0]) << firstDifference(rounds.files[0], rounds.files[1]);
    }
    // Repeated remarks are checked only in E3, the file that has reached its settled form.
    EXPECT_EQ(repeatedRemarks(rounds.files[2]), std::vector<std::string>{});
}

struct SetFile {
    std::filesystem::path path;
    uint8_t format;
};

// The sets of a folder: ".bd" files in BDCFF, ".map" files in the older format.
std::vector<SetFile> setFilesIn(const std::filesystem::path& folder) {
    std::vector<SetFile> files;
    // Directory order is not sorted, so the order of the files may vary between systems.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string extension = entry.path().extension().string();
        // Extensions match without regard to case, so ".BD" counts as BDCFF and ".MAP" as the
        // older format; any other file is skipped.
        if (equalsIgnoreAsciiCase(extension, ".bd"))
            files.push_back({entry.path(), 0});
        else if (equalsIgnoreAsciiCase(extension, ".map"))
            files.push_back({entry.path(), 1});
    }
    return files;
}

using FixedPointTest = LibraryTest;

TEST_F(FixedPointTest, OurSetsAndTheReaderFixtures) {
    std::vector<SetFile> files = setFilesIn(GALLMOND_LEVEL_FILES);
    // The set folder has to yield at least two set files.
    ASSERT_GE(files.size(), 2u) << "Kavrix.bd and Relics.map at least";
    // Fixture sets are added after the set folder's own files.
    for (const SetFile& file : setFilesIn(GALLMOND_FIXTURES))
        files.push_back(file);
    writeFile(dir() / "game.bd", kGameFixture);
    writeFile(dir() / "caves.bd", kCaveFixture);
    writeFile(dir() / "two.map", twoCaveFile());
    // The two reader fixtures go in as BDCFF and the generated two-cave file in the older format.
    files.insert(files.end(), {{dir() / "game.bd", 0}, {dir() / "caves.bd", 0}, {dir() / "two.map", 1}});
    // Four runs per file: each writing mode, each with and without validation.
    for (const SetFile& file : files)
        for (uint8_t writeAll : {0, 1})
            for (bool validate : {true, false}) {
                SCOPED_TRACE(file.path.filename().string() + (writeAll ? " writing all" : "") +
                             (validate ? " validated" : ""));
                CSD_SetGlobalFlag(GF_WriteAllAttributes, writeAll);
                expectFixedPoint(threeRounds(file.path, file.format, validate));
            }
}

// Our sets saved as the game saves them (flag 304 set) and with the flag clear:
// read back, their caves keep their checksums, and a second save is the first
// byte for byte. A set of the older format becomes BDCFF at its first save, so
// its caves are compared from there on.
TEST_F(FixedPointTest, OurSetsKeepTheirCavesAndChecksums) {
    // Only the set folder is checked here, not the fixtures.
    const std::vector<SetFile> files = setFilesIn(GALLMOND_LEVEL_FILES);
    ASSERT_GE(files.size(), 2u) << "Kavrix.bd and Relics.map at least";
    for (const SetFile& file : files)
        for (uint8_t writeAll : {1, 0}) {
            SCOPED_TRACE(file.path.filename().string() + (writeAll ? " writing all" : ""));
            CSD_SetGlobalFlag(GF_WriteAllAttributes, writeAll);
            // Caves as read from the original file, validated.
            const std::vector<CaveImage> read = importAndValidate(file.path, file.format);
            ASSERT_FALSE(read.empty());
            ASSERT_EQ(CSD_Export("first.bd", 0, -1), 0);
            const std::vector<CaveImage> first = importAndValidate(dir() / "first.bd");
            // An older-format file is compared only from its first BDCFF save on, since its first
            // reading need not match a BDCFF reading.
            if (file.format == 0)
                expectSameCaves(first, read);
            ASSERT_EQ(CSD_Export("second.bd", 0, -1), 0);
            // The second save's caves must equal the first save's caves, and its bytes the first
            // save's bytes.
            expectSameCaves(importAndValidate(dir() / "second.bd"), first);
            EXPECT_EQ(readFile(dir() / "second.bd"), readFile(dir() / "first.bd"));
        }
}

// Each thing that reading our own file could add again, in a small set.
TEST_F(FixedPointTest, WhatReadingCouldAddAgain) {
    // Each case gives a small set, the lines expected in E3 with their counts, and whether E1 must
    // already equal E2.
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::pair<std::string, std::size_t>> linesInE3; // line, times
        bool firstWriteSettles = true;
    };
    const Case cases[] = {
        {"a voodoo doll with both properties",
         "[cave]\nDummyProperties.diamondcollector=true\nDummyProperties.penalty=true\n[/cave]\n",
         {{"Remark=Voodoo.bCollectsDiamonds==true", 1},
          {"Remark=Voodoo.bDiesByStone==true", 1},
          {";DIRRRRRRTY!", 1}}},
        {"validation remarks",
         "[cave]\nSize=3 1\n[map]\nWWW\n[/map]\n[/cave]\n",
         {{"Remark=Missing.INBOX", 0}, {"Remark=Missing.OUTBOX.or.HIDDENOUTBOX", 0}}},
        {"an unknown cave attribute",
         "[cave]\nFancyNew=1 2\n[/cave]\n",
         {{"Remark=CaveAttribute.Unrecognized.Attribute[FancyNew].Data[1 2]", 1}, {";DIRRRRRRTY!", 0}}},
        {"a remark written twice",
         "[cave]\nRemark=mind the gap\nRemark=mind the gap\n[/cave]\n",
         {{"Remark=mind the gap", 1}}},
        {"a written remark that the reader also raises",
         "[cave]\nRemark=Replay.NotSupportedYet!\n[replay]\n[/replay]\n[/cave]\n",
         {{"Remark=Replay.NotSupportedYet!", 1}}},
        {"a remark with a tab raised by the reader",
         "[cave]\nOdd\t=a\tb\n[/cave]\n",
         {{"Remark=CaveAttribute.Unrecognized.Attribute[Odd ].Data[a b]", 1}}},
        {"set remarks and an unknown game attribute",
         "[game]\nRemark=hello\nRemark=hello\nLevels=abc\nFoo=1\n[/game]\n",
         {{"Remark=hello", 1}, {"Remark=Levels=[0].OutOfRange", 1}, {";DIRRRRRRTY!", 0}}},
        {"a cell without a character of its own",
         "[game]\n[mapcodes]\ns=STONEFLYl\n[/mapcodes]\n[cave]\nSize=4 3\n[map]\nWWWW\nWs.W\nWWWW\n[/map]\n"
         "[/cave]\n[/game]\n",
         {{"Point=1 1 STONEFLYl", 1}}},
        // A name without a colour value ("Custom", "MAX") can only be written
        // as black, which the validation then counts as black: the first write
        // gives the shorter form once.
        {"colour names",
         "[cave]\nColors=Black Custom MAX Red White\nColorsQX7K=Purple Green Blue\n[/cave]\n",
         {{"Colors=#000000 #894036 #FFFFFF", 1}, {"ColorsQX7K=#8A46AE #68A941 #3E31A2", 1}},
         false},
        {"a story with escapes",
         "[cave]\nStory=one\\ntwo \\\"three\\\"\tfour\n[/cave]\n",
         {{"Story=one\\ntwo \\\"three\\\" four", 1}}},
    };
    // Each case goes through three validated rounds in BDCFF.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(dir() / "case.bd", c.text);
        const Rounds rounds = threeRounds(dir() / "case.bd", 0, true);
        expectFixedPoint(rounds, c.firstWriteSettles);
        // A count of zero asserts that a line is absent from E3.
        for (const auto& [line, times] : c.linesInE3)
            EXPECT_EQ(countLines(rounds.files[2], line), times) << line;
    }
}

// The two caves of a generated set: every attribute group, every element with
// stand-ins inside and (without objects) on the frame, objects of every kind,
// remarks of every kind, and a voodoo doll that collects diamonds and dies by
// stones.
void buildEverythingSet() {
    CaveSetData& set = CaveSetData::Instance();
    CSD_SetName("Everything");
    // "set original" comes twice with different kinds; E3 must still hold it only once.
    const std::pair<const char*, uint8_t> setRemarks[] = {
        {"set original", 0}, {"set import", 1}, {"set validate", 2}, {"set custom", 3}, {"set original", 3}};
    for (const auto& [text, kind] : setRemarks)
        set.AddRemark(text, kind);
    // Two caves, each filled from its own seed, 77 and 78, before the fixed fields are set.
    for (uint32_t index = 0; index < 2; ++index) {
        CSD_InsertCave(index);
        CaveData& cave = *set.AtCave(index);
        CaveParamsExt& p = cave.AtParams();
        // The random fill comes first, and the fields set after it override what it drew.
        RandomCave(77 + index).fill(cave);
        // A fixed 40 by 22 cave, fully visible and not an intermission, so the element grid and
        // the frame below fit.
        p.width = 40;
        p.height = 22;
        p.visibleX1 = p.visibleY1 = 0;
        p.visibleX2 = 39;
        p.visibleY2 = 21;
        p.intermission = 0;
        for (int32_t& seed : p.randSeed)
            seed &= 0x7FFFFFFF; // a negative seed makes a new map at every build
        // Both voodoo flags on, which the reader reports as remarks and a dirty mark.
        p.dummyCollectsDiamonds = 1;
        p.dummyPenalty = 1;
        MapData& map = cave.AtMapData();
        // Clears the map before the random cell, the elements and the frame are drawn.
        map.Clear();
        // The random cell is a cell with the flag; the others are plain cells.
        map.ClearElement(1, 1, 1);
        // Element e goes to x = 1 + e % 38 and y = 1 + e / 38, which keeps x between 1 and 38,
        // inside the frame; element 39 lands at (2, 2).
        for (CEID element = 1; element < kElementCount; ++element)
            map.SetElement(1, 1 + element % 38, 1 + element / 38, element);
        // A frame of cells of its own: with stand-ins on it, since a cave
        // without objects gets back its frame cells as points.
        for (uint32_t i = 0; i < 40; ++i) {
            // Even indices give walls and odd ones stone flies, so the frame alternates.
            const CEID element = i % 2 ? E_STONEFLYu : E_WALL;
            // Top and bottom rows by i, side columns by i % 22; side rows below 18 are drawn
            // twice, by i and by i + 22, which have the same parity and so the same element.
            for (const auto& [x, y] : {std::pair{i, 0u}, {i, 21u}, {0u, i % 22}, {39u, i % 22}})
                map.SetElement(1, x, y, element);
        }
        if (index == 0) {
            // The object text ends with [/objects], where the import stops; the eight object
            // lines, the one inside the level block included, are the eight that the assertion
            // below requires.
            const std::string objects = "Point=3 5 STONEFLYr\n"
                                        "Line=1 10 20 10 WALL\n"
                                        "Rectangle=2 12 10 16 STEELWALL\n"
                                        "FillRect=12 12 20 16 DIRT SPACE\n"
                                        "Raster=22 12 3 2 2 2 DIAMOND\n"
                                        "Add=1 0 DIAMOND BOULDER\n"
                                        "RandomFillC64=25 3 35 8 1 2 3 4 5 DIRT BOULDER 40 DIAMOND 10\n"
                                        "[Level=2,4]\n"
                                        "Point=30 18 GRAVESTONE\n"
                                        "[/Level]\n"
                                        "[/objects]\n";
            std::size_t pos = 0;
            ImportCaveObjects(objects, pos, map);
            // Confirms that every object line was taken, before any file is written.
            ASSERT_EQ(map.getObjectCount(), 8u);
        }
        const std::pair<const char*, int8_t> remarks[] = {
            {"original remark", RK_Original},
            {"import remark", RK_Import},
            {"validate remark", RK_Validate},
            {"custom remark", RK_Custom},
            {"said twice", RK_Original},
            {"said twice", RK_Custom},
            {"Voodoo.bDiesByStone==true", RK_Original},
            {"tab\tinside", RK_Import},
        };
        for (const auto& [text, kind] : remarks)
            cave.AddRemark(text, kind, false);
    }
}

// Unknown attributes: one in the [game] section and one at the head of each cave.
std::string withUnknownAttributes(std::string text) {
    // 8 is the length of "[game]\r\n", so the unknown attribute becomes the first line inside the
    // section.
    text.insert(text.find("[game]\r\n") + 8, "UnknownGameAttribute=on\r\n");
    // Each search resumes one past the last match, after the inserted line, so every cave gets
    // exactly one unknown attribute.
    for (std::size_t pos = text.find("[cave]\r\n"); pos != std::string::npos;
         pos = text.find("[cave]\r\n", pos + 1))
        text.insert(pos + 8, "UnknownCaveAttribute=1 2 3\r\n");
    return text;
}

// Every cave's play layer of every level.
std::vector<std::vector<CEID>> playLayers() {
    // Collects the play layer of every cave for level indices -1 through kLevels - 1, in cave
    // order.
    std::vector<std::vector<CEID>> layers;
    for (uint32_t cave = 0; cave < CSD_GetCaves(); ++cave)
        for (int32_t level = -1; level < kLevels; ++level)
            layers.push_back(elementsOf(CaveSetData::Instance().AtMapData(cave, level)->play(),
                                        *CaveSetData::Instance().AtCaveParams(cave)));
    return layers;
}

TEST_F(FixedPointTest, GeneratedSetHoldingEverything) {
    for (uint8_t writeAll : {0, 1})
        for (bool validate : {true, false}) {
            SCOPED_TRACE(std::string(writeAll ? "writing all" : "writing changes") +
                         (validate ? ", validated" : ""));
            CSD_Reset();
            CSD_SetGlobalFlag(GF_WriteAllAttributes, writeAll);
            buildEverythingSet();
            // Reference taken from the built set, before any file exists.
            const std::vector<std::vector<CEID>> built = playLayers();
            ASSERT_EQ(CSD_Export("generated.bd", 0, -1), 0);
            // The unknown attributes are added to the exported text, then the three rounds start
            // from that edited file.
            writeFile("everything.bd", withUnknownAttributes(readFile("generated.bd")));

            // The file names are relative, as in the export.
            const Rounds rounds = threeRounds("everything.bd", 0, validate);
            expectFixedPoint(rounds);
            const std::string& last = rounds.files[2];
            // Expected counts in E3: 1 for set-level lines and 2 for lines that each of the two
            // caves carries.
            const std::pair<std::string, std::size_t> lines[] = {
                {"Remark=set original", 1},
                {"Remark=set import", 1},
                {"Remark=set validate", 1},
                {"Remark=set custom", 1},
                {"UnknownGameAttribute=on", 0}, // logged, not kept
                {";DIRRRRRRTY!", 1},            // the voodoo dolls
                {"DummyProperties.diamondcollector=true", 2},
                {"DummyProperties.penalty=true", 2},
                {"Remark=original remark", 2},
                {"Remark=import remark", 2},
                {"Remark=validate remark", 0},
                {"Remark=custom remark", 2},
                {"Remark=said twice", 2},
                {"Remark=tab inside", 2},
                {"Remark=Voodoo.bCollectsDiamonds==true", 2},
                {"Remark=Voodoo.bDiesByStone==true", 2},
                {"Remark=CaveAttribute.Unrecognized.Attribute[UnknownCaveAttribute].Data[1 2 3]", 2},
                {"Point=3 5 STONEFLYr", 1},  // an object of the first cave
                {"Point=1 0 STONEFLYu", 1},  // a stand-in on the frame of the second
                {"Point=35 1 STONEFLYl", 2}, // a stand-in inside
            };
            for (const auto& [line, times] : lines)
                EXPECT_EQ(countLines(last, line), times) << line;
            // The set last read back (E2) draws every level as the built set did.
            EXPECT_TRUE(playLayers() == built);
        }
}

// Random sets: caves with every field drawn at random, random cells and
// objects (some of them refused by the reader), remarks of random kinds from
// a small pool so that texts repeat, voodoo flags and unknown attributes.
class RandomSet {
public:
    // The set's own engine and the cave filler start from the same seed but run independently.
    explicit RandomSet(uint32_t seed) : engine_(seed), caves_(seed) {}

    std::string build() {
        CaveSetData& set = CaveSetData::Instance();
        // Zero to three set remarks of random kind; texts come from a small pool so they repeat.
        for (uint32_t n = below(4); n > 0; --n)
            set.AddRemark(remark(), static_cast<uint8_t>(below(4)));
        // One to four caves per set.
        const uint32_t caves = 1 + below(4);
        for (uint32_t index = 0; index < caves; ++index) {
            CSD_InsertCave(index);
            CaveData& cave = *set.AtCave(index);
            CaveParamsExt& p = cave.AtParams();
            caves_.fill(cave);
            p.dummyCollectsDiamonds = bit();
            p.dummyPenalty = bit();
            p.dummyDestructable = bit();
            p.dummyAlwaysKillsPlayer = bit();
            MapData& map = cave.AtMapData();
            map.Clear();
            // Each cell is set with a chance of share in 4, so share 0 leaves the map empty and
            // share 3 sets about three quarters of it.
            const uint32_t share = below(4); // of cells set, in quarters
            for (uint32_t y = 0; y < p.height; ++y)
                for (uint32_t x = 0; x < p.width; ++x)
                    if (below(4) < share)
                        map.SetElement(1, x, y, static_cast<CEID>(below(kElementCount)));
            // Zero to five object lines, closed by [/objects] so that the import stops there.
            std::string objects;
            for (uint32_t n = below(6); n > 0; --n)
                objects += objectLine(p);
            objects += "[/objects]\n";
            std::size_t pos = 0;
            ImportCaveObjects(objects, pos, map);
            // Zero to four cave remarks of random kind.
            for (uint32_t n = below(5); n > 0; --n)
                cave.AddRemark(remark(), static_cast<int8_t>(below(4)), bit());
        }
        EXPECT_EQ(CSD_Export("random.bd", 0, -1), 0);
        std::string text = readFile("random.bd");
        // Each cave gets, with a chance of one half, one unknown attribute right after its
        // "[cave]\r\n" line.
        for (std::size_t pos = text.find("[cave]\r\n"); pos != std::string::npos;
             pos = text.find("[cave]\r\n", pos + 1))
            if (bit())
                text.insert(pos + 8, std::string(kUnknown[below(std::size(kUnknown))]) + "\r\n");
        return text;
    }

private:
    // Remarks include a tab and texts that the reader raises itself, so a written remark can
    // collide with one the reader adds.
    static constexpr const char* kRemarks[] = {
        "a", "b", "said\tit", "Voodoo.bDiesByStone==true", "Replay.NotSupportedYet!", "50%"};
    // Attribute lines the reader does not know, inserted into the exported text.
    static constexpr const char* kUnknown[] = {"Unknown=1", "Fancy=a b c", "Remark =x", "Size.extra=3"};
    // Element names, some of which the reader cannot take as written.
    static constexpr const char* kElements[] = {"WALL",   "STONEFLYd",   "DIAMONDBIRTH3", "NONE",
                                                "NOSUCH", "VIRTUALRAND", "UNKNOWN"};

    // Same modulo draw as in RandomCave, on this class's own engine.
    uint32_t below(uint32_t bound) { return static_cast<uint32_t>(engine_() % bound); }
    uint8_t bit() { return static_cast<uint8_t>(engine_() & 1); }
    const char* remark() { return kRemarks[below(std::size(kRemarks))]; }
    const char* element() { return kElements[below(std::size(kElements))]; }
    // A coordinate mostly inside the cave, now and then outside it.
    int32_t at(uint32_t size) { return static_cast<int32_t>(below(size + 4)) - 2; }

    // Builds one object line of a random kind with coordinates from at(), which can fall up to two
    // cells outside the cave on either side.
    std::string objectLine(const CaveParamsExt& params) {
        const auto x = [&] { return std::to_string(at(params.width)); };
        const auto y = [&] { return std::to_string(at(params.height)); };
        std::string line;
        // Eight choices: seven object kinds and one line with an unknown name.
        switch (below(8)) {
        case 0:
            line = "Point=" + x() + " " + y() + " " + element();
            break;
        case 1:
            line = "Line=" + x() + " " + y() + " " + x() + " " + y() + " " + element();
            break;
        case 2:
            line = "Rectangle=" + x() + " " + y() + " " + x() + " " + y() + " " + element();
            break;
        case 3:
            line = "FillRect=" + x() + " " + y() + " " + x() + " " + y() + " " + element() + " " + element();
            break;
        case 4:
            line = "Raster=" + x() + " " + y() + " " + std::to_string(below(5)) + " " +
                   std::to_string(below(5)) + " " + std::to_string(below(4)) + " " +
                   std::to_string(below(4)) + " " + element();
            break;
        case 5:
            line = "Add=" + std::to_string(at(3)) + " " + std::to_string(at(3)) + " " + element() + " " +
                   element();
            break;
        case 6:
            line = "RandomFillC64=" + x() + " " + y() + " " + x() + " " + y() + " 1 2 3 4 5 " + element() +
                   " " + element() + " " + std::to_string(below(300)) + " " + element();
            break;
        default:
            // An object name that the drawing code above does not produce, kept to exercise
            // refused lines.
            line = "Sparkle=1 2";
            break;
        }
        line += '\n';
        // Half the lines stand alone; the others are wrapped in a level block whose two numbers
        // are each from 1 to 5.
        if (bit())
            return line;
        return "[Level=" + std::to_string(1 + below(5)) + "," + std::to_string(1 + below(5)) + "]\n" + line +
               "[/Level]\n";
    }

    // Both engines advance as build() runs, so a seed always makes the same set.
    std::mt19937 engine_;
    RandomCave caves_;
};

class RandomFixedPointTest : public LibraryTest, public ::testing::WithParamInterface<uint8_t> {};

TEST_P(RandomFixedPointTest, ThreeRoundsOfRandomSets) {
    // The writing mode is set once and holds for all 40 seeds.
    CSD_SetGlobalFlag(GF_WriteAllAttributes, GetParam());
    // Forty sets per writing mode; even seeds run with validation, odd seeds without.
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        CSD_Reset();
        // The seed times 7919 plus the parameter gives each mode its own sets, and the set is
        // reset before building so no cave of the last seed remains.
        writeFile(dir() / "start.bd", RandomSet(seed * 7919u + GetParam()).build());
        // The built text is the starting file E1 is read from.
        expectFixedPoint(threeRounds(dir() / "start.bd", 0, seed % 2 == 0));
    }
}

INSTANTIATE_TEST_SUITE_P(Flag304, RandomFixedPointTest, ::testing::Values(uint8_t{0}, uint8_t{1}),
                         [](const auto& info) { return info.param ? "WritingAll" : "WritingChanges"; });

} // namespace
} // namespace gallmond::test
