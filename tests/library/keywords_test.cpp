/*
 * Checks the keyword tables both ways. Text-to-number lookups match only the whole string with its
 * exact case, and every miss gives one fixed number per table. Number-to-name lookups give the
 * entry's name, or a fallback for numbers outside the table.
 */
#include "keywords.h"

#include <gtest/gtest.h>

#include <string_view>

namespace gallmond {
namespace {

TEST(Keywords, LookupIsExactCaseSensitiveAndWhole) {
    struct Case {
        uint8_t (*lookup)(std::string_view);
        const char* text;
        int expected;
    };
    // A miss returns the same number per table: 60 for cave keywords, 9 ("MAX") for engines, 10
    // for sections and 16 for cave-set keywords. A prefix ("Nam"), a longer word ("NameX") and a
    // trailing space all count as misses.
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
    // Every number outside the named engines, negative or too large, names "MAX", the same as 9,
    // the number an engine miss returns.
    for (int scheduling : {9, -1, 10, 200, 255})
        EXPECT_EQ(engineName(scheduling), "MAX") << scheduling;
}

} // namespace
} // namespace gallmond
