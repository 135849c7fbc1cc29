// The vocabulary of the BDCFF cave-set format: attribute keys, section tags,
// object kinds and cave scheduling names. These names are the file contract,
// and a key's position is also its echo flag's index in the set's parameter
// block: each table is written here once, and code names a key by its text.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace gallmond {

inline constexpr std::array<std::string_view, 60> CaveKeywords = {
    "Name",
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
    "Difficulty",
};

inline constexpr std::array<std::string_view, 16> CaveSetKeywords = {
    "Name",   "Date",  "Author", "WWW",     "Description", "Charset",           "Fontset",   "Caves",
    "Levels", "Lives", "Remark", "Version", "TitleScreen", "TitleScreenScroll", "BonusLife", "Difficulty",
};

inline constexpr std::array<std::string_view, 10> SectionNames = {
    "game", "cave", "objects", "map", "demo", "BDCFF", "highscore", "mapcodes", "Level", "replay",
};

inline constexpr std::array<std::string_view, 8> ObjectKinds = {
    "Point", "Line", "Rectangle", "FillRect", "Raster", "Add", "RandomFill", "RandomFillC64",
};

// Entry 9 ("MAX") is the scheduling of a cave whose scheduling text matched none
// of 0..8; a file cannot select it.
inline constexpr std::array<std::string_view, 10> EngineTags = {
    "ms", "bd1", "bd2", "plck", "crdr", "bd1atari", "bd2ckatari", "1stb", "crli", "MAX",
};
inline constexpr uint8_t kEngineUnknown = 9;

// The separator between two numbers on one [game] line.
inline constexpr std::string_view kSeparator = " ";

// Number of a name: the position of the first entry equal to the text (exact,
// case-sensitive, whole length), or the table's size when none is.
template <std::size_t N>
constexpr uint8_t keywordNumber(const std::array<std::string_view, N>& table, std::string_view text,
                                std::size_t searched = N) {
    for (std::size_t i = 0; i < searched; ++i)
        if (table[i] == text)
            return static_cast<uint8_t>(i);
    return static_cast<uint8_t>(N);
}

// The id of a key, named as it stands in a file; a name that is no key does
// not compile. The code names keys so, never by number: the tables above are
// the only place a key's number comes from.
consteval uint8_t caveKey(std::string_view name) {
    const uint8_t id = keywordNumber(CaveKeywords, name);
    if (id == CaveKeywords.size())
        throw "not a cave key";
    return id;
}
consteval uint8_t caveSetKey(std::string_view name) {
    const uint8_t id = keywordNumber(CaveSetKeywords, name);
    if (id == CaveSetKeywords.size())
        throw "not a cave-set key";
    return id;
}

// The cave's text keys, under which the cave keeps its texts.
enum CaveKeyword : uint8_t {
    CK_Name = caveKey("Name"),
    CK_Date = caveKey("Date"),
    CK_Author = caveKey("Author"),
    CK_WWW = caveKey("WWW"),
    CK_Description = caveKey("Description"),
    CK_Story = caveKey("Story"),
    CK_Difficulty = caveKey("Difficulty"),
};
constexpr bool isCaveTextKey(uint8_t key) {
    return key <= CK_Description || key == CK_Story || key == CK_Difficulty;
}

// The cave-set keys, under which the set keeps its texts.
enum CaveSetKeyword : uint8_t {
    SK_Name = caveSetKey("Name"),
    SK_Date = caveSetKey("Date"),
    SK_Author = caveSetKey("Author"),
    SK_WWW = caveSetKey("WWW"),
    SK_Description = caveSetKey("Description"),
    SK_Charset = caveSetKey("Charset"),
    SK_Fontset = caveSetKey("Fontset"),
    SK_Caves = caveSetKey("Caves"),
    SK_Levels = caveSetKey("Levels"),
    SK_Lives = caveSetKey("Lives"),
    SK_Remark = caveSetKey("Remark"),
    SK_Version = caveSetKey("Version"),
    SK_TitleScreen = caveSetKey("TitleScreen"),
    SK_TitleScreenScroll = caveSetKey("TitleScreenScroll"),
    SK_BonusLife = caveSetKey("BonusLife"),
    SK_Difficulty = caveSetKey("Difficulty"),
};

// Name of a number, or an empty text outside the table.
template <std::size_t N>
constexpr std::string_view keywordName(const std::array<std::string_view, N>& table, std::size_t index) {
    return index < N ? table[index] : std::string_view();
}

uint8_t caveKeywordNumber(std::string_view text);
uint8_t caveSetKeywordNumber(std::string_view text);
uint8_t sectionNumber(std::string_view text);
uint8_t objectKindNumber(std::string_view text);
// Entries 0..8 only; anything else gives kEngineUnknown.
uint8_t engineNumber(std::string_view text);
// "MAX" for every scheduling outside 0..8.
std::string_view engineName(int scheduling);

} // namespace gallmond
