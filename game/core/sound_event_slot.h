// The slots of the sound-event queue: the scans and the player queue events,
// the per-tick update plays each pending slot once.
#pragma once

#include <cstdint>

namespace qx7k {

enum SoundEvent : int {
    kEventBoulder = 1,
    kEventDiamond = 2,
    kEventCollected = 3,
    kEventDirt = 4,
    kEventExplosion = 5,
    kEventStep = 6,
    kEventAmoeba = 7,    // looping
    kEventMagicWall = 8, // looping
};
inline constexpr int kSoundEventCount = 8;

struct SoundEventSlot {
    bool looping = false;
    int32_t pending = 0;
    double x = 0;
    double y = 0;      // stored negated: the sound world's y grows upwards
    int32_t delay = 0; // ticks
};

} // namespace qx7k
