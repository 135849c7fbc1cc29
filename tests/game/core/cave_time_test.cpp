/*
 * Tests the per-second cave clock, the exit opening, the time bonus count and bonus lives on top
 * of the scan test fixture. Each test sets fields of the game directly, calls one function such as
 * TimeBonusStep, TickCaveSecond or checkBonusLife, and checks the record, the player and the
 * recorded sounds and host calls. The fixture starts every test in the Playing state at level 1,
 * where the level's time value is 3.
 */
#include "game/core/cave_time.h"
#include "game/core/sample_table.h"
#include "scan_test_support.h"

#include <algorithm>

namespace qx7k::test {
namespace {

class CaveTimeTest : public ScanTest {
protected:
    void SetUp() override {
        game.machine.state = GameStateId::Playing;
        game.cave.gra.level = 1;
        // Index 1 is the fixture's level, so each bonus second is worth 3 points.
        game.cave.gra.timeValues = {1, 3, 1, 1, 1};
    }

    // Keeps only the recorded plays of one sample, in play order.
    std::vector<RecordingSound::Play> playsOf(int sample) const {
        std::vector<RecordingSound::Play> found;
        for (const auto& p : sound.plays)
            if (p.sample == sample)
                found.push_back(p);
        return found;
    }
};

TEST_F(CaveTimeTest, OpeningTheExit) {
    game.cave.gra.diamondValue = 10;
    game.cave.gra.extraDiamondValue = 15;
    // Opening the exit switches the diamond value to the extra diamond value and starts a full
    // exit flash, with one flash sound that is not positional.
    OpenExit(game);
    EXPECT_TRUE(game.player.exitOpen);
    EXPECT_EQ(game.cave.gra.diamondValue, 15);
    EXPECT_EQ(game.screen.exitFlash, 1.0);
    ASSERT_EQ(sound.plays.size(), 1u);
    EXPECT_EQ(sound.plays[0].sample, kSampleFlash);
    EXPECT_FALSE(sound.plays[0].positional);
}

TEST_F(CaveTimeTest, TimeBonusCountsFiftiesAboveOneHundredFifty) {
    game.machine.state = GameStateId::TimeBonus;
    game.cave.gra.timeLeft = 151;
    std::vector<int32_t> steps;
    int ticks = 0;
    // Capped at 1000 steps so a count that never ends fails instead of hanging.
    while (game.machine.state == GameStateId::TimeBonus && ticks < 1000) {
        const int32_t before = game.cave.gra.timeLeft;
        TimeBonusStep(game);
        steps.push_back(before - game.cave.gra.timeLeft);
        ++ticks;
    }
    // Above 150 seconds a step removes 50, so 151 drops to 101. Then 101 single-second steps
    // follow, 102 steps in all.
    EXPECT_EQ(steps.front(), 50);
    EXPECT_EQ(steps[1], 1);
    EXPECT_EQ(ticks, 1 + 101);
    EXPECT_EQ(game.player.score, 151 * 3) << "each step scores its seconds times the level's time value";
    EXPECT_TRUE(game.player.timeBonusDone);
    EXPECT_EQ(game.machine.state, GameStateId::Cover);

    const auto count = playsOf(kSampleTimeBonus);
    ASSERT_EQ(count.size(), 102u);
    // Each count sound's frequency is 3000 + 125 per second still left after the step: 101 after
    // the first step, 0 after the last.
    EXPECT_EQ(count[0].frequency, 101 * 125 + 3000);
    EXPECT_EQ(count[1].frequency, 100 * 125 + 3000);
    EXPECT_EQ(count.back().frequency, 3000);
    const auto clock = playsOf(kSampleClock);
    ASSERT_EQ(clock.size(), 2u);
    // Clock frequencies rise by 500 per second below 9: 22550 at 9 seconds and 22550 + 8 * 500 =
    // 26550 at 1 second.
    EXPECT_EQ(clock[0].frequency, 22550) << "at 9 seconds";
    EXPECT_EQ(clock[1].frequency, 26550) << "at 1 second";
    EXPECT_EQ(host.calls.front(), "result 1 1 finished") << "the next cave follows";
    const std::vector<std::string>& calls = sound.calls;
    // Sound channel 11 is stopped somewhere during the count, and music is paused last.
    const auto stop = std::find(calls.begin(), calls.end(), "stop 11");
    ASSERT_NE(stop, calls.end());
    EXPECT_EQ(calls.back(), "pause music");
}

TEST_F(CaveTimeTest, TimeBonusStepsByTheRule) {
    // 200 seconds: one step of 50, then single seconds from 150 on.
    game.machine.state = GameStateId::TimeBonus;
    game.cave.gra.timeLeft = 200;
    TimeBonusStep(game);
    EXPECT_EQ(game.cave.gra.timeLeft, 150);
    TimeBonusStep(game);
    EXPECT_EQ(game.cave.gra.timeLeft, 149);
}

// With nothing to count, the first step scores nothing, plays no count sound and still moves on to
// Cover.
TEST_F(CaveTimeTest, TimeBonusEndsAtOnceWithNoTimeLeft) {
    game.machine.state = GameStateId::TimeBonus;
    game.cave.gra.timeLeft = 0;
    game.player.score = 7;
    TimeBonusStep(game);
    EXPECT_EQ(game.cave.gra.timeLeft, 0);
    EXPECT_EQ(game.player.score, 7);
    EXPECT_TRUE(game.player.timeBonusDone);
    EXPECT_EQ(game.machine.state, GameStateId::Cover);
    EXPECT_TRUE(playsOf(kSampleTimeBonus).empty());
}

TEST_F(CaveTimeTest, TheDemoStopsTheCountToo) {
    game.machine.state = GameStateId::TimeBonus;
    game.cave.gra.demo = true;
    game.cave.gra.timeLeft = 1;
    TimeBonusStep(game);
    // In the demo no host result is sent, yet channel 11 is still stopped.
    EXPECT_TRUE(host.calls.empty()) << "no next cave in the demo";
    EXPECT_NE(std::find(sound.calls.begin(), sound.calls.end(), "stop 11"), sound.calls.end());
}

TEST_F(CaveTimeTest, CaveSecond) {
    struct Case {
        const char* name;
        int32_t hatching;
        bool dead, givenUp;
        uint8_t noTimeLimit;
        GameStateId state;
        int32_t timeAfter;
    };
    // Only the first case counts down. Hatching, death, giving up, the no-time-limit option and
    // any state but Playing each leave the time at 10. A clock sound plays only when a second is
    // taken off.
    const Case cases[] = {
        {"counts", 0, 0, 0, 0, GameStateId::Playing, 9},
        {"not while hatching", 2, 0, 0, 0, GameStateId::Playing, 10},
        {"not when dead", 0, 1, 0, 0, GameStateId::Playing, 10},
        {"not after giving up", 0, 0, 1, 0, GameStateId::Playing, 10},
        {"not without a time limit", 0, 0, 0, 1, GameStateId::Playing, 10},
        {"only while playing", 0, 0, 0, 0, GameStateId::TimeBonus, 10},
    };
    for (const Case& c : cases) {
        game.cave.gra.timeLeft = 10;
        game.player.hatchingCounter = c.hatching;
        game.player.dead = c.dead;
        game.player.givenUp = c.givenUp;
        game.config.options[kOptionNoTimeLimit] = c.noTimeLimit;
        game.machine.state = c.state;
        sound.plays.clear();
        TickCaveSecond(game);
        EXPECT_EQ(game.cave.gra.timeLeft, c.timeAfter) << c.name;
        EXPECT_EQ(playsOf(kSampleClock).size(), c.timeAfter == 9 ? 1u : 0u) << c.name;
    }
}

TEST_F(CaveTimeTest, ClockSoundsInTheLastNineSeconds) {
    game.cave.gra.timeLeft = 11;
    std::vector<int> frequencies;
    for (int second = 0; second < 12; ++second)
        TickCaveSecond(game);
    for (const auto& p : playsOf(kSampleClock))
        frequencies.push_back(p.frequency);
    EXPECT_EQ(frequencies, (std::vector<int>{22550, 23050, 23550, 24050, 24550, 25050, 25550, 26050, 26550}));
    EXPECT_EQ(game.cave.gra.timeLeft, 0);
}

TEST_F(CaveTimeTest, AmoebaAndMagicWallTimers) {
    struct Case {
        const char* name;
        bool hold, amoebaWaits;
        uint8_t wallWaits;
        MagicWallState wallState;
        int32_t hatching;
        int32_t amoebaAfter, wallAfter;
    };
    // Each case starts with amoeba timer 5 and wall timer 7. The amoeba timer counts down unless
    // it is held or waits for hatching while hatching runs. The wall timer counts down only while
    // the wall is Active, and not while it waits for hatching during hatching.
    const Case cases[] = {
        {"both run", 0, 0, 0, MagicWallState::Active, 0, 4, 6},
        {"held amoeba", 1, 0, 0, MagicWallState::Active, 0, 5, 6},
        {"dormant wall", 0, 0, 0, MagicWallState::Dormant, 0, 4, 7},
        {"expired wall", 0, 0, 0, MagicWallState::Expired, 0, 4, 7},
        {"hatching without waiting", 0, 0, 0, MagicWallState::Active, 3, 4, 6},
        {"hatching, both wait", 0, 1, 1, MagicWallState::Active, 3, 5, 7},
    };
    for (const Case& c : cases) {
        game.cave.gra.amoebaHold = c.hold;
        game.cave.gra.amoebaWaitsForHatching = c.amoebaWaits;
        // The wall's waiting flag is read from the fixture's parameter block, not from the record.
        params.magicWallWaitsForHatching = c.wallWaits;
        game.player.magicWallState = c.wallState;
        game.player.hatchingCounter = c.hatching;
        game.cave.gra.amoebaTimer = 5;
        game.cave.gra.magicWallTimer = 7;
        TickCaveSecond(game);
        EXPECT_EQ(game.cave.gra.amoebaTimer, c.amoebaAfter) << c.name;
        EXPECT_EQ(game.cave.gra.magicWallTimer, c.wallAfter) << c.name;
    }
    game.cave.gra.amoebaTimer = 0;
    TickCaveSecond(game);
    EXPECT_EQ(game.cave.gra.amoebaTimer, 0) << "it stops at 0";
}

TEST_F(CaveTimeTest, BonusLives) {
    game.cave.gra.bonusLifePoints = 500;
    game.player.nextBonusScore = 500;
    game.player.score = 499;
    // A life is given once the score reaches nextBonusScore. Then the threshold moves up by
    // bonusLifePoints and a 30-step flash starts.
    checkBonusLife(game);
    EXPECT_EQ(game.player.lives, 3);
    game.player.score = 500;
    checkBonusLife(game);
    EXPECT_EQ(game.player.lives, 4);
    EXPECT_EQ(game.player.nextBonusScore, 1000);
    EXPECT_EQ(game.player.bonusLifeFlash, 30);

    game.player.score = 70000;
    game.player.nextBonusScore = 69500;
    checkBonusLife(game);
    // 70000 passes the 69500 threshold, so the threshold becomes 70000 and one more life is added.
    EXPECT_EQ(game.player.lives, 5) << "scores past 65535 keep working";
    EXPECT_EQ(game.player.nextBonusScore, 70000);

    game.player.lives = 255;
    checkBonusLife(game);
    EXPECT_EQ(game.player.lives, 255) << "lives stay at 255";
}

TEST_F(CaveTimeTest, NoBonusLivesWithoutPoints) {
    // With zero or negative points the threshold never moves past the score, yet 300 checks add no
    // lives.
    for (int32_t points : {0, -5}) {
        game.cave.gra.bonusLifePoints = points;
        game.player.nextBonusScore = points;
        game.player.lives = 3;
        for (int scan = 0; scan < 300; ++scan)
            checkBonusLife(game);
        EXPECT_EQ(game.player.lives, 3) << points;
    }
}

} // namespace
} // namespace qx7k::test
