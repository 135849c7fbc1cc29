// Writing a set and reading it back: the caves come back with the same
// checksums and parameters, and a second write gives the same bytes.
#include "attribute_writer.h"
#include "bdcff_text.h"
#include "cave_data.h"
#include "cave_objects.h"
#include "cave_set_data.h"
#include "colors.h"
#include "keywords.h"
#include "test_support.h"

#include <charconv>
#include <cstring>
#include <map>
#include <random>
#include <vector>

namespace gallmond::test {
namespace {

std::filesystem::path fixture(const char* name) { return std::filesystem::path(GALLMOND_FIXTURES) / name; }

// The cells of a layer inside the cave, row by row.
std::vector<MapCell> caveCells(const MapLayer& layer, const CaveParamsExt& p) {
    std::vector<MapCell> cells;
    for (uint32_t y = 0; y < p.AreaHeight(); ++y)
        for (uint32_t x = 0; x < p.AreaWidth(); ++x)
            cells.push_back(layer[cellIndex(x, y)]);
    return cells;
}

std::vector<CEID> elementsOf(const MapLayer& layer, const CaveParamsExt& p) {
    std::vector<CEID> elements;
    for (const MapCell& cell : caveCells(layer, p))
        elements.push_back(cell.element);
    return elements;
}

// Positions where two byte images differ, for the failure message.
std::string differences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    std::string text;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i])
            text += " " + std::to_string(i + 4) + ":" + std::to_string(a[i]) + "/" + std::to_string(b[i]);
    return text;
}

// What a cave holds that a file carries, remarks aside.
struct CaveImage {
    uint32_t crc = 0;
    std::vector<uint8_t> block;
    std::vector<std::pair<uint8_t, int32_t>> randomFill;
    std::map<uint8_t, std::string> texts;
    std::string objects;
    std::string demo;
    std::vector<std::vector<MapCell>> levels; // the cave's cells of every level
};

CaveImage imageOf(uint32_t index) {
    CaveData& cave = *CaveSetData::Instance().AtCave(index);
    CaveImage image;
    image.crc = CSD_GetCaveCRC(index, CSD_GetCurrentCRCVersion());
    const CaveParamsExt& p = cave.AtParams();
    // Building the levels also brings the derived frame times up to date.
    for (int32_t level = 0; level < kLevels; ++level)
        image.levels.push_back(caveCells(CaveSetData::Instance().AtMapData(index, level)->Play(), p));
    const auto* bytes = reinterpret_cast<const uint8_t*>(static_cast<const CaveParamsBlock*>(&p));
    image.block.assign(bytes + 4, bytes + sizeof(CaveParamsBlock));
    for (uint32_t i = 0; i < p.GetRandomFillElements(); ++i)
        image.randomFill.emplace_back(p.AtRandomFillElement(i)->element,
                                      p.AtRandomFillElement(i)->probability);
    image.texts = p.Texts();
    ExportCaveObjects(cave.AtMapData(), image.objects);
    image.demo = p.GetDemoData() ? p.GetDemoData() : "";
    return image;
}

// Reads, validates and takes an image of every cave.
std::vector<CaveImage> importAndValidate(const std::filesystem::path& file) {
    CSD_Reset();
    EXPECT_EQ(CSD_Import(file.c_str(), 0), 0) << file;
    EXPECT_EQ(CSD_IsImportDirty(), 0) << file;
    CSD_ValidateCavesInternalData();
    std::vector<CaveImage> images;
    for (uint32_t i = 0; i < CSD_GetCaves(); ++i)
        images.push_back(imageOf(i));
    return images;
}

struct SetImage {
    uint32_t levels, initialLives, maximumLives, bonusLife;
    std::vector<std::string> texts;
    bool operator==(const SetImage&) const = default;
};

SetImage setImage() {
    const CaveSetParams& p = CaveSetData::Instance().Params();
    SetImage image{p.levels, p.initialLives, p.maximumLives, p.bonusLife, {}};
    for (uint8_t key = 0; key < CaveSetKeywords.size(); ++key)
        image.texts.push_back(p.GetParam(key) ? p.GetParam(key) : "<none>");
    return image;
}

struct RoundTripCase {
    const char* file;
    uint8_t writeAll; // global flag 304
};

