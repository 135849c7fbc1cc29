/*
 * Tests the sound-event queue directly: QueueSoundEvent stores an event per code for the current
 * tick, PlayQueuedSounds turns what is pending into plays on the recorded sound device, and
 * StopSoundEvent and StopAllSoundEvents end looping events. The cases cover the merging of
 * positions, the sample that each event code uses, the pitch and beat rules of the new sound set,
 * codes that are out of range, and direct sample plays that skip the queue.
 */
#include "game/core/sound_events.h"
#include "scan_test_support.h"

#include <cmath>
#include <numbers>

namespace qx7k::test {
namespace {

// Reuses the scan fixture for its game and its recording sound device.
class SoundEventsTest : public ScanTest {};

// Positions merge by halving with each new event. x goes 0, then (0+0)/2=0, then (0+12)/2=6. y
// goes 3, 3, then (3+5)/2=4, which is played as -4.
TEST_F(SoundEventsTest, EventsOfATickHalveTheirWay) {
    QueueSoundEvent(game, kEventBoulder, 0, 3);
    QueueSoundEvent(game, kEventBoulder, 0, 3);
    QueueSoundEvent(game, kEventBoulder, 12, 5);
    PlayQueuedSounds(game);
    ASSERT_EQ(sound.plays.size(), 1u);
    EXPECT_EQ(sound.plays[0].x, 6.0) << "a running halving, not the average";
    EXPECT_EQ(sound.plays[0].y, -4.0);
    EXPECT_EQ(sound.plays[0].frequency, 0) << "the older set's boulder keeps its pitch";
    PlayQueuedSounds(game);
    EXPECT_EQ(sound.plays.size(), 1u) << "played once";
}

// Event codes 1 to kSoundEventCount each map to one sample. All are positional, and none use the
// new set unless that option is on.
TEST_F(SoundEventsTest, EventSamples) {
    for (int event = 1; event <= kSoundEventCount; ++event)
        QueueSoundEvent(game, event, event, 1);
    PlayQueuedSounds(game);
    std::vector<int> samples;
    for (const auto& p : sound.plays) {
        samples.push_back(p.sample);
        EXPECT_TRUE(p.positional);
        EXPECT_FALSE(p.newSet);
    }
    EXPECT_EQ(samples, (std::vector<int>{0, 1, 2, 5, 6, 4, 9, 10}));
    // The second event's sample gets a random pitch drawn from 16025 to 16025+7999.
    EXPECT_GE(sound.plays[1].frequency, 16025);
    EXPECT_LE(sound.plays[1].frequency, 16025 + 7999);
    // Looping events stay pending after they play, while one-shot events are cleared.
    EXPECT_EQ(game.soundEvents[kEventAmoeba].pending, 1) << "loops go on";
    EXPECT_EQ(game.soundEvents[kEventBoulder].pending, 0);

    // Codes outside 1..8 touch no slot (not even the unused slot 0) and stop nothing.
    const auto slots = game.soundEvents;
    const std::size_t calls = sound.calls.size();
    QueueSoundEvent(game, 99, 1, 1);
    QueueSoundEvent(game, 0, 1, 1);
    QueueSoundEvent(game, -1, 1, 1);
    StopSoundEvent(game, 42);
    StopSoundEvent(game, 0);
    for (std::size_t event = 0; event < slots.size(); ++event) {
        EXPECT_EQ(game.soundEvents[event].pending, slots[event].pending) << event;
        EXPECT_EQ(game.soundEvents[event].looping, slots[event].looping) << event;
        EXPECT_EQ(game.soundEvents[event].x, slots[event].x) << event;
        EXPECT_EQ(game.soundEvents[event].y, slots[event].y) << event;
    }
    EXPECT_EQ(sound.calls.size(), calls);
}

// With the new-sounds option on, a boulder plays from the new set with a raised pitch. In the old
// set its frequency stays 0.
TEST_F(SoundEventsTest, NewSetBouldersChangePitch) {
    game.config.options[kOptionNewSounds] = 1;
    QueueSoundEvent(game, kEventBoulder, 1, 1);
    PlayQueuedSounds(game);
    ASSERT_EQ(sound.plays.size(), 1u);
    EXPECT_TRUE(sound.plays[0].newSet);
    EXPECT_GE(sound.plays[0].frequency, 16025);
}

// A step plays only on a tick where |sin(tick·11°)| is at least 0.8, and at least 11 ticks after
// the previous step. For example, tick 5 gives sin 55° ≈ 0.82, so it is the first beat.
TEST_F(SoundEventsTest, NewSetStepsFollowABeat) {
    game.config.options[kOptionNewSounds] = 1;
    std::vector<int> ticks;
    for (int tick = 0; tick < 60; ++tick) {
        game.machine.tickCount = tick;
        const std::size_t before = sound.plays.size();
        QueueSoundEvent(game, kEventStep, 3, 3);
        PlayQueuedSounds(game);
        if (sound.plays.size() > before)
            ticks.push_back(tick);
    }
    ASSERT_FALSE(ticks.empty());
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        // The same test as in the code under test, written here again to check each tick that
        // played.
        const double s = std::sin(ticks[i] * 11.0 * std::numbers::pi / 180.0);
        EXPECT_GE(std::fabs(s), 0.8) << ticks[i];
        if (i > 0) {
            EXPECT_GE(ticks[i] - ticks[i - 1], 11);
        }
    }
    EXPECT_EQ(ticks, (std::vector<int>{5, 22, 38, 54})) << "the first beat tick after each pause";
    EXPECT_EQ(sound.plays[0].sample, kSampleStep);
}

// Tick 0 gives sin 0, which is off the beat. A living player's step is dropped, but a dead
// player's step waits for a later beat.
TEST_F(SoundEventsTest, AnOffBeatStepWaitsOnlyForADeadPlayer) {
    game.config.options[kOptionNewSounds] = 1;
    game.machine.tickCount = 0;
    QueueSoundEvent(game, kEventStep, 3, 3);
    PlayQueuedSounds(game);
    EXPECT_EQ(game.soundEvents[kEventStep].pending, 0) << "dropped";
    game.player.dead = true;
    QueueSoundEvent(game, kEventStep, 3, 3);
    PlayQueuedSounds(game);
    EXPECT_EQ(game.soundEvents[kEventStep].pending, 1) << "kept";
    // Tick 6 gives sin 66° ≈ 0.91, which is on the beat, so the waiting step plays.
    game.machine.tickCount = 6;
    PlayQueuedSounds(game);
    EXPECT_EQ(sound.plays.size(), 1u);
}

// Stopping all events stops only the loops, each loop once. A second call has nothing left to
// stop, and in the new set the stop call is marked "new".
TEST_F(SoundEventsTest, StoppingLoops) {
    QueueSoundEvent(game, kEventAmoeba, 1, 1);
    QueueSoundEvent(game, kEventMagicWall, 1, 1);
    QueueSoundEvent(game, kEventDiamond, 1, 1);
    StopAllSoundEvents(game);
    EXPECT_EQ(sound.calls, (std::vector<std::string>{"stop 9", "stop 10"}));
    EXPECT_EQ(game.soundEvents[kEventDiamond].pending, 1) << "one-shots are left to play";
    StopAllSoundEvents(game);
    EXPECT_EQ(sound.calls.size(), 2u) << "nothing sounds any more";
    game.config.options[kOptionNewSounds] = 1;
    QueueSoundEvent(game, kEventAmoeba, 1, 1);
    StopSoundEvent(game, kEventAmoeba);
    EXPECT_EQ(sound.calls.back(), "stop 9 new");
}

// playSampleAt and playSample play at once and skip the queue. Positional samples flip the sign of
// y, as queued events do.
TEST_F(SoundEventsTest, DirectPlays) {
    playSampleAt(game, kSampleFlash, 4, 7);
    playSampleAt(game, kSampleExplosion, 4, 7, 1234);
    playSample(game, kSampleClock, 22550);
    stopSample(game, kSampleTimeBonus);
    ASSERT_EQ(sound.plays.size(), 3u);
    EXPECT_FALSE(sound.plays[0].positional) << "the flash is not a 3D sample";
    EXPECT_TRUE(sound.plays[1].positional);
    EXPECT_EQ(sound.plays[1].x, 4.0);
    EXPECT_EQ(sound.plays[1].y, -7.0);
    EXPECT_EQ(sound.plays[1].frequency, 1234);
    EXPECT_EQ(sound.plays[2].frequency, 22550);
    EXPECT_EQ(sound.calls.back(), "stop 11");
}

} // namespace
} // namespace qx7k::test
