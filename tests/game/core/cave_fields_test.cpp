/*
 * Checks the table that moves the cave values between a CaveParamsBlock and a Tgra record.
 * readCaveValues fills the record, shrinking the sizes and visible corners by the border and
 * clamping some values. storeCaveValues writes back only the entries marked stored, plus every
 * per-level field. forEachCaveValue, forEachLevelField and forEachLevelSetting walk the table
 * through member pointers, so the tests check each entry without naming it. distinctBlock gives
 * every field its own value, so a swapped or dropped table entry shows up as a mismatch.
 */
#include "game/core/cave_fields.h"
#include "game/core/element_codes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace qx7k::test {
namespace {

// A block whose every value the table names differs from its neighbours and
// lies inside the range the cave start keeps it in.
CaveParamsBlock distinctBlock() {
    // Zero-initialised first, so fields not set below hold 0.
    CaveParamsBlock params{};
    params.width = 40;
    params.height = 22;
    // The visible corner 3,4 to 30,21 is stored two lower, so visibleLeft becomes 1 and
    // visibleBottom becomes 19.
    params.visibleX1 = 3;
    params.visibleY1 = 4;
    params.visibleX2 = 30;
    params.visibleY2 = 21;
    params.diamondValue = 7;
    params.extraDiamondValue = 12;
    params.amoebaGrowthSlow = 0.25f;
    params.amoebaGrowthFast = 0.75f;
    params.amoebaImmediately = 1;
    params.amoebaWaitsForHatching = 1;
    params.pushingBoulderProb1 = 0.125f;
    params.pushingBoulderProb2 = 0.375f;
    params.intermission = 1;
    params.initialFill = kLibDirt;
    params.bonusLife = 600;
    for (int level = 0; level < kLevelCount; ++level) {
        // n runs from 1 to 5, so no level's value is zero and any two levels differ.
        const auto n = static_cast<uint32_t>(level + 1);
        // The seeds -1 to -5 are negative, to prove the signed value keeps its sign.
        params.randSeed[level] = -1 - level;
        params.diamondsRequired[level] = 10 * n;
        params.caveTime[level] = 100 + n;
        params.frameTime[level] = 120 + n;
        params.magicWallTime[level] = 20 + n;
        params.amoebaTime[level] = 30 + n;
        params.amoebaThreshold[level] = 200 + n;
        // One bit per level (1, 2, 4, 8, 16), so a mix-up between levels changes the mask.
        params.slimePermeabilityC64[level] = 1u << level;
        params.slimePermeability[level] = 0.5f * static_cast<float>(n);
        params.hatchingDelay[level] = 4 + n;
        params.hatchingTime[level] = 50 + n;
        params.timeValue[level] = 60 + n;
    }
    return params;
}

TEST(CaveFieldsTest, TheRecordKeepsTheSizesWithoutTheBorderAndEveryLevelsValue) {
    const CaveParamsBlock params = distinctBlock();
    Tgra record;
    readCaveValues(params, record);
    // 40 by 22 is kept as 38 by 20. caveWidth and caveHeight add the 2 back.
    EXPECT_EQ(record.innerWidth, 38);
    EXPECT_EQ(record.innerHeight, 20);
    EXPECT_EQ(caveWidth(record), 40);
    EXPECT_EQ(caveHeight(record), 22);
    EXPECT_EQ(record.visibleLeft, 1);
    EXPECT_EQ(record.visibleBottom, 19);
    EXPECT_EQ(record.diamondValue, 7);
    EXPECT_EQ(record.extraDiamondValue, 12);
    // 0.75 and 0.375 are exact binary fractions, so exact equality holds across float and double.
    EXPECT_EQ(record.amoebaFastGrowth, 0.75);
    EXPECT_TRUE(record.amoebaWaitsForHatching);
    EXPECT_EQ(record.pushProbability2, 0.375f);
    EXPECT_EQ(record.initialFill, kLibDirt);
    EXPECT_EQ(record.bonusLifePoints, 600);
    EXPECT_EQ(record.seeds, (PerLevel<int32_t>{-1, -2, -3, -4, -5}));
    // The scan periods come from frameTime (120 + n) and not from caveTime (100 + n).
    EXPECT_EQ(record.scanPeriods, (PerLevel<int32_t>{121, 122, 123, 124, 125}));
    EXPECT_EQ(record.slimeMasks, (PerLevel<uint32_t>{1, 2, 4, 8, 16}));
    EXPECT_EQ(record.hatchingTimes, (PerLevel<int32_t>{51, 52, 53, 54, 55}));
}

TEST(CaveFieldsTest, StoringGivesBackWhatWasReadAndLeavesTheStartsOwnValuesAlone) {
    const CaveParamsBlock params = distinctBlock();
    Tgra record;
    readCaveValues(params, record);
    CaveParamsBlock back;
    // Every byte is set to 0xAB, so a field that storeCaveValues skips still holds the fill
    // afterwards and can be told apart from one it wrote.
    std::memset(&back, 0xAB, sizeof back);
    const CaveParamsBlock untouched = back;
    storeCaveValues(record, back);
    int entry = 0;
    // Entries marked stored must match the source block. The others must keep the fill, because
    // the cave start owns those values.
    forEachCaveValue([&](const auto& value) {
        if (value.stored)
            EXPECT_EQ(back.*value.block, params.*value.block) << "value " << entry;
        else
            EXPECT_EQ(back.*value.block, untouched.*value.block) << "value " << entry;
        ++entry;
    });
    entry = 0;
    // Every per-level field is written back for all kLevelCount levels.
    forEachLevelField([&](const auto& field) {
        for (int level = 0; level < kLevelCount; ++level)
            EXPECT_EQ((back.*field.block)[level], (params.*field.block)[level])
                << "per-level field " << entry << ", level " << level + 1;
        ++entry;
    });
    // Nothing outside the table is written.
    EXPECT_EQ(back.caveScheduling, untouched.caveScheduling);
    EXPECT_EQ(back.colors[3].red, untouched.colors[3].red);
    EXPECT_EQ(back.caveDelay[2], untouched.caveDelay[2]);
}

TEST(CaveFieldsTest, TheStartKeepsDiamondValuesAndBonusLifeInTheirRanges) {
    struct Case {
        uint32_t diamondValue, bonusLife;
        int32_t shownValue, shownBonus;
    };
    // Diamond values are kept in 1..99: 0 becomes 1, and 100 becomes 99. A bonus life above
    // INT32_MAX becomes INT32_MAX, while 0 and INT32_MAX itself pass unchanged.
    for (const Case& c :
         {Case{0, 0, 1, 0}, Case{100, 4000000000u, 99, INT32_MAX}, Case{99, 2147483647u, 99, INT32_MAX}}) {
        CaveParamsBlock params{};
        params.diamondValue = params.extraDiamondValue = c.diamondValue;
        params.bonusLife = c.bonusLife;
        Tgra record;
        readCaveValues(params, record);
        EXPECT_EQ(record.diamondValue, c.shownValue) << c.diamondValue;
        EXPECT_EQ(record.extraDiamondValue, c.shownValue) << c.diamondValue;
        EXPECT_EQ(record.bonusLifePoints, c.shownBonus) << c.bonusLife;
    }
}

TEST(CaveFieldsTest, EachLevelsPageRowEditsOneFieldForEitherEngine) {
    // Both engines must give the same ten rows, 10 to 60 in steps of 5 with 20 missing. Each row
    // must appear once, and each low must not be above its high.
    for (bool defaultEngine : {true, false}) {
        Tgra record;
        record.defaultEngine = defaultEngine;
        std::set<int32_t> rows;
        const void* hatching = nullptr;
        forEachLevelSetting(record, [&](const auto& field) {
            EXPECT_TRUE(rows.insert(field.setting).second) << field.setting;
            EXPECT_LE(field.low, field.high);
            // Taking the address of the field that row 55 edits shows which record array it is.
            if (field.setting == 55)
                hatching = &(record.*field.record);
        });
        EXPECT_EQ(rows, (std::set<int32_t>{10, 15, 25, 30, 35, 40, 45, 50, 55, 60}));
        EXPECT_EQ(hatching, defaultEngine ? static_cast<const void*>(&record.hatchingDelays)
                                          : static_cast<const void*>(&record.hatchingTimes))
            << "the default engine counts hatching in scans, the others in seconds";
    }
}

} // namespace
} // namespace qx7k::test
