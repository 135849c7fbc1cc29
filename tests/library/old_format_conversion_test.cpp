/*
 * Tests TransformFromOldQX7K and ConvertOldRandomFill, which rewrite cave parameters read from an
 * older format. A cave with oldFormat set has its one-in-N values turned into probabilities, its
 * cave delays into frame times and its random-fill array into a list of elements plus an initial
 * fill; then oldFormat is cleared, so a second call changes nothing. blockOf snapshots the raw
 * parameter block to show when nothing changed, and logLines splits the trace, whose lines depend
 * on the log flags.
 */
#include "cave_data.h"
#include "cave_params.h"
#include "cave_set_data.h"
#include "elements.h"
#include "old_format_fixtures.h"
#include "test_support.h"

#include <gallmond/gallmond.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace gallmond::test {
namespace {

using OldFormatConversionTest = LibraryTest;

using Entries = FillEntries;

// The static_cast picks the CaveParamsBlock base of params before its bytes are copied, so
// comparing two copies catches a change to any field of the block.
std::vector<uint8_t> blockOf(const CaveParamsExt& params) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(static_cast<const CaveParamsBlock*>(&params));
    return std::vector<uint8_t>(bytes, bytes + sizeof(CaveParamsBlock));
}

// Each id is repeated count times in order: {{E_DIRT, 2}, {E_BOULDER, 1}} gives dirt, dirt,
// boulder.
std::vector<uint8_t> repeated(std::initializer_list<std::pair<CEID, int>> parts) {
    std::vector<uint8_t> array;
    for (const auto& [id, count] : parts)
        array.insert(array.end(), static_cast<std::size_t>(count), id);
    return array;
}