class RoundTripTest : public LibraryTest, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(RoundTripTest, SameCavesAndSameBytes) {
    CSD_SetGlobalFlag(GF_WriteAllAttributes, GetParam().writeAll);
    const std::vector<CaveImage> first = importAndValidate(fixture(GetParam().file));
    ASSERT_FALSE(first.empty());
    const SetImage firstSet = setImage();
    ASSERT_EQ(CSD_Export("first.bd", 0, -1), 0);

    const std::vector<CaveImage> second = importAndValidate(dir() / "first.bd");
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
    EXPECT_EQ(setImage(), firstSet);
    ASSERT_EQ(CSD_Export("second.bd", 0, -1), 0);

    const std::string bytes = readFile(dir() / "first.bd");
    EXPECT_EQ(readFile(dir() / "second.bd"), bytes);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            ASSERT_EQ(bytes[i - 1], '\r') << "at " << i;
        }
    }
    EXPECT_EQ(errorLog().find("Remark[import]"), std::string::npos) << errorLog();
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RoundTripTest,
                         ::testing::Values(RoundTripCase{"roundtrip-five.bd", 1},
                                           RoundTripCase{"roundtrip-five.bd", 0},
                                           RoundTripCase{"roundtrip-one.bd", 1},
                                           RoundTripCase{"roundtrip-one.bd", 0}),
                         [](const auto& info) {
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
    EXPECT_EQ(set.AtCave(0)->AtMapData().Play()[cellIndex(4, 3)].element, E_STONEFLYl);
    EXPECT_EQ(set.AtCave(1)->AtParams().amoebaThreshold[0], 300u);
    EXPECT_EQ(set.AtCave(1)->AtParams().colors[2].blue, 11);
    EXPECT_EQ(set.AtCave(2)->AtParams().GetRandomFillElements(), 6u);
    EXPECT_EQ(set.AtCave(3)->AtParams().intermission, 1);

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
            cave.AtMapData().Objects().push_back(
                std::make_unique<CaveObjectLine>(E_WALL, MapPos{6, 0}, MapPos{6, 2}));
        // Elements only: a cell left to a random fill that the cave does not
        // have is written as its element.
        std::vector<std::vector<CEID>> before;
        for (int32_t level = 0; level < kLevels; ++level)
            before.push_back(
                elementsOf(CaveSetData::Instance().AtMapData(0, level)->Play(), cave.AtParams()));
        ASSERT_EQ(CSD_Export("stone.bd", 0, -1), 0);

        CSD_Reset();
        ASSERT_EQ(CSD_Import("stone.bd", 0), 0);
        EXPECT_EQ(CSD_IsImportDirty(), 0);
        for (int32_t level = 0; level < kLevels; ++level)
            EXPECT_EQ(elementsOf(CaveSetData::Instance().AtMapData(0, level)->Play(),
                                 CaveSetData::Instance().AtCave(0)->AtParams()),
                      before[level])
                << "level " << level << (withObjects ? " with objects" : "");
    }
}

TEST_F(RoundTripDetailTest, SetTextsWithLineBreaksStayOneAttribute) {
    CSD_SetName("a\nb");
    CSD_SetDesc("x\r\n[/game]\r\n[cave]");
    CSD_InsertCave(0);
    CP_SetName(CSD_AtCaveParams(0), "c\n[/cave]");
    ASSERT_EQ(CSD_Export("t.bd", 0, -1), 0);
    CSD_Reset();
    ASSERT_EQ(CSD_Import("t.bd", 0), 0);
    EXPECT_STREQ(CSD_GetName(), "a b");
    EXPECT_STREQ(CSD_GetDesc(), "x  [/game]  [cave]");
    ASSERT_EQ(CSD_GetCaves(), 1u);
    EXPECT_STREQ(CP_GetName(CSD_AtCaveParams(0)), "c [/cave]");
    EXPECT_EQ(CSD_IsImportDirty(), 0);
}

TEST_F(RoundTripDetailTest, UnknownGameAttributeMarksTheWrittenFile) {
    writeFile(dir() / "dirty.bd", "[game]\nLives=3\nFoo=1\n[/game]\n");
    ASSERT_EQ(CSD_Import("dirty.bd", 0), 0);
    ASSERT_EQ(CSD_Export("out.bd", 0, -1), 0);
    EXPECT_NE(readFile(dir() / "out.bd").find("\r\nLives=3\r\n;DIRRRRRRTY!\r\n\r\n"), std::string::npos);
    CSD_Reset();
    ASSERT_EQ(CSD_Import("out.bd", 0), 0);
    EXPECT_EQ(CSD_IsImportDirty(), 0) << "the mark is a comment";
}

