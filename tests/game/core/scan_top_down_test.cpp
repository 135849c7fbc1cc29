/*
 * Runs the top-down cave scan over small hand-drawn caves and checks the cave after it, plus the
 * sound events and state the scan leaves behind. Most rules come from a table that checkRuleCases
 * steps through. Each TEST_F loads a picture into the ScanTest fixture, sets game fields or
 * library answers, calls ScanCaveTopDown once or more, then compares dump() with picture(), single
 * cell records, or the recorded sound calls. Some tests call PlayQueuedSounds after the scan,
 * because the scan only queues events and playing them is a separate step.
 */
#include "game/core/cave_time.h"
#include "game/core/scans.h"
#include "game/core/sound_events.h"
#include "scan_test_support.h"

namespace qx7k::test {
namespace {

// Setup hook for a table case. It fixes the amoeba answer and seeds the random draw, so the amoeba
// cell grows into the dirt on its right, as that case's expected picture shows.
void amoebaGrowsRight(ScanCave& cave) {
    amoebaAnswers().otherwise = 1;
    cave.game.random.seed(seedDrawing({1}, 4));
}

// Each case gives a name, a starting cave, a number of scans, the expected cave and the expected
// sound-event text, and may add a setup hook. The scan count traces motion. A still boulder at
// (2,1) is falling at row 2 after one scan and at row 3 after two. After three scans it rests on
// the dirt, with one event at (2,3). In the voodoo case, 3.5 lies halfway between the two blast
// centres (2,2) and (5,4).
const RuleCase kRuleCases[] = {
    {"a boulder starts to fall",
     {"WWWWW", "W r W", "W   W", "W   W", "W...W", "WWWWW"},
     1,
     {"WWWWW", "W   W", "W R W", "W   W", "W...W", "WWWWW"},
     ""},
    {"a falling boulder falls one row per scan",
     {"WWWWW", "W r W", "W   W", "W   W", "W...W", "WWWWW"},
     2,
     {"WWWWW", "W   W", "W   W", "W R W", "W...W", "WWWWW"},
     ""},
    {"a boulder lands on dirt with one sound",
     {"WWWWW", "W r W", "W   W", "W   W", "W...W", "WWWWW"},
     3,
     {"WWWWW", "W   W", "W   W", "W r W", "W...W", "WWWWW"},
     "1:(2,3)"},
    {"a diamond lands with the diamond sound",
     {"WWWWW", "W   W", "W D W", "WwwwW", "WWWWW"},
     1,
     {"WWWWW", "W   W", "W d W", "WwwwW", "WWWWW"},
     "2:(2,2)"},
    {"a boulder on a boulder rolls left and falls",
     {"WWWWWW", "W    W", "W r  W", "W r  W", "WWWWWW"},
     1,
     {"WWWWWW", "W    W", "WR   W", "W r  W", "WWWWWW"},
     "1:(2,2)"},
    {"a boulder rolls right when left is blocked",
     {"WWWWWW", "W    W", "Wwr  W", "W r  W", "WWWWWW"},
     1,
     {"WWWWWW", "W    W", "Ww R W", "W r  W", "WWWWWW"},
     "1:(2,2)"},
    {"rolling needs the cell below the side free",
     {"WWWWWW", "W    W", "W r  W", "W.r. W", "WWWWWW"},
     1,
     {"WWWWWW", "W    W", "W r  W", "W.r. W", "WWWWWW"},
     ""},
    {"a boulder on dirt stays",
     {"WWWWWW", "W    W", "W r  W", "W .  W", "WWWWWW"},
     1,
     {"WWWWWW", "W    W", "W r  W", "W .  W", "WWWWWW"},
     ""},
    {"a boulder rolls off a wall",
     {"WWWWWW", "W    W", "W r  W", "W w  W", "WWWWWW"},
     1,
     {"WWWWWW", "W    W", "WR   W", "W w  W", "WWWWWW"},
     "1:(2,2)"},
    {"a diamond rolls off a diamond",
     {"WWWWWW", "W    W", "W d  W", "W d  W", "WWWWWW"},
     1,
     {"WWWWWW", "W    W", "WD   W", "W d  W", "WWWWWW"},
     "2:(2,2)"},
    {"a boulder never rolls off steel",
     {"WWWWWW", "W    W", "W r  W", "W W  W", "WWWWWW"},
     1,
     {"WWWWWW", "W    W", "W r  W", "W W  W", "WWWWWW"},
     ""},
    {"a falling boulder rolls off a boulder and keeps falling",
     {"WWWWWW", "W    W", "Ww R W", "Wwwr W", "WWWWWW"},
     1,
     {"WWWWWW", "W    W", "Ww  RW", "Wwwr W", "WWWWWW"},
     "1:(3,2)"},
    {"a falling boulder stops where it cannot roll",
     {"WWWWWW", "W    W", "WwRw W", "Wwrw W", "WWWWWW"},
     1,
     {"WWWWWW", "W    W", "Wwrw W", "Wwrw W", "WWWWWW"},
     "1:(2,2)"},
    {"a falling diamond on a dormant magic wall comes out as a boulder",
     {"WWWWW", "W D W", "W M W", "W   W", "W   W", "WWWWW"},
     1,
     {"WWWWW", "W   W", "W M W", "W R W", "W   W", "WWWWW"},
     "2:(2,1) 8:(2,2)"},
    {"a falling boulder through an active wall is a diamond",
     {"WWWWW", "W R W", "W M W", "W   W", "W   W", "WWWWW"},
     2,
     {"WWWWW", "W   W", "W M W", "W   W", "W D W", "WWWWW"},
     "2:(2,1) 8:(2,2)x2"},
    {"an occupied cell under the wall swallows the object",
     {"WWWWW", "W D W", "W M W", "W d W", "WWWWW"},
     1,
     {"WWWWW", "W   W", "W M W", "W d W", "WWWWW"},
     "2:(2,1) 8:(2,2)"},
    {"a firefly turns left into space",
     {"WWWWW", "W   W", "W o W", "W   W", "WWWWW"},
     1,
     {"WWWWW", "W   W", "WQ  W", "W   W", "WWWWW"},
     ""},
    {"a firefly blocked on the left goes straight on",
     {"WWWWW", "W   W", "Wwo W", "W   W", "WWWWW"},
     1,
     {"WWWWW", "W o W", "Ww  W", "W   W", "WWWWW"},
     ""},
    {"a firefly blocked on both turns right in place",
     {"WWWWW", "W w W", "Wwo W", "W   W", "WWWWW"},
     1,
     {"WWWWW", "W w W", "WwO W", "W   W", "WWWWW"},
     ""},
    {"a butterfly turns right first",
     {"WWWWW", "W   W", "W b W", "W   W", "WWWWW"},
     1,
     {"WWWWW", "W   W", "W  BW", "W   W", "WWWWW"},
     ""},
    {"a stonefly turns right first",
     {"WWWWW", "W   W", "W Y W", "W   W", "WWWWW"},
     1,
     {"WWWWW", "W   W", "W   W", "W z W", "WWWWW"},
     ""},
    {"a creature moving right moves one cell per scan",
     {"WWWWWW", "WwwwwW", "Wq   W", "WwwwwW", "WWWWWW"},
     1,
     {"WWWWWW", "WwwwwW", "W O  W", "WwwwwW", "WWWWWW"},
     ""},
    {"a creature moving down moves one cell per scan",
     {"WWWWW", "WwBwW", "Ww wW", "Ww wW", "WWWWW"},
     1,
     {"WWWWW", "Ww wW", "WwcwW", "Ww wW", "WWWWW"},
     ""},
    {"a firefly beside the player explodes into space",
     {"WWWWWWW", "W     W", "W WE  W", "W  oP W", "W     W", "WWWWWWW"},
     1,
     {"WWWWWWW", "W     W", "W Wll W", "W lll W", "W lll W", "WWWWWWW"},
     "5:(3,3)"},
    {"the explosion is space four scans later",
     {"WWWWWWW", "W     W", "W WE  W", "W  oP W", "W     W", "WWWWWWW"},
     5,
     {"WWWWWWW", "W     W", "W W   W", "W     W", "W     W", "WWWWWWW"},
     "5:(3,3)"},
    {"a butterfly explodes into diamonds",
     {"WWWWWWW", "W     W", "W WE  W", "W  bP W", "W     W", "WWWWWWW"},
     1,
     {"WWWWWWW", "W     W", "W W22 W", "W 222 W", "W 222 W", "WWWWWWW"},
     "5:(3,3)"},
    {"the diamonds are born after five scans",
     {"WWWWWWW", "W     W", "W WE  W", "W  bP W", "W     W", "WWWWWWW"},
     5,
     {"WWWWWWW", "W     W", "W Wdd W", "W ddd W", "W ddd W", "WWWWWWW"},
     "5:(3,3)"},
    {"a stonefly explodes into boulders",
     {"WWWWWWW", "W     W", "W WE  W", "W  yP W", "W     W", "WWWWWWW"},
     4,
     {"WWWWWWW", "W     W", "W Wjj W", "W jjj W", "W jjj W", "WWWWWWW"},
     "5:(3,3)"},
    {"a creature beside the voodoo doll kills a distant player",
     {"WWWWWWWW", "W      W", "WFo    W", "W      W", "W    P W", "WWWWWWWW"},
     1,
     {"WWWWWWWW", "Wlll   W", "Wlll   W", "WllllllW", "W   lllW", "WWWWWWWW"},
     "5:(3.5,3)x2"},
    {"a falling boulder explodes the creature under it",
     {"WWWWWWW", "W     W", "W  R  W", "W  q  W", "W www W", "WWWWWWW"},
     1,
     {"WWWWWWW", "W     W", "W lll W", "W lll W", "W lll W", "WWWWWWW"},
     "5:(3,3)"},
    {"a creature beside amoeba explodes",
     {"WWWWWWW", "WwwwwwW", "WwwwwwW", "Wwwqa W", "WwwwwwW", "WWWWWWW"},
     1,
     {"WWWWWWW", "WwwwwwW", "WwlllwW", "Wwlll W", "WwlllwW", "WWWWWWW"},
     "5:(3,3)"},
    {"an enclosed amoeba turns into diamonds",
     {"WWWWWW", "WwwwwW", "WwaawW", "WwwwwW", "WWWWWW"},
     1,
     {"WWWWWW", "WwwwwW", "WwddwW", "WwwwwW", "WWWWWW"},
     "7:(2.5,2)x2"},
    {"amoeba grows into dirt with the dirt sound",
     {"WWWWW", "Wwa.W", "WwwwW", "WWWWW"},
     1,
     {"WWWWW", "WwaaW", "WwwwW", "WWWWW"},
     "4:(2,1) 7:(2,1)",
     amoebaGrowsRight},
    {"horizontal expanding wall grows both ways",
     {"WWWWWWW", "W     W", "W  x  W", "W     W", "WWWWWWW"},
     1,
     {"WWWWWWW", "W     W", "W xxx W", "W     W", "WWWWWWW"},
     "1:(3,2)x2"},
    {"expanding wall grows one cell per scan",
     {"WWWWWWW", "W     W", "W  x  W", "W     W", "WWWWWWW"},
     2,
     {"WWWWWWW", "W     W", "WxxxxxW", "W     W", "WWWWWWW"},
     "1:(3.25,2)x4"},
    {"vertical expanding wall grows up and down",
     {"WWWWWWW", "W     W", "W  v  W", "W     W", "WWWWWWW"},
     1,
     {"WWWWWWW", "W  v  W", "W  v  W", "W  v  W", "WWWWWWW"},
     "1:(3,2)x2"},
    {"a boulder at rest rolls left off a diamond",
     {"WWWWWW", "W    W", "W r  W", "W d  W", "WwwwwW", "WWWWWW"},
     1,
     {"WWWWWW", "W    W", "WR   W", "W d  W", "WwwwwW", "WWWWWW"},
     "1:(2,2)"},
    {"a diamond at rest rolls right off a boulder",
     {"WWWWWW", "W    W", "Wwd  W", "Wwr  W", "WwwwwW", "WWWWWW"},
     1,
     {"WWWWWW", "W    W", "Ww D W", "Wwr  W", "WwwwwW", "WWWWWW"},
     "2:(2,2)"},
    {"four-way expanding wall",
     {"WWWWWWW", "W     W", "W  e  W", "W     W", "WWWWWWW"},
     1,
     {"WWWWWWW", "W  e  W", "W eee W", "W  e  W", "WWWWWWW"},
     "1:(3,2)x4"},
};

// The same table can be run with another scan function; this line runs it with the top-down one.
TEST(TopDownScanRules, Table) { checkRuleCases(kRuleCases, ScanCaveTopDown, false); }

// kRestingObjectCases comes from the support header, so it can be shared with other scan orders.
TEST(TopDownScanRules, RestingObjectsThatStay) {
    checkRuleCases(kRestingObjectCases, ScanCaveTopDown, false);
}

TEST(TopDownScanRules, RestingDiamondsSparkle) { checkRestingDiamondsSparkle(ScanCaveTopDown, false); }

// A rolled object is marked through its frame, and its record carries where it came from, so it is
// drawn sliding and is not moved a second time.
TEST_F(ScanTest, RollsCountTheFrame) {
    load({"WWWWWWW", "W     W", "W r r W", "W d.w W", "WWWWWWW"});
    ScanCaveTopDown(game);
    EXPECT_EQ(dump(), picture({"WWWWWWW", "W     W", "WR   RW", "W d.w W", "WWWWWWW"}));
    // The boulder that rolled left is marked -1.
    EXPECT_EQ(game.cave.grid.at(1, 2).frame, -1);
    // The right-hand boulder lands at (5,2), a cell the scan reaches later in the same row. A
    // frame of 1 rather than 2 shows that it was not processed again there.
    EXPECT_EQ(game.cave.grid.at(5, 2).frame, 1) << "rolled right once, not again when the scan reaches it";
    // drawX keeps the column the boulder left, 2, while the boulder now sits in column 1.
    EXPECT_EQ(game.cave.grid.at(1, 2).drawX, 2.0)
        << "the record moved: it is drawn sliding from its old cell";
}

// A creature's animPhase is shifted by a whole turn when needed, so the drawn rotation takes the
// shorter way to its new facing.
TEST_F(ScanTest, CreatureFacingTakesTheShortWay) {
    load({"WWWWW", "W   W", "WwC W", "W   W", "WWWWW"});
    // Starts with phase and frame at 3, so the move to frame 0 must wrap and ends with phase -1
    // instead of a three-quarter turn back.
    game.cave.grid.at(2, 2).animPhase = 3.0;
    game.cave.grid.at(2, 2).frame = 3;
    ScanCaveTopDown(game);
    EXPECT_EQ(dump(), picture({"WWWWW", "W b W", "Ww  W", "W   W", "WWWWW"}));
    EXPECT_EQ(game.cave.grid.at(2, 1).frame, 0);
    EXPECT_EQ(game.cave.grid.at(2, 1).animPhase, -1.0) << "from 3 the way to 0 is up one quarter";

    load({"WWWWW", "W w W", "W b W", "Ww  W", "WWWWW"});
    game.cave.grid.at(2, 2).frame = 0;
    // A quarter-phase start that turning right already reaches directly, so the phase stays 0.25.
    game.cave.grid.at(2, 2).animPhase = 0.25;
    ScanCaveTopDown(game);
    EXPECT_EQ(dump(), picture({"WWWWW", "W w W", "W  BW", "Ww  W", "WWWWW"}));
    EXPECT_EQ(game.cave.grid.at(3, 2).animPhase, 0.25) << "turning right needs no correction";

    load({"WWWWW", "W   W", "W o W", "W   W", "WWWWW"});
    ScanCaveTopDown(game);
    // The firefly moved left to (1,2), and its frame shows -1 there.
    EXPECT_EQ(game.cave.grid.at(1, 2).frame, -1) << "a firefly's frame counts its moves";
}

// With the timer at 0, an active magic wall expires during the first scan. A diamond that reaches
// the expired wall on the next scan is absorbed and not passed through.
TEST_F(ScanTest, MagicWallExpiresAndThenSwallows) {
    load({"WWWWW", "W D W", "W   W", "W M W", "W   W", "WWWWW"});
    game.player.magicWallState = MagicWallState::Active;
    // A timer already at zero forces the expiry on this scan.
    game.cave.gra.magicWallTimer = 0;
    ScanCaveTopDown(game);
    EXPECT_EQ(game.player.magicWallState, MagicWallState::Expired);
    EXPECT_EQ(sound.calls, (std::vector<std::string>{"stop 10"})) << "the milling loop stops";
    ScanCaveTopDown(game);
    EXPECT_EQ(dump(), picture({"WWWWW", "W   W", "W   W", "W M W", "W   W", "WWWWW"}));
    // The cell above the wall keeps the absorbed object and the row it is drawn sinking into,
    // which is 3, the wall's row.
    EXPECT_EQ(game.cave.grid.at(2, 2).absorbed, kFallingDiamond);
    EXPECT_EQ(game.cave.grid.at(2, 2).absorbTargetY, 3.0);
    // The loop was stopped when the wall expired, and the swallowing scan adds no further stop
    // call.
    EXPECT_EQ(sound.calls.size(), 1u) << "no second stop";
}

// The loop runs the same cave with the flag off and on. When the falling diamond wakes the dormant
// wall, the walled-in amoeba at (5,3) turns into a diamond only when the flag is set.
TEST_F(ScanTest, AWokenMagicWallConvertsAmoebaWhenTheCaveSaysSo) {
    for (uint8_t converts : {0, 1}) {
        load({"WWWWWWW", "W D   W", "W M wwW", "W   waW", "W   w W", "WWWWWWW"});
        params.magicWallConvertsAmoeba = converts;
        game.player.magicWallState = MagicWallState::Dormant;
        ScanCaveTopDown(game);
        EXPECT_EQ(game.cave.grid.code(5, 3), converts ? kDiamond : kAmoeba);
        EXPECT_EQ(game.player.magicWallState, MagicWallState::Active);
    }
}

// The scan asks the amoeba library once per amoeba cell that has room. The random draw picks the
// direction, and the new cell is drawn growing in from its parent.
TEST_F(ScanTest, AmoebaGrowthAsksTheLibraryAndDrawsTheDirection) {
    load({"WWWWWWW", "WwwwwwW", "Wa   wW", "WwwwwwW", "WWWWWWW"});
    amoebaAnswers().otherwise = 1;
    // A timer of zero means the slow-growth time is over, so the library is asked with 1.
    game.cave.gra.amoebaTimer = 0;
    game.random.seed(seedDrawing({1}, 4));
    ScanCaveTopDown(game);
    EXPECT_EQ(dump(), picture({"WWWWWWW", "WwwwwwW", "Waa  wW", "WwwwwwW", "WWWWWWW"}));
    // Only (1,2) is asked. The cell it grew into at (2,2) is not scanned again in the same pass.
    EXPECT_EQ(amoebaAnswers().calls, 1) << "the new cell is skipped";
    EXPECT_EQ(amoebaAnswers().arguments, std::vector<int>{1}) << "the slow-growth time is up: fast";
    EXPECT_EQ(game.cave.grid.at(2, 2).scale, 0.0) << "it grows in";
    // drawX 1.0 is the parent's column, so the new cell appears to grow from there.
    EXPECT_EQ(game.cave.grid.at(2, 2).drawX, 1.0);

    // The timer is still running, so the argument passed is 0.
    game.cave.gra.amoebaTimer = 5;
    game.random.seed(seedDrawing({0}, 4));
    ScanCaveTopDown(game);
    EXPECT_EQ(amoebaAnswers().arguments, (std::vector<int>{1, 0}))
        << "only the cell with room asks, and no longer fast";
    EXPECT_EQ(dump(), picture({"WWWWWWW", "WwwwwwW", "Waa  wW", "WwwwwwW", "WWWWWWW"}))
        << "growing left into the amoeba does nothing";
}

// With three amoeba cells and a maximum of 3, every cell becomes a boulder. With a maximum of 4
// the amoeba stays.
TEST_F(ScanTest, AmoebaBecomesBouldersAtItsMaximumSize) {
    load({"WWWWWW", "W    W", "Waaa W", "WwwwwW", "WWWWWW"});
    game.cave.gra.maxAmoeba = 3;
    ScanCaveTopDown(game);
    EXPECT_EQ(dump(), picture({"WWWWWW", "W    W", "Wrrr W", "WwwwwW", "WWWWWW"}));
    // Each of the three cells still asks the library before the conversion.
    EXPECT_EQ(amoebaAnswers().calls, 3);

    load({"WWWWWW", "W    W", "Waaa W", "WwwwwW", "WWWWWW"});
    game.cave.gra.maxAmoeba = 4;
    ScanCaveTopDown(game);
    EXPECT_EQ(dump(), picture({"WWWWWW", "W    W", "Waaa W", "WwwwwW", "WWWWWW"}));
}

TEST_F(ScanTest, AmoebaHold) {
    // Enclosed and at its maximum size while held: nothing converts and the
    // hold stays.
    load({"WWWWWW", "WwwwwW", "WwaawW", "WwwwwW", "WWWWWW"});
    // While the hold is set, neither the enclosed nor the oversized amoeba converts.
    game.cave.gra.amoebaHold = true;
    game.cave.gra.maxAmoeba = 1;
    ScanCaveTopDown(game);
    EXPECT_EQ(dump(), picture({"WWWWWW", "WwwwwW", "WwaawW", "WwwwwW", "WWWWWW"}));
    EXPECT_TRUE(game.cave.gra.amoebaHold);

    // A cell with room releases the hold instead of growing; a later cell grows.
    load({"WWWWWWW", "WwwwwwW", "W aa  W", "WwwwwwW", "WWWWWWW"});
    game.cave.gra.maxAmoeba = 1000;
    amoebaAnswers().otherwise = 1;
    game.random.seed(seedDrawing({1}, 4));
    ScanCaveTopDown(game);
    EXPECT_FALSE(game.cave.gra.amoebaHold);
    EXPECT_EQ(amoebaAnswers().calls, 1);
    EXPECT_EQ(dump(), picture({"WWWWWWW", "WwwwwwW", "W aaa W", "WwwwwwW", "WWWWWWW"}));
}

// Each slime cell asks the library, passing the cave level. An answer of 1 lets the object above
// drop through to the cell below, where it arrives falling.
TEST_F(ScanTest, SlimeLetsThroughWhenTheLibrarySaysSo) {
    load({"WWWWWWW", "W r d W", "W s s W", "W     W", "W     W", "WWWWWWW"});
    slimeAnswers().otherwise = 1;
    game.cave.gra.level = 2;
    ScanCaveTopDown(game);
    EXPECT_EQ(dump(), picture({"WWWWWWW", "W     W", "W s s W", "W R D W", "W     W", "WWWWWWW"}));
    // The boulder and the diamond each queue their own sound at the column they passed through.
    EXPECT_EQ(events(), "1:(2,2) 2:(4,2)");
    EXPECT_EQ(slimeAnswers().arguments, (std::vector<int>{2, 2})) << "once per slime cell, with the level";

    load({"WWWWWWW", "W r   W", "W s s W", "W     W", "W     W", "WWWWWWW"});
    // Resetting the answers makes the library refuse, and the library is still asked for every
    // slime cell.
    slimeAnswers() = {};
    ScanCaveTopDown(game);
    EXPECT_EQ(dump(), picture({"WWWWWWW", "W r   W", "W s s W", "W     W", "W     W", "WWWWWWW"}));
    EXPECT_EQ(slimeAnswers().calls, 2) << "asked also where nothing waits above";
}

// A creature next to the voodoo doll normally also blows up the distant player. A non-zero
// hatchingCounter spares the player, and lives stay at 3.
TEST_F(ScanTest, VoodooExplosionSparesAHatchingPlayer) {
    load({"WWWWWWWW", "W      W", "WFo    W", "W      W", "W    P W", "WWWWWWWW"});
    game.player.hatchingCounter = 4;
    ScanCaveTopDown(game);
    EXPECT_FALSE(game.player.dead);
    EXPECT_EQ(game.player.lives, 3);
    EXPECT_EQ(game.cave.grid.code(5, 4), kPlayer);
}

// While the player is hatching, the firefly treats the player's cell as open and turns left as if
// in empty space.
TEST_F(ScanTest, CreaturesIgnoreAHatchingPlayer) {
    load({"WWWWWW", "WwwwwW", "W oP W", "WwwwwW", "WWWWWW"});
    game.player.hatchingCounter = 2;
    ScanCaveTopDown(game);
    EXPECT_EQ(dump(), picture({"WWWWWW", "WwwwwW", "WQ P W", "WwwwwW", "WWWWWW"}));
    EXPECT_FALSE(game.player.dead);
}

// In the classic control mode the player moves during the scan, in scan order, and not before it.
TEST_F(ScanTest, ClassicPlayerMovesWhenTheScanReachesIt) {
    // The boulder falls into the cell beside the player before the scan
    // reaches the player, who then cannot step there.
    load({"WWWWWW", "W  r W", "W P  W", "WwwwwW", "WWWWWW"});
    // The held input points at the cell the boulder fills earlier in the same scan.
    game.player.moveInput[77] = true;
    ScanCaveTopDown(game);
    EXPECT_EQ(dump(), picture({"WWWWWW", "W    W", "W PR W", "WwwwwW", "WWWWWW"}));

    load({"WWWWWW", "W    W", "W P  W", "WwwwwW", "WWWWWW"});
    // Switching the control-mode option leaves the player to the tick, so the scan itself does not
    // move the player from x 2.
    game.config.options[kOptionControlMode] = 1;
    game.player.moveInput[77] = true;
    ScanCaveTopDown(game);
    EXPECT_EQ(game.player.x, 2) << "the rapid mode moves the player from the tick";
}

// The two boulders land at (4,1) and (8,1). Their boulder events merge into one positional play at
// x 6, which is between them, and y -1, the row with its sign flipped.
TEST_F(ScanTest, TwoLandingsInOneTickSoundOnceBetweenThem) {
    load({"WWWWWWWWWWWW", "W   R   R  W", "W...w...w..W", "WWWWWWWWWWWW"});
    ScanCaveTopDown(game);
    PlayQueuedSounds(game);
    ASSERT_EQ(sound.plays.size(), 1u);
    EXPECT_EQ(sound.plays[0].sample, kSampleBoulder);
    EXPECT_EQ(sound.plays[0].x, 6.0);
    EXPECT_EQ(sound.plays[0].y, -1.0);
    EXPECT_EQ(sound.plays[0].z, 0.0);
    EXPECT_TRUE(sound.plays[0].positional);
}

// Each scan that finds amoeba queues the loop again. The first scan without amoeba stops the loop,
// and later scans do not stop it again.
TEST_F(ScanTest, AmoebaLoopPlaysWhileAmoebaLives) {
    load({"WWWWWW", "WwwwwW", "Wwa  W", "WwwwwW", "WWWWWW"});
    for (int scan = 0; scan < 3; ++scan) {
        ScanCaveTopDown(game);
        PlayQueuedSounds(game);
    }
    EXPECT_EQ(sound.calls, (std::vector<std::string>{"play 9", "play 9", "play 9"}));
    // Walling over the only amoeba cell leaves the cave without amoeba.
    game.cave.grid.code(2, 2) = kWall;
    ScanCaveTopDown(game);
    PlayQueuedSounds(game);
    ScanCaveTopDown(game);
    PlayQueuedSounds(game);
    EXPECT_EQ(sound.calls, (std::vector<std::string>{"play 9", "play 9", "play 9", "stop 9"}))
        << "stopped at the end of the first scan without amoeba, once";
}

} // namespace
} // namespace qx7k::test
