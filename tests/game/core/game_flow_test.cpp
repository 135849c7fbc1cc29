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

class GameFlowTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        SetDefaultKeys(game().config.keyBindings);
        writeLevel("flow.bd", kSet);
        ASSERT_TRUE(FindCaveSets(game(), false));
        ASSERT_TRUE(LoadCaveSet(game(), false));
        EnterTitleState(game());
        states.push_back(game().state);
    }

    int key(int action) { return game().config.keyBindings.primary[action]; }

    // One tick, noting each state the game passes into.
    void tick() {
        GameTick(game());
        if (states.empty() || states.back() != game().state)
            states.push_back(game().state);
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

    std::vector<int32_t> states;
};

TEST_F(GameFlowTest, FromTheTitleThroughACaveToTheNextOne) {
    GameState& g = game();
    ASSERT_EQ(g.state, kStateTitle);
    tap(key(kActionGameStart));
    EXPECT_EQ(g.gra.currentCave, 1);
    EXPECT_EQ(g.player.lives, 2);

    ASSERT_TRUE(runUntil([&] { return g.state == kStatePlaying; }, 2000)) << "the uncover ends";
    EXPECT_EQ(g.player.x, 2);
    EXPECT_EQ(g.player.y, 2);
    EXPECT_EQ(g.gra.timeLeft, 50);

    keys_.press(key(kActionRight));
    ASSERT_TRUE(runUntil([&] { return g.state != kStatePlaying; }, 1000));
    keys_.release(key(kActionRight));
    EXPECT_EQ(g.state, kStateTimeBonus);
    EXPECT_EQ(g.player.x, 9) << "on the exit";
    EXPECT_EQ(g.player.score, 10 + 10 + 15) << "the third diamond scores the extra value";
    EXPECT_EQ(g.caveResult.diamondsCollected, 3);
    // Four scans of hatching and seven steps at six ticks a scan: one second.
    EXPECT_EQ(g.gra.timeLeft, 49);
    EXPECT_EQ(DumpGrid(g.grid, 1, 1, 10, 6), kCorridorWalked);

    ASSERT_TRUE(runUntil([&] { return g.state != kStateTimeBonus; }, 1000));
    EXPECT_EQ(g.state, kStateCover);
    EXPECT_EQ(g.gra.timeLeft, 0);
    EXPECT_EQ(g.player.score, 35 + 49 * 3);
    EXPECT_EQ(g.caveResult.timeLeft, 49);
    EXPECT_EQ(g.player.lives, 2);
    EXPECT_EQ(host_.calls.back(), "result 1 0 finished");

    ASSERT_TRUE(runUntil([&] { return g.state != kStateCover; }, 2000));
    EXPECT_EQ(g.state, kStateUncover);
    EXPECT_EQ(g.gra.currentCave, 2) << "the next cave";
    EXPECT_EQ(g.gra.timeLeft, 1);
    EXPECT_EQ(g.player.score, 35 + 49 * 3) << "the score goes on";
    // No story text, so no pre-start state.
    EXPECT_EQ(states, (std::vector<int32_t>{kStateTitle, kStateUncover, kStatePlaying, kStateTimeBonus,
                                            kStateCover, kStateUncover}));
}

TEST_F(GameFlowTest, LosingEveryLifeEndsTheGameAtTheTitle) {
    GameState& g = game();
    g.gra.currentCave = 2;
    tap(key(kActionGameStart));
    ASSERT_EQ(g.gra.currentCave, 2);
    for (int life = 2; life >= 1; --life) {
        ASSERT_EQ(g.player.lives, life);
        ASSERT_TRUE(runUntil([&] { return g.state == kStatePlaying; }, 2000));
        ASSERT_TRUE(runUntil([&] { return g.player.dead != 0; }, 1000)) << "the clock runs out";
        EXPECT_EQ(g.player.lives, life - 1);
        EXPECT_EQ(g.gra.timeLeft, 0);
        // The life ends with the pick key once the explosion has settled.
        ASSERT_TRUE(runUntil(
            [&] {
                if (g.state != kStatePlaying)
                    return true;
                keys_.press(key(kActionPick));
                return false;
            },
            1000));
        keys_.release(key(kActionPick));
        EXPECT_EQ(g.state, kStateCover);
        EXPECT_EQ(host_.calls.back(), "result 2 0 not finished");
        ASSERT_TRUE(runUntil([&] { return g.state != kStateCover; }, 2000));
    }
    // The end of the game passes through state 6 to the title.
    ASSERT_TRUE(runUntil([&] { return g.state == kStateTitle; }, 10));
    EXPECT_EQ(g.player.lives, 0);
    EXPECT_EQ(states,
              (std::vector<int32_t>{kStateTitle, kStateUncover, kStatePlaying, kStateCover, kStateUncover,
                                    kStatePlaying, kStateCover, kStateEndOfGame, kStateTitle}));
}

} // namespace
} // namespace qx7k::test