TEST_F(RoundTripDetailTest, SingleCaveFileReadsBackAsOneCave) {
    importAndValidate(fixture("roundtrip-five.bd"));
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
    explicit RandomCave(uint32_t seed) : engine_(seed) {}

    void fill(CaveData& cave) {
        CaveParamsExt& p = cave.AtParams();
        p.Reset(static_cast<int8_t>(below(10)));
        p.intermission = bit();
        p.intermissionInstantLife = bit();
        p.intermissionRewardLife = bit();
        p.width = 1 + below(200);
        p.height = 1 + below(200);
        p.visibleX1 = below(p.width);
        p.visibleY1 = below(p.height);
        p.visibleX2 = p.visibleX1 + below(p.width - p.visibleX1);
        p.visibleY2 = p.visibleY1 + below(p.height - p.visibleY1);
        if (!p.visibleX1 && !p.visibleY1 && !p.visibleX2 && !p.visibleY2)
            p.visibleX2 = 1; // all four 0 read as the whole cave
        p.diamondValue = number();
        p.extraDiamondValue = number();
        levels(p.diamondsRequired);
        levels(p.caveTime);
        p.initialFill = static_cast<CEID>(below(kElementCount));
        for (int32_t& seed : p.randSeed)
            seed = static_cast<int32_t>(engine_());
        levels(p.magicWallTime, true);
        p.magicWallWaitsForHatching = bit();
        p.magicWallConvertsAmoeba = bit();
        levels(p.amoebaTime, true);
        p.amoebaGrowthSlow = fraction(-1, 1);
        p.amoebaGrowthFast = fraction(0, 1);
        const uint32_t area = p.width * p.height;
        for (uint32_t& threshold : p.amoebaThreshold)
            threshold = below(area + 1);
        if (bit())
            std::fill_n(p.amoebaThreshold, kLevels, p.amoebaThreshold[0]);
        p.amoebaImmediately = bit();
        p.amoebaWaitsForHatching = bit();
        p.dummyCollectsDiamonds = 0; // the other values are reported on reading
        p.dummyPenalty = 0;
        p.dummyDestructable = 1;
        p.dummyAlwaysKillsPlayer = 0;
        levels(p.penaltyTime);
        p.bonusLife = bit() ? 500 : number();
        // Now and then an unset slot or one without a colour ("MAX").
        for (CaveColor& color : p.colors) {
            const uint32_t kind = below(12);
            color = kind == 0   ? makeCaveColor()
                    : kind == 1 ? makeCaveColor(GALLMOND_CCID_CUSTOM)
                    : kind < 6  ? PredefinedCaveColors[below(16)]
                                : makeCaveColor(GALLMOND_CCID_CUSTOM, engine_() & 0xFFFFFF);
        }
        p.UpdateColors();
        p.sizeVariationDirt = hundredths();
        p.sizeVariationBoulder = hundredths();
        p.sizeVariationDiamond = hundredths();
        levels(p.slimePermeabilityC64, true);
        // Distinct values stay apart by more than the folding tolerance.
        const float slime = fraction(0, 0.9);
        for (int level = 0; level < kLevels; ++level)
            p.slimePermeability[level] = bit() ? slime : exactly(slime + 0.01 * (level + 1));
        p.slimeMode = bit();
        levels(p.caveDelay);
        levels(p.frameTime);
        p.palTiming = bit();
        p.pushingBoulderProb1 = fraction(0, 1);
        p.pushingBoulderProb2 = fraction(0, 1);
        levels(p.timeValue);
        if (bit()) {
            levels(p.hatchingDelay);
            levels(p.hatchingTime);
        }
        p.extendedQX7K = bit();
        p.randomElementsOnBorder = bit();
        for (uint32_t i = below(7); i > 0; --i)
            *p.PushRandomFillElement() = RandomFillEntry{
                static_cast<CEID>(below(kElementCount)), {}, static_cast<int32_t>(1 + below(255))};
        for (uint8_t key : {CK_Name, CK_Date, CK_Author, CK_WWW, CK_Description, CK_Story, CK_Difficulty})
            if (bit())
                p.SetText(key, text().c_str());
    }

private:
    uint32_t below(uint32_t n) { return static_cast<uint32_t>(engine_() % n); }
    uint8_t bit() { return static_cast<uint8_t>(engine_() & 1); }
    uint32_t number() { return below(2) ? below(1000) : static_cast<uint32_t>(engine_()); }
    template <typename T> void levels(T (&values)[kLevels], bool wide = false) {
        for (T& v : values)
            v = static_cast<T>(wide ? static_cast<uint32_t>(engine_()) : below(1000));
        if (bit())
            std::fill_n(values, kLevels, values[0]);
    }
    static float exactly(double value) {
        const std::string text = fixedText(value, 6);
        float f = 0;
        std::from_chars(text.data(), text.data() + text.size(), f);
        return f;
    }
    float fraction(double low, double high) {
        return exactly(low + (high - low) * static_cast<double>(below(1000001)) / 1e6);
    }
    float hundredths() { return exactly(below(101) / 100.0); }
    std::string text() {
        std::string t;
        for (uint32_t n = 1 + below(20); n > 0; --n)
            t += static_cast<char>(0x20 + below(0xE0)); // printable ASCII and 8-bit letters
        return t;
    }

    std::mt19937 engine_;
};

