// Whole games driven only by the game tick and key presses: from the title
// into a cave, through it to the exit and on to the next cave; and a game
// whose lives all run out, back to the title.
#include "cave_fixtures.h"
#include "core_test_support.h"
#include "game/config/config_defaults.h"
#include "game/core/actions.h"
#include "game/core/cave_set_list.h"
#include "game/core/cave_start.h"
#include "game/core/game_tick.h"
#include "game/core/grid_text.h"
#include "platform/keys/dik_codes.h"

#include <algorithm>
#include <set>
#include <vector>

namespace qx7k::test {
namespace {

// The first cave is a corridor to the exit; the second one's clock runs out
// at once.
const std::string kSet = "[BDCFF]\n"
                         "[game]\n"
                         "Name=Flow\n"
                         "Levels=1\n"
                         "Lives=2 9\n" +
                         kCorridorCave +
                         "[cave]\n"
                         "Name=Hurry\n"
                         "CaveScheduling=ms\n"
                         "Size=10 6 0 0 9 5\n"
                         "FrameTime=100\n"
                         "CaveTime=1\n"
                         "DiamondsRequired=5\n"
                         "HatchingDelay=0\n"
                         "[map]\n"
                         "WWWWWWWWWW\n"
                         "WP.......W\n"
                         "W........W\n"
                         "W........W\n"
                         "W.......XW\n"
                         "WWWWWWWWWW\n"
                         "[/map]\n"
                         "[/cave]\n"
                         "[/game]\n"
                         "[/BDCFF]\n";

// A set of one level around the given cave sections.
std::string setOf(const std::string& name, const std::string& caves) {
    return "[BDCFF]\n[game]\nName=" + name + "\nLevels=1\nLives=2 9\n" + caves + "[/game]\n[/BDCFF]\n";
}

// The corridor cave with one attribute line replaced.
std::string corridorWith(const std::string& line, const std::string& replacement) {
    std::string cave = kCorridorCave;
    cave.replace(cave.find(line), line.size(), replacement);
    return cave;
}

// Four corridors, each with a story to read before it starts.
const char* const kTaleNames[] = {"First", "Second", "Third", "Fourth"};
std::string taleSet() {
    std::string caves;
    for (const char* name : kTaleNames)
        caves += corridorWith("Name=Corridor", std::string("Name=") + name + "\nStory=Once upon a time.");
    return setOf("Tales", caves);
}

// Slow amoeba in the open, the player walled in beside it.
const std::string kAmoebaCave = "[cave]\n"
                                "Name=Amoeba\n"
                                "CaveScheduling=ms\n"
                                "Size=20 10 0 0 19 9\n"
                                "FrameTime=50\n"
                                "CaveTime=100\n"
                                "AmoebaTime=100\n"
                                "AmoebaGrowthProb=0.1 0.3\n"
                                "HatchingDelay=0\n"
                                "[map]\n"
                                "WWWWWWWWWWWWWWWWWWWW\n"
                                "WPW................W\n"
                                "WWW................W\n"
                                "W........ .........W\n"
                                "W........a.........W\n"
                                "W.......  .........W\n"
                                "W..................W\n"
                                "W..................W\n"
                                "W.................XW\n"
                                "WWWWWWWWWWWWWWWWWWWW\n"
                                "[/map]\n"
                                "[/cave]\n";

// A cave whose random fill draws from the library's generator when its map is built.
const std::string kRandomFillCave = "[cave]\n"
                                    "Name=Filled\n"
                                    "Size=20 10 0 0 19 9\n"
                                    "[objects]\n"
                                    "RandomFillC64=1 1 18 8 -1 -1 -1 -1 -1 NONE BOULDER 50 DIAMOND 10\n"
                                    "[/objects]\n"
                                    "[/cave]\n";

// A key that no action is bound to.
constexpr int kUnboundKey = 16;

class GameFlowTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        setDefaultKeys(game().config.keyBindings);
        writeLevel("flow.bd", kSet);
        ASSERT_TRUE(FindCaveSets(game(), false));
        ASSERT_NO_FATAL_FAILURE(loadSet(kSet));
    }

    // The set in place of the one loaded, and the title.
    void loadSet(const std::string& text) {
        writeLevel("flow.bd", text);
        ASSERT_TRUE(LoadCaveSet(game(), false));
        EnterTitleState(game());
        states_ = {game().machine.state};
    }

    int key(int action) { return game().config.keyBindings.primary[action]; }

