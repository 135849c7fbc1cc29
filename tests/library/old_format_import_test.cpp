/*
 * Tests reading files of the older cave format through CSD_Import. importFile writes the bytes,
 * clears the cave set and imports the file, and images snapshots each cave's parameter block, base
 * layer, source text and description so that two reads can be compared as a whole. The tests check
 * the two-cave fixture, CRLF against LF files, how the level count follows random-fill lists,
 * oversized and negative sizes, every cut of a file, random bytes, conversion after reading, and
 * the prefix on each log line.
 */
#include "cave_data.h"
#include "cave_set_data.h"
#include "elements.h"
#include "keywords.h"
#include "old_format_fixtures.h"
#include "test_support.h"
#include "text_file.h"

#include <gallmond/gallmond.h>

#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace gallmond::test {
namespace {

using OldFormatImportTest = LibraryTest;

int32_t importFile(const std::filesystem::path& file, const std::string& bytes) {
    writeFile(file, bytes);
    // CSD_Reset runs before each import so that caves from an earlier import do not stay in the
    // set.
    CSD_Reset();
    return CSD_Import(file.string().c_str(), 1);
}

// Everything a cave holds after reading, as bytes.
struct CaveImage {
    std::vector<uint8_t> block;
    MapLayer base;
    std::string source;
    std::string description;
    std::vector<std::pair<int, int>> list;

