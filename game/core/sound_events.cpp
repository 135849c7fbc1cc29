/*
 * Keeps one slot per sound event. QueueSoundEvent adds requests to a slot during a tick, and
 * PlayQueuedSounds plays each pending slot once at its stored position, then clears it. A looping
 * slot keeps a pending count of 1, so it plays again on every call until StopSoundEvent stops its
 * sample. Which sample set plays follows the new-sounds option, read on each call.
 */
#include "game/core/sound_events.h"

#include <array>
#include <cmath>
#include <numbers>

namespace qx7k {
namespace {

// Indexed by event number. Index 0 belongs to no event.
constexpr std::array<int, kSoundEventCount + 1> kEventSample = {
    -1,          kSampleBoulder, kSampleDiamond,   kSampleCollected, kSampleDirt, kSampleExplosion,
    kSampleStep, kSampleAmoeba,  kSampleMagicWall,
};

// The new set's step sample sounds at most once per this many ticks + 1.
constexpr int32_t kStepPause = 10;

bool newSet(const GameState& game) { return game.optionOn(kOptionNewSounds); }

bool validEvent(int event) { return event >= 1 && event <= kSoundEventCount; }

// The new set's footsteps follow a beat: |sin(tick x 11 degrees)| >= 0.8.
bool stepOnBeat(int32_t tick) {
    // Example: tick 8 is 88 degrees, with sine about 0.999, so it is on the beat. Tick 16 is 176
    // degrees, with sine about 0.07, so it is off the beat.
    const double degrees = std::fmod(static_cast<double>(tick) * 11.0, 360.0);
    return std::fabs(std::sin(degrees * std::numbers::pi / 180.0)) >= 0.8;
}

// Draws from effectsRandom, not game.random.
int randomPitch(GameState& game) { return 16025 + game.effectsRandom.next(8000); }

} // namespace

void QueueSoundEvent(GameState& game, int event, double x, double y) {
    if (!validEvent(event))
        return;
    SoundEventSlot& slot = game.soundEvents[static_cast<std::size_t>(event)];
    slot.looping = event == kEventAmoeba || event == kEventMagicWall;
    // The first request of a tick sets the position, and later ones average with it. x = 4 and
    // then x = 8 give 6. y is kept negated: y = 4 then y = 8 give (-4 - 8) / 2 = -6.
    if (slot.pending <= 0) {
        slot.x = x;
        slot.y = -y;
    } else {
        slot.x = (x + slot.x) / 2;
        slot.y = (slot.y - y) / 2;
    }
    ++slot.pending;
}

void PlayQueuedSounds(GameState& game) {
    const bool useNewSet = newSet(game);
    for (int event = 1; event <= kSoundEventCount; ++event) {
        SoundEventSlot& slot = game.soundEvents[static_cast<std::size_t>(event)];
        // While the delay runs, the slot is not played, and its pending count stays.
        if (slot.delay > 0) {
            --slot.delay;
            continue;
        }
        if (slot.pending <= 0)
            continue;
        const int32_t pending = slot.pending;
        // A looping slot stays pending, so it sounds again next call.
        slot.pending = slot.looping ? 1 : 0;
        int frequency = 0;
        // Diamonds always get a random pitch, and boulders only in the new set. Frequency 0 is
        // passed for every other event.
        if (event == kEventDiamond || (useNewSet && event == kEventBoulder))
            frequency = randomPitch(game);
        if (useNewSet && event == kEventStep) {
            // An off-beat step is dropped, unless the player is dead, in which case it stays
            // pending until a beat.
            if (!stepOnBeat(game.machine.tickCount)) {
                if (game.player.dead)
                    slot.pending = pending;
                continue;
            }
            // After a step plays, the next kStepPause calls skip this slot.
            slot.delay = kStepPause;
        }
        game.sound.play(kEventSample[static_cast<std::size_t>(event)], useNewSet, true, slot.x, slot.y, 0,
                        frequency);
    }
}

void StopSoundEvent(GameState& game, int event) {
    if (!validEvent(event))
        return;
    SoundEventSlot& slot = game.soundEvents[static_cast<std::size_t>(event)];
    // Non-looping or idle slots are left as they are.
    if (!slot.looping || slot.pending <= 0)
        return;
    stopSample(game, kEventSample[static_cast<std::size_t>(event)]);
    slot.pending = 0;
    slot.looping = false;
}

void StopAllSoundEvents(GameState& game) {
    for (int event = 1; event <= kSoundEventCount; ++event)
        StopSoundEvent(game, event);
}

void playSample(GameState& game, int sample, int frequency) {
    game.sound.play(sample, newSet(game), false, 0, 0, 0, frequency);
}

void playSampleAt(GameState& game, int sample, double x, double y, int frequency) {
    // Only samples inside the table and marked positional are placed, with y negated like the
    // queued sounds.
    const bool positional =
        sample >= 0 && sample < kSamplesPerSet && kSampleTable[static_cast<std::size_t>(sample)].positional;
    game.sound.play(sample, newSet(game), positional, x, -y, 0, frequency);
}

void stopSample(GameState& game, int sample) { game.sound.stop(sample, newSet(game)); }

} // namespace qx7k