    // One tick, noting each state the game passes into.
    void tick() {
        GameTick(game());
        if (states_.empty() || states_.back() != game().machine.state)
            states_.push_back(game().machine.state);
    }
    void tap(int code) {
        keys_.press(code);
        tick();
        keys_.release(code);
        tick();
    }
    // Ticks until the condition holds; false after the limit.
    template <class Done> bool runUntil(Done done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done())
                return true;
            tick();
        }
        return done();
    }

    // From the title into the first cave, until its player can move.
    void startPlaying() {
        EnterTitleState(game());
        tap(key(kActionGameStart));
        ASSERT_TRUE(runUntil(
            [&] { return game().machine.state == GameStateId::Playing && game().player.inputEnabled; },
            2000));
    }

    std::vector<GameStateId> states_;
};

TEST_F(GameFlowTest, FromTheTitleThroughACaveToTheNextOne) {
    GameState& g = game();
    ASSERT_EQ(g.machine.state, GameStateId::Title);
    tap(key(kActionGameStart));
    EXPECT_EQ(g.cave.gra.currentCave, 1);
    EXPECT_EQ(g.player.lives, 2);

    ASSERT_TRUE(runUntil([&] { return g.machine.state == GameStateId::Playing; }, 2000))
        << "the uncover ends";
    EXPECT_EQ(g.player.x, 2);
    EXPECT_EQ(g.player.y, 2);
    EXPECT_EQ(g.cave.gra.timeLeft, 50);

    keys_.press(key(kActionRight));
    ASSERT_TRUE(runUntil([&] { return g.machine.state != GameStateId::Playing; }, 1000));
    keys_.release(key(kActionRight));
    EXPECT_EQ(g.machine.state, GameStateId::TimeBonus);
    EXPECT_EQ(g.player.x, 9) << "on the exit";
    EXPECT_EQ(g.player.score, 10 + 10 + 15) << "the third diamond scores the extra value";
    EXPECT_EQ(g.cave.caveResult.diamondsCollected, 3);
    // Four scans of hatching and seven steps at six ticks a scan: one second.
    EXPECT_EQ(g.cave.gra.timeLeft, 49);
    EXPECT_EQ(dumpGrid(g.cave.grid, 1, 1, 10, 6), kCorridorWalked);

    ASSERT_TRUE(runUntil([&] { return g.machine.state != GameStateId::TimeBonus; }, 1000));
    EXPECT_EQ(g.machine.state, GameStateId::Cover);
    EXPECT_EQ(g.cave.gra.timeLeft, 0);
    EXPECT_EQ(g.player.score, 35 + 49 * 3);
    EXPECT_EQ(g.cave.caveResult.timeLeft, 49);
    EXPECT_EQ(g.player.lives, 2);
    EXPECT_EQ(host_.calls.back(), "result 1 0 finished");

    ASSERT_TRUE(runUntil([&] { return g.machine.state != GameStateId::Cover; }, 2000));
    EXPECT_EQ(g.machine.state, GameStateId::Uncover);
    EXPECT_EQ(g.cave.gra.currentCave, 2) << "the next cave";
    EXPECT_EQ(g.cave.gra.timeLeft, 1);
    EXPECT_EQ(g.player.score, 35 + 49 * 3) << "the score goes on";
    // No story text, so no pre-start state.
    EXPECT_EQ(states_,
              (std::vector<GameStateId>{GameStateId::Title, GameStateId::Uncover, GameStateId::Playing,
                                        GameStateId::TimeBonus, GameStateId::Cover, GameStateId::Uncover}));
}

TEST_F(GameFlowTest, LosingEveryLifeEndsTheGameAtTheTitle) {
    GameState& g = game();
    g.cave.gra.currentCave = 2;
    tap(key(kActionGameStart));
    ASSERT_EQ(g.cave.gra.currentCave, 2);
    for (int life = 2; life >= 1; --life) {
        ASSERT_EQ(g.player.lives, life);
        ASSERT_TRUE(runUntil([&] { return g.machine.state == GameStateId::Playing; }, 2000));
        ASSERT_TRUE(runUntil([&] { return g.player.dead; }, 1000)) << "the clock runs out";
        EXPECT_EQ(g.player.lives, life - 1);
        EXPECT_EQ(g.cave.gra.timeLeft, 0);
        // The life ends with the pick key once the explosion has settled.
        ASSERT_TRUE(runUntil(
            [&] {
                if (g.machine.state != GameStateId::Playing)
                    return true;
                keys_.press(key(kActionPick));
                return false;
            },
            1000));
        keys_.release(key(kActionPick));
        EXPECT_EQ(g.machine.state, GameStateId::Cover);
        EXPECT_EQ(host_.calls.back(), "result 2 0 not finished");
        ASSERT_TRUE(runUntil([&] { return g.machine.state != GameStateId::Cover; }, 2000));
    }
    // The end of the game passes through the end-of-game state to the title.
    ASSERT_TRUE(runUntil([&] { return g.machine.state == GameStateId::Title; }, 10));
    EXPECT_EQ(g.player.lives, 0);
    EXPECT_EQ(states_,
              (std::vector<GameStateId>{GameStateId::Title, GameStateId::Uncover, GameStateId::Playing,
                                        GameStateId::Cover, GameStateId::Uncover, GameStateId::Playing,
                                        GameStateId::Cover, GameStateId::EndOfGame, GameStateId::Title}));
}