    // The defaulted == compares every member, so two images are equal only if block, base layer
    // and texts all match.
    bool operator==(const CaveImage&) const = default;
};

std::vector<CaveImage> images() {
    std::vector<CaveImage> out;
    CaveSetData& set = CaveSetData::Instance();
    for (uint32_t i = 0; i < set.GetCaves(); ++i) {
        const CaveData& cave = *set.AtCave(i);
        const CaveParamsExt& p = cave.AtParams();
        const auto* bytes = reinterpret_cast<const uint8_t*>(static_cast<const CaveParamsBlock*>(&p));
        // Same byte view of the CaveParamsBlock base as in blockOf; a null description is stored
        // as "".
        CaveImage image{{bytes, bytes + sizeof(CaveParamsBlock)},
                        cave.AtMapData().base(),
                        p.oldSourceText(),
                        p.GetText(CK_Description) ? p.GetText(CK_Description) : "",
                        {}};
        out.push_back(std::move(image));
    }
    return out;
}

TEST_F(OldFormatImportTest, ReadsEveryCaveOfAFile) {
    ASSERT_EQ(importFile(dir() / "set.MAP", twoCaveFile()), 0);
    ASSERT_EQ(CSD_GetCaves(), 2u);
    EXPECT_EQ(CSD_IsImportDirty(), 0);
    // The second cave has a random-fill array, which sets the level count to 5.
    EXPECT_EQ(CSD_AtParams()->levels, 5u);

    const CaveParamsBlock& first = *CSD_AtCaveParams(0);
    EXPECT_STREQ(CP_GetDesc(CSD_AtCaveParams(0)), "First cave");
    EXPECT_EQ(first.width, 6u);
    EXPECT_EQ(first.diamondsRequired[4], 12u);
    EXPECT_EQ(first.intermission, 1);
    // The first two values, 4 and 2, give the map inside the border, so the cave is 6 x 4 with a W
    // border; the second cave's 3 and 1 make it 5 x 3.
    EXPECT_EQ(picture(CaveSetData::Instance().AtCave(0)->AtMapData().base(), 6, 4), "WWWWWW\n"
                                                                                    "WW rdW\n"
                                                                                    "W@@aXW\n"
                                                                                    "WWWWWW\n");
    const std::string text = twoCaveFile();
    // The kept source text runs from the cave's first value line up to the next description.
    EXPECT_EQ(CaveSetData::Instance().AtCave(0)->AtParams().oldSourceText(),
              text.substr(text.find("4,2"), text.find("(Second") - text.find("4,2")));

    const CaveParamsBlock& second = *CSD_AtCaveParams(1);
    EXPECT_STREQ(CP_GetDesc(CSD_AtCaveParams(1)), "Second cave");
    EXPECT_EQ(second.width, 5u);
    EXPECT_EQ(second.height, 3u);
    EXPECT_EQ(second.caveTime[4], 15u);
    EXPECT_EQ(second.bonusLife, 650u);
    EXPECT_EQ(second.oldFormat, 1);
    EXPECT_EQ(picture(CaveSetData::Instance().AtCave(1)->AtMapData().base(), 5, 3), "WWWWW\n"
                                                                                    "WPrXW\n"
                                                                                    "WWWWW\n");
    // Reading already builds the list from "+++o*", while oldFormat stays 1 until conversion runs.
    ASSERT_EQ(CP_GetRandomFillElements(CSD_AtCaveParams(1)), 2u);
    EXPECT_EQ(CP_AtRandomFillElement(CSD_AtCaveParams(1), 0)->element, E_DIAMOND);
    EXPECT_EQ(CP_AtRandomFillElement(CSD_AtCaveParams(1), 0)->probability, 102);
}

TEST_F(OldFormatImportTest, CrLfFileReadsLikeLfFile) {
    ASSERT_EQ(importFile(dir() / "lf.MAP", twoCaveFile()), 0);
    const std::vector<CaveImage> lf = images();
    ASSERT_EQ(importFile(dir() / "crlf.MAP", toCrLf(twoCaveFile())), 0);
    const std::vector<CaveImage> crlf = images();
    ASSERT_EQ(lf.size(), 2u);
    // The CR characters leave no trace in any image, including the source texts.
    EXPECT_TRUE(lf == crlf);
    EXPECT_EQ(CSD_AtParams()->levels, 5u);
}

TEST_F(OldFormatImportTest, LevelsFollowTheRandomFillLists) {
    // A cave starts at "}"; this one has no random-fill array.
    const std::string plain = std::string("}\n2,1,1,1,1,1,1,1,x,\n") + kOldColours + "{\n++\n";
    struct Case {
        const char* name;
        std::string file;
        uint32_t levels;
    };
    const Case cases[] = {
        {"no arrays", plain + plain, 1},
        {"an array of one element makes no list",
         plain + std::string("}\n2,1,1,1,1,1,1,1,x,\n") + kOldColours + "o\n{\n++\n", 1},
        {"one list in the last cave",
         plain + std::string("}\n2,1,1,1,1,1,1,1,x,\n") + kOldColours + "o*\n{\n++\n", 5},
        {"no cave at all", "no braces here", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set to 3 first, to show that every import writes the level count, even for a file
        // without caves.
        CSD_AtParams()->levels = 3;
        ASSERT_EQ(importFile(dir() / "l.MAP", c.file), 0);
        EXPECT_EQ(CSD_AtParams()->levels, c.levels);
    }
}

TEST_F(OldFormatImportTest, HostileSizesInAFile) {
    // The first cave asks for width 5000 and height -3 and has a 300-character map line; the
    // second asks for height 250.
    const std::string file = std::string("}\n5000,-3,1,1,1,1,1,1,x,\n") + kOldColours + "{\n" +
                             std::string(300, 'o') + "\n}\n3,250,1,1,1,1,1,1,x,\n" + kOldColours + "{\n";
    ASSERT_EQ(importFile(dir() / "h.MAP", file), 0);
    ASSERT_GE(CSD_GetCaves(), 1u);
    // Sizes are clamped: width to 200 and height to 2. Each clamp leaves an import remark and
    // marks the import dirty.
    EXPECT_EQ(CSD_AtCaveParams(0)->width, 200u);
    EXPECT_EQ(CSD_AtCaveParams(0)->height, 2u);
    EXPECT_EQ(CSD_IsImportDirty(), 1);
    EXPECT_EQ(CP_GetRemarksCount(CSD_AtCaveParams(0), RK_Import), 2u);
    for (uint32_t i = 0; i < CSD_GetCaves(); ++i) {
        EXPECT_LE(CSD_AtCaveParams(i)->width, 200u);
        EXPECT_LE(CSD_AtCaveParams(i)->height, 200u);
    }
}

uint32_t sizeAt(const CaveImage& cave, std::size_t offset) {
    uint32_t value;
    // memcpy reads the value from the byte snapshot without casting a pointer to a possibly
    // unaligned position.
    std::memcpy(&value, cave.block.data() + offset, sizeof value);
    return value;
}

// Every cut of the file imports without fault. A cave whose text stops before
// its last map cell is import-dirty; one that gets no text at all keeps its
// defaults, and the caves read before the cut are whole.
TEST_F(OldFormatImportTest, TruncatedFiles) {
    const std::string text = twoCaveFile();
    ASSERT_EQ(importFile(dir() / "whole.MAP", text), 0);
    const std::vector<CaveImage> whole = images();
    // The cut positions: the first cave starts at its "}", its map ends after "Z&W", and the
    // second cave runs from the last "}" to the last "W".
    const std::size_t firstBrace = text.find('}');
    const std::size_t firstMapEnd = text.find("Z&W") + 3;
    const std::size_t secondBrace = text.rfind('}');
    const std::size_t secondMapEnd = text.rfind('W') + 1;
    for (std::size_t length = 0; length < text.size(); ++length) {
        SCOPED_TRACE(length);
        ASSERT_EQ(importFile(dir() / "cut.MAP", text.substr(0, length)), 0);
        const std::vector<CaveImage> cut = images();
        // A cave exists once the cut passes its "}".
        EXPECT_EQ(cut.size(), length > secondBrace ? 2u : length > firstBrace ? 1u : 0u);
        // A cave is dirty when its text goes on past the character after its "}" but stops before
        // its last map cell.
        const bool firstCut = length > firstBrace + 1 && length < firstMapEnd;
        const bool secondCut = length > secondBrace + 1 && length < secondMapEnd;
        EXPECT_EQ(CSD_IsImportDirty(), firstCut || secondCut ? 1 : 0);
        // When both caves exist, the first is read whole, so its block matches the full read.
        if (cut.size() == 2) {
            EXPECT_EQ(cut[0].block, whole[0].block);
        }
        for (const CaveImage& cave : cut) {
            EXPECT_LE(sizeAt(cave, offsetof(CaveParamsBlock, width)), 200u);
            EXPECT_LE(sizeAt(cave, offsetof(CaveParamsBlock, height)), 200u);
        }
    }
}

// Random files, read, built for every level, converted and built again.
TEST_F(OldFormatImportTest, RandomFilesImportAndConvert) {
    // Fixed seed, so a failing round can be run again.
    std::mt19937 random(11);
    // Repeated characters such as commas and braces are drawn more often.
    const std::string alphabet = "0123456789,,,,,}}((){-+ \n\r.o*#Sbx";
    for (int round = 0; round < 40; ++round) {
        std::string bytes(random() % 1500 + 1, ' ');
        for (char& c : bytes)
            c = round % 4 == 0 ? static_cast<char>(random() & 0xFF) : alphabet[random() % alphabet.size()];
        ASSERT_EQ(importFile(dir() / "r.MAP", bytes), 0);
        for (uint32_t cave = 0; cave < CSD_GetCaves(); ++cave) {
            ASSERT_LE(CSD_AtCaveParams(cave)->width, 200u);
            ASSERT_LE(CSD_AtCaveParams(cave)->height, 200u);
            // The second pass builds and converts parameters that are already converted.
            for (int pass = 0; pass < 2; ++pass) {
                // Map data is built for every level from -1 through kLevels - 1.
                for (int32_t level = -1; level < kLevels; ++level)
                    ASSERT_NE(CSD_AtMapData(cave, level, 0), nullptr);
                CP_TransformFromOldQX7K(CSD_AtCaveParams(cave));
                EXPECT_EQ(CSD_AtCaveParams(cave)->oldFormat, 0);
            }
        }
    }
}

TEST_F(OldFormatImportTest, ImportedCavesConvert) {
    ASSERT_EQ(importFile(dir() / "set.MAP", twoCaveFile()), 0);
    for (uint32_t cave = 0; cave < CSD_GetCaves(); ++cave)
        CP_TransformFromOldQX7K(CSD_AtCaveParams(cave));
    const CaveParamsBlock& first = *CSD_AtCaveParams(0);
    // 8 gives 133 as in the conversion tests, and the second cave's delay 7 gives 116.
    EXPECT_EQ(first.frameTime[0], 133u);
    EXPECT_EQ(first.amoebaGrowthSlow, 0.25f);
    EXPECT_EQ(first.slimePermeability[2], 0.125f);
    const CaveParamsBlock& second = *CSD_AtCaveParams(1);
    EXPECT_EQ(second.frameTime[0], 116u); // delay 7
    EXPECT_EQ(second.amoebaGrowthFast, 0.1f);
    EXPECT_EQ(second.oldFormat, 0);
    // "+++o*" holds three dirt cells, so dirt becomes the initial fill.
    EXPECT_EQ(second.initialFill, E_DIRT);
    EXPECT_EQ(CP_GetRandomFillElements(CSD_AtCaveParams(1)), 2u);
}

// Reading and converting a small file with every trace on: each progress line
// of a cave stands behind the file prefix alone.
TEST_F(OldFormatImportTest, TheLinesOfReadingAndConvertingCarryTheFilePrefix) {
    CSD_SetupLogFileName("t.log");
    CSD_SetGlobalFlag(GF_LogOldFormatValues, 1);
    CSD_SetGlobalFlag(GF_LogOldFormatConversion, 1);
    CaveSetData::Instance().params().SetSectionTrace(1, 1);
    const std::string file = (dir() / "small.MAP").string();
    // The first cave has five optional values, which are not recognised, and a map. The second has
    // three optional values and the array "+o" but no map, so it gets a NoMapData remark and the
    // import is dirty.
    ASSERT_EQ(importFile(file, std::string("}\n2,1,1,1,1,1,1,1,x,\n") + kOldColours +
                                   "7,650,150,9,9,\n{\nSW\n(Two)\n}\n2,1,1,1,1,4,1,1,x,\n" + kOldColours +
                                   "8,500,200,\n+o\n"),
              0);
    ASSERT_EQ(CSD_GetCaves(), 2u);
    for (uint32_t cave = 0; cave < 2; ++cave)
        CP_TransformFromOldQX7K(CSD_AtCaveParams(cave));
    std::string expected;
    // Both caves log a delay of 8; the second cave's "+o" gives one entry, DIRT 128, with BOULDER
    // as initial fill.
    for (const std::string line :
         {"Importing.Format[OldQX7K].>>",
          "ImportingCave.Index[0]",
          "unrecognized 5 optional values",
          "",
          "ImportingCave.Index[1]",
          "found 3 optional values: cave delay, bonus life, amoeba threshold",
          "NoMapData",
          "Cave[01][].Remark[import].UnexpectedEndOfData.NoMapData",
          "",
          "Importing.Format[OldQX7K].OK.ImportDirty[true].Time[0]",
          "TransformFromOldQX7K.Cave[0]",
          "AmoebaGrowthProb.Old[1.000][1.000].New[1.000][1.000]",
          "SlimePermeability.[0][1.000->1.000].[1][1.000->1.000].[2][1.000->1.000]"
          ".[3][1.000->1.000].[4][1.000->1.000]",
          "CaveScheduling[ms].PALTiming[false]",
          "CaveDelay->FrameTime.[0][8->133].[1][8->133].[2][8->133].[3][8->133].[4][8->133]",
          "NoRandomFill",
          "TransformFromOldQX7K.Cave[1]",
          "AmoebaGrowthProb.Old[4.000][4.000].New[0.250][0.250]",
          "SlimePermeability.[0][1.000->1.000].[1][1.000->1.000].[2][1.000->1.000]"
          ".[3][1.000->1.000].[4][1.000->1.000]",
          "CaveScheduling[ms].PALTiming[false]",
          "CaveDelay->FrameTime.[0][8->133].[1][8->133].[2][8->133].[3][8->133].[4][8->133]",
          "RandomFill",
          "In[+o]",
          "Out[1].RandomFillElements.DIRT[128].InitialFill[BOULDER]"})
        // The empty lines that close a cave's echo carry no prefix.
        expected += kStamp + (line.empty() ? "" : "[" + file + "]." + line) + "\r\n";
    EXPECT_EQ(readFile(dir() / "t.log"), expected);
}

} // namespace
} // namespace gallmond::test