// Splits on CRLF; text after the last CRLF is dropped, and an empty file gives no lines.
std::vector<std::string> logLines(const std::filesystem::path& file) {
    std::vector<std::string> lines;
    const std::string text = readFile(file);
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

TEST_F(OldFormatConversionTest, CaveNotFromTheOlderFormatIsLeftAlone) {
    CSD_SetupLogFileName("t.log");
    // The file name appears in brackets in the prefix of each log line.
    CaveSetData::Instance().CurrentFileName = "s.bd";
    CaveData cave(context(), 0);
    CaveParamsExt& p = cave.AtParams();
    p.amoebaGrowthSlow = 4.0f;
    p.caveDelay[0] = 12;
    p.setOldRandomFill(std::vector<uint8_t>{E_DIAMOND});
    const std::vector<uint8_t> before = blockOf(p);
    // oldFormat was never set, so the block stays byte for byte and the array is not made into a
    // list; only the two skip lines are logged.
    CP_TransformFromOldQX7K(&p);
    EXPECT_EQ(blockOf(p), before);
    EXPECT_EQ(p.GetRandomFillElements(), 0u);
    const std::string prefix = std::string(kStamp) + "[s.bd].";
    EXPECT_EQ(logLines(dir() / "t.log"), (std::vector<std::string>{prefix + "TransformFromOldQX7K.Cave[0]",
                                                                   prefix + "CaveIsNotOldQX7K.Skipping..."}));
}

TEST_F(OldFormatConversionTest, OneInNBecomesAProbability) {
    // 4 becomes 0.25, 2.5 becomes 0.4 and -4 becomes -0.25, while 0, 0.5, 1.9 and -0.5 all become
    // 1.
    const std::pair<float, float> cases[] = {
        {4.0f, 0.25f}, {2.5f, 0.4f},  {0.0f, 1.0f},   {0.5f, 1.0f},   {1.0f, 1.0f},
        {1.9f, 1.0f},  {-0.5f, 1.0f}, {-1.0f, -1.0f}, {8.0f, 0.125f}, {-4.0f, -0.25f},
    };
    for (const auto& [oneIn, probability] : cases) {
        SCOPED_TRACE(oneIn);
        CaveParamsExt p(context());
        p.oldFormat = 1;
        p.amoebaGrowthSlow = oneIn;
        p.amoebaGrowthFast = oneIn;
        for (float& slime : p.slimePermeability)
            slime = oneIn;
        p.TransformFromOldQX7K();
        EXPECT_EQ(p.amoebaGrowthSlow, probability);
        EXPECT_EQ(p.amoebaGrowthFast, probability);
        for (float slime : p.slimePermeability)
            EXPECT_EQ(slime, probability);
    }
}

TEST_F(OldFormatConversionTest, CaveDelaysBecomeFrameTimes) {
    CaveParamsExt p(context());
    p.oldFormat = 1;
    p.caveScheduling = 3;
    p.palTiming = 1;
    // The expected frame times show fractions cut down: 12 gives 199 and 100 gives 1666.
    const uint32_t delays[kLevels] = {8, 12, 3, 1, 100};
    std::copy(std::begin(delays), std::end(delays), p.caveDelay);
    p.TransformFromOldQX7K();
    EXPECT_EQ(std::vector<uint32_t>(std::begin(p.frameTime), std::end(p.frameTime)),
              (std::vector<uint32_t>{133, 199, 49, 16, 1666}));
    EXPECT_EQ(p.caveScheduling, 0);
    EXPECT_EQ(p.palTiming, 0);
    EXPECT_EQ(p.oldFormat, 0);
    // The old delays stay in caveDelay next to the new frame times.
    EXPECT_EQ(p.caveDelay[1], 12u);

    // Converted once: a second call changes nothing.
    const std::vector<uint8_t> after = blockOf(p);
    p.TransformFromOldQX7K();
    EXPECT_EQ(blockOf(p), after);
}

TEST_F(OldFormatConversionTest, HugeDelaysKeepTheLowBitsOfTheirFrameTime) {
    CaveParamsExt p(context());
    p.oldFormat = 1;
    p.caveDelay[0] = 4294967295u;
    p.caveDelay[1] = 300000000u;
    p.TransformFromOldQX7K();
    EXPECT_EQ(p.frameTime[0], 2863308783u); // 71582785519 mod 2^32
    EXPECT_EQ(p.frameTime[1], 705032513u);  // 4999999809 mod 2^32
}

TEST_F(OldFormatConversionTest, RandomFillArrayBecomesAList) {
    struct Case {
        const char* name;
        std::vector<uint8_t> array;
        CEID fill;
        Entries list;
        uint8_t extended;
    };
    // The most common element becomes the initial fill, and the others form the list. The expected
    // values read as running totals from the end of the list: with nine cells, each worth about
    // 28, the single diamond gets 28 and the boulder's entry 84, its two cells plus the diamond's.
    // Ties put the higher id first, and among these cases only the one with five other elements
    // sets extendedQX7K.
    const Case cases[] = {
        {"six dirt, two boulders, a diamond",
         repeated({{E_DIRT, 6}, {E_BOULDER, 2}, {E_DIAMOND, 1}}),
         E_DIRT,
         {{E_BOULDER, 84}, {E_DIAMOND, 28}},
         0},
        {"+++o*",
         {E_DIRT, E_DIRT, E_DIRT, E_BOULDER, E_DIAMOND},
         E_DIRT,
         {{E_DIAMOND, 102}, {E_BOULDER, 51}},
         0},
        {"one element", {E_AMOEBA, E_AMOEBA}, E_AMOEBA, {}, 0},
        {"equal counts: the higher id fills",
         repeated({{E_DIAMOND, 2}, {E_BOULDER, 2}}),
         E_DIAMOND,
         {{E_BOULDER, 128}},
         0},
        // 25 x float(256 / 50) is 127.99999714 in double; single precision would give 128.
        {"scaled in double", repeated({{E_DIRT, 25}, {E_DIAMOND, 25}}), E_DIAMOND, {{E_DIRT, 127}}, 0},
        {"five others",
         repeated({{E_SPACE, 1}, {E_DIRT, 4}, {E_WALL, 1}, {E_BOULDER, 1}, {E_DIAMOND, 1}, {E_AMOEBA, 1}}),
         E_DIRT,
         {{E_AMOEBA, 140}, {E_DIAMOND, 112}, {E_BOULDER, 84}, {E_WALL, 56}, {E_SPACE, 28}},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CaveParamsExt p(context());
        p.oldFormat = 1;
        // A preset fill and list entry show that conversion replaces both.
        p.initialFill = E_WALL;
        p.PushRandomFillElement()->element = E_SLIME;
        p.setOldRandomFill(c.array);
        p.TransformFromOldQX7K();
        EXPECT_EQ(p.initialFill, c.fill);
        EXPECT_EQ(fillList(p), c.list);
        EXPECT_EQ(p.extendedQX7K, c.extended);
        // The old array is kept after conversion.
        EXPECT_EQ(*p.oldRandomFill(), c.array);
        // The probability map follows the new list.
        EXPECT_EQ(p.probabilityMap().size(), c.list.size());
    }
}

TEST_F(OldFormatConversionTest, EmptyArrayEmptiesTheListAndKeepsTheFill) {
    CSD_SetupLogFileName("t.log");
    CaveParamsExt p(context());
    p.oldFormat = 1;
    p.initialFill = E_WALL;
    RandomFillEntry* entry = p.PushRandomFillElement();
    entry->element = E_SLIME;
    entry->probability = 20;
    p.setOldRandomFill(std::vector<uint8_t>{});
    p.TransformFromOldQX7K();
    EXPECT_EQ(p.initialFill, E_WALL);
    EXPECT_EQ(p.GetRandomFillElements(), 0u);
    EXPECT_TRUE(p.probabilityMap().empty());
    const std::vector<std::string> lines = logLines(dir() / "t.log");
    // The two lines about the array come last, after the six lines of the other steps.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[6], std::string(kStamp) + "[].In[]");
    EXPECT_EQ(lines[7],
              std::string(kStamp) +
                  "[].Out[0].RandomFillElements.InitialFill[WALL]");
}

TEST_F(OldFormatConversionTest, ConversionLogsEveryStep) {
    CSD_SetupLogFileName("t.log");
    CaveSetData::Instance().CurrentFileName = "old.MAP";
    CaveData cave(context(), 4);
    CaveParamsExt& p = cave.AtParams();
    p.oldFormat = 1;
    p.amoebaGrowthSlow = 4.0f;
    p.amoebaGrowthFast = 2.5f;
    const float slime[kLevels] = {8, 1, 0, 2, 3};
    std::copy(std::begin(slime), std::end(slime), p.slimePermeability);
    const uint32_t delays[kLevels] = {8, 12, 3, 1, 100};
    std::copy(std::begin(delays), std::end(delays), p.caveDelay);
    // Ten cells, four of them dirt: dirt becomes the initial fill and the six others are listed,
    // as the last expected line shows.
    p.setOldRandomFill(repeated({{E_SPACE, 1},
                                 {E_DIRT, 4},
                                 {E_WALL, 1},
                                 {E_BOULDER, 1},
                                 {E_DIAMOND, 1},
                                 {E_AMOEBA, 1},
                                 {E_SLIME, 1}}));
    CP_TransformFromOldQX7K(&p);
    // Cave[4] in the first line is the index given to the CaveData constructor.
    const std::string prefix = std::string(kStamp) + "[old.MAP].";
    const std::vector<std::string> expected = {
        prefix + "TransformFromOldQX7K.Cave[4]",
        prefix + "AmoebaGrowthProb.Old[4.000][2.500].New[0.250][0.400]",
        prefix + "SlimePermeability.[0][8.000->0.125].[1][1.000->1.000].[2][0.000->1.000].[3][2.000->0.500]"
                 ".[4][3.000->0.333]",
        prefix + "CaveScheduling[ms].PALTiming[false]",
        prefix + "CaveDelay->FrameTime.[0][8->133].[1][12->199].[2][3->49].[3][1->16].[4][100->1666]",
        prefix + "RandomFill",
        prefix + "In[.++++=o*&~]",
        prefix + "Out[6].RandomFillElements.SLIME[150].AMOEBA[125].DIAMOND[100].BOULDER[75].WALL[50]"
                 ".SPACE[25].InitialFill[DIRT].ExtendedQX7K[true]",
    };
    EXPECT_EQ(logLines(dir() / "t.log"), expected);
    EXPECT_EQ(p.extendedQX7K, 1);
}

// Params outside any cave are logged as Cave[-1]; with no array set, the trace ends in
// NoRandomFill.
TEST_F(OldFormatConversionTest, ConversionWithoutArrayAndWithoutItsLogFlag) {
    CSD_SetupLogFileName("t.log");
    CaveParamsExt p(context());
    p.oldFormat = 1;
    p.TransformFromOldQX7K();
    const std::vector<std::string> lines = logLines(dir() / "t.log");
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0],
              std::string(kStamp) + "[].TransformFromOldQX7K.Cave[-1]");
    EXPECT_EQ(lines[5], std::string(kStamp) + "[].NoRandomFill");

    // The log is removed so the file holds only what the quiet conversion writes.
    std::filesystem::remove(dir() / "t.log");
    // With this flag off, nothing is logged, yet the conversion still runs in full.
    CSD_SetGlobalFlag(GF_LogOldFormatConversion, 0);
    CaveParamsExt quiet(context());
    quiet.oldFormat = 1;
    quiet.caveDelay[0] = 12;
    quiet.setOldRandomFill(std::vector<uint8_t>{E_DIRT, E_BOULDER});
    quiet.TransformFromOldQX7K();
    EXPECT_EQ(readFile(dir() / "t.log"), "");
    EXPECT_EQ(quiet.frameTime[0], 199u);
    EXPECT_EQ(quiet.oldFormat, 0);
    // Dirt and boulder occur once each; one becomes the initial fill and dirt is left as the only
    // entry, 128.
    EXPECT_EQ(fillList(quiet), (Entries{{E_DIRT, 128}}));
}

// Without an array, ConvertOldRandomFill keeps the existing list and fill; compare the empty array
// above, which empties the list.
TEST_F(OldFormatConversionTest, ConvertingWithoutAnArrayChangesNothing) {
    CaveParamsExt p(context());
    p.initialFill = E_WALL;
    p.PushRandomFillElement()->element = E_SLIME;
    p.ConvertOldRandomFill();
    EXPECT_EQ(p.initialFill, E_WALL);
    EXPECT_EQ(p.GetRandomFillElements(), 1u);
}

} // namespace
} // namespace gallmond::test