TEST_F(GameFlowTest, WithAScanEveryTickAPressMovesOneCellForEachTickItIsHeld) {
    GameState& g = game();
    ASSERT_NO_FATAL_FAILURE(loadSet(setOf("Quick", corridorWith("FrameTime=100", "FrameTime=16"))));
    for (int held : {1, 2, 4}) {
        ASSERT_NO_FATAL_FAILURE(startPlaying());
        ASSERT_EQ(g.cave.gra.ticksPerScan, 1);
        ASSERT_EQ(g.player.x, 2);
        keys_.press(key(kActionRight));
        for (int t = 0; t < held; ++t)
            tick();
        keys_.release(key(kActionRight));
        for (int t = 0; t < 30; ++t)
            tick();
        EXPECT_EQ(g.player.x, 2 + held) << "held for " << held << " ticks";
        EXPECT_EQ(g.machine.state, GameStateId::Playing);
    }
}

// The classic control mode moves on the scan: a tap of a direction waits for
// the next scan, also when the scan before moved the player the same way, on
// whichever tick of the six of a scan it falls.
TEST_F(GameFlowTest, EveryTapOfADirectionMovesOneCellWhicheverTickItFallsOn) {
    GameState& g = game();
    for (int offset = 1; offset <= 6; ++offset) {
        SCOPED_TRACE("the second tap " + std::to_string(offset) + " ticks after the first move");
        ASSERT_NO_FATAL_FAILURE(startPlaying());
        ASSERT_EQ(g.cave.gra.ticksPerScan, 6);
        ASSERT_EQ(g.player.x, 2);
        tap(key(kActionRight));
        ASSERT_TRUE(runUntil([&] { return g.player.x == 3; }, 12));
        for (int t = 1; t < offset; ++t)
            tick();
        tap(key(kActionRight));
        for (int t = 0; t < 24; ++t)
            tick();
        EXPECT_EQ(g.player.x, 4);
    }
}

// A direction held while the player hatches moves it once it is born, in
// either control mode.
TEST_F(GameFlowTest, ADirectionHeldWhileThePlayerHatchesMovesItOnceBorn) {
    GameState& g = game();
    for (const uint8_t rapid : {0, 1}) {
        SCOPED_TRACE(rapid ? "rapid" : "classic");
        g.config.options[kOptionControlMode] = rapid;
        EnterTitleState(g);
        tap(key(kActionGameStart));
        ASSERT_TRUE(runUntil([&] { return g.machine.state == GameStateId::Playing; }, 2000));
        ASSERT_FALSE(g.player.inputEnabled) << "hatching";
        keys_.press(key(kActionRight));
        EXPECT_TRUE(runUntil([&] { return g.player.x > 2; }, 200));
        keys_.release(key(kActionRight));
    }
}

TEST_F(GameFlowTest, TheDemoWalksPastAStoryAndItsInfoNamesTheCaveItPlays) {
    GameState& g = game();
    ASSERT_NO_FATAL_FAILURE(loadSet(taleSet()));
    g.config.options[kOptionShowCaveNames] = 1;
    ASSERT_EQ(g.cave.gra.currentCave, 1);
    ASSERT_TRUE(runUntil([&] { return g.machine.state != GameStateId::Title; }, 2100))
        << "idling starts the demo";
    ASSERT_TRUE(g.cave.gra.demo);
    const int32_t cave = g.cave.gra.loadedCave;
    ASSERT_NE(cave, g.cave.gra.currentCave) << "the demo picks a cave of its own";
    EXPECT_EQ(g.screen.infoLine,
              "Tales\rC:00" + std::to_string(cave) + "/004, LEV:1/1\r" + kTaleNames[cave - 1]);

    ASSERT_TRUE(runUntil([&] { return g.machine.state == GameStateId::Playing; }, 2000));
    EXPECT_EQ(states_, (std::vector<GameStateId>{GameStateId::Title, GameStateId::Uncover,
                                                 GameStateId::PreStart, GameStateId::Playing}))
        << "the story is left at once";
    const int32_t x = g.player.x, y = g.player.y;
    EXPECT_TRUE(runUntil([&] { return g.player.x != x || g.player.y != y; }, 2000)) << "the demo walks";
}

