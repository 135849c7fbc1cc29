#include "game/core/sound_events.h"

#include <array>
#include <cmath>
#include <numbers>

namespace qx7k {
namespace {

constexpr std::array<int, kSoundEventCount + 1> kEventSample = {
    -1,          kSampleBoulder, kSampleDiamond,   kSampleCollected, kSampleDirt, kSampleExplosion,
    kSampleStep, kSampleAmoeba,  kSampleMagicWall,
};

// The new set's step sample sounds at most once per this many ticks + 1.
constexpr int32_t kStepPause = 10;

bool newSet(const GameState& g) { return g.optionOn(kOptionNewSounds); }

bool validEvent(int event) { return event >= 1 && event <= kSoundEventCount; }

// The new set's footsteps follow a beat: |sin(tick x 11 degrees)| >= 0.8.
bool stepOnBeat(int32_t tick) {
    const double degrees = std::fmod(static_cast<double>(tick) * 11.0, 360.0);
    return std::fabs(std::sin(degrees * std::numbers::pi / 180.0)) >= 0.8;
}

int randomPitch(GameState& g) { return 16025 + g.effectsRandom.next(8000); }

} // namespace

void QueueSoundEvent(GameState& g, int event, double x, double y) {
    if (!validEvent(event))
        return;
    SoundEventSlot& slot = g.soundEvents[static_cast<std::size_t>(event)];
    slot.looping = event == kEventAmoeba || event == kEventMagicWall;
    if (slot.pending <= 0) {
        slot.x = x;
        slot.y = -y;
    } else {
        slot.x = (x + slot.x) / 2;
        slot.y = (slot.y - y) / 2;
    }
    ++slot.pending;
}

void PlayQueuedSounds(GameState& g) {
    const bool useNewSet = newSet(g);
    for (int event = 1; event <= kSoundEventCount; ++event) {
        SoundEventSlot& slot = g.soundEvents[static_cast<std::size_t>(event)];
        if (slot.delay > 0) {
            --slot.delay;
            continue;
        }
        if (slot.pending <= 0)
            continue;
        const int32_t pending = slot.pending;
        slot.pending = slot.looping ? 1 : 0;
        int frequency = 0;
        if (event == kEventDiamond || (useNewSet && event == kEventBoulder))
            frequency = randomPitch(g);
        if (useNewSet && event == kEventStep) {
            if (!stepOnBeat(g.tickCount)) {
                if (g.player.dead)
                    slot.pending = pending;
                continue;
            }
            slot.delay = kStepPause;
        }
        g.sound.play(kEventSample[static_cast<std::size_t>(event)], useNewSet, true, slot.x, slot.y, 0,
                     frequency);
    }
}

void StopSoundEvent(GameState& g, int event) {
    if (!validEvent(event))
        return;
    SoundEventSlot& slot = g.soundEvents[static_cast<std::size_t>(event)];
    if (!slot.looping || slot.pending <= 0)
        return;
    StopSample(g, kEventSample[static_cast<std::size_t>(event)]);
    slot.pending = 0;
    slot.looping = false;
}

void StopAllSoundEvents(GameState& g) {
    for (int event = 1; event <= kSoundEventCount; ++event)
        StopSoundEvent(g, event);
}

void PlaySample(GameState& g, int sample, int frequency) {
    g.sound.play(sample, newSet(g), false, 0, 0, 0, frequency);
}

void PlaySampleAt(GameState& g, int sample, double x, double y, int frequency) {
    const bool positional =
        sample >= 0 && sample < kSamplesPerSet && kSampleTable[static_cast<std::size_t>(sample)].positional;
    g.sound.play(sample, newSet(g), positional, x, -y, 0, frequency);
}

void StopSample(GameState& g, int sample) { g.sound.stop(sample, newSet(g)); }

} // namespace qx7k