// The parameter block with what a file does not carry made equal: the colour
// records (compared by their values), the derived frame time or cave delay
// that the scheduling does not use, and the flags of the cave's state.
CaveParamsBlock comparable(const CaveParamsExt& p) {
    CaveParamsBlock block;
    std::memcpy(&block, static_cast<const CaveParamsBlock*>(&p), sizeof block);
    for (CaveColor& color : block.colors) {
        const std::string value = colorText(color);
        color = makeCaveColor(0, static_cast<uint32_t>(std::stoul(value.substr(1), nullptr, 16)));
    }
    if (block.caveScheduling != 0)
        std::fill_n(block.frameTime, kLevels, 0u);
    else
        std::fill_n(block.caveDelay, kLevels, 0u);
    block.demoRef = block.importDirty = block.caveDirty = block.sameOnAllLevels = 0;
    return block;
}

class RandomRoundTripTest : public LibraryTest, public ::testing::WithParamInterface<uint8_t> {};

TEST_P(RandomRoundTripTest, EveryFieldComesBack) {
    CSD_SetGlobalFlag(GF_WriteAllAttributes, GetParam());
    RandomCave random(20240307u + GetParam());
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
        blocks.push_back(comparable(p));
        fills.emplace_back();
        for (uint32_t e = 0; e < p.GetRandomFillElements(); ++e)
            fills.back().emplace_back(p.AtRandomFillElement(e)->element,
                                      p.AtRandomFillElement(e)->probability);
        texts.push_back(p.Texts());
    }
    ASSERT_EQ(CSD_Export("random.bd", 0, -1), 0);
    CSD_Reset();
    ASSERT_EQ(CSD_Import("random.bd", 0), 0);
    EXPECT_EQ(CSD_IsImportDirty(), 0);
    ASSERT_EQ(CSD_GetCaves(), kCaves);
    for (uint32_t i = 0; i < kCaves; ++i) {
        const CaveParamsExt& p = CaveSetData::Instance().AtCave(i)->AtParams();
        const CaveParamsBlock read = comparable(p);
        const auto* a = reinterpret_cast<const uint8_t*>(&read);
        const auto* b = reinterpret_cast<const uint8_t*>(&blocks[i]);
        std::string differing;
        for (std::size_t n = 4; n < sizeof(CaveParamsBlock); ++n)
            if (a[n] != b[n])
                differing += " " + std::to_string(n);
        EXPECT_EQ(differing, "") << "cave " << i;
        std::vector<std::pair<CEID, int32_t>> fill;
        for (uint32_t e = 0; e < p.GetRandomFillElements(); ++e)
            fill.emplace_back(p.AtRandomFillElement(e)->element, p.AtRandomFillElement(e)->probability);
        EXPECT_EQ(fill, fills[i]) << "cave " << i;
        EXPECT_EQ(p.Texts(), texts[i]) << "cave " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Flag304, RandomRoundTripTest, ::testing::Values(uint8_t{0}, uint8_t{1}),
                         [](const auto& info) { return info.param ? "WritingAll" : "WritingChanges"; });

} // namespace
} // namespace gallmond::test