TEST_F(GameFlowTest, AnyKeyEndsTheDemoAlsoBeforeItsPlayerWalks) {
    GameState& g = game();
    ASSERT_NO_FATAL_FAILURE(loadSet(taleSet()));
    for (GameStateId state : {GameStateId::Uncover, GameStateId::PreStart, GameStateId::Playing}) {
        EnterTitleState(g);
        tap(key(kActionDemo));
        ASSERT_TRUE(g.cave.gra.demo);
        ASSERT_TRUE(runUntil([&] { return g.machine.state == state; }, 2000)) << state;
        keys_.press(kUnboundKey);
        onKeyDown(g);
        tick();
        keys_.release(kUnboundKey);
        EXPECT_TRUE(runUntil([&] { return g.machine.state == GameStateId::Title; }, 2000))
            << "a key in state " << state;
    }
}

// Frame times beyond any scan period, read as the largest unsigned value and
// as a negative one.
TEST_F(GameFlowTest, AnAbsurdFrameTimeScansOnceASecondAndIsLeftByF9OrByAKeyInTheDemo) {
    GameState& g = game();
    for (const std::string frameTime : {"-5", "4294967295"})
        for (const bool demo : {false, true}) {
            SCOPED_TRACE("FrameTime=" + frameTime + (demo ? " in the demo" : ""));
            ASSERT_NO_FATAL_FAILURE(
                loadSet(setOf("Slow", corridorWith("FrameTime=100", "FrameTime=" + frameTime))));
            tap(key(demo ? kActionDemo : kActionGameStart));
            ASSERT_TRUE(runUntil([&] { return g.machine.state == GameStateId::Playing; }, 2000));
            EXPECT_EQ(g.cave.gra.ticksPerScan, 60);
            ASSERT_TRUE(runUntil([&] { return g.player.inputEnabled; }, 60 * 10)) << "the player is born";
            tick(); // past the scan tick
            const int code = demo ? kUnboundKey : key(kActionTitle);
            keys_.press(code);
            if (demo)
                onKeyDown(g);
            tick();
            keys_.release(code);
            EXPECT_EQ(g.machine.state, GameStateId::Playing) << "the give-up waits for the scan";
            ASSERT_TRUE(runUntil([&] { return g.machine.state != GameStateId::Playing; }, 60))
                << "at most a second later";
            EXPECT_EQ(g.machine.state, GameStateId::Cover);
            EXPECT_EQ(g.machine.tickCount % 60, 59) << "ended by the scan";
            EXPECT_TRUE(runUntil([&] { return g.machine.state == GameStateId::Title; }, 2000));
        }
}

// The library's generator runs on from play to play: the amoeba of one cave
// grows differently each time the cave is played.
TEST_F(GameFlowTest, AnAmoebaCaveGrowsDifferentlyFromPlayToPlay) {
    GameState& g = game();
    const std::string amoebaSet = setOf("Amoeba", kAmoebaCave);
    auto play = [&] {
        std::vector<std::string> grids;
        g.machine.tickCount = 0; // the scans fall on the same ticks of both plays
        tap(key(kActionGameStart));
        for (int t = 0; t < 900 && g.machine.state != GameStateId::Title; ++t) {
            tick();
            grids.push_back(dumpGrid(g.cave.grid, 1, 1, 20, 10));
        }
        return grids;
    };
    const auto grown = [](const std::string& grid) { return std::count(grid.begin(), grid.end(), 'a') > 10; };
    ASSERT_NO_FATAL_FAILURE(loadSet(amoebaSet));
    const std::vector<std::string> first = play();
    ASSERT_EQ(first.size(), 900u);
    ASSERT_EQ(g.machine.state, GameStateId::Playing);
    EXPECT_TRUE(std::any_of(first.begin(), first.end(), grown)) << "the amoeba grew";

    ASSERT_NO_FATAL_FAILURE(loadSet(amoebaSet));
    const std::vector<std::string> second = play();
    ASSERT_EQ(second.size(), first.size());
    EXPECT_TRUE(std::any_of(second.begin(), second.end(), grown)) << "the amoeba grew";
    EXPECT_NE(second, first);
}

// A random fill with negative seeds draws a new seed at every start of the cave.
TEST_F(GameFlowTest, ACaveWithNegativeSeedsIsLaidOutAnewAtEachStart) {
    GameState& g = game();
    ASSERT_NO_FATAL_FAILURE(loadSet(setOf("Filled", kRandomFillCave)));
    std::set<std::string> layouts;
    for (int start = 0; start < 5; ++start) {
        EnterTitleState(g);
        tap(key(kActionGameStart));
        ASSERT_NE(g.machine.state, GameStateId::Title);
        layouts.insert(dumpGrid(g.cave.grid, 1, 1, 20, 10));
    }
    EXPECT_GE(layouts.size(), 2u);
}

} // namespace
} // namespace qx7k::test
