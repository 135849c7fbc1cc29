// Tgra: the running cave's values copied from the library, the cave and level
// numbers and the running counters.
#pragma once

#include "game/common/rgb.h"

#include <array>
#include <cstdint>

namespace qx7k {

inline constexpr int kLevelCount = 5;
template <typename T> using PerLevel = std::array<T, kLevelCount>;
// The largest inside a cave plays with, in each direction.
inline constexpr int32_t kMaxInner = 150;

struct Tgra {
    int32_t ticksPerScan = 1;       // T, at least 1
    int32_t scanPeriod = 0;         // ms, the level's frame time
    int32_t msPerCaveSecond = 1000; // 1200 with PAL timing
    int32_t bonusLifePoints = 0;
    bool demo = false;
    int32_t maxAmoeba = 0;
    int32_t loadedCave = 0;
    int32_t currentCave = 1; // 1-based
    int32_t level = 0;       // 0..4
    int32_t levelCount = 1;
    int32_t livesAtStart = 0;
    int32_t maxLives = 0;
    PerLevel<int32_t> seeds{};
    PerLevel<int32_t> caveTimes{};
    PerLevel<int32_t> diamondsRequired{};
    PerLevel<int32_t> scanPeriods{};
    PerLevel<int32_t> magicWallTimes{};
    PerLevel<int32_t> amoebaTimes{};
    PerLevel<int32_t> amoebaThresholds{};
    PerLevel<uint32_t> slimeMasks{};
    PerLevel<float> slimePermeability{};
    PerLevel<int32_t> hatchingDelays{};
    PerLevel<int32_t> hatchingTimes{};
    PerLevel<int32_t> timeValues{};
    bool defaultEngine = false; // CaveScheduling 0
    bool amoebaImmediately = false;
    bool amoebaWaitsForHatching = false;
    bool amoebaHold = false;
    int32_t initialFill = 0; // library element id
    float pushProbability = 0;
    float pushProbability2 = 0;
    int32_t innerWidth = 0;    // SizeX - 2
    int32_t visibleLeft = 0;   // x1 - 2
    int32_t visibleRight = 0;  // x2 - 2
    int32_t visibleWidth2 = 0; // visible width minus 2
    int32_t innerHeight = 0;   // SizeY - 2
    int32_t visibleTop = 0;
    int32_t visibleBottom = 0;
    int32_t visibleHeight2 = 0;
    int32_t diamondsNeeded = 0; // still needed
    int32_t diamondValue = 1;
    int32_t extraDiamondValue = 1;
    int32_t magicWallTimer = 0; // seconds left
    int32_t timeLeft = 0;       // seconds
    double caveSecondAccumulator = 0;
    bool intermission = false;
    double amoebaSlowGrowth = 0;
    double amoebaFastGrowth = 0;
    int32_t amoebaTimer = 0; // seconds
    std::array<Rgb, 256> colors{};
};

// The cave's size with its own border, as the library's map holds it: grid
// cells 1..caveWidth x 1..caveHeight, inside the game's steel ring.
inline int32_t caveWidth(const Tgra& record) { return record.innerWidth + 2; }
inline int32_t caveHeight(const Tgra& record) { return record.innerHeight + 2; }

} // namespace qx7k
