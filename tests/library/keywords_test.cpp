#include "keywords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gallmond {
namespace {

template <std::size_t N> std::vector<std::string> names(const std::array<std::string_view, N>& table) {
    return {table.begin(), table.end()};
}

// The names are the file contract: a typo here breaks every cave-set file.
TEST(Keywords, TablesHoldTheFileVocabularyInOrder) {
    EXPECT_EQ(names(CaveKeywords), (std::vector<std::string>{"Name",
                                                             "Date",
                                                             "Author",
                                                             "WWW",
                                                             "Description",
                                                             "Intermission",
                                                             "Size",
                                                             "InitialFill",
                                                             "DiamondValue",
                                                             "DiamondsRequired",
                                                             "CaveTime",
                                                             "RandSeed",
                                                             "MagicWallTime",
                                                             "AmoebaTime",
                                                             "AmoebaThreshold",
                                                             "AmoebaGrowthProb",
                                                             "Colors",
                                                             "ColorsQX7K",
                                                             "Remark",
                                                             "RandomFill",
                                                             "RandomFillQX7K",
                                                             "RandomFillArrayQX7K",
                                                             "SlimePermeability",
                                                             "SlimePermeabilityC64",
                                                             "SlimePredictable",
                                                             "CaveDelay",
                                                             "ExtendedQX7K",
                                                             "IntermissionProperties.instantlife",
                                                             "IntermissionProperties.rewardlife",
                                                             "CaveScheduling",
                                                             "PALTiming",
                                                             "FrameTime",
                                                             "ActiveGuyIsFirst",
                                                             "AmoebaProperties.immediately",
                                                             "AmoebaProperties.waitforhatching",
                                                             "MagicWallProperties.convertamoeba",
                                                             "MagicWallProperties.sound",
                                                             "MagicWallProperties.waitforhatching",
                                                             "BorderProperties.lineshift",
                                                             "BorderProperties.objectwraparound",
                                                             "BorderProperties.scan",
                                                             "Selectable",
                                                             "AcidProperties",
                                                             "Effect",
                                                             "BonusTime",
                                                             "DummyProperties.diamondcollector",
                                                             "DummyProperties.penalty",
                                                             "DummyProperties.destructable",
                                                             "DummyProperties.alwayskillsplayer",
                                                             "PenaltyTime",
                                                             "ShortExplosions",
                                                             "RandomElementsOnBorder",
                                                             "BonusLife",
                                                             "ColorsQX7KRand",
                                                             "HatchingDelay",
                                                             "HatchingTime",
                                                             "PushingBoulderProb",
                                                             "TimeValue",
                                                             "Story",
                                                             "Difficulty"}));
    EXPECT_EQ(names(CaveSetKeywords),
              (std::vector<std::string>{"Name", "Date", "Author", "WWW", "Description", "Charset", "Fontset",
                                        "Caves", "Levels", "Lives", "Remark", "Version", "TitleScreen",
                                        "TitleScreenScroll", "BonusLife", "Difficulty"}));
    EXPECT_EQ(names(SectionNames),
              (std::vector<std::string>{"game", "cave", "objects", "map", "demo", "BDCFF", "highscore",
                                        "mapcodes", "Level", "replay"}));
    EXPECT_EQ(names(ObjectKinds), (std::vector<std::string>{"Point", "Line", "Rectangle", "FillRect",
                                                            "Raster", "Add", "RandomFill", "RandomFillC64"}));
    EXPECT_EQ(names(EngineTags), (std::vector<std::string>{"ms", "bd1", "bd2", "plck", "crdr", "bd1atari",
                                                           "bd2ckatari", "1stb", "crli", "MAX"}));
    EXPECT_EQ(kSeparator, " ");
}

TEST(Keywords, LookupIsExactCaseSensitiveAndWhole) {
    struct Case {
        uint8_t (*lookup)(std::string_view);
        const char* text;
        int expected;
    };
    const Case cases[] = {
        {caveKeywordNumber, "Name", 0},
        {caveKeywordNumber, "name", 60},
        {caveKeywordNumber, "NAME", 60},
        {caveKeywordNumber, "Nam", 60},
        {caveKeywordNumber, "NameX", 60},
        {caveKeywordNumber, "Name ", 60},
        {caveKeywordNumber, "", 60},
        {caveKeywordNumber, "Difficulty", 59},
        {caveKeywordNumber, "IntermissionProperties.rewardlife", 28},
        {engineNumber, "bd1", 1},
        {engineNumber, "bd1atari", 5},
        {engineNumber, "crli", 8},
        {engineNumber, "BD1", 9},
        {engineNumber, "MAX", 9},
        {engineNumber, "", 9},
        {objectKindNumber, "RandomFillC64", 7},
        {objectKindNumber, "RandomFill", 6},
        {objectKindNumber, "point", 8},
        {sectionNumber, "BDCFF", 5},
        {sectionNumber, "bdcff", 10},
        {sectionNumber, "replay", 9},
        {caveSetKeywordNumber, "BonusLife", 14},
        {caveSetKeywordNumber, "Bonuslife", 16},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.lookup(c.text), c.expected) << c.text;
}

TEST(Keywords, NamesOfNumbers) {
    EXPECT_EQ(keywordName(CaveKeywords, 17), "ColorsQX7K");
    EXPECT_EQ(keywordName(CaveSetKeywords, 16), "");
    EXPECT_EQ(engineName(5), "bd1atari");
    for (int scheduling : {9, -1, 10, 200, 255})
        EXPECT_EQ(engineName(scheduling), "MAX") << scheduling;
}

} // namespace
} // namespace gallmond
