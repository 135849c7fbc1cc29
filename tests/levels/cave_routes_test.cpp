// Every cave of the shipped sets on every level, played through the game tick
// with the keys of a scripted route to its exit and through the time bonus.
#include "cave_route.h"
#include "level_folder.h"

#include <array>
#include <cctype>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace qx7k::test {
namespace {

struct CaveRoutes {
    const char* file;
    int32_t cave;
    bool
        amoeba; // its amoeba asks the library's own generator, shared by the whole process and never reseeded
    std::array<const char*, GALLMOND_LEVELS> levels;
};

// Found with the seeds of the files, the core tests' clock seed and a 640 x 480
// view (the uncover draws from the game's generator before the first move) by
// levels_route_finder, run in the run folder with these scripts:
//   Kavrix.bd   1 "*"
//               2 "@7,3 ?rL2.6 @19,3 ?rL2.6 @31,3 ?rL2.6 @9,17 ?rL2.6 *"
//               3 "@1,6 R20 *"
//               4 "*" --draws 1,7,100
//               5 "@7,3 ?rL2.8 @23,3 ?rL2.8 *"
//   Relics.map  1 "@9,2 ?rL2.6 *"
//               2 "@6,5 R8 *" --draws 1,7,100
//               3 "@8,6 ?rL2.6 *"
// The routes change when the rules or the draws of the game's generator do:
// find them again then.
const CaveRoutes kRoutes[] = {
    {"Kavrix.bd",
     1,
     false,
     {
         "R3DR4U2R2D2R2D3R8URU2R2D3LR2D3R4DR3DRDRDRD6R2D",
         "R3DR3D4LD2R3UR15DRD2RD2R10D7",
         "R3DU2R8L2D7R11UL2R3D2R6DR7DRD9",
         "R3DR2D2RD2RDR11U3RURURU2L2R3D3RD8RDR5D2R6D5",
         "R3DR2D3L5D2RDRD4R3D2R12D2R2D2R6DR2U2R5DR2U3L2U2L2U2L6DL2UL2U2LU3LD.RUL2DL8URUR7DR6D2R2D2R7DR3D8",
     }},
    {"Kavrix.bd",
     2,
     false,
     {
         "R4D2R2rL2.6R14rL2.6R14.rL2.6L19D5L2D2RD7."
         "rL2U7LR2U3LR3DL2U3R6D2U2R5L11D5R3D5RDR6D2R5U2R7UR3DR3DRD2R",
         "R6D2rL2.6R14rL2.6R14.rL2.6L19D5L2D2RD7.rL2U7RU3R2DL2D2L5D8RD2R7URUL2U8L2U5R26D3RD2RD9R2",
         "R4D2R2rL2.6R5DR2UR7rL2.6UR10DR4rL2.6L2UL10DL5DL2D4L2D2RD7."
         "2rL4D3R6URUR2DLUL3U6L3U2LR2U3R2DUL3RD3R3D5RDR7D3RDR2U2R8DR8",
         "R6D2rL2.6R14rL2.6R14.rL2.6L19D5L2D2RD7."
         "rL2U7LR2U3LR3DL2D2R2D8R4DL3DU2L7UL3DR5U2R10D2U2R5DR2UR7URU5R6D9R",
         "R4D2R2rL2.6R14rL2.6R14.rL2.6L19D5L2D2RD7.rL2U7LR2U3LR3DL2D2U4L5UR18DL2DR2U2R12DR2D4R2D9R",
     }},
    {"Kavrix.bd",
     3,
     false,
     {
         "D5R21DR2UR10UR2DR2D4LDL10DLD3R2D2R2UL8D3L2U2L7R7D2R2DR12UR2",
         "D5R22UR2U2R2U2R4D5R5D2R2D2LD3RD3LDLDL2UL5DL7DL2U2L8R8D2R9DR2UR5",
         "D5R22URD3L2D2R2D2RDRD2R5D4L2DL2UL7U2L11DR11DR7DR2UR7",
         "D5R21DR2U5R2DRD3RDL2UR4D4L4D5L2DRDLD2L4U2L11DR11DR5DR8UR3",
         "D5R23UR2U4L3D2R8UR6DLD4LDL5D2L4D5R7L11D4L2U2L4DR2DLULDR3L3ULD.LUR6DR5DR8UR3",
     }},
    {"Kavrix.bd",
     4,
     true,
     {
         "R5D2R7UR3DRDR2U3R3D2RD2R6DR3U2LUR2U2R2L2D2L2D3L2UL9DLD9L2R13D2RD2R6D",
         "R3D4R2UR4DR3UR2U3L6RD2R8URD2R6D2R3U3R6D2R3D3L18D7R3D2R2UR6DR7D3",
         "R5DR2D2RD2R6U2LUR3UR2DR2D2R2U2R2UR4D2U2R9L15D3L2DL2D9RDR2UR4L6D4LR5DR13",
         "R6D2R4L2D3UR6UR5U3R6D4L3UR8UR2DR2U2R3L3DL2UL4DL2U2L8D14R11D2RD2R6D",
         "R5D3R2UR4DUR3U2R4DR3LD2U3R9D5R2URU3RUR3D2LDL4D2L4UL4DL5D9R3DUR5D2R8DR2D2",
     }},
    {"Kavrix.bd",
     5,
     false,
     {
         "R2D2R4rL2.8R10DR2UR6rLR9U2R2L2D2L9D6RD4RDUL17DULUL2U3R3D2R.UD3R2UR4U6R24D14",
         "R6D2rLR17rL6U2L12D2RD6RD2R.URUD3L2UD4LD3R3D2U2R2U4LU2LR13DR7D2RDRDRD2R6D",
         "R6D2rL2.8R18.2rL2U2R6D2R3U2LRD13R5U2L10U3L2D2R.RU2R2DL.U.2L<U3R11D9R2D3RD2",
         "R6D2rL2.8R8UR6DR4rL2U2R4L3D8RD2R.URUD3RD5R3U2LU3L3UD2L3U2RL9D2UL5U2D2R13DR2D6RDR2UR11D",
         "R4D2R2rL2.8R12DR2UR4rL2.6D5RDRD2L2DLUR4URD2R2D5RUR5D2R5U3LU3L12UDL3UL2U2R5DRURDRUL4U3R14D14",
     }},
    {"Relics.map",
     1,
     false,
     {
         "R3D2R2UR3.2rL3DLDR6DLR8D4RD",
         "R3D2R2UR3.2rL3DLD2L2UR8DR5D3R2DRD",
         "R3D2R2UR3.2rL3DLDR6DL2DRUR5D3R3DRD",
         "R3D2R2UR3.2rL3DLDR6DL2DR4DR5D2RD",
         "R3D2R2UR3.2rL3DLDR6DL2DR2U2R6D4RDRD",
     }},
    {"Relics.map",
     2,
     true,
     {
         "R5D4R12U3L3D8L2UL5DR11",
         "R5D4R12U3L3D8L2UL5DR11",
         "R5D4R12U3L3D8L2UL5DR11",
         "R5D4R12U3L3D8L2UL5DR11",
         "R5D4R12DU4L3D8L2UL5DR11",
     }},
    {"Relics.map",
     3,
     false,
     {
         "R4D2RD2RDR.rL2.4L4D2LD2U6RURUR3UR.R10DRD2LD2RD2L3D2L2U",
         "R4D2RD2RDR.rL2.4L4D2LD2U6RURUR3UR.R10DRD2LD2RD4L5U",
         "R4D2RD2RDR.rL2.4L4D2LD2U6RURUR3UR.R10DRD2LD2RD4L2ULDL2U",
         "R4D2RD2RDR.rL2.4L4D2LD2U6RURUR3UR.R10DRD2LD2RD4L2U3L2U2RD5L2U",
         "R4D2RD2RDR.rL2.4L4D2LD2U6RURUR3UR.R10DRD2LD2RD4L2U3L2U2RU2R5U2LD4RD4L5DL2U",
     }},
};

struct RoutePlay {
    std::string file;
    int32_t cave;
    int32_t level;
    bool amoeba;
    std::string route;
};

void PrintTo(const RoutePlay& play, std::ostream* out) {
    *out << play.file << " cave " << play.cave << " level " << play.level + 1 << " route " << play.route;
}

std::vector<RoutePlay> plays(bool amoebaOnly) {
    std::vector<RoutePlay> all;
    for (const CaveRoutes& c : kRoutes)
        for (int32_t level = 0; level < GALLMOND_LEVELS; ++level)
            if (!amoebaOnly || c.amoeba)
                all.push_back({c.file, c.cave, level, c.amoeba, c.levels[static_cast<std::size_t>(level)]});
    return all;
}

std::string playName(const testing::TestParamInfo<RoutePlay>& info) {
    std::string set = info.param.file.substr(0, info.param.file.find('.'));
    for (char& c : set)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return set + "_Cave" + std::to_string(info.param.cave) + "_Level" + std::to_string(info.param.level + 1);
}

std::vector<std::pair<int, int>> exitCells(const GameState& game) {
    std::vector<std::pair<int, int>> cells;
    for (int y = 1; y <= game.cave.gra.innerHeight + 2; ++y)
        for (int x = 1; x <= game.cave.gra.innerWidth + 2; ++x)
            if (game.cave.grid.code(x, y) == kOutbox || game.cave.grid.code(x, y) == kHiddenOutbox)
                cells.emplace_back(x, y);
    return cells;
}

class CaveRouteTest : public LevelFolderTest, public testing::WithParamInterface<RoutePlay> {
protected:
    // Plays the route and checks that the cave is left through an exit and
    // that the time left is paid out as the bonus.
    void playToTheExit() {
        const RoutePlay& play = GetParam();
        GameState& g = game();
        CaveRoute route(g, keys_);
        ASSERT_TRUE(route.start(play.cave, play.level));
        EXPECT_EQ(g.oldFormatCave(), play.file.ends_with(".map")) << "the older format scans bottom-up";
        const auto exits = exitCells(g);
        ASSERT_FALSE(exits.empty());

        ASSERT_TRUE(route.play(play.route));
        ASSERT_EQ(g.machine.state, GameStateId::TimeBonus) << "the route ends before the exit\n"
                                                           << route.describe();
        EXPECT_NE(std::find(exits.begin(), exits.end(), std::make_pair(g.player.x, g.player.y)), exits.end());
        EXPECT_LE(g.cave.gra.diamondsNeeded, 0);
        EXPECT_FALSE(g.player.dead);

        const int32_t timeLeft = g.cave.gra.timeLeft;
        const int64_t score = g.player.score;
        EXPECT_GT(timeLeft, 0);
        ASSERT_TRUE(route.takeTimeBonus());
        EXPECT_EQ(g.machine.state, GameStateId::Cover);
        EXPECT_EQ(g.cave.gra.timeLeft, 0);
        EXPECT_EQ(g.player.score,
                  score + int64_t{timeLeft} * g.cave.gra.timeValues[static_cast<std::size_t>(play.level)]);
        EXPECT_EQ(host_.calls.back(),
                  "result " + std::to_string(play.cave) + " " + std::to_string(play.level) + " finished");
        const bool last = play.cave == g.sets.caveCount;
        EXPECT_EQ(g.cave.gra.currentCave, last ? 1 : play.cave + 1);
        EXPECT_EQ(g.cave.gra.level, last ? std::min(play.level + 1, GALLMOND_LEVELS - 1) : play.level);
    }
};

TEST_P(CaveRouteTest, LeavesThroughTheExitWithTheTimeBonus) {
    ASSERT_TRUE(loadSet(GetParam().file));
    playToTheExit();
}

INSTANTIATE_TEST_SUITE_P(ShippedSets, CaveRouteTest, testing::ValuesIn(plays(false)), playName);

// The amoeba of a cave grows by the library's generator, shared by the whole
// process and never reseeded: whatever ran before must not decide whether the
// route still reaches the exit.
using AmoebaRouteTest = CaveRouteTest;

TEST_P(AmoebaRouteTest, DoesNotDependOnWhatTheLibraryDrewBefore) {
    const RoutePlay& play = GetParam();
    ASSERT_TRUE(loadSet(play.file));
    const auto cells = playLayerCells(static_cast<uint32_t>(play.cave - 1), play.level);
    ASSERT_NE(std::count(cells.begin(), cells.end(), G_GetCEIDFromName("AMOEBA", 0)), 0);
    CaveParamsBlock* p = CSD_AtCaveParams(static_cast<uint32_t>(play.cave - 1));
    for (int draw = 0; draw < 40 + 13 * play.level; ++draw)
        CP_AmoebaMoves(p, 0);
    playToTheExit();
}

INSTANTIATE_TEST_SUITE_P(ShippedSets, AmoebaRouteTest, testing::ValuesIn(plays(true)), playName);

} // namespace
} // namespace qx7k::test
