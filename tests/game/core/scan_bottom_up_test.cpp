/*
 * Tests the bottom-up cave scan, ScanCaveBottomUp, by loading text pictures into a ScanCave and
 * comparing the grid and pending sound events after one or more scans. Most behaviour sits in the
 * kRuleCases table, which checkRuleCases runs with oldFormat set. An optional setup hook changes
 * player or cave state after loading and before scanning. The fixture tests below cover creature
 * turning, column skipping, explosion stages, slime and amoeba chances, the magic wall timer and
 * classic player movement. Where a rule draws from game.random, seedWhere or seedDrawing picks a
 * seed whose first draws are known, so the outcome is fixed.
 */
#include "game/core/scan_rules.h"
#include "game/core/scans.h"
#include "game/core/sound_events.h"
#include "scan_test_support.h"

namespace qx7k::test {
namespace {

// Makes the player count as hatching. A boulder falling onto the player then stops, where without
// this hook it stays falling.
void hatching(ScanCave& cave) { cave.game.player.hatchingCounter = 5; }
void expiredWall(ScanCave& cave) { cave.game.player.magicWallState = MagicWallState::Expired; }
// A growth value below 2 makes the amoeba grow into each free neighbour in one scan, as the
// matching table row shows.
void fastAmoeba(ScanCave& cave) { cave.game.cave.gra.amoebaSlowGrowth = 1.5; }

// Each row holds a name, the picture before, the number of scans, the picture after, the expected
// events and an optional setup hook. Events read "kind:(x,y)", and "xN" means N events of that
// kind were queued. For example, "5:(3.5,3.5)x2" is two pending events of kind 5 whose recorded
// position falls between cells.
const RuleCase kRuleCases[] = {
    {"a falling boulder stops on a boulder",
     {"WWWWWW", "W    W", "W R  W", "W r  W", "WWWWWW"},
     1,
     {"WWWWWW", "W    W", "W r  W", "W r  W", "WWWWWW"},
     "1:(2,2)"},
    {"and rolls only in the next scan",
     {"WWWWWW", "W    W", "W R  W", "W r  W", "WWWWWW"},
     2,
     {"WWWWWW", "W    W", "WR   W", "W r  W", "WWWWWW"},
     "1:(2,2)"},
    {"a boulder at rest rolls right when left is blocked",
     {"WWWWWW", "W    W", "Wwr  W", "W r  W", "WWWWWW"},
     1,
     {"WWWWWW", "W    W", "Ww R W", "W r  W", "WWWWWW"},
     ""},
    {"a boulder at rest starts to fall with a sound",
     {"WWWWW", "W   W", "W r W", "W   W", "W...W", "WWWWW"},
     1,
     {"WWWWW", "W   W", "W   W", "W R W", "W...W", "WWWWW"},
     "1:(2,2)"},
    {"a falling boulder above a firefly that moved there keeps falling",
     {"WWWWWW", "W    W", "W R  W", "W  o W", "WwwwwW", "WWWWWW"},
     1,
     {"WWWWWW", "W    W", "W R  W", "W Q  W", "WwwwwW", "WWWWWW"},
     ""},
    {"a boulder falling onto a firefly explodes it in the next scan",
     {"WWWWWWW", "W     W", "W  R  W", "W     W", "WwwQwwW", "WWWWWWW"},
     2,
     {"WWWWWWW", "W     W", "W     W", "W lll W", "WwlllwW", "WWWWWWW"},
     "5:(3,4)"},
    {"the firefly's explosion is space four scans later",
     {"WWWWWWW", "W     W", "W  R  W", "W     W", "WwwQwwW", "WWWWWWW"},
     6,
     {"WWWWWWW", "W     W", "W     W", "W     W", "Ww   wW", "WWWWWWW"},
     "5:(3,4)"},
    {"a falling boulder stops on a hatching player",
     {"WWWWW", "W   W", "W R W", "W P W", "WWWWW"},
     1,
     {"WWWWW", "W   W", "W r W", "W P W", "WWWWW"},
     "1:(2,2)",
     hatching},
    {"a falling boulder stays falling above a player who can be hurt",
     {"WWWWW", "W   W", "W R W", "W P W", "WWWWW"},
     1,
     {"WWWWW", "W   W", "W R W", "W P W", "WWWWW"},
     ""},
    {"a falling diamond lands without particles",
     {"WWWWW", "W   W", "W D W", "WwwwW", "WWWWW"},
     1,
     {"WWWWW", "W   W", "W d W", "WwwwW", "WWWWW"},
     "2:(2,2)"},
    {"a diamond at rest rolls left",
     {"WWWWWW", "W    W", "W d  W", "W w  W", "WWWWWW"},
     1,
     {"WWWWWW", "W    W", "WD   W", "W w  W", "WWWWWW"},
     ""},
    {"a falling boulder through a dormant magic wall",
     {"WWWWW", "W   W", "W R W", "W M W", "W   W", "WWWWW"},
     1,
     {"WWWWW", "W   W", "W   W", "W M W", "W D W", "WWWWW"},
     "2:(2,2)"},
    {"a falling diamond through an active magic wall",
     {"WWWWW", "W   W", "W D W", "W M W", "W   W", "WWWWW"},
     1,
     {"WWWWW", "W   W", "W   W", "W M W", "W R W", "WWWWW"},
     "1:(2,2) 8:(2,3)",
     activeWall},
    {"an expired magic wall swallows",
     {"WWWWW", "W   W", "W D W", "W M W", "W   W", "WWWWW"},
     1,
     {"WWWWW", "W   W", "W   W", "W M W", "W   W", "WWWWW"},
     "1:(2,2)",
     expiredWall},
    {"a creature on a falling boulder's path: butterflies explode into diamonds",
     {"WWWWWWW", "W     W", "W  R  W", "W  c  W", "WwwwwwW", "WWWWWWW"},
     1,
     {"WWWWWWW", "W     W", "W 222 W", "W 222 W", "Ww222wW", "WWWWWWW"},
     "5:(3,3)"},
    {"a butterfly beside amoeba explodes",
     {"WWWWWWW", "WwwwwwW", "WwwwwwW", "Wwwca W", "WwwwwwW", "WWWWWWW"},
     1,
     {"WWWWWWW", "WwwwwwW", "Ww222wW", "Ww222 W", "Ww222wW", "WWWWWWW"},
     "5:(3,3)"},
    {"a firefly beside the voodoo doll kills a distant player",
     {"WWWWWWWW", "W      W", "W      W", "WFQ    W", "W    P W", "WWWWWWWW"},
     1,
     {"WWWWWWWW", "W      W", "Wlll   W", "WllllllW", "WllllllW", "WWWWWWWW"},
     "5:(3.5,3.5)x2"},
    {"an enclosed amoeba becomes diamonds",
     {"WWWWWW", "WwwwwW", "WwaawW", "WwwwwW", "WWWWWW"},
     1,
     {"WWWWWW", "WwwwwW", "WwddwW", "WwwwwW", "WWWWWW"},
     "7:(2.5,2)x2"},
    {"amoeba with a growth value below 2 grows into every free neighbour",
     {"WWWWW", "W   W", "W   W", "W a W", "W . W", "WWWWW"},
     1,
     {"WWWWW", "W   W", "W a W", "WaaaW", "W a W", "WWWWW"},
     "4:(2,3) 7:(2,2.5)x2",
     fastAmoeba},
    {"horizontal expanding wall",
     {"WWWWWWW", "W     W", "W  x  W", "W     W", "WWWWWWW"},
     1,
     {"WWWWWWW", "W     W", "W xxx W", "W     W", "WWWWWWW"},
     "1:(3,2)x2"},
    {"vertical and four-way expanding walls and stoneflies stand still",
     {"WWWWWWW", "W     W", "W v e W", "W  Y  W", "W     W", "WWWWWWW"},
     1,
     {"WWWWWWW", "W     W", "W v e W", "W  Y  W", "W     W", "WWWWWWW"},
     ""},
    {"a boulder at rest rolls left off a diamond",
     {"WWWWWW", "W    W", "W r  W", "W d  W", "WwwwwW", "WWWWWW"},
     1,
     {"WWWWWW", "W    W", "WR   W", "W d  W", "WwwwwW", "WWWWWW"},
     ""},
    {"a diamond at rest rolls right off a boulder",
     {"WWWWWW", "W    W", "Wwd  W", "Wwr  W", "WwwwwW", "WWWWWW"},
     1,
     {"WWWWWW", "W    W", "Ww D W", "Wwr  W", "WwwwwW", "WWWWWW"},
     ""},
    {"a butterfly moving up into row 1 is unmarked",
     {"WWWWW", "Ww wW", "WwbwW", "WwwwW", "WWWWW"},
     1,
     {"WWWWW", "WwbwW", "Ww wW", "WwwwW", "WWWWW"},
     ""},
};

// The table runs with oldFormat true, the same setting BottomUpTest::SetUp gives its own tests.
TEST(BottomUpScanRules, Table) { checkRuleCases(kRuleCases, ScanCaveBottomUp, true); }

// These resting cases are shared with the other scan engine and must end the same way in both.
TEST(BottomUpScanRules, RestingObjectsThatStay) {
    checkRuleCases(kRestingObjectCases, ScanCaveBottomUp, true);
}

TEST(BottomUpScanRules, RestingDiamondsSparkle) { checkRestingDiamondsSparkle(ScanCaveBottomUp, true); }

class BottomUpTest : public ScanTest {
protected:
    // Sets oldFormat to 1 so fixture tests scan under the same setting as the table checks.
    void SetUp() override { params.oldFormat = 1; }
};

// Every facing of both creatures, with the first choice free, only straight
// ahead free, or walled in: where the creature ends, its code and frame value.
TEST_F(BottomUpTest, CreatureMovementTable) {
    // One case: the creature character, which neighbour is opened, the expected end cell, and the
    // character and frame expected there.
    struct Case {
        char creature;
        const char* freeCell; // "turn", "ahead" or "none"
        int x, y;
        char after;
        int frame;
    };
    // A creature at (2, 2) in a 3 x 3 box of wall; its facing is its frame.
    const Case cases[] = {
        {'b', "turn", 3, 2, 'B', 1},  {'b', "ahead", 2, 1, 'b', 0},  {'b', "none", 2, 2, 'C', 0},
        {'B', "turn", 2, 3, 'c', 2},  {'B', "ahead", 3, 2, 'B', 1},  {'B', "none", 2, 2, 'b', 1},
        {'c', "turn", 1, 2, 'C', 3},  {'c', "ahead", 2, 3, 'c', 2},  {'c', "none", 2, 2, 'B', 2},
        {'C', "turn", 2, 1, 'b', 0},  {'C', "ahead", 1, 2, 'C', 3},  {'C', "none", 2, 2, 'c', 3},
        {'o', "turn", 1, 2, 'Q', -1}, {'o', "ahead", 2, 1, 'o', -1}, {'o', "none", 2, 2, 'O', 0},
        {'O', "turn", 2, 1, 'o', 0},  {'O', "ahead", 3, 2, 'O', 0},  {'O', "none", 2, 2, 'q', 1},
        {'q', "turn", 3, 2, 'O', 1},  {'q', "ahead", 2, 3, 'q', 1},  {'q', "none", 2, 2, 'Q', 2},
        {'Q', "turn", 2, 3, 'q', 2},  {'Q', "ahead", 1, 2, 'Q', 2},  {'Q', "none", 2, 2, 'o', 3},
    };
    // Each case loads a fresh 5 x 5 picture, so no state carries over between cases.
    for (const Case& c : cases) {
        const int32_t code = charToCode(c.creature);
        // Facing comes from the offset within the creature's four codes, and codes at or above
        // kFirefly count as fireflies. From the table, 0 is up, 1 right, 2 down and 3 left.
        const int d = (code >= kFirefly ? code - kFirefly : code - kButterfly);
        const bool butterfly = code < kFirefly;
        // Butterflies try the clockwise neighbour first and fireflies the anticlockwise one. For
        // 'B' (d = 1) the butterfly turn is 2, down to (2,3). For 'O' (d = 1) the firefly turn is
        // 0, up to (2,1).
        const int turn = butterfly ? (d + 1) % 4 : (d + 3) % 4;
        // With "none" no cell is opened, so every neighbour stays inner wall 'w' and the creature
        // can only turn in place.
        const int open = std::string(c.freeCell) == "turn"    ? turn
                         : std::string(c.freeCell) == "ahead" ? d
                                                              : -1;
        Rows rows = {"WWWWW", "WwwwW", "WwwwW", "WwwwW", "WWWWW"};
        rows[2][2] = c.creature;
        // Opens the chosen neighbour by offsetting the centre (2,2) by kStep[open].
        if (open >= 0)
            rows[static_cast<std::size_t>(2 + kStep[static_cast<std::size_t>(open)].dy)]
                [static_cast<std::size_t>(2 + kStep[static_cast<std::size_t>(open)].dx)] = ' ';
        load(rows);
        // Frame and animPhase both start at the facing, so the expected frame shows how the scan
        // rewrote them.
        game.cave.grid.at(2, 2).frame = d;
        game.cave.grid.at(2, 2).animPhase = d;
        ScanCaveBottomUp(game);
        const std::string name = std::string(1, c.creature) + " " + c.freeCell;
        EXPECT_EQ(codeToChar(game.cave.grid.code(c.x, c.y)), c.after) << name;
        EXPECT_EQ(game.cave.grid.at(c.x, c.y).frame, c.frame) << name;
        // A creature that moved must leave space behind it.
        if (c.x != 2 || c.y != 2) {
            EXPECT_EQ(game.cave.grid.code(2, 2), kSpace) << name;
        }
    }
}

// First picture: the 'C' faces left, the up cell is wall and the left cell is open, so it moves
// straight to (1,2) and its animPhase goes from 0.2 to 4.2. Second picture: the up cell is open,
// so it turns to code kButterfly there and animPhase goes from 3.0 to -1.0.
TEST_F(BottomUpTest, ALeftFacingButterflyTurnsTheShortWay) {
    load({"WWWWW", "WwwwW", "W CwW", "WwwwW", "WWWWW"});
    game.cave.grid.at(2, 2).frame = 3;
    game.cave.grid.at(2, 2).animPhase = 0.2;
    ScanCaveBottomUp(game);
    EXPECT_EQ(game.cave.grid.code(1, 2), kButterfly + 3);
    EXPECT_DOUBLE_EQ(game.cave.grid.at(1, 2).animPhase, 4.2);

    load({"WWWWW", "Ww wW", "WwCwW", "WwwwW", "WWWWW"});
    game.cave.grid.at(2, 2).animPhase = 3.0;
    ScanCaveBottomUp(game);
    EXPECT_EQ(game.cave.grid.code(2, 1), kButterfly);
    EXPECT_DOUBLE_EQ(game.cave.grid.at(2, 1).animPhase, -1.0);
}

TEST_F(BottomUpTest, MovingRightSkipsTheNextColumn) {
    // The butterfly that moved right is not exploded by the boulder above it
    // in the same scan: its column is skipped.
    load({"WWWWWW", "W    W", "W  R W", "Wwb wW", "WwwwwW", "WWWWWW"});
    // The 'b' faces up and turns right into (3,3), becoming kButterfly+1 below the falling
    // boulder, and no explosion event is queued.
    ScanCaveBottomUp(game);
    EXPECT_EQ(game.cave.grid.code(3, 3), kButterfly + 1);
    EXPECT_EQ(events(), "");

    // The amoeba grown to the right is not counted in this scan.
    load({"WWWWWW", "WwwwwW", "Wa  wW", "WwwwwW", "WWWWWW"});
    // With maxAmoeba 2, counting the new cell would make the amoeba reach its maximum, which turns
    // it into boulders (see AmoebaAtItsMaximumSizeBecomesBoulders). The expected picture keeps
    // both cells as amoeba, and the growth goes only one cell.
    game.cave.gra.amoebaSlowGrowth = 1.0;
    game.cave.gra.maxAmoeba = 2;
    ScanCaveBottomUp(game);
    EXPECT_EQ(dump(), picture({"WWWWWW", "WwwwwW", "Waa wW", "WwwwwW", "WWWWWW"}));
}

// Both explosion sequences advance exactly one stage per scan: 'k' goes through l, m, n, t to
// space, and '1' goes through 2, 3, 4, 5 to 'd'. Each is checked after each of five scans.
TEST_F(BottomUpTest, ExplosionStagesAdvanceOncePerScan) {
    load({"WWWWWWW", "W     W", "W k 1 W", "W     W", "WWWWWWW"});
    const char* const stages[][2] = {{"l", "2"}, {"m", "3"}, {"n", "4"}, {"t", "5"}, {" ", "d"}};
    for (const auto& stage : stages) {
        ScanCaveBottomUp(game);
        EXPECT_EQ(codeToChar(game.cave.grid.code(2, 2)), stage[0][0]);
        EXPECT_EQ(codeToChar(game.cave.grid.code(4, 2)), stage[1][0]);
    }
}

// Permeability 1.0 lets both boulders through with no draws. With 4.0, a draw of 0 from 0..3 lets
// a boulder through. The left boulder draws first, so {0,1} passes only the left one and {1,0}
// only the right one.
TEST_F(BottomUpTest, SlimeChances) {
    struct Case {
        float permeability;
        std::vector<int> draws; // the generator's next values 0..n-1
        int n;
        Rows after;
    };
    const Rows before = {"WWWWWWW", "W     W", "W r r W", "W s s W", "W     W", "WWWWWWW"};
    const Case cases[] = {
        {1.0f, {}, 1, {"WWWWWWW", "W     W", "W     W", "W s s W", "W R R W", "WWWWWWW"}},
        {4.0f, {0, 1}, 4, {"WWWWWWW", "W     W", "W   r W", "W s s W", "W R   W", "WWWWWWW"}},
        {4.0f, {1, 0}, 4, {"WWWWWWW", "W     W", "W r   W", "W s s W", "W   R W", "WWWWWWW"}},
    };
    for (const Case& c : cases) {
        load(before);
        // The permeability is indexed by gra.level, which is 0 here after loading.
        game.cave.gra.slimePermeability[0] = c.permeability;
        game.random.seed(seedDrawing(c.draws, c.n));
        ScanCaveBottomUp(game);
        EXPECT_EQ(dump(), picture(c.after)) << c.permeability;
    }
}

// Worked cases: 2.5 rounds to 2, so a first draw in (0.34, 0.49) passes. 3.5 rounds to 4, so
// (0.26, 0.32) fails. 2.4 rounds to 2 and passes. 2.6 rounds to 3 and fails for the same draw.
TEST_F(BottomUpTest, SlimeValuesRoundHalvesToEven) {
    // 1 in N passes when the first draw is below 2^32 / N: a state between a
    // third and a half passes 1 in 2 but not 1 in 3; one between a quarter and
    // a third passes 1 in 3 but not 1 in 4.
    auto firstState = [](double lo, double hi) {
        return seedWhere([&](GameRandom& random) {
            const double v = random.real();
            return v > lo && v < hi;
        });
    };
    const Rows before = {"WWWWW", "W   W", "W r W", "W s W", "W   W", "WWWWW"};
    struct Case {
        float permeability;
        double lo, hi;
        bool passes;
    };
    for (const Case& c : {Case{2.5f, 0.34, 0.49, true}, Case{3.5f, 0.26, 0.32, false},
                          Case{2.4f, 0.34, 0.49, true}, Case{2.6f, 0.34, 0.49, false}}) {
        load(before);
        // Selecting level 3 makes the scan read slimePermeability[3], not index 0.
        game.cave.gra.level = 3;
        game.cave.gra.slimePermeability[3] = c.permeability;
        game.random.seed(firstState(c.lo, c.hi));
        ScanCaveBottomUp(game);
        // A boulder that passes lands as a falling boulder below the slime, at (2,4).
        EXPECT_EQ(game.cave.grid.code(2, 4), c.passes ? kFallingBoulder : kSpace) << c.permeability;
    }
}

// The diamond at (2,2) passes the slime to (2,4). The falling diamond at (4,2) stops on the
// hatching player and comes to rest. The two kind-2 events record the position (3,2), between the
// two diamonds' columns.
TEST_F(BottomUpTest, DiamondsPassSlimeAndHatchingPlayersStopThem) {
    load({"WWWWWWW", "W     W", "W d D W", "W s P W", "W     W", "WWWWWWW"});
    game.cave.gra.slimePermeability[0] = 1.0f;
    game.player.hatchingCounter = 3;
    ScanCaveBottomUp(game);
    EXPECT_EQ(dump(), picture({"WWWWWWW", "W     W", "W   d W", "W s P W", "W D   W", "WWWWWWW"}));
    EXPECT_EQ(events(), "2:(3,2)x2");
}

TEST_F(BottomUpTest, ClassicMovePlayerRunsOnceAfterTheScan) {
    // The player's row is scanned before the boulder's: moving with the scan,
    // the player would step aside before the boulder falls there.
    load({"WWWWWW", "W    W", "W  r W", "W P  W", "WwwwwW", "WWWWWW"});
    // Both pictures show this input moving the player one column right once the scan is done.
    game.player.moveInput[77] = true;
    ScanCaveBottomUp(game);
    // The boulder falls into (3,3) first, so the player, which the scan meets earlier, stays at
    // (2,3) instead of stepping into that cell.
    EXPECT_EQ(dump(), picture({"WWWWWW", "W    W", "W    W", "W PR W", "WwwwwW", "WWWWWW"}));

    load({"WWWWWW", "W    W", "W P  W", "WwwwwW", "WWWWWW"});
    game.player.moveInput[77] = true;
    ScanCaveBottomUp(game);
    EXPECT_EQ(dump(), picture({"WWWWWW", "W    W", "W  P W", "WwwwwW", "WWWWWW"}));
    // The move also updates the tracked player position, not only the grid.
    EXPECT_EQ(game.player.x, 3);
}

TEST_F(BottomUpTest, MagicWallTimeAndSound) {
    load({"WWWWW", "W   W", "W   W", "W M W", "W   W", "WWWWW"});
    game.player.magicWallState = MagicWallState::Active;
    // While the timer is 1 the wall stays active and queues its kind-8 event. Once the timer is 0
    // the next scan expires it and issues exactly one sound call.
    game.cave.gra.magicWallTimer = 1;
    ScanCaveBottomUp(game);
    EXPECT_EQ(game.player.magicWallState, MagicWallState::Active);
    EXPECT_EQ(events(), "8:(2,3)");
    game.cave.gra.magicWallTimer = 0;
    ScanCaveBottomUp(game);
    EXPECT_EQ(game.player.magicWallState, MagicWallState::Expired);
    EXPECT_EQ(sound.calls, std::vector<std::string>{"stop 10"});
}

TEST_F(BottomUpTest, AmoebaAtItsMaximumSizeBecomesBoulders) {
    load({"WWWWWW", "W    W", "Waaa W", "WwwwwW", "WWWWWW"});
    game.cave.gra.amoebaSlowGrowth = 1000;
    game.cave.gra.maxAmoeba = 3;
    // Picks a seed whose first six draws from 0..999 are all nonzero. The three amoeba cells,
    // already at maxAmoeba 3, then all become boulders.
    game.random.seed(seedWhere([](GameRandom& random) {
        for (int draw = 0; draw < 6; ++draw)
            if (random.next(1000) == 0)
                return false;
        return true;
    }));
    ScanCaveBottomUp(game);
    EXPECT_EQ(dump(), picture({"WWWWWW", "W    W", "Wrrr W", "WwwwwW", "WWWWWW"}));
}

// The same picture as the voodoo-doll table row, where the player's area explodes. With
// hatchingCounter 1 the player stays alive at (5,4).
TEST_F(BottomUpTest, AHatchingPlayerSurvivesTheVoodooDoll) {
    load({"WWWWWWWW", "W      W", "W      W", "WFQ    W", "W    P W", "WWWWWWWW"});
    game.player.hatchingCounter = 1;
    ScanCaveBottomUp(game);
    EXPECT_FALSE(game.player.dead);
    EXPECT_EQ(game.cave.grid.code(5, 4), kPlayer);
}

} // namespace
} // namespace qx7k::test
