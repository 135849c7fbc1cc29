// The game's 24 sample slots as data: twelve samples of the older set, the same
// twelve of the new set in slots 12..23 (file names without the leading '_').
#pragma once

#include <array>
#include <string_view>

namespace qx7k {

struct SampleInfo {
    std::string_view file; // the older set's name; the new set drops the leading '_'
    bool positional;
    float minDistance;
    bool looping;
};

inline constexpr int kSamplesPerSet = 12;
inline constexpr int kSampleSlotCount = 2 * kSamplesPerSet;
inline constexpr float kSampleMaxDistance = 500;

// Sample slots of the older set.
enum SampleId : int {
    kSampleBoulder = 0,
    kSampleDiamond = 1,
    kSampleCollected = 2,
    kSampleFlash = 3, // exit opening, player birth
    kSampleStep = 4,
    kSampleDirt = 5, // also the options menu's volume test
    kSampleExplosion = 6,
    kSampleClock = 7,
    kSampleFlicker = 8, // cover and uncover
    kSampleAmoeba = 9,
    kSampleMagicWall = 10,
    kSampleTimeBonus = 11,
};

inline constexpr std::array<SampleInfo, kSamplesPerSet> kSampleTable{{
    {"_kamien.wav", true, 50, false},
    {"_diament.wav", true, 50, false},
    {"_diazebr.wav", true, 50, false},
    {"_blysk.wav", false, 80, false},
    {"_puste.wav", true, 50, false},
    {"_ziemia.wav", true, 50, false},
    {"_wybuch.wav", true, 50, false},
    {"_zegar.wav", false, 50, false},
    {"_miganie.wav", false, 50, true},
    {"_lawa.wav", true, 50, true},
    {"_mur.wav", true, 50, true},
    {"_konieccz.wav", false, 50, true},
}};

} // namespace qx7k
