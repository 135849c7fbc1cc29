#include "keywords.h"

namespace gallmond {
namespace {

// The names are the file contract: a typo breaks every cave-set file. Each
// table is pinned here entry by entry, so a changed, moved or missing name
// stops the build.
template <std::size_t N>
constexpr std::size_t firstDifference(const std::array<std::string_view, N>& table,
                                      const std::array<std::string_view, N>& names) {
    for (std::size_t i = 0; i < N; ++i)
        if (table[i] != names[i])
            return i;
    return N;
}

constexpr auto kCaveKeywordsPinned = std::to_array<std::string_view>({"Name",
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
                                                                      "Difficulty"});
static_assert(firstDifference(CaveKeywords, kCaveKeywordsPinned) == CaveKeywords.size());
constexpr auto kCaveSetKeywordsPinned = std::to_array<std::string_view>(
    {"Name", "Date", "Author", "WWW", "Description", "Charset", "Fontset", "Caves", "Levels", "Lives",
     "Remark", "Version", "TitleScreen", "TitleScreenScroll", "BonusLife", "Difficulty"});
static_assert(firstDifference(CaveSetKeywords, kCaveSetKeywordsPinned) == CaveSetKeywords.size());
constexpr auto kSectionNamesPinned = std::to_array<std::string_view>(
    {"game", "cave", "objects", "map", "demo", "BDCFF", "highscore", "mapcodes", "Level", "replay"});
static_assert(firstDifference(SectionNames, kSectionNamesPinned) == SectionNames.size());
constexpr auto kObjectKindsPinned = std::to_array<std::string_view>(
    {"Point", "Line", "Rectangle", "FillRect", "Raster", "Add", "RandomFill", "RandomFillC64"});
static_assert(firstDifference(ObjectKinds, kObjectKindsPinned) == ObjectKinds.size());
constexpr auto kEngineTagsPinned = std::to_array<std::string_view>(
    {"ms", "bd1", "bd2", "plck", "crdr", "bd1atari", "bd2ckatari", "1stb", "crli", "MAX"});
static_assert(firstDifference(EngineTags, kEngineTagsPinned) == EngineTags.size());
static_assert(kSeparator == " ");

} // namespace

uint8_t caveKeywordNumber(std::string_view text) { return keywordNumber(CaveKeywords, text); }

uint8_t caveSetKeywordNumber(std::string_view text) { return keywordNumber(CaveSetKeywords, text); }

uint8_t sectionNumber(std::string_view text) { return keywordNumber(SectionNames, text); }

uint8_t objectKindNumber(std::string_view text) { return keywordNumber(ObjectKinds, text); }

uint8_t engineNumber(std::string_view text) {
    const uint8_t n = keywordNumber(EngineTags, text, kEngineUnknown);
    return n == EngineTags.size() ? kEngineUnknown : n;
}

std::string_view engineName(int scheduling) {
    return scheduling >= 0 && scheduling < kEngineUnknown ? EngineTags[static_cast<std::size_t>(scheduling)]
                                                          : EngineTags[kEngineUnknown];
}

} // namespace gallmond
