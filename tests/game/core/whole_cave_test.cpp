// A whole cave played headless through the real library: the keys walk the
// player through dirt and diamonds to the exit, the tick's pieces run in their
// order, and the time bonus ends the cave.
#include "cave_fixtures.h"
#include "core_test_support.h"
#include "game/core/actions.h"
#include "game/core/cave_set_list.h"
#include "game/core/cave_start.h"
#include "game/core/grid_text.h"
#include "game/core/player.h"
#include "game/core/scans.h"
#include "game/core/sound_events.h"
#include "platform/keys/dik_codes.h"

namespace qx7k::test {
namespace {

// One game of one level around the corridor cave from the fixtures; the walk test ends with the
// same 3 lives it starts with.
const std::string kSet = "[BDCFF]\n"
                         "[game]\n"
                         "Name=Walk\n"
                         "Levels=1\n"
                         "Lives=3 9\n" +
                         kCorridorCave +
                         "[/game]\n"
                         "[/BDCFF]\n";

class WholeCaveTest : public CoreTest {
protected:
    void start() {
        writeLevel("walk.bd", kSet);
        ASSERT_TRUE(FindCaveSets(game(), false));
        ASSERT_TRUE(LoadCaveSet(game(), false));
        // Right is bound to the code the walk test holds, so one held key walks the whole
        // corridor.
        game().config.keyBindings.primary[kActionRight] = dik::kRight;
        StartGame(game(), false);
        // Skip the uncover: the cave is playing.
        game().machine.state = GameStateId::Playing;
    }

    // One tick of a cave being played, in the game tick's order.
    void tick() {
        GameState& g = game();
        PlayerState& p = g.player;
        ++g.machine.tickCount;
        keys_.poll();
        // In the time bonus only the bonus step runs; input, scans, the cave clock and sounds are
        // all skipped for that tick.
        if (g.machine.state == GameStateId::TimeBonus) {
            TimeBonusStep(g);
            return;
        }
        ReadPlayerInput(g);
        // A scan runs on one tick in every ticksPerScan. With 6, that is tickCount 5, 11, 17 and
        // so on, where the remainder is 5.
        if (g.machine.tickCount % g.cave.gra.ticksPerScan == g.cave.gra.ticksPerScan - 1) {
            ++scans_;
            p.previousInput = p.moveInput;
            // The cell above is read before the scan moves anything, so something that fell onto
            // the player during the last scan hurts it now.
            const int32_t above = g.cave.grid.code(p.x, p.y - 1);
            if ((above == kFallingBoulder || above == kFallingDiamond) && playerCanBeHurt(g))
                ExplodeAtPlayer(g, kExplodeToSpace);
            ScanCaveTopDown(g);
            // exitOpen keeps OpenExit to a single call once the needed diamonds reach 0.
            if (g.cave.gra.diamondsNeeded == 0 && !p.exitOpen)
                OpenExit(g);
            // Input is enabled before the decrement, so a counter of 4 counts down over four scans
            // and input comes on at the fifth.
            if (p.hatchingCounter == 0 && !p.inputEnabled)
                p.inputEnabled = true;
            if (p.hatchingCounter > 0)
                --p.hatchingCounter;
            checkBonusLife(g);
        }
        // Cave seconds counted exactly: 1000 ms per 60 ticks.
        secondTicks_ += 1000;
        // Whole cave seconds come out with no drift, the remainder carried on. At 1000 ms per cave
        // second, one passes every 60 ticks.
        if (secondTicks_ >= g.cave.gra.msPerCaveSecond * 60) {
            secondTicks_ -= g.cave.gra.msPerCaveSecond * 60;
            TickCaveSecond(g);
        }
        PlayQueuedSounds(g);
        // Held keys become the move only at the end of the tick, so a key pressed now moves the
        // player at the next scan.
        if (p.inputEnabled)
            p.moveInput = p.heldInput;
    }

