// The game record's copies of the values of the library's cave parameter
// block, each correspondence described once: the cave start reads the block
// into the record, the editor stores the record back into the block, and the
// editor's Levels page edits the per-level values through the same entries.
//
// Not here: what the cave start works out for the level it starts (time left,
// diamonds still needed, the scan timing and the like), which is a rule of its
// own, and the colours, which the store matches against the library's named
// colours.
#pragma once

#include "game/core/game_record.h"

#include <gallmond/gallmond.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <tuple>

namespace qx7k {

static_assert(GALLMOND_LEVELS == kLevelCount);

// A value the block holds once for the cave.
template <typename Block, typename Record> struct CaveValue {
    Block CaveParamsBlock::*block;
    Record Tgra::*record;
    // The record holds the block's value less this: the sizes and corners
    // without the cave's own border.
    int32_t offset = 0;
    // The cave start brings the block's value into low..high.
    Block low = std::numeric_limits<Block>::lowest();
    Block high = std::numeric_limits<Block>::max();
    // False for a value the store leaves alone: the editor's settings write
    // it into the block themselves, unclamped by the start.
    bool stored = true;
};

// The Levels page of the editor's settings has no cell for the value.
inline constexpr int32_t kNoSetting = -1;

// Which engine a per-level setting belongs to: the hatching row edits the
// delay in scans for the default engine and the time in seconds for the others.
enum class SettingEngine : uint8_t { Any, Default, Others };

// A value the block holds for each level, and the record as the same five.
template <typename Block, typename Record> struct LevelField {
    Block (CaveParamsBlock::*block)[kLevelCount];
    PerLevel<Record> Tgra::*record;
    // The id of the level-1 cell of the editor's Levels page (level n's is
    // setting + n - 1); a typed value is brought into low..high.
    int32_t setting = kNoSetting;
    double low = 0;
    double high = 0;
    SettingEngine engine = SettingEngine::Any;
    // A typed value goes into the block at once as well: the library reads
    // it from there while a test plays the cave.
    bool typedIntoBlock = false;
};

inline constexpr auto kCaveValues = std::tuple{
    CaveValue<uint32_t, int32_t>{.block = &CaveParamsBlock::width, .record = &Tgra::innerWidth, .offset = 2},
    CaveValue<uint32_t, int32_t>{
        .block = &CaveParamsBlock::height, .record = &Tgra::innerHeight, .offset = 2},
    CaveValue<uint32_t, int32_t>{
        .block = &CaveParamsBlock::visibleX1, .record = &Tgra::visibleLeft, .offset = 2},
    CaveValue<uint32_t, int32_t>{
        .block = &CaveParamsBlock::visibleY1, .record = &Tgra::visibleTop, .offset = 2},
    CaveValue<uint32_t, int32_t>{
        .block = &CaveParamsBlock::visibleX2, .record = &Tgra::visibleRight, .offset = 2},
    CaveValue<uint32_t, int32_t>{
        .block = &CaveParamsBlock::visibleY2, .record = &Tgra::visibleBottom, .offset = 2},
    CaveValue<uint32_t, int32_t>{.block = &CaveParamsBlock::diamondValue,
                                 .record = &Tgra::diamondValue,
                                 .low = 1,
                                 .high = 99,
                                 .stored = false},
    CaveValue<uint32_t, int32_t>{.block = &CaveParamsBlock::extraDiamondValue,
                                 .record = &Tgra::extraDiamondValue,
                                 .low = 1,
                                 .high = 99,
                                 .stored = false},
    CaveValue<float, double>{.block = &CaveParamsBlock::amoebaGrowthSlow, .record = &Tgra::amoebaSlowGrowth},
    CaveValue<float, double>{.block = &CaveParamsBlock::amoebaGrowthFast, .record = &Tgra::amoebaFastGrowth},
    CaveValue<uint8_t, bool>{.block = &CaveParamsBlock::amoebaImmediately,
                             .record = &Tgra::amoebaImmediately},
    CaveValue<uint8_t, bool>{.block = &CaveParamsBlock::amoebaWaitsForHatching,
                             .record = &Tgra::amoebaWaitsForHatching},
    CaveValue<float, float>{.block = &CaveParamsBlock::pushingBoulderProb1, .record = &Tgra::pushProbability},
    CaveValue<float, float>{.block = &CaveParamsBlock::pushingBoulderProb2,
                            .record = &Tgra::pushProbability2},
    CaveValue<uint8_t, bool>{.block = &CaveParamsBlock::intermission, .record = &Tgra::intermission},
    CaveValue<uint8_t, int32_t>{.block = &CaveParamsBlock::initialFill, .record = &Tgra::initialFill},
    CaveValue<uint32_t, int32_t>{.block = &CaveParamsBlock::bonusLife,
                                 .record = &Tgra::bonusLifePoints,
                                 .high = std::numeric_limits<int32_t>::max()},
};

inline constexpr auto kLevelFields = std::tuple{
    // The Random page edits the seeds, with the random fill.
    LevelField<int32_t, int32_t>{.block = &CaveParamsBlock::randSeed, .record = &Tgra::seeds},
    LevelField<uint32_t, int32_t>{.block = &CaveParamsBlock::diamondsRequired,
                                  .record = &Tgra::diamondsRequired,
                                  .setting = 10,
                                  .high = 999},
    LevelField<uint32_t, int32_t>{
        .block = &CaveParamsBlock::caveTime, .record = &Tgra::caveTimes, .setting = 15, .high = 999},
    LevelField<uint32_t, int32_t>{.block = &CaveParamsBlock::frameTime,
                                  .record = &Tgra::scanPeriods,
                                  .setting = 25,
                                  .low = 1,
                                  .high = 999},
    LevelField<uint32_t, int32_t>{.block = &CaveParamsBlock::magicWallTime,
                                  .record = &Tgra::magicWallTimes,
                                  .setting = 30,
                                  .high = 999},
    LevelField<float, float>{.block = &CaveParamsBlock::slimePermeability,
                             .record = &Tgra::slimePermeability,
                             .setting = 35,
                             .high = 999,
                             .typedIntoBlock = true},
    LevelField<uint32_t, uint32_t>{.block = &CaveParamsBlock::slimePermeabilityC64,
                                   .record = &Tgra::slimeMasks,
                                   .setting = 40,
                                   .high = 999,
                                   .typedIntoBlock = true},
    LevelField<uint32_t, int32_t>{
        .block = &CaveParamsBlock::amoebaTime, .record = &Tgra::amoebaTimes, .setting = 45, .high = 999},
    LevelField<uint32_t, int32_t>{.block = &CaveParamsBlock::amoebaThreshold,
                                  .record = &Tgra::amoebaThresholds,
                                  .setting = 50,
                                  .low = 1,
                                  .high = 9999},
    LevelField<uint32_t, int32_t>{.block = &CaveParamsBlock::hatchingDelay,
                                  .record = &Tgra::hatchingDelays,
                                  .setting = 55,
                                  .high = 999,
                                  .engine = SettingEngine::Default},
    LevelField<uint32_t, int32_t>{.block = &CaveParamsBlock::hatchingTime,
                                  .record = &Tgra::hatchingTimes,
                                  .setting = 55,
                                  .high = 999,
                                  .engine = SettingEngine::Others},
    LevelField<uint32_t, int32_t>{
        .block = &CaveParamsBlock::timeValue, .record = &Tgra::timeValues, .setting = 60, .high = 99},
};

template <typename Visit> void forEachCaveValue(Visit&& visit) {
    std::apply([&visit](const auto&... value) { (visit(value), ...); }, kCaveValues);
}

template <typename Visit> void forEachLevelField(Visit&& visit) {
    std::apply([&visit](const auto&... field) { (visit(field), ...); }, kLevelFields);
}

// Visits each per-level field that has cells on the editor's Levels page, as
// the record's engine edits it.
template <typename Visit> void forEachLevelSetting(const Tgra& record, Visit&& visit) {
    forEachLevelField([&](const auto& field) {
        if (field.setting == kNoSetting)
            return;
        if (field.engine == SettingEngine::Any ||
            (field.engine == SettingEngine::Default) == record.defaultEngine)
            visit(field);
    });
}

// Block to record: every value above, each brought into its range.
void readCaveValues(const CaveParamsBlock& params, Tgra& record);
// Record to block: the values stored back, all five levels of each.
void storeCaveValues(const Tgra& record, CaveParamsBlock& params);

} // namespace qx7k
