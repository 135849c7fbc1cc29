/*
 * Checks how the settings grids carry typed cells into the set's parameters, the current cave's
 * parameter block and the in-game record `Tgra`, using the `SettingsTest` fixture to load a set,
 * type and apply cells, and read back the grids and `hooks_`. The `Read` builders turn a member
 * pointer into a closure that widens the field to double, so one table can cover integer, flag and
 * fractional settings alike. Other tests cover rows whose target depends on the cave's scheduling,
 * texts cut to their field's length, the five-levels switch, an unchanged cave surviving fill and
 * apply byte for byte, and the buttons that copy cave info between caves and from the set.
 */
#include "settings_test_support.h"

#include <cstring>
#include <functional>

namespace qx7k::editor::test {
namespace {

using Read = std::function<double(GameState&)>;

// Each row types one cell, applies both pages as Enter does and reads where the
// setting goes; no expected value means the value stays as it was.
struct ApplyCase {
    // The setting's id, as `FindSetting` and `GetSettingText` take it.
    int32_t id;
    std::string text;
    Read read;
    // When this is empty, the test compares against the value read just before the cell was typed.
    std::optional<double> expected;
};

Read set(uint32_t CaveSetParamsBlock::*field) {
    // The set's parameters are read through `game.sets.setParams`.
    return [field](GameState& game) { return static_cast<double>(game.sets.setParams->*field); };
}
// Reads the in-game record `game.cave.gra`, which the apply step updates along with the library's
// blocks.
template <typename T> Read record(T Tgra::*field) {
    return [field](GameState& game) { return static_cast<double>(game.cave.gra.*field); };
}
// Reads the current cave's parameter block through its pointer.
template <typename T> Read cave(T CaveParamsBlock::*field) {
    return [field](GameState& game) { return static_cast<double>(game.cave.currentParams->*field); };
}
template <typename T> Read recordLevel(PerLevel<T> Tgra::*field, int level) {
    // Per-level fields are indexed by `level`, from 0, as in the table's use of 0 to 4.
    return [field, level](GameState& game) { return static_cast<double>((game.cave.gra.*field)[level]); };
}
// `Count` is deduced from the array member, so one builder serves arrays of any length.
template <typename T, std::size_t Count> Read caveLevel(T (CaveParamsBlock::*field)[Count], int level) {
    return [field, level](GameState& game) {
        return static_cast<double>((game.cave.currentParams->*field)[level]);
    };
}

// Built once and shared, and run in order on one loaded cave, so each row's "before" is whatever
// the rows above it left. Numbers outside a setting's range are clamped, for example "10000" to
// 9999 for id 3 and "50" to 41 for id 65, and "0,5" is read as 0.5. Unreadable text leaves some
// settings alone, but resets others: id 20 and id 10 go to 0, id 26 to 1, and id 36 goes to 0 on
// "nan".
const std::vector<ApplyCase>& applyCases() {
    static const std::vector<ApplyCase> cases = {
        {507, "1", set(&CaveSetParamsBlock::levels), 5},
        {507, "0", set(&CaveSetParamsBlock::levels), 1},
        {507, "7", set(&CaveSetParamsBlock::levels), 1},
        {507, "x", set(&CaveSetParamsBlock::levels), {}},
        {508, "0", set(&CaveSetParamsBlock::initialLives), {}},
        {508, "1", set(&CaveSetParamsBlock::initialLives), 1},
        {508, "99", record(&Tgra::livesAtStart), 99},
        {508, "100", set(&CaveSetParamsBlock::initialLives), {}},
        {509, "50", record(&Tgra::maxLives), 50},
        {509, "-3", set(&CaveSetParamsBlock::maximumLives), {}},
        {509, "99999999999", set(&CaveSetParamsBlock::maximumLives), {}},
        {2, "1", record(&Tgra::intermission), 1},
        {2, "5", record(&Tgra::intermission), 1},
        {2, "-1", record(&Tgra::intermission), 0},
        {2, "x", record(&Tgra::intermission), {}},
        {101, "7", cave(&CaveParamsBlock::intermissionInstantLife), 1},
        {101, "0", cave(&CaveParamsBlock::intermissionInstantLife), 0},
        {101, "x", cave(&CaveParamsBlock::intermissionInstantLife), {}},
        {102, "-2", cave(&CaveParamsBlock::intermissionRewardLife), 1},
        {103, "1", cave(&CaveParamsBlock::amoebaImmediately), 1},
        {103, "0", record(&Tgra::amoebaImmediately), 0},
        {8, "1", cave(&CaveParamsBlock::slimeMode), 1},
        {8, "0", cave(&CaveParamsBlock::slimeMode), 0},
        {9, "3", cave(&CaveParamsBlock::magicWallConvertsAmoeba), 1},
        {100, "1", cave(&CaveParamsBlock::magicWallWaitsForHatching), 1},
        {3, "0", record(&Tgra::bonusLifePoints), 1},
        {3, "10000", record(&Tgra::bonusLifePoints), 9999},
        {3, "99999999999999999999", record(&Tgra::bonusLifePoints), 9999},
        {3, "x", record(&Tgra::bonusLifePoints), {}},
        {3, "250", record(&Tgra::bonusLifePoints), 250},
        {4, "0", cave(&CaveParamsBlock::diamondValue), 1},
        {4, "100", record(&Tgra::diamondValue), 99},
        {5, "42", cave(&CaveParamsBlock::extraDiamondValue), 42},
        {5, "abc", record(&Tgra::extraDiamondValue), {}},
        {6, "-0.5", record(&Tgra::amoebaSlowGrowth), 0},
        {6, "1000", cave(&CaveParamsBlock::amoebaGrowthSlow), 999},
        {6, "0.25", cave(&CaveParamsBlock::amoebaGrowthSlow), 0.25},
        {6, "nan", record(&Tgra::amoebaSlowGrowth), {}},
        {6, "inf", cave(&CaveParamsBlock::amoebaGrowthSlow), {}},
        {7, "1e9", cave(&CaveParamsBlock::amoebaGrowthFast), 999},
        {7, "0,5", record(&Tgra::amoebaFastGrowth), 0.5},
        {104, "2", cave(&CaveParamsBlock::pushingBoulderProb1), 1},
        {104, "-1", record(&Tgra::pushProbability), 0},
        {104, "0.5", cave(&CaveParamsBlock::pushingBoulderProb1), 0.5},
        {104, "nan", cave(&CaveParamsBlock::pushingBoulderProb1), {}},
        {20, "x", recordLevel(&Tgra::seeds, 0), 0},
        {20, "-5", caveLevel(&CaveParamsBlock::randSeed, 0), -1},
        {21, "100000", caveLevel(&CaveParamsBlock::randSeed, 1), 99999},
        {24, "-1", recordLevel(&Tgra::seeds, 4), -1},
        {65, "50", cave(&CaveParamsBlock::initialFill), 41},
        {65, "7", record(&Tgra::initialFill), 7},
        {65, "x", cave(&CaveParamsBlock::initialFill), {}},
        {10, "1500", recordLevel(&Tgra::diamondsRequired, 0), 999},
        {10, "x", recordLevel(&Tgra::diamondsRequired, 0), 0},
        {14, "-3", recordLevel(&Tgra::diamondsRequired, 4), 0},
        {15, "1000", recordLevel(&Tgra::caveTimes, 0), 999},
        {25, "0", recordLevel(&Tgra::scanPeriods, 0), 1},
        {26, "x", recordLevel(&Tgra::scanPeriods, 1), 1},
        {30, "5000", recordLevel(&Tgra::magicWallTimes, 0), 999},
        {35, "2000", caveLevel(&CaveParamsBlock::slimePermeability, 0), 999},
        {36, "nan", recordLevel(&Tgra::slimePermeability, 1), 0},
        {37, "0.5", caveLevel(&CaveParamsBlock::slimePermeability, 2), 0.5},
        {40, "1000", caveLevel(&CaveParamsBlock::slimePermeabilityC64, 0), 999},
        {41, "x", recordLevel(&Tgra::slimeMasks, 1), 0},
        {42, "255", caveLevel(&CaveParamsBlock::slimePermeabilityC64, 2), 255},
        {45, "-1", recordLevel(&Tgra::amoebaTimes, 0), 0},
        {50, "0", recordLevel(&Tgra::amoebaThresholds, 0), 1},
        {51, "10000", recordLevel(&Tgra::amoebaThresholds, 1), 9999},
        {55, "1234", recordLevel(&Tgra::hatchingDelays, 0), 999},
        {60, "100", recordLevel(&Tgra::timeValues, 0), 99},
        {63, "7", recordLevel(&Tgra::timeValues, 3), 7},
    };
    return cases;
}

// Five-level values that differ from level to level, so a row for a later level shows a value of
// its own; because it is an intermission, the fill shows it as 20 x 12.
const std::string kValuesCave = caveText(10, 6,
                                         "DiamondValue=5 6\n"
                                         "BonusLife=500\n"
                                         "AmoebaGrowthProb=0.03125 0.25\n"
                                         "RandSeed=1 2 3 4 5\n"
                                         "DiamondsRequired=10 11 12 13 14\n"
                                         "CaveTime=100 110 120 130 140\n"
                                         "HatchingDelay=21 22 23 24 25\n"
                                         "TimeValue=3 3 3 3 3\n"
                                         "Intermission=true\n");

TEST_F(SettingsTest, EverySettingParsesAndClampsItsCell) {
    load(setText(kValuesCave));
    for (const ApplyCase& c : applyCases()) {
        const double before = c.read(game());
        // Each row types its cell and applies both pages, as Enter does, before its target is read
        // again.
        typeAndApply(c.id, c.text);
        EXPECT_EQ(c.read(game()), c.expected.value_or(before)) << c.id << " '" << c.text << "'";
    }
}

TEST_F(SettingsTest, HatchingRowEditsTheDelayOrTheTimeByScheduling) {
    // The second cave uses bd1 scheduling, which is not the default engine that the first cave
    // starts with.
    const std::string bd1Cave = caveText(10, 6, "CaveScheduling=bd1\n");
    load(setText(kValuesCave + bd1Cave));
    ASSERT_TRUE(game().cave.gra.defaultEngine);
    const int32_t time = game().cave.gra.hatchingTimes[1];
    // Setting 56 is the level-1 row of the hatching settings; under the default engine it changes
    // the delay and leaves the time alone.
    typeAndApply(56, "77");
    EXPECT_EQ(game().cave.gra.hatchingDelays[1], 77);
    EXPECT_EQ(game().cave.gra.hatchingTimes[1], time);

    game().cave.gra.currentCave = 2;
    // `currentCave` is set before starting cave 2, so the record and the grids follow the bd1
    // cave.
    ASSERT_TRUE(StartCave(game(), game().cave.gra, game().cave.grid, 2, false));
    ASSERT_FALSE(game().cave.gra.defaultEngine);
    const int32_t delay = game().cave.gra.hatchingDelays[1];
    // The same row now writes the hatching time and leaves the delay as it was.
    typeAndApply(56, "77");
    EXPECT_EQ(game().cave.gra.hatchingTimes[1], 77);
    EXPECT_EQ(game().cave.gra.hatchingDelays[1], delay);
}

TEST_F(SettingsTest, TextsAreCutWithoutHalfAnEscape) {
    load(setText(kValuesCave));
    const LibraryApi& lib = game().lib;
    // The cave name keeps 63 of the 70 characters typed, and the description keeps 1023.
    typeAndApply(400, std::string(70, 'n'));
    EXPECT_EQ(CaveParamsGetName(lib, &params()), std::string(63, 'n'));
    typeAndApply(404, std::string(1100, 'd'));
    EXPECT_EQ(CaveParamsGetDesc(lib, &params()), std::string(1023, 'd'));
    // The two-character escape would end past the 1023-character limit, so it is dropped whole
    // rather than leaving a lone backslash.
    typeAndApply(405, std::string(1022, 's') + "\\n");
    EXPECT_EQ(CaveParamsGetStory(lib, &params()), std::string(1022, 's'));
    typeAndApply(401, "12:00:00");
    EXPECT_EQ(CaveParamsGetDate(lib, &params()), "12:00:00");
    // The 62 letters plus the escape would pass the set name's 63 characters, so the escape and
    // all that follows it are dropped.
    typeAndApply(500, std::string(62, 'a') + "\\\"b");
    EXPECT_EQ(copyText(lib.CSD_GetName()), std::string(62, 'a'));
    typeAndApply(504, std::string(2000, 'e'));
    EXPECT_EQ(copyText(lib.CSD_GetDesc()), std::string(1023, 'e'));
    typeAndApply(510, "Hard");
    EXPECT_EQ(copyText(lib.CSD_GetDifficulty()), "Hard");
    // The difficulty is stored in the set, and the grid shows it back unchanged.
    EXPECT_EQ(grids_.GetSettingText(510), "Hard");
}

// A set of 2 to 4 levels shows "0" at "5 levels": it keeps its levels until
// that cell itself is changed.
TEST_F(SettingsTest, FiveLevelsAppliesOnlyWhenItsCellChanged) {
    // With three levels the "5 levels" cell shows "0", so applying the bonus-life cell must not
    // turn it into one level.
    load(setText(kValuesCave, "Levels=3\nLives=4 12\n"));
    ASSERT_EQ(grids_.GetSettingText(507), "0");
    typeAndApply(3, "700");
    EXPECT_EQ(game().sets.setParams->levels, 3u);
    EXPECT_EQ(game().cave.gra.levelCount, 3);
    // Only typing "1" into that cell itself sets five levels, in both the set and the record.
    typeAndApply(507, "1");
    EXPECT_EQ(game().sets.setParams->levels, 5u);
    EXPECT_EQ(game().cave.gra.levelCount, 5);
}

TEST_F(SettingsTest, SwitchingFiveLevelsOffShowsTheFirstLevel) {
    // Starting on level 4, 1 or 0, turning five levels off leaves one level and moves to level 0.
    for (const int level : {4, 1, 0}) {
        SCOPED_TRACE(level);
        load(setText(kValuesCave));
        // The hooks are reset on each pass, so the counts below belong to that pass alone.
        hooks_ = RecordingSettingsHooks();
        game().cave.gra.level = level;
        typeAndApply(507, "0");
        EXPECT_EQ(game().cave.gra.levelCount, 1);
        EXPECT_EQ(game().cave.gra.level, 0);
        // A level switch is reported only when the level was not already 0, but the level view is
        // always refreshed.
        EXPECT_EQ(hooks_.levelSwitches, level > 0 ? 1 : 0);
        EXPECT_GE(hooks_.levelRefreshes, 1);
    }
}

// Values a file holds beyond what the cells allow, and texts longer than a cell
// takes, stay as they are when their cells are left alone.
const std::string kRoundTripCave = caveText(12, 8,
                                            "Name=" + std::string(80, 'N') +
                                                "\n"
                                                "Author=Someone\n"
                                                "Description=" +
                                                std::string(1100, 'D') +
                                                "\n"
                                                "DiamondValue=150 0\n"
                                                "BonusLife=20000\n"
                                                "AmoebaGrowthProb=0.1 1234\n"
                                                "PushingBoulderProb=0.3\n"
                                                "SlimePermeability=0.1 0.2 0.3 0.4 0.5\n"
                                                "RandSeed=123456 -1 7 8 9\n"
                                                "DiamondsRequired=5000 1 2 3 4\n"
                                                "FrameTime=0 100 120 140 160\n");

// The cave holds values past the cells' ranges (bonus life 20000, diamonds required 5000, an
// amoeba growth of 1234), a name and a description longer than their cells, and a random fill;
// fill and apply without typing must keep all of it.
TEST_F(SettingsTest, FillAndApplyLeaveAnUnchangedCaveByteForByte) {
    load(setText(kRoundTripCave, "Levels=3\nLives=4 120\n"));
    setRandomFill({{7, 200}, {8, 100}, {3, 10}});
    FillSettingsGrids(game(), grids_, hooks_);
    CaveParamsBlock before{};
    // Copied raw because the block is compared with `memcmp`, byte for byte, after applying.
    std::memcpy(&before, &params(), sizeof before);
    const CaveSetParamsBlock setBefore = *game().sets.setParams;
    const Tgra recordBefore = game().cave.gra;
    const LibraryApi& lib = game().lib;
    const std::string name = CaveParamsGetName(lib, &params());
    const std::string description = CaveParamsGetDesc(lib, &params());
    const auto fill = randomFill();

    // Both pages are applied twice, once with `firstRandomRow() + 1` and once with the default,
    // and neither may change anything.
    applyBoth(grids_.firstRandomRow() + 1);
    applyBoth();

    EXPECT_EQ(std::memcmp(&before, &params(), sizeof before), 0);
    EXPECT_EQ(std::memcmp(&setBefore, game().sets.setParams, sizeof setBefore), 0);
    EXPECT_EQ(CaveParamsGetName(lib, &params()), name);
    EXPECT_EQ(CaveParamsGetDesc(lib, &params()), description);
    EXPECT_EQ(randomFill(), fill);
    EXPECT_EQ(game().cave.gra.bonusLifePoints, recordBefore.bonusLifePoints);
    EXPECT_EQ(game().cave.gra.innerWidth, recordBefore.innerWidth);
    EXPECT_EQ(game().cave.gra.diamondsRequired, recordBefore.diamondsRequired);
    EXPECT_EQ(game().cave.gra.seeds, recordBefore.seeds);
}

// An intermission cave is read as 20 x 12, whatever its own size line says.
TEST_F(SettingsTest, FillShowsTheRecordTheCaveAndTheSet) {
    // The set has five levels, so the "5 levels" cell shows "1", and the lives cells show the
    // set's 4 and 12.
    load(setText(kValuesCave, "Levels=5\nLives=4 12\nAuthor=Set author\n"));
    const struct {
        int32_t id;
        const char* text;
    } cases[] = {
        {507, "1"}, {508, "4"}, {509, "12"}, {502, "Set author"}, {0, "20"},   {1, "12"}, {2, "1"},
        {3, "500"}, {4, "5"},   {5, "6"},    {6, "0.03125"},      {7, "0.25"}, {20, "1"}, {24, "5"},
        {10, "10"}, {14, "14"}, {15, "100"}, {55, "21"},          {59, "25"},  {60, "3"}, {400, "Cave"},
        {101, "0"},
    };
    // Ids 20 to 24 show the per-level seeds, ids 10 to 14 the diamonds required and ids 55 to 59
    // the hatching delays, each from kValuesCave's lists.
    for (const auto& c : cases)
        EXPECT_EQ(grids_.GetSettingText(c.id), c.text) << c.id;
    // A fill reports its count to the hooks exactly once.
    EXPECT_EQ(hooks_.countFills, 1);
}

TEST_F(SettingsTest, CopyCaveInfoToTheOtherCaves) {
    const std::string second = caveText(
        10, 6,
        "Name=Second\nDate=01:02:03\nAuthor=Me\nWWW=example.org\nDescription=" + std::string(100, 'x') +
            "\n");
    // The second cave, "Second", is loaded, and its info is copied into cave 0 and cave 2.
    load(setText(caveText(10, 6, "Name=First\n") + second + caveText(10, 6, "Name=Third\n")), 2);
    const LibraryApi& lib = game().lib;
    hooks_.answer = false;
    // A No answer copies nothing and marks no change.
    EXPECT_FALSE(btnAutoSkopiujCaveInfoClick(game(), hooks_));
    EXPECT_EQ(CaveParamsGetName(lib, lib.CSD_AtCaveParams(0)), "First");
    EXPECT_EQ(hooks_.changedMarks, 0);

    hooks_.answer = true;
    EXPECT_TRUE(btnAutoSkopiujCaveInfoClick(game(), hooks_));
    // The button asks twice, and only Yes to both questions copies the name, date, author, web
    // address and description.
    EXPECT_EQ(hooks_.questions, (std::vector<std::string>{"Are you sure?", "Are you sure?"}));
    for (uint32_t cave : {0u, 2u}) {
        CaveParamsBlock* other = lib.CSD_AtCaveParams(cave);
        EXPECT_EQ(CaveParamsGetName(lib, other), "Second");
        EXPECT_EQ(CaveParamsGetDate(lib, other), "01:02:03");
        EXPECT_EQ(CaveParamsGetAuthor(lib, other), "Me");
        EXPECT_EQ(CaveParamsGetWWW(lib, other), "example.org");
        EXPECT_EQ(CaveParamsGetDesc(lib, other), std::string(100, 'x'));
    }
    // Copying into two caves marks the set changed only once.
    EXPECT_EQ(hooks_.changedMarks, 1);
}

TEST_F(SettingsTest, GetCaveInfoFromTheSet) {
    load(setText(caveText(10, 6, "Author=Old\n"),
                 "Levels=5\nAuthor=Set author\nWWW=set.example\nDate=10:00:00\n"));
    hooks_.answer = false;
    // When refused, neither the cave nor its grid cell changes.
    EXPECT_FALSE(btnAutoPobierzCaveInfoZSetuClick(game(), grids_, hooks_));
    EXPECT_EQ(grids_.GetSettingText(402), "Old");
    hooks_.answer = true;
    EXPECT_TRUE(btnAutoPobierzCaveInfoZSetuClick(game(), grids_, hooks_));
    const LibraryApi& lib = game().lib;
    EXPECT_EQ(CaveParamsGetAuthor(lib, &params()), "Set author");
    EXPECT_EQ(CaveParamsGetWWW(lib, &params()), "set.example");
    EXPECT_EQ(CaveParamsGetDate(lib, &params()), "10:00:00");
    // When accepted, the set's author, web address and date go into the cave, and the grid cells
    // are refilled to show them.
    EXPECT_EQ(grids_.GetSettingText(402), "Set author");
    EXPECT_EQ(grids_.GetSettingText(403), "set.example");
    EXPECT_EQ(hooks_.changedMarks, 1);
}

} // namespace
} // namespace qx7k::editor::test