    int scans_ = 0;
    int64_t secondTicks_ = 0;
};

TEST_F(WholeCaveTest, WalkToTheExit) {
    start();
    GameState& g = game();
    // The fixture scans every 6 ticks and hatches for 4 scans, with the player starting at x 2, y
    // 2.
    EXPECT_EQ(g.cave.gra.ticksPerScan, 6);
    EXPECT_EQ(g.player.hatchingCounter, 4);
    EXPECT_EQ(g.player.x, 2);
    EXPECT_EQ(g.player.y, 2);

    // Two seconds standing still while the player hatches.
    for (int t = 0; t < 120; ++t)
        tick();
    EXPECT_EQ(g.cave.gra.timeLeft, 48);
    EXPECT_TRUE(g.player.inputEnabled);
    EXPECT_EQ(dumpGrid(g.cave.grid, 1, 1, 10, 6), kCorridorMap);

    keys_.press(dik::kRight);
    scans_ = 0;
    int ticks = 0;
    // The 600-tick cap makes a player that never reaches the exit fail instead of looping.
    while (g.machine.state == GameStateId::Playing && ticks < 600) {
        tick();
        ++ticks;
    }
    EXPECT_EQ(g.machine.state, GameStateId::TimeBonus);
    EXPECT_EQ(g.player.x, 9) << "on the exit";
    EXPECT_TRUE(g.player.exitOpen);
    EXPECT_EQ(g.player.score, 10 + 10 + 15) << "the third diamond scores the extra value";
    EXPECT_EQ(g.cave.gra.diamondsNeeded, -1);
    // Seven scans for the seven cells from x 2 to x 9.
    EXPECT_EQ(scans_, 7) << "one cell per scan";
    // The walk takes about 7 × 6 ticks, so the clock still shows 48.
    EXPECT_EQ(g.cave.gra.timeLeft, 48);
    EXPECT_EQ(g.cave.caveResult.diamondsCollected, 3);
    EXPECT_EQ(dumpGrid(g.cave.grid, 1, 1, 10, 6), kCorridorWalked);
    keys_.release(dik::kRight);

    while (g.machine.state == GameStateId::TimeBonus && ticks < 2000) {
        tick();
        ++ticks;
    }
    EXPECT_EQ(g.machine.state, GameStateId::Cover);
    EXPECT_EQ(g.cave.gra.timeLeft, 0);
    // The bonus turns each of the 48 seconds left into 3 points, on top of the 35 from diamonds.
    EXPECT_EQ(g.player.score, 35 + 48 * 3);
    EXPECT_EQ(g.player.lives, 3);
    EXPECT_FALSE(g.player.dead);
    EXPECT_EQ(host_.calls.back(), "result 1 0 finished");
    EXPECT_EQ(g.cave.gra.currentCave, 1) << "the only cave again";
}

TEST_F(WholeCaveTest, ABoulderFallingOntoThePlayerKillsIt) {
    start();
    GameState& g = game();
    // A second of ticks, 10 scans, lets the 4-scan hatching end first.
    for (int t = 0; t < 60; ++t)
        tick();
    // The player dug the cell under the boulder and stands below it.
    g.cave.grid.code(g.player.x, g.player.y) = kSpace;
    g.cave.grid.code(5, 4) = kSpace;
    g.player.x = 5;
    g.player.y = 5;
    g.cave.grid.code(5, 5) = kPlayer;
    int ticks = 0;
    while (!g.player.dead && ticks < 60) {
        tick();
        ++ticks;
    }
    EXPECT_TRUE(g.player.dead);
    // The death costs one of the three lives.
    EXPECT_EQ(g.player.lives, 2);
    EXPECT_EQ(dumpGrid(g.cave.grid, 1, 2, 10, 5), "W .d.d.dXW\n"
                                                  "W... ....W\n"
                                                  "W..lll...W\n"
                                                  "W..lll...W\n"
                                                  "WWWWWWWWWW\n")
        << "the boulder fell into the dug cell onto the player; the steel border stays";
}

TEST_F(WholeCaveTest, ARestartForgetsParticlesQueuedSoundsAndStopsAtMaximumLives) {
    start();
    GameState& g = game();
    g.config.options[kOptionParticles] = 1;
    SpawnParticles(g, ParticleColour::Colour3, 9, ParticleKind::Explosion, 4, 4, ParticleTexture::Explosion);
    QueueSoundEvent(g, kEventAmoeba, 4, 4);
    QueueSoundEvent(g, kEventBoulder, 4, 4);
    // RestartCave must drop the live particles and the pending sound events queued before it.
    RestartCave(g, true);
    for (const TParticle& p : g.screen.particles)
        ASSERT_FALSE(p.active);
    EXPECT_EQ(g.soundEvents[kEventAmoeba].pending, 0);
    EXPECT_EQ(g.soundEvents[kEventBoulder].pending, 0);

    g.player.lives = 254;
    g.cave.gra.maxLives = 1000;
    // Two adds from 254 stop at 255, even though the set allows 1000.
    addLife(g.player, g.cave.gra.maxLives);
    addLife(g.player, g.cave.gra.maxLives);
    EXPECT_EQ(g.player.lives, 255) << "a set's maximum above 255 still stops at 255";
}

} // namespace
} // namespace qx7k::test
