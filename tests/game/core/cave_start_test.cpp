/*
 * Tests the path from a loaded cave set to a running cave, using the shared core test fixture.
 * Each fixture test writes a set file, finds and loads it, and calls StartGame or RestartCave. It
 * then reads back the cell grid, the cave record (Tgra), the player, the state machine and the
 * recorded sound and host calls. Other tests call the free helpers directly: the hatching delay,
 * the uncover and cover steps, the info line, cave advance, thumbnails and aspect fitting. A
 * closing test drives copyCaveParams case by case from a zeroed parameter block.
 */
#include "core_test_support.h"
#include "game/core/cave_set_list.h"
#include "game/core/cave_start.h"
#include "game/core/cave_thumbnail.h"
#include "game/core/grid_text.h"

#include <functional>
#include <vector>

namespace qx7k::test {
namespace {

// A set of five levels with two caves. The first is 10 x 6 with per-level time and quota lists, so
// level 0 gets a cave time of 0 and a quota of 1500 while level 3 gets 130 and 7. The second is a
// 3 x 3 intermission on bd1 scheduling with PAL timing and an instant life, used for restarting
// into a much smaller cave.
const std::string kSet = "[BDCFF]\n"
                         "[game]\n"
                         "Name=SET\n"
                         "Levels=5\n"
                         "Lives=3 9\n"
                         "[cave]\n"
                         "Name=N\n"
                         "Author=A\n"
                         "Date=D\n"
                         "CaveScheduling=ms\n"
                         "Size=10 6 0 0 9 5\n"
                         "FrameTime=200\n"
                         "CaveTime=0 100 120 130 140\n"
                         "DiamondsRequired=1500 5 6 7 8\n"
                         "DiamondValue=0 20\n"
                         "HatchingDelay=21 20\n"
                         "Colors=Black Red White\n"
                         "[map]\n"
                         "WWWWWWWWWW\n"
                         "WP.r.d..XW\n"
                         "W..www...W\n"
                         "W.Q...b..W\n"
                         "W...ad..PW\n"
                         "WWWWWWWWWW\n"
                         "[/map]\n"
                         "[/cave]\n"
                         "[cave]\n"
                         "Name=Small\n"
                         "Size=3 3 0 0 0 0\n"
                         "Intermission=1\n"
                         "IntermissionProperties.instantlife=1\n"
                         "Size=3 3 0 0 0 0\n"
                         "CaveScheduling=bd1\n"
                         "PALTiming=true\n"
                         "CaveDelay=10\n"
                         "[map]\n"
                         "W.W\n"
                         "WdW\n"
                         "WWW\n"
                         "[/map]\n"
                         "[/cave]\n"
                         "[/game]\n"
                         "[/BDCFF]\n";

class CaveStartTest : public CoreTest {
protected:
    // The record's level is written after the search and before the load, and the start then plays
    // that level's values, as LevelThreeOfAFiveLevelSet shows.
    void load(int level = 0) {
        writeLevel("set.bd", kSet);
        ASSERT_TRUE(FindCaveSets(game(), false));
        game().cave.gra.level = level;
        ASSERT_TRUE(LoadCaveSet(game(), false));
    }
};

TEST_F(CaveStartTest, StartingAGameFillsTheGridAndTheRecord) {
    load();
    StartGame(game(), false);
    // The map lands one cell right and down, and every cell around it reads W. Of the two P cells
    // only the later one stays, at grid (9, 5), which is also where the player starts.
    EXPECT_EQ(dumpGrid(game().cave.grid, 0, 0, 12, 8), "WWWWWWWWWWWW\n"
                                                       "WWWWWWWWWWWW\n"
                                                       "WW .r.d..XWW\n"
                                                       "WW..www...WW\n"
                                                       "WW.Q...b..WW\n"
                                                       "WW...ad..PWW\n"
                                                       "WWWWWWWWWWWW\n"
                                                       "WWWWWWWWWWWW\n");
    const Tgra& t = game().cave.gra;
    // Inner sizes drop the steel ring: 10 - 2 = 8 and 6 - 2 = 4.
    EXPECT_EQ(t.innerWidth, 8);
    EXPECT_EQ(t.innerHeight, 4);
    EXPECT_EQ(t.visibleWidth2, 8);
    EXPECT_EQ(t.timeLeft, 999) << "CaveTime 0";
    EXPECT_EQ(t.diamondsNeeded, 999) << "1500 is cut";
    EXPECT_EQ(t.diamondValue, 1);
    EXPECT_EQ(t.extraDiamondValue, 20);
    // At 60 ticks a second a 200 ms scan lasts 200 * 60 / 1000 = 12 ticks.
    EXPECT_EQ(t.ticksPerScan, 12);
    EXPECT_EQ(t.scanPeriod, 200);
    EXPECT_EQ(t.msPerCaveSecond, 1000);
    EXPECT_TRUE(t.defaultEngine);
    EXPECT_EQ(t.loadedCave, 1);
    EXPECT_EQ(game().player.x, 9);
    EXPECT_EQ(game().player.y, 5);
    EXPECT_EQ(game().player.lives, 3);
    EXPECT_EQ(game().player.hatchingCounter, 24) << "21 scans: odd, + 3";
    EXPECT_EQ(game().machine.state, GameStateId::Uncover);
    // Record colour i holds the parameter block's colour slot i + 1.
    EXPECT_EQ(t.colors[2], (Rgb{137, 64, 54})) << "slot 3 is colour 2";
    EXPECT_EQ(game().cave.currentParams, CSD_AtCaveParams(0));
    EXPECT_EQ(sound_.calls, (std::vector<std::string>{"pause music", "play 8"}));
}

// The cells and fields changed below must all come back from the cave's parameters, not from the
// previous state.
TEST_F(CaveStartTest, RestartRebuildsTheCave) {
    load();
    StartGame(game(), false);
    const std::string first = dumpGrid(game().cave.grid, 0, 0, 12, 8);
    game().cave.grid.code(3, 2) = kSpace;
    game().cave.grid.code(9, 5) = kSpace;
    game().player.x = 4;
    game().cave.gra.timeLeft = 3;
    RestartCave(game(), true);
    EXPECT_EQ(dumpGrid(game().cave.grid, 0, 0, 12, 8), first);
    EXPECT_EQ(game().player.x, 9);
    EXPECT_EQ(game().cave.gra.timeLeft, 999);
    // A restart also resets per-cell draw positions to the cell's own column and clears any
    // absorbed marker.
    EXPECT_EQ(game().cave.grid.at(5, 3).drawX, 5.0);
    EXPECT_EQ(game().cave.grid.at(5, 3).absorbed, kNoAbsorbed);
}

TEST_F(CaveStartTest, LevelThreeOfAFiveLevelSet) {
    load(3);
    StartGame(game(), false);
    EXPECT_EQ(game().cave.gra.level, 3);
    EXPECT_EQ(game().cave.gra.timeLeft, 130);
    EXPECT_EQ(game().cave.gra.diamondsNeeded, 7);
    EXPECT_EQ(game().player.hatchingCounter, 24) << "20 scans: even, + 4";
}

// After a restart the cell at (4, 2) has the same animation frame and scale as after the first
// start.
TEST_F(CaveStartTest, AnimationIsTheSameOnEveryStart) {
    load();
    StartGame(game(), false);
    const CellRecord first = game().cave.grid.at(4, 2);
    EXPECT_EQ(game().cave.grid.at(4, 3).frame, 0) << "a firefly facing left";
    EXPECT_EQ(game().cave.grid.at(4, 5).frame, 3);
    RestartCave(game(), true);
    EXPECT_EQ(game().cave.grid.at(4, 2).frame, first.frame);
    EXPECT_EQ(game().cave.grid.at(4, 2).scale, first.scale);
}

TEST_F(CaveStartTest, TinyCaveLeavesNothingOfThePreviousOne) {
    load();
    StartGame(game(), false);
    // currentCave counts from 1, so 2 selects the 3 x 3 intermission.
    game().cave.gra.currentCave = 2;
    game().player.lives = 9;
    RestartCave(game(), true);
    // A 3 x 3 cave: cells up to the ring at x = 5 and y = 5 are written.
    EXPECT_EQ(dumpGrid(game().cave.grid, 0, 0, 6, 6), "WWWWWW\n"
                                                      "WW.W W\n"
                                                      "WWdW W\n"
                                                      "WWWW W\n"
                                                      "W   PW\n"
                                                      "WWWWWW\n");
    EXPECT_EQ(game().cave.gra.innerWidth, 2);
    EXPECT_EQ(game().cave.gra.msPerCaveSecond, 1200);
    // The 96 ms scan period gives 96 * 60 / 1000 = 5.76 ticks, which comes out as 6.
    EXPECT_EQ(game().cave.gra.ticksPerScan, 6) << "bd1 intermission, delay 10, one diamond: 96 ms";
    EXPECT_EQ(game().player.x, 4) << "no inbox: the previous start, clamped into the ring";
    EXPECT_EQ(game().player.lives, 9) << "an instant life, never beyond the maximum";
}

// Every expected value fits one rule: take the delay in scans, then add 3 when it is odd or 4 when
// it is even. With the default engine the scans come from hatchingDelays. Otherwise they are
// hatchingTimes seconds * msPerCaveSecond / scanPeriod, rounded up, for example 2 * 1000 / 200 =
// 10, then 10 + 4 = 14.
TEST_F(CaveStartTest, HatchingDelays) {
    Tgra t;
    t.level = 0;
    t.defaultEngine = true;
    t.hatchingDelays[0] = 21;
    EXPECT_EQ(HatchingDelay(t), 24);
    t.hatchingDelays[0] = 20;
    EXPECT_EQ(HatchingDelay(t), 24);
    t.defaultEngine = false;
    t.hatchingTimes[0] = 2;
    t.msPerCaveSecond = 1000;
    t.scanPeriod = 200;
    EXPECT_EQ(HatchingDelay(t), 14);
    t.msPerCaveSecond = 1200;
    t.scanPeriod = 250;
    EXPECT_EQ(HatchingDelay(t), 14) << "9.6 scans count as 10";
    t.scanPeriod = 0;
    // 2 * 1200 / 1 = 2400 scans, plus 4.
    EXPECT_EQ(HatchingDelay(t), 2404) << "a zero scan period counts as 1 ms";
    t.hatchingTimes[0] = 6;
    t.msPerCaveSecond = 1000;
    t.scanPeriod = 20;
    // 6 * 1000 / 20 = 300 scans, plus 4 gives 304, which is more than a byte can hold.
    EXPECT_EQ(HatchingDelay(t), 304) << "not cut to a byte";
}

TEST_F(CaveStartTest, UncoverRevealsTheViewStepByStep) {
    load();
    StartGame(game(), false);
    game().view.columns = 20;
    game().view.rows = 15;
    // The uncover covers the view's columns by rows and leaves the state machine in Uncover until
    // every cover cell is cleared. The loop is capped at 1000 ticks so a step that never finishes
    // fails the test instead of hanging.
    StartCaveUncover(game());
    int ticks = 0;
    while (game().machine.state == GameStateId::Uncover && ticks < 1000) {
        UncoverCaveStep(game());
        ++ticks;
    }
    EXPECT_EQ(ticks, 75);
    EXPECT_EQ(game().machine.state, GameStateId::Playing) << "no story";
    for (int x = 1; x <= 20; ++x)
        for (int y = 1; y <= 15; ++y)
            ASSERT_EQ(game().screen.cover(x, y), 0);
    EXPECT_EQ(sound_.calls.back(), "stop 8");

    // With a view of zero columns there are no cells to uncover, so the first step finishes.
    game().view.columns = 0;
    StartCaveUncover(game());
    UncoverCaveStep(game());
    EXPECT_EQ(game().machine.state, GameStateId::Playing) << "an empty view ends at once";
}

// The same start is uncovered in two view sizes. The game generator's state must match afterwards,
// so the uncover's random draws come only from a separate effects generator.
TEST_F(CaveStartTest, TheViewSizeNeverChangesTheCavesDraws) {
    load();
    std::vector<uint32_t> after;
    for (const auto& [columns, rows] : {std::pair{20, 15}, std::pair{48, 36}}) {
        StartGame(game(), false);
        game().view.columns = columns;
        game().view.rows = rows;
        StartCaveUncover(game());
        for (int ticks = 0; game().machine.state == GameStateId::Uncover && ticks < 1000; ++ticks)
            UncoverCaveStep(game());
        ASSERT_EQ(game().machine.state, GameStateId::Playing);
        after.push_back(game().random.state());
    }
    EXPECT_EQ(after[0], after[1]) << "the uncover draws from the effects generator only";
}

TEST_F(CaveStartTest, CoverEndsTheGameWithoutLives) {
    load();
    StartGame(game(), false);
    game().view.columns = 8;
    game().view.rows = 6;
    game().player.lives = 0;
    // With no lives left, covering ends in EndOfGame rather than a restart. EndGame then returns
    // to the title and clears the cave's colours.
    StartCaveCover(game());
    int ticks = 0;
    while (game().machine.state == GameStateId::Cover && ticks < 1000) {
        CoverCaveStep(game());
        ++ticks;
    }
    EXPECT_EQ(ticks, 48);
    EXPECT_EQ(game().machine.state, GameStateId::EndOfGame);
    EndGame(game());
    EXPECT_EQ(game().machine.state, GameStateId::Title);
    EXPECT_EQ(game().cave.gra.colors[0], Rgb{});
    EXPECT_EQ(game().menu.credits.text.substr(0, 22), std::string(21, ' ') + "Q");
}

TEST_F(CaveStartTest, InfoLine) {
    load();
    game().config.options[kOptionShowCaveNames] = 1;
    StartGame(game(), false);
    // Parts are separated by carriage returns: set name, cave number of count and level of count
    // (both shown from 1), cave name, then author with the date in brackets.
    EXPECT_EQ(game().screen.infoLine, "SET\rC:001/002, LEV:1/5\rN\rA (D)");
    EXPECT_EQ(game().screen.infoTime, 1800);
}

// The author has a line of its own; the date follows the author, or the
// cave's name when there is no author.
TEST_F(CaveStartTest, InfoLineWithAndWithoutAuthorAndDate) {
    const struct {
        std::string lines;
        std::string want;
    } cases[] = {
        {"Author=Ann\nDate=1999\n", "C:001/001, LEV:1/1\rDeep\rAnn (1999)"},
        {"Date=1999\n", "C:001/001, LEV:1/1\rDeep (1999)"},
        {"Author=Ann\n", "C:001/001, LEV:1/1\rDeep\rAnn"},
        {"", "C:001/001, LEV:1/1\rDeep"},
    };
    game().config.options[kOptionShowCaveNames] = 1;
    for (const auto& c : cases) {
        writeLevel("set.bd", "[BDCFF]\n[game]\n[cave]\nName=Deep\n" + c.lines +
                                 "Size=4 3 0 0 3 2\n[map]\nWWWW\nWPXW\nWWWW\n[/map]\n[/cave]\n[/game]\n"
                                 "[/BDCFF]\n");
        ASSERT_TRUE(FindCaveSets(game(), false));
        ASSERT_TRUE(LoadCaveSet(game(), false));
        StartGame(game(), false);
        EXPECT_EQ(game().screen.infoLine, c.want) << c.lines;
    }
}

// Starting at level 3 on cave 1 of 2, the first advance moves to cave 2. The second wraps to cave
// 1 and raises the level to 4, the last of five levels, and a further wrap leaves it there.
TEST_F(CaveStartTest, NextCaveAdvancesAndRaisesTheLevelAtTheEnd) {
    load(3);
    StartGame(game(), false);
    NextCave(game());
    EXPECT_EQ(game().cave.gra.currentCave, 2);
    NextCave(game());
    EXPECT_EQ(game().cave.gra.currentCave, 1);
    EXPECT_EQ(game().cave.gra.level, 4);
    game().cave.gra.currentCave = 2;
    NextCave(game());
    EXPECT_EQ(game().cave.gra.level, 4) << "the last level stays";
    // The first host call records the finish of the cave that was left.
    EXPECT_EQ(host_.calls.front(), "result 1 3 finished");
}

TEST_F(CaveStartTest, ThumbnailSizesAndPatterns) {
    load();
    const RgbImage plain = DrawCaveThumbnail(game(), 1, false);
    // The 10 x 6 cave is drawn at 4 x 4 pixels per cell, giving 40 x 24.
    EXPECT_EQ(plain.width, 40);
    EXPECT_EQ(plain.height, 24);
    const RgbImage fitted = DrawCaveThumbnail(game(), 1, true);
    EXPECT_EQ(fitted.width, 40);
    // The boulder at cave cell (3, 1): pattern 8 "0330/2223/2222/2220" in the cave's colours.
    const uint8_t* row = plain.row(1 * 4 + 1);
    const int pixel = 3 * 4 + 0;
    // Colour 2 is red in this cave: its pixel bytes are blue, green, red.
    EXPECT_EQ(row[pixel * 3 + 0], 54);
    EXPECT_EQ(row[pixel * 3 + 1], 64);
    EXPECT_EQ(row[pixel * 3 + 2], 137);
    EXPECT_TRUE(DrawCaveThumbnail(game(), 99, false).width > 0) << "an unknown cave number shows cave 1";
    EXPECT_EQ(game().cave.currentMap, nullptr) << "a thumbnail touches nothing of the game";
}

// Both sides are scaled by the smaller of boxW / w and boxH / h and then truncated. For example,
// 200 x 30 into 100 x 10 uses min(0.5, 0.33), so the width is 200 * 10 / 30 = 66.67, cut to 66.
TEST_F(CaveStartTest, FittingKeepsTheAspect) {
    struct Case {
        int w, h, boxW, boxH, fitW, fitH;
    };
    for (const Case& c : {Case{80, 44, 64, 64, 64, 35}, Case{44, 80, 64, 64, 35, 64},
                          Case{50, 200, 10, 100, 10, 40}, Case{200, 30, 100, 10, 66, 10}}) {
        int w = c.w, h = c.h;
        FitRectKeepAspect(w, h, c.boxW, c.boxH);
        EXPECT_EQ(w, c.fitW) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.fitH) << c.w << "x" << c.h;
    }
    // A zero width stays zero, with no division by it.
    int w = 0, h = 5;
    FitRectKeepAspect(w, h, 10, 10);
    EXPECT_EQ(w, 0);
}

TEST_F(CaveStartTest, StartingWithoutCavesFails) {
    Tgra record;
    CellGrid grid;
    // No cave set has been found or loaded, so there is no cave 1 to start.
    EXPECT_FALSE(StartCave(game(), record, grid, 1, false));
}

// Has the signature of the library's CSD_AtMapData and returns no map for any request.
MapDataHandle* noMap(uint32_t, int32_t, uint8_t) { return nullptr; }

// A library that hands out no map: the game goes back to the title instead of
// playing what the record held before, and a reselect reports the failure.
TEST_F(CaveStartTest, ACaveThatCannotBeStartedIsNotPlayed) {
    writeLevel("set.bd", kSet);
    LibraryApi api = linkedLibrary();
    api.CSD_AtMapData = noMap;
    // A separate GameState is built on the altered library table, wired to the fixture's host,
    // sound, keys and clock seed like the fixture's own game.
    GameState g(api, host_, sound_);
    host_.attachTo(g);
    g.keys = &keys_;
    g.clockSeed = fixedClockSeed;
    ASSERT_TRUE(FindCaveSets(g, false));
    ASSERT_TRUE(LoadCaveSet(g, false));
    StartGame(g, false);
    EXPECT_EQ(g.machine.state, GameStateId::Title);
    // Searching again with the reselect flag set reports that the earlier start failed.
    EXPECT_FALSE(FindCaveSets(g, true));
}

// The parameter block's values as the game plays them, at the record's level.
TEST(CopyCaveParamsTest, BringsEveryValueIntoTheRangeTheGamePlaysWith) {
    // Each case edits a zeroed parameter block in set and reads the copied record in check.
    struct Case {
        const char* what;
        std::function<void(CaveParamsBlock&)> set;
        std::function<void(const Tgra&)> check;
    };
    const std::vector<Case> cases = {
        {"sizes and the visible frame, without the steel ring",
         [](CaveParamsBlock& params) {
             params.width = 40;
             params.height = 22;
             params.visibleX1 = 2;
             params.visibleY1 = 3;
             params.visibleX2 = 39;
             params.visibleY2 = 21;
         },
         [](const Tgra& record) {
             EXPECT_EQ(record.innerWidth, 38);
             EXPECT_EQ(record.innerHeight, 20);
             EXPECT_EQ(record.visibleLeft, 0);
             EXPECT_EQ(record.visibleTop, 1);
             EXPECT_EQ(record.visibleRight, 37);
             EXPECT_EQ(record.visibleBottom, 19);
         }},
        {"quota at most 999, diamond values 1..99",
         [](CaveParamsBlock& params) {
             params.diamondsRequired[2] = 5000;
             params.diamondValue = 0;
             params.extraDiamondValue = 300;
         },
         [](const Tgra& record) {
             EXPECT_EQ(record.diamondsNeeded, 999);
             EXPECT_EQ(record.diamondValue, 1);
             EXPECT_EQ(record.extraDiamondValue, 99);
         }},
        {"a cave time of 0 or over 999 is 999", [](CaveParamsBlock& params) { params.caveTime[2] = 0; },
         [](const Tgra& record) { EXPECT_EQ(record.timeLeft, 999); }},
        {"a cave time in range is kept", [](CaveParamsBlock& params) { params.caveTime[2] = 150; },
         [](const Tgra& record) { EXPECT_EQ(record.timeLeft, 150); }},
        {"an absurd frame time scans once a second",
         [](CaveParamsBlock& params) { params.frameTime[2] = 4294967295u; },
         [](const Tgra& record) {
             EXPECT_EQ(record.scanPeriod, 1000);
             EXPECT_EQ(record.ticksPerScan, 60);
             // The record's scan period is clamped to 1000 ms, while its per-level list keeps the
             // raw 32-bit value read as signed, which is -1.
             EXPECT_EQ(record.scanPeriods[2], -1) << "the per-level values are copied as they are";
         }},
        {"a frame time of 0 scans every tick", [](CaveParamsBlock& params) { params.frameTime[2] = 0; },
         [](const Tgra& record) { EXPECT_EQ(record.ticksPerScan, 1); }},
        {"the older format's delay is in ticks, 1..60",
         [](CaveParamsBlock& params) {
             params.oldFormat = 1;
             params.caveDelay[2] = 500;
             params.frameTime[2] = 120;
         },
         [](const Tgra& record) {
             // With oldFormat, caveDelay gives ticks per scan directly, clamped here from 500 to
             // 60, while the scan period still comes from frameTime.
             EXPECT_EQ(record.ticksPerScan, 60);
             EXPECT_EQ(record.scanPeriod, 120);
         }},
        {"PAL timing makes a cave second 1200 ms", [](CaveParamsBlock& params) { params.palTiming = 1; },
         [](const Tgra& record) { EXPECT_EQ(record.msPerCaveSecond, 1200); }},
        {"colour slots 1..9 become the record's nine colours",
         [](CaveParamsBlock& params) {
             params.colors[1] = {};
             params.colors[1].red = 10;
             params.colors[9].blue = 30;
         },
         [](const Tgra& record) {
             EXPECT_EQ(record.colors[0].r, 10);
             EXPECT_EQ(record.colors[8].b, 30);
         }},
        {"the default engine is the first scheduling",
         [](CaveParamsBlock& params) { params.caveScheduling = 1; },
         [](const Tgra& record) { EXPECT_FALSE(record.defaultEngine); }},
        {"bonus life points beyond 32 bits signed stop at the largest",
         [](CaveParamsBlock& params) { params.bonusLife = 4000000000u; },
         [](const Tgra& record) { EXPECT_EQ(record.bonusLifePoints, INT32_MAX); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CaveParamsBlock params{};
        c.set(params);
        Tgra record;
        // Level 2 makes every per-level list be read at index 2, which is why the cases set
        // element [2].
        record.level = 2;
        copyCaveParams(params, record);
        c.check(record);
    }
}

} // namespace
} // namespace qx7k::test
