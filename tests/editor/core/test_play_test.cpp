// Test play from the editor state through the game's play and cover states
// and back, on the real library with the game's own tick.
#include "editor/core/editor_session.h"
#include "game/core/game_tick.h"
#include "game/core/profiles.h"
#include "session_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qx7k::editor {
namespace {

using test::bytesOf;
using test::caveOf;
using test::kTestMap;
using test::randomFillOf;
using test::setOf;

// Every test cave has a boulder initial fill and a random fill entry of BOULDER with 255, so a
// random cell plays as a boulder.
const std::string kRandomBoulders = "InitialFill=BOULDER\nRandomFill=BOULDER 255\n";

class TestPlayTest : public test::SessionTest {
protected:
    // Writes a set holding the single cave Tested with these extra lines and the given number of
    // levels, then enters the editor on it.
    void enterWith(const std::string& map, const std::string& extra = "", int levels = 1) {
        writeLevel("test.bd", setOf("Test", caveOf("Tested", map, kRandomBoulders + extra), levels));
        enterEditor();
    }
};

TEST_F(TestPlayTest, ATestPlaysTheGridAndComesBackToItUntouched) {
    struct Case {
        const char* what;
        std::string extra;
        bool giveUp;
    };
    // One case ends by giving up, and the other ends when a cave time of 1 runs out. Each case
    // starts from a freshly entered editor.
    const Case cases[] = {{"given up", "", true}, {"out of time", "CaveTime=1\n", false}};
    for (const Case& c : cases) {
        enterWith(kTestMap, c.extra);
        ASSERT_FALSE(HasFatalFailure()) << c.what;
        GameState& g = game();
        g.config.options[kOptionBackgroundSounds] = 1;
        g.profiles.list = {{"Ann"}, 0, true};
        // Statistics are loaded for a profile so the end of the case can show that the test
        // recorded none.
        LoadProfileStats(g, "Ann", "Test", CaveSetFormat::BDCFF);
        ASSERT_FALSE(g.profiles.caves.empty());
        const std::vector<CaveStats> stats = g.profiles.caves;
        ASSERT_EQ(g.cave.grid.code(4, 5), kRandomCell) << c.what;
        // Grid, parameter bytes, random fill and record are kept for comparison after the round
        // trip. The call lists are cleared so they hold only the test's own calls.
        const CellGrid before = g.cave.grid;
        const auto params = bytesOf(g.cave.currentParams);
        const auto fill = randomFillOf(g);
        const Tgra record = g.cave.gra;
        host_.calls.clear();
        window_.calls.clear();
        sound_.calls.clear();

        ASSERT_TRUE(session().BtnTestujClick()) << c.what;
        EXPECT_TRUE(g.machine.testPlay);
        EXPECT_TRUE(g.machine.editorOn);
        EXPECT_NE(g.machine.state, GameStateId::Editor);
        EXPECT_EQ(g.cave.grid.code(4, 5), kBoulder)
            << "the random cell plays as its level's element: " << c.what;
        // A cell being edited is committed before anything else, then the game window gets focus
        // and the palette is shaded.
        EXPECT_EQ(window_.calls,
                  (std::vector<std::string>{"commit cell edit", "focus game window", "palette shaded"}));
        EXPECT_EQ(sound_.calls.back(), "background");

        ASSERT_TRUE(tickUntil([&] { return g.machine.state == GameStateId::Playing; })) << c.what;
        // Giving up is set once play is reached. Without it, the other case returns when its cave
        // time runs out.
        if (c.giveUp)
            g.player.givenUp = true;
        ASSERT_TRUE(tickUntil([&] { return g.machine.state == GameStateId::Editor; })) << c.what;
        EXPECT_FALSE(g.machine.testPlay) << c.what;
        EXPECT_TRUE(g.machine.editorOn) << c.what;
        EXPECT_TRUE(g.cave.grid == before) << "the grid as before the test: " << c.what;
        EXPECT_TRUE(bytesOf(g.cave.currentParams) == params)
            << "nothing written into the library: " << c.what;
        EXPECT_EQ(randomFillOf(g), fill) << c.what;
        EXPECT_EQ(g.cave.gra.timeLeft, record.timeLeft) << c.what;
        EXPECT_EQ(g.cave.gra.diamondsNeeded, record.diamondsNeeded) << c.what;
        EXPECT_EQ(g.cave.gra.ticksPerScan, record.ticksPerScan) << c.what;
        EXPECT_EQ(std::count(host_.calls.begin(), host_.calls.end(), "editor return"), 1) << c.what;
        EXPECT_EQ(g.profiles.caves, stats) << "nothing recorded in the statistics: " << c.what;
        EXPECT_EQ(window_.calls.back(), "palette usable") << c.what;
        EXPECT_FALSE(window_.called("changed") || window_.called("unchanged")) << c.what;
        EXPECT_EQ(sound_.calls.back(), "pause music") << c.what;
        // The player stands at (6,4) again.
        EXPECT_EQ(g.player.x, 6) << c.what;
        EXPECT_EQ(g.player.y, 4) << c.what;
        // The editor is left before the next case enters it again.
        session().WylaczEdytor();
    }
}

TEST_F(TestPlayTest, ATestKeepsTheChangedState) {
    enterWith(kTestMap);
    ASSERT_FALSE(HasFatalFailure());
    GameState& g = game();
    // The changed flag set before the test must survive it, and the editor comes back in map mode
    // with the flag shown.
    ASSERT_TRUE(session().ChkZmienionyClick(true));
    ASSERT_TRUE(session().BtnTestujClick());
    ASSERT_TRUE(tickUntil([&] { return g.machine.state == GameStateId::Playing; }));
    g.player.givenUp = true;
    ASSERT_TRUE(tickUntil([&] { return g.machine.state == GameStateId::Editor; }));
    EXPECT_TRUE(session().caveChanged());
    EXPECT_TRUE(g.editor.mapMode);
    EXPECT_TRUE(window_.changedShown);
}

TEST_F(TestPlayTest, ACaveWithoutInboxOrExitIsRefused) {
    struct Case {
        const char* what;
        int32_t x, y, code;
        bool starts;
    };
    // Each case replaces the exit at (8,2) with its own cell. Dirt leaves no exit, while a hidden
    // exit or an exit on the ring at (8,1) still lets the test start.
    const Case cases[] = {
        {"no exit", 8, 2, kDirt, false},
        {"only a hidden exit", 8, 2, kHiddenOutbox, true},
        {"an exit on the ring", 8, 1, kOutbox, true},
    };
    for (const Case& c : cases) {
        enterWith(kTestMap);
        ASSERT_FALSE(HasFatalFailure()) << c.what;
        GameState& g = game();
        g.cave.grid.code(8, 2) = kDirt;
        g.cave.grid.code(c.x, c.y) = c.code;
        host_.errors.clear();
        window_.calls.clear();
        const CellGrid before = g.cave.grid;
        EXPECT_EQ(session().BtnTestujClick(), c.starts) << c.what;
        if (c.starts) {
            EXPECT_TRUE(host_.errors.empty()) << c.what;
            EXPECT_TRUE(g.machine.testPlay) << c.what;
            g.player.givenUp = true;
            ASSERT_TRUE(tickUntil([&] { return g.machine.state == GameStateId::Editor; })) << c.what;
        } else {
            // A refused test shows kNoInboxOrOutbox once and leaves the state, the test flag, the
            // grid and the palette as they were.
            EXPECT_EQ(host_.errors, (std::vector<std::string>{kNoInboxOrOutbox})) << c.what;
            EXPECT_EQ(g.machine.state, GameStateId::Editor) << c.what;
            EXPECT_FALSE(g.machine.testPlay) << c.what;
            EXPECT_TRUE(g.cave.grid == before) << c.what;
            EXPECT_FALSE(window_.called("palette shaded")) << c.what;
        }
        session().WylaczEdytor();
    }

    enterWith(kTestMap);
    ASSERT_FALSE(HasFatalFailure());
    // Clearing the two inboxes at (3,2) and (6,4) leaves the cave with no inbox.
    game().cave.grid.code(3, 2) = kDirt;
    game().cave.grid.code(6, 4) = kDirt;
    host_.errors.clear();
    EXPECT_FALSE(session().BtnTestujClick()) << "no inbox";
    EXPECT_EQ(host_.errors, (std::vector<std::string>{kNoInboxOrOutbox}));

    // With an inbox back but the state at Title, the test still must not start.
    game().machine.state = GameStateId::Title;
    game().cave.grid.code(3, 2) = kPlayer;
    EXPECT_FALSE(session().BtnTestujClick()) << "only in the editor state";
    EXPECT_FALSE(game().machine.testPlay);
}

TEST_F(TestPlayTest, ATestStartsFromTheCurrentLevelsValuesClampedAsACaveStart) {
    struct Case {
        int level;
        int32_t scanPeriod, ticks;
        int32_t diamondsRequired, needed;
        int32_t caveTime, timeLeft;
    };
    // Each case sets one level's values and expects them clamped as a cave start does. Scan period
    // 125 gives 8 ticks, 75 gives 4 and 0 gives the least, 1. Diamonds 1500 stop at 999 and -3 at
    // 0. A cave time of 0 or 1000 gives 999, while 77 stays 77.
    const Case cases[] = {
        {0, 125, 8, 1500, 999, 0, 999},
        {2, 75, 4, 5, 5, 1000, 999},
        {2, 0, 1, -3, 0, 77, 77},
    };
    for (const Case& c : cases) {
        enterWith(kTestMap, "", 3);
        ASSERT_FALSE(HasFatalFailure()) << c.level;
        GameState& g = game();
        session().UDLevelClick(c.level);
        Tgra& record = g.cave.gra;
        record.scanPeriods[c.level] = c.scanPeriod;
        record.diamondsRequired[c.level] = c.diamondsRequired;
        record.caveTimes[c.level] = c.caveTime;
        record.amoebaThresholds[c.level] = 33;
        record.amoebaTimes[c.level] = 44;
        record.magicWallTimes[c.level] = 55;
        // Score and bonus-life flash must drop to 0 and lives to 1, and the bonus-life points must
        // become the next bonus score.
        record.bonusLifePoints = 1234;
        g.player.score = 500;
        g.player.lives = 4;
        g.player.bonusLifeFlash = 12;
        ASSERT_TRUE(session().BtnTestujClick()) << c.level;
        EXPECT_EQ(record.ticksPerScan, c.ticks) << c.level << " " << c.scanPeriod;
        EXPECT_EQ(record.scanPeriod, c.scanPeriod) << c.level;
        EXPECT_EQ(record.diamondsNeeded, c.needed) << c.level;
        EXPECT_EQ(g.cave.diamondsAtStart, c.needed) << c.level;
        EXPECT_EQ(record.timeLeft, c.timeLeft) << c.level;
        EXPECT_EQ(record.maxAmoeba, 33);
        EXPECT_EQ(record.amoebaTimer, 44);
        EXPECT_EQ(record.magicWallTimer, 55);
        EXPECT_EQ(g.player.nextBonusScore, 1234);
        EXPECT_EQ(g.player.score, 0);
        EXPECT_EQ(g.player.lives, 1);
        EXPECT_EQ(g.player.bonusLifeFlash, 0);
        EXPECT_FALSE(record.demo);
        g.player.givenUp = true;
        ASSERT_TRUE(tickUntil([&] { return g.machine.state == GameStateId::Editor; })) << c.level;
        // The level's own scan period in the record is untouched by the test.
        EXPECT_EQ(record.scanPeriods[c.level], c.scanPeriod) << "the record as before the test";
        session().WylaczEdytor();
    }
}

TEST_F(TestPlayTest, AnOlderFormatCaveScansAtItsOwnDelay) {
    enterWith(kTestMap);
    ASSERT_FALSE(HasFatalFailure());
    GameState& g = game();
    g.cave.currentParams->oldFormat = 1;
    // In the older format the ticks per scan come from level 0's caveDelay, not from the scan
    // period of 125. Delay 3 gives 3 ticks and delay 0 gives 1.
    for (const auto& [delay, ticks] : {std::pair{3u, 3}, std::pair{0u, 1}}) {
        g.cave.currentParams->caveDelay[0] = delay;
        g.cave.gra.scanPeriods[0] = 125;
        ASSERT_TRUE(session().BtnTestujClick());
        EXPECT_EQ(g.cave.gra.ticksPerScan, ticks) << delay;
        g.player.givenUp = true;
        ASSERT_TRUE(tickUntil([&] { return g.machine.state == GameStateId::Editor; }));
    }
    g.cave.currentParams->oldFormat = 0;
}

// With a non-default engine the hatching lasts a time, counted in scans of the
// level being tested, not of the last cave started.
TEST_F(TestPlayTest, HatchingCountsScansOfTheTestedLevel) {
    enterWith(kTestMap);
    ASSERT_FALSE(HasFatalFailure());
    GameState& g = game();
    g.cave.gra.defaultEngine = false;
    g.cave.gra.msPerCaveSecond = 1000;
    // The level's scan period of 100 differs from the record's 200, so the hatching counter of 24
    // shows which of the two was used.
    g.cave.gra.hatchingTimes[0] = 2;
    g.cave.gra.scanPeriod = 200;
    g.cave.gra.scanPeriods[0] = 100;
    ASSERT_TRUE(session().BtnTestujClick());
    EXPECT_EQ(g.player.hatchingCounter, 24);
}

TEST_F(TestPlayTest, AValueBeingTypedCountsInTheTest) {
    enterWith(kTestMap);
    ASSERT_FALSE(HasFatalFailure());
    GameState& g = game();
    // Committing the cell being edited hands over 250 for setting 25. Ticks per scan of 15 then
    // show that this typed value reached the test.
    window_.cellEdit = [&] { test::handOverCell(session(), 25, "250"); };
    ASSERT_TRUE(session().BtnTestujClick());
    EXPECT_EQ(g.cave.gra.ticksPerScan, 15);
}

TEST_F(TestPlayTest, TheLastInboxStartsAndTheOtherIsSpaceOnlyDuringTheTest) {
    enterWith(kTestMap);
    ASSERT_FALSE(HasFatalFailure());
    GameState& g = game();
    // The player's place before the test does not matter, because starting the test moves the
    // player to the last inbox.
    g.player.x = g.player.y = 2;
    ASSERT_TRUE(session().BtnTestujClick());
    EXPECT_EQ(g.player.x, 6);
    EXPECT_EQ(g.player.y, 4);
    EXPECT_EQ(g.cave.grid.code(6, 4), kPlayer);
    EXPECT_EQ(g.cave.grid.code(3, 2), kSpace) << "no invisible obstacle during play";
    ASSERT_TRUE(tickUntil([&] { return g.machine.state == GameStateId::Playing; }));
    g.player.x = 5; // as if the player had walked
    g.player.givenUp = true;
    ASSERT_TRUE(tickUntil([&] { return g.machine.state == GameStateId::Editor; }));
    // After the test both inboxes are back in the grid, and the player stands at (6,4) again
    // despite having moved during play.
    EXPECT_EQ(g.cave.grid.code(3, 2), kPlayer);
    EXPECT_EQ(g.cave.grid.code(6, 4), kPlayer);
    EXPECT_EQ(g.player.x, 6) << "the last inbox of the interior";
    EXPECT_EQ(g.player.y, 4);
}

TEST_F(TestPlayTest, ClicksAndKeysOfTheTestDoNotReachTheEditor) {
    enterWith(kTestMap);
    ASSERT_FALSE(HasFatalFailure());
    GameState& g = game();
    ASSERT_TRUE(session().BtnTestujClick());
    ASSERT_TRUE(tickUntil([&] { return g.machine.state == GameStateId::Playing; }));
    MouseState& m = g.mouse;
    // Every mouse flag is raised during play, and some input flags are raised during the cover
    // state. None of them may still be set once the editor is back.
    m.leftHeld = m.rightHeld = m.leftPressed = m.rightPressed = m.leftReleased = m.rightReleased = true;
    g.player.givenUp = true;
    ASSERT_TRUE(tickUntil([&] { return g.machine.state == GameStateId::Cover; }));
    g.player.moveInput[5] = g.player.heldInput[127] = g.player.previousInput[1] = true;
    ASSERT_TRUE(tickUntil([&] { return g.machine.state == GameStateId::Editor; }));
    EXPECT_FALSE(m.leftHeld || m.rightHeld || m.leftPressed || m.rightPressed || m.leftReleased ||
                 m.rightReleased);
    EXPECT_FALSE(g.player.moveInput[5]);
    EXPECT_FALSE(g.player.heldInput[127]);
    EXPECT_FALSE(g.player.previousInput[1]);
}

} // namespace
} // namespace qx7k::editor
