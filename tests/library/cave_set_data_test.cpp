/*
 * Tests the cave set's list of caves, the map handles it gives out, its random generators and its
 * set-level remarks, through both the C entry points and the CaveSetData class. Helpers name caves
 * with single letters, so order() can read the list back as a string and check at the same time
 * that each cave's stored index matches its position. Caves are inserted, removed, moved and
 * copied, and the tests check that pointers given out earlier keep following their cave. Map
 * builds are checked for the level asked and for which generators they draw. Log expectations
 * compare whole files, so the exact text and order of each stamped line matter.
 */
#include "cave_data.h"
#include "cave_objects.h"
#include "cave_set_data.h"
#include "random.h"
#include "test_support.h"

#include <gallmond/gallmond.h>

#include <set>
#include <vector>

namespace gallmond::test {
namespace {

using CaveSetDataTest = LibraryTest;

// Names the caves A, B, C ... so the tests can follow them through the list.
void makeCaves(const std::string& names) {
    // Each pass inserts at the current count, which appends, so the new cave is the last one and
    // is named at index count - 1 with a one-character string made from the letter.
    for (char name : names) {
        CSD_InsertCave(CSD_GetCaves());
        CP_SetName(CSD_AtCaveParams(CSD_GetCaves() - 1), std::string(1, name).c_str());
    }
}

// Reads the caves back as a string: one character per cave, in list order.
std::string order() {
    std::string out;
    for (uint32_t i = 0; i < CSD_GetCaves(); ++i) {
        const char* name = CP_GetName(CSD_AtCaveParams(i));
        // An unnamed cave reads as '-', so it still takes up one place in the string.
        out += name ? name : "-";
        // Every position also checks the cave's own index, which catches a list that moved a cave
        // without renumbering it.
        EXPECT_EQ(CaveSetData::Instance().AtCave(i)->index(), static_cast<int32_t>(i));
    }
    return out;
}

// A fresh set has no caves and the Original charset, and lookups past the end return null instead
// of failing.
TEST_F(CaveSetDataTest, FreshSetIsEmpty) {
    EXPECT_EQ(CSD_GetCaves(), 0u);
    EXPECT_STREQ(CSD_GetCharset(), "Original");
    EXPECT_EQ(CSD_AtCaveParams(0), nullptr);
    EXPECT_EQ(CSD_AtMapData(0, 0, 0), nullptr);
}

// Index 0 on an empty set and index 77 on a one-cave set both append. The log gives 1 for the 77
// call, the place the cave actually took. Only index 1 on a two-cave set lands inside the list, so
// the third cave goes between A and B and reads as '-' in A-B.
TEST_F(CaveSetDataTest, InsertingLogsAndAppendsAtOrBeyondTheCount) {
    CSD_SetupLogFileName("t.log");
    CSD_InsertCave(0);
    CSD_InsertCave(77);
    CP_SetName(CSD_AtCaveParams(0), "A");
    CP_SetName(CSD_AtCaveParams(1), "B");
    CSD_InsertCave(1);
    EXPECT_EQ(order(), "A-B");
    const std::string stamp = kStamp;
    EXPECT_EQ(readFile(dir() / "t.log"),
              stamp + "CaveSetData::InsertCave().AppendingNewCave.Index[0]\r\n" + stamp +
                  "CaveSetData::InsertCave().AppendingNewCave.Index[1]\r\n" + stamp +
                  "CaveSetData::InsertCave().InsertingNewCave.Index[1]\r\n");
}

TEST_F(CaveSetDataTest, ListOperations) {
    struct Case {
        const char* start;
        void (*operation)();
        const char* expected;
    };
    // Every out-of-range source or target leaves the list as it was. Moving 0 to 2 in ABCD takes A
    // out and puts it at 2, giving BCAD. Moving 3 to 0 gives DABC. Copying 0 onto 2 overwrites C
    // instead of inserting, giving ABA, and copying 1 onto 1 changes nothing.
    const Case cases[] = {
        {"ABC", [] { CSD_RemoveCave(1); }, "AC"},     {"ABC", [] { CSD_RemoveCave(5); }, "ABC"},
        {"ABCD", [] { CSD_MoveCave(0, 2); }, "BCAD"}, {"ABCD", [] { CSD_MoveCave(3, 99); }, "ABCD"},
        {"ABCD", [] { CSD_MoveCave(9, 0); }, "ABCD"}, {"ABCD", [] { CSD_MoveCave(3, 0); }, "DABC"},
        {"ABC", [] { CSD_CopyCave(0, 2); }, "ABA"},   {"ABC", [] { CSD_CopyCave(1, 1); }, "ABC"},
        {"ABC", [] { CSD_CopyCave(0, 7); }, "ABC"},   {"ABC", [] { CSD_CopyCave(7, 0); }, "ABC"},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty list, so the letters come out exactly as given in start.
        CSD_Reset();
        makeCaves(c.start);
        c.operation();
        EXPECT_EQ(order(), c.expected) << c.start;
    }
}

TEST_F(CaveSetDataTest, RemovingABadIndexIsLoggedAsAnError) {
    CSD_SetupLogFileName("t.log");
    makeCaves("ABC");
    CSD_RemoveCave(5);
    // The same stamped line goes to the error log and into the set's own log file.
    const std::string line = std::string(kStamp) + "CaveSetData::RemoveCave().InvalidCaveIndex.Index[5]\r\n";
    EXPECT_EQ(errorLog(), line);
    EXPECT_NE(readFile(dir() / "t.log").find(line), std::string::npos);
}

// An object pushed straight into B's objects has to survive a copy of B onto itself, so the count
// after the copy is still 1.
TEST_F(CaveSetDataTest, CopyOntoItselfKeepsTheObjects) {
    makeCaves("AB");
    CaveData& b = *CaveSetData::Instance().AtCave(1);
    b.AtMapData().objects().push_back(std::make_unique<CaveObjectPoint>(E_WALL, MapPos{1, 1}));
    CSD_CopyCave(1, 1);
    EXPECT_EQ(b.AtMapData().getObjectCount(), 1u);
}

// Pointers taken for cave B at index 1 keep pointing at B's data as the list changes. After the
// insert at 0, B is at 2, and its map handle comes back for other level arguments too. After
// removing 0 and moving 1 to 2, the list reads A C B, so B is at 2 again.
TEST_F(CaveSetDataTest, HandlesFollowTheirCave) {
    makeCaves("ABC");
    CaveParamsBlock* c = CSD_AtCaveParams(1);
    MapDataHandle* m = CSD_AtMapData(1, 0, 0);
    CSD_InsertCave(0);
    EXPECT_EQ(CSD_AtCaveParams(2), c);
    EXPECT_EQ(CSD_AtMapData(2, 3, 1), m);
    CSD_RemoveCave(0);
    CSD_MoveCave(1, 2);
    EXPECT_EQ(CSD_AtCaveParams(2), c);
    EXPECT_EQ(CSD_AtCaveParams(CSD_GetCaves()), nullptr);

    // Reset keeps the params block at the same address but sets levels back to 1 and empties the
    // caves. Global flag 304 and the log file name kept.log survive the reset.
    CaveSetParamsBlock* params = CSD_AtParams();
    params->levels = 5;
    CSD_SetGlobalFlag(304, 1);
    CSD_SetupLogFileName("kept.log");
    CSD_Reset();
    EXPECT_EQ(CSD_AtParams(), params);
    EXPECT_EQ(params->levels, 1u);
    EXPECT_EQ(CSD_GetCaves(), 0u);
    EXPECT_EQ(CSD_GetGlobalFlag(304), 1);
    EXPECT_EQ(CaveSetData::Instance().LogFileNameFull, "kept.log");
}

// A cave has one map handle, rebuilt for whichever level is asked. Level 0 shows the dirt base.
// Asking level 3 returns the same pointer, which now shows the diamond, because the point object's
// levels entry is set only at index 3.
TEST_F(CaveSetDataTest, MapDataIsRebuiltForTheAskedLevel) {
    makeCaves("A");
    CaveData& cave = *CaveSetData::Instance().AtCave(0);
    cave.AtMapData().base().fill(MapCell{E_DIRT, 0});
    auto point = std::make_unique<CaveObjectPoint>(E_DIAMOND, MapPos{3, 3});
    point->levels = {0, 0, 0, 1, 0};
    cave.AtMapData().objects().push_back(std::move(point));
    cave.AtParams().Reset(1);
    std::fill(std::begin(cave.AtParams().caveDelay), std::end(cave.AtParams().caveDelay), 10u);

    MapDataHandle* level0 = CSD_AtMapData(0, 0, 0);
    EXPECT_EQ(MD_AtElement(level0, 3, 3, 0)->element, E_DIRT);
    MapDataHandle* level3 = CSD_AtMapData(0, 3, 200);
    EXPECT_EQ(level3, level0);
    EXPECT_EQ(MD_AtElement(level3, 3, 3, 0)->element, E_DIAMOND);
    // The frame times follow the map just built (one diamond: 156 units).
    EXPECT_EQ(CSD_AtCaveParams(0)->frameTime[0], static_cast<uint32_t>(36.600000858306885 + 88 + 0.156));

    // Levels 5 and -2 are outside the accepted range and give null, while -1 is accepted.
    EXPECT_EQ(CSD_AtMapData(0, 5, 0), nullptr);
    EXPECT_EQ(CSD_AtMapData(0, -2, 0), nullptr);
    EXPECT_NE(CSD_AtMapData(0, -1, 0), nullptr);
}

// Drawing the shared generator 17 times moves it off its start. A state that is still equal
// afterwards shows that handing out these maps neither drew from it nor reseeded it.
TEST_F(CaveSetDataTest, HandingOutAMapLeavesTheSharedGeneratorAlone) {
    makeCaves("AB");
    for (int i = 0; i < 17; ++i)
        context().shared.draw();
    const uint32_t state = context().shared.state;
    for (const auto& [cave, level] : {std::pair{0u, 0}, {1u, 3}, {0u, -1}}) {
        ASSERT_NE(CSD_AtMapData(cave, level, 0), nullptr);
        EXPECT_EQ(context().shared.state, state) << "cave " << cave << " level " << level;
    }
}

// A 12 x 6 cave left to the random fill, or drawn over by a random-fill object,
// with the given seeds.
std::string randomCave(const std::string& lines) {
    // Builds the cave text: scheduling and amoeba probabilities are fixed so amoeba decisions can
    // be drawn, and the seeds and the fill come in through lines.
    return "[cave]\nSize=12 6\nCaveScheduling=ms\nAmoebaGrowthProb=0.5 0.5\n" + lines + "[/cave]\n";
}

// The play layer of level 1 as handed out, after a few amoeba decisions drawn
// in between as a play would.
std::string builtLayout() {
    // Element numbers are written as letters counted from 'A', so a whole layout becomes a string
    // that a std::set can compare.
    MapDataHandle* map = CSD_AtMapData(0, 0, 0);
    std::string cells;
    for (uint32_t y = 0; y < 6; ++y)
        for (uint32_t x = 0; x < 12; ++x)
            cells += static_cast<char>('A' + MD_AtElement(map, x, y, 0)->element);
    // Three amoeba draws stand in for play between builds; a fixed seed must give the same layout
    // despite them.
    for (int i = 0; i < 3; ++i)
        CP_AmoebaMoves(CSD_AtCaveParams(0), 0);
    return cells;
}

TEST_F(CaveSetDataTest, NegativeSeedsDrawANewLayoutAtEachBuildAndOthersKeepTheirs) {
    struct Case {
        const char* what;
        std::string lines;
        bool varies;
    };
    const std::string fill = "RandomFill=BOULDER 100 DIAMOND 40\n";
    const std::string object = "[objects]\nRandomFillC64=0 0 11 5 %s DIRT BOULDER 100 DIAMOND 40 NONE\n"
                               "[/objects]\n";
    // Puts the seed list in place of the %s in the object line.
    const auto withSeeds = [&](const char* seeds) {
        std::string text = object;
        text.replace(text.find("%s"), 2, seeds);
        return text;
    };
    const Case cases[] = {
        {"negative cave seeds", "RandSeed=-1 -1 -1 -1 -1\n" + fill, true},
        {"negative object seeds", withSeeds("-1 -1 -1 -1 -1"), true},
        {"fixed cave seeds", "RandSeed=7 7 7 7 7\n" + fill, false},
        {"fixed object seeds", withSeeds("5 5 5 5 5"), false},
    };
    // Each case builds five times. Negative seeds must give at least two different layouts among
    // the five, and fixed seeds exactly one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(importText(dir() / "random.bd", randomCave(c.lines)), GALLMOND_OK);
        ASSERT_EQ(CSD_GetCaves(), 1u);
        std::set<std::string> layouts;
        for (int build = 0; build < 5; ++build)
            layouts.insert(builtLayout());
        if (c.varies)
            EXPECT_GE(layouts.size(), 2u);
        else
            EXPECT_EQ(layouts.size(), 1u);
    }
}

// Each play builds the map first and then draws 20 amoeba decisions. Two plays of the same cave
// must not give the same sequence.
TEST_F(CaveSetDataTest, TheAmoebaOfTwoPlaysOfOneCaveDecidesDifferently) {
    ASSERT_EQ(importText(dir() / "amoeba.bd", randomCave("")), GALLMOND_OK);
    const auto play = [] {
        std::vector<uint8_t> decisions;
        EXPECT_NE(CSD_AtMapData(0, 0, 0), nullptr);
        for (int i = 0; i < 20; ++i)
            decisions.push_back(CP_AmoebaMoves(CSD_AtCaveParams(0), 0));
        return decisions;
    };
    const std::vector<uint8_t> first = play();
    EXPECT_NE(play(), first);
}

// Two separately made sets, each given a 6 x 4 cave with a negative first seed and a boulder fill
// at probability 100. Only the first set builds, writes its work map, takes a remark and logs. The
// test then checks that each of these effects stays within the first set.
TEST_F(CaveSetDataTest, TwoSetsShareNoGeneratorWorkMapLogOrDirtyFlag) {
    CaveSetData first;
    CaveSetData second;
    first.SetupLogFileName("first.log");
    second.SetupLogFileName("second.log");
    // A cave left to the random fill with a negative seed: its build draws the
    // shared generator and steps the classic one.
    for (CaveSetData* set : {&first, &second}) {
        set->InsertCave(0);
        CaveParamsExt& p = *set->AtCaveParams(0);
        p.width = 6;
        p.height = 4;
        p.randSeed[0] = -1;
        RandomFillEntry* entry = p.PushRandomFillElement();
        entry->element = E_BOULDER;
        entry->probability = 100;
    }
    // Snapshots of the second set's work map and classic generator, taken before the first set
    // does anything, for comparison afterwards.
    const MapLayer secondWork = second.workMap();
    const C64Random secondC64 = second.c64;
    ASSERT_EQ(first.AtCave(0)->AtMapData().SetElement(1, 0, 0, E_DIAMOND), 0);
    ASSERT_NE(first.AtMapData(0, 0), nullptr);
    first.AtCave(0)->AtMapData().Init(-1, MM_Work);
    first.AtCave(0)->AddRemark("first only", RK_Import, true);

    // SharedRandom{} gives the starting state: the first set's build has moved away from it, and
    // the second set's generator never did.
    EXPECT_NE(first.shared.state, SharedRandom{}.state);
    EXPECT_EQ(second.shared.state, SharedRandom{}.state);
    EXPECT_NE(first.c64.second, secondC64.second);
    EXPECT_EQ(second.c64.first, secondC64.first);
    EXPECT_EQ(second.c64.second, secondC64.second);
    EXPECT_EQ(first.workMap()[cellIndex(0, 0)].element, E_DIAMOND);
    EXPECT_TRUE(second.workMap() == secondWork);
    // The import remark added with true set only the first set's dirty flag.
    EXPECT_EQ(first.importDirty, 1);
    EXPECT_EQ(second.importDirty, 0);
    EXPECT_NE(readFile(dir() / "first.log").find("first only"), std::string::npos);
    EXPECT_EQ(readFile(dir() / "second.log").find("first only"), std::string::npos);
    // The fixture's context is yet another set, and its flag also stays 0.
    EXPECT_EQ(context().importDirty, 0) << "the exports' set is a third one";
}

// An empty remark is refused with its own error line. A real one is kept under kind 1 and echoed
// to the error log after a '[].' prefix. ClearRemarks(9) is refused as out of range and clears
// nothing; ClearRemarks(4) empties kind 1.
TEST_F(CaveSetDataTest, SetRemarks) {
    CSD_SetupLogFileName("t.log");
    CaveSetData& set = CaveSetData::Instance();
    set.AddRemark("", 0);
    set.AddRemark("Levels=[7].OutOfRange", 1);
    EXPECT_EQ(set.remarks(1).size(), 1u);
    set.ClearRemarks(9);
    EXPECT_EQ(set.remarks(1).size(), 1u);
    set.ClearRemarks(4);
    EXPECT_TRUE(set.remarks(1).empty());
    const std::string stamp = kStamp;
    EXPECT_EQ(errorLog(), stamp + "CaveSetData::AddRemark().text.empty()\r\n" + stamp +
                              "[].Levels=[7].OutOfRange\r\n" + stamp +
                              "CaveSetData::ClearRemarks().type<0 || type>RemarkType_MAX\r\n");
}

// Within a kind, a repeated text is dropped and the first one keeps its place. The same text under
// another kind is kept separately. The error log echoes only the four remarks that were actually
// added: x, y, x of kind 1, then z.
TEST_F(CaveSetDataTest, ASetRemarkIsHeldOncePerKindInTheOrderItCame) {
    CaveSetData& set = CaveSetData::Instance();
    for (const auto& [text, kind] : std::initializer_list<std::pair<const char*, uint8_t>>{
             {"x", 0}, {"y", 0}, {"x", 1}, {"x", 0}, {"z", 0}, {"y", 0}, {"x", 1}})
        set.AddRemark(text, kind);
    EXPECT_EQ(set.remarks(0), (std::vector<std::string>{"x", "y", "z"}));
    EXPECT_EQ(set.remarks(1), std::vector<std::string>{"x"});
    const std::string stamp = kStamp;
    EXPECT_EQ(errorLog(), stamp + "[].x\r\n" + stamp + "[].y\r\n" + stamp + "[].x\r\n" + stamp + "[].z\r\n");
}

} // namespace
} // namespace gallmond::test
