/*
 * Checks the cave-set parameter block that the CaveSetData singleton holds and the CSD_ functions
 * reach. It covers the block's defaults and how Reset restores them, setters that ignore null and
 * empty text, the ranges of the global, keyword and section flags, and the clamping and logging of
 * the level count. Several tests change the shared singleton and end by resetting it or clearing
 * the flag they set.
 */
#include "cave_set_params.h"
#include "keywords.h"
#include "test_support.h"

#include <gallmond/gallmond.h>

#include <cstring>

namespace gallmond::test {
namespace {

using CaveSetParamsTest = LibraryTest;

void expectDefaults(const CaveSetParamsBlock* block) {
    ASSERT_NE(block, nullptr);
    // The block is read as raw bytes and each 32-bit word is copied out with memcpy, so the check
    // covers the layout at fixed offsets 0 to 16 without depending on field names or alignment.
    const auto* bytes = reinterpret_cast<const uint8_t*>(block);
    auto word = [&](std::size_t at) {
        uint32_t v;
        std::memcpy(&v, bytes + at, 4);
        return v;
    };
    EXPECT_EQ(word(0), 0u);
    EXPECT_EQ(word(4), 1u);
    EXPECT_EQ(word(8), 3u);
    EXPECT_EQ(word(12), 99u);
    EXPECT_EQ(word(16), 500u);
    // Charset and fontset are the only texts with a default; every other getter in the list
    // returns null until its text is set.
    EXPECT_STREQ(CSD_GetCharset(), "Original");
    EXPECT_STREQ(CSD_GetFontset(), "Original");
    for (auto getter : {CSD_GetName, CSD_GetDate, CSD_GetAuthor, CSD_GetWWW, CSD_GetDesc, CSD_GetTitleScreen,
                        CSD_GetTitleScreenScroll, CSD_GetDifficulty})
        EXPECT_EQ(getter(), nullptr);
}

TEST_F(CaveSetParamsTest, DefaultsAfterConstructionAndReset) {
    expectDefaults(CSD_AtParams());
    // The block is the head of the parameters, and the parameters head the cave set.
    CaveSetData& set = CaveSetData::Instance();
    // Both checks need the block to be the first member of the parameters, and the parameters the
    // first member of the set.
    EXPECT_EQ(static_cast<void*>(CSD_AtParams()), static_cast<void*>(&set.params()));
    EXPECT_EQ(static_cast<void*>(CSD_AtParams()), static_cast<void*>(&set));

    CSD_SetName("Set");
    CSD_SetCharset("Other");
    CSD_AtParams()->levels = 5;
    CSD_AtParams()->initialLives = 4;
    // Reset must undo text settings and also fields written directly through the block pointer.
    CaveSetData::Instance().Reset();
    expectDefaults(CSD_AtParams());
}

TEST_F(CaveSetParamsTest, TextSettersIgnoreNullAndEmpty) {
    CSD_SetName("A");
    // Neither an empty string nor null replaces the stored name, so "A" survives both calls.
    CSD_SetName("");
    CSD_SetName(nullptr);
    EXPECT_STREQ(CSD_GetName(), "A");

    struct Pair {
        void (*set)(const char*);
        const char* (*get)();
    };
    const Pair pairs[] = {{CSD_SetName, CSD_GetName},       {CSD_SetDate, CSD_GetDate},
                          {CSD_SetAuthor, CSD_GetAuthor},   {CSD_SetWWW, CSD_GetWWW},
                          {CSD_SetDesc, CSD_GetDesc},       {CSD_SetCharset, CSD_GetCharset},
                          {CSD_SetFontset, CSD_GetFontset}, {CSD_SetDifficulty, CSD_GetDifficulty}};
    int n = 0;
    for (const Pair& p : pairs) {
        // Each pair gets its own value, "text 0" to "text 7", so a setter writing the wrong key
        // shows up in the checks below.
        const std::string text = "text " + std::to_string(n++);
        p.set(text.c_str());
        EXPECT_EQ(std::string(p.get()), text);
    }
    // Each setter has its own key: nothing above overwrote another.
    EXPECT_STREQ(CSD_GetName(), "text 0");
    EXPECT_STREQ(CSD_GetDifficulty(), "text 7");

    // A separately built CaveSetParams has its own storage, and a key never set, such as
    // SK_Remark, reads as null.
    CaveSetParams own;
    own.SetParam(SK_TitleScreen, "screen");
    EXPECT_STREQ(own.GetParam(SK_TitleScreen), "screen");
    EXPECT_EQ(own.GetParam(SK_Remark), nullptr);
    CaveSetData::Instance().Reset();
}

TEST_F(CaveSetParamsTest, GlobalFlagsDefaultsRangeAndLifetime) {
    // There are 305 global flags, indexes 0 to 304, and only 0, 10 and 200 start at one.
    for (uint32_t i = 0; i < 305; ++i)
        EXPECT_EQ(CSD_GetGlobalFlag(i), (i == 0 || i == 10 || i == 200) ? 1 : 0) << i;
    EXPECT_EQ(CSD_GetGlobalFlag(305), 0);
    EXPECT_EQ(CSD_GetGlobalFlag(100000), 0);

    // A copy of the whole block taken before the out-of-range writes lets memcmp show that index
    // 305 and 0xFFFFFFFF change no byte of it.
    const CaveSetParamsBlock before = *CSD_AtParams();
    CSD_SetGlobalFlag(305, 1);
    CSD_SetGlobalFlag(0xFFFFFFFF, 1);
    EXPECT_EQ(std::memcmp(&before, CSD_AtParams(), sizeof before), 0);

    CSD_SetGlobalFlag(304, 1);
    // Global flags survive Reset, so flag 304 is still one afterwards and is cleared by hand to
    // keep it out of other tests.
    CaveSetData::Instance().Reset();
    EXPECT_EQ(CSD_GetGlobalFlag(304), 1);
    EXPECT_EQ(CSD_AtParams()->globalFlags[304], 1);
    CSD_SetGlobalFlag(304, 0);
}

TEST_F(CaveSetParamsTest, EchoFlags) {
    CaveSetParams p;
    // Keyword traces cover indexes 0 to 75, with 60 and above on by default; section traces cover
    // 0 to 10 in the pattern given by sections.
    for (uint32_t i = 0; i < 76; ++i)
        EXPECT_EQ(p.GetKeywordTrace(i), i >= 60 ? 1 : 0) << i;
    const int sections[] = {1, 0, 0, 0, 1, 1, 0, 1, 1, 1, 0};
    for (uint32_t i = 0; i < 11; ++i)
        EXPECT_EQ(p.GetSectionTrace(i), sections[i]) << i;
    EXPECT_EQ(p.GetKeywordTrace(76), 0);
    EXPECT_EQ(p.GetSectionTrace(11), 0);

    p.SetKeywordTrace(3, 1);
    p.SetSectionTrace(1, 1);
    // Writes at 76 and 11 are past the end, and reads there return zero.
    p.SetKeywordTrace(76, 1);
    p.SetSectionTrace(11, 1);
    EXPECT_EQ(p.keywordTraces[3], 1);
    EXPECT_EQ(p.sectionTraces[1], 1);
    // Like the global flags, traces set by hand are kept across Reset.
    p.Reset();
    EXPECT_EQ(p.GetKeywordTrace(3), 1);
    EXPECT_EQ(p.GetSectionTrace(1), 1);
}

TEST_F(CaveSetParamsTest, LevelCountIsClampedAndLogged) {
    CSD_SetupLogFileName("t.log");
    CaveSetData& set = context();
    CaveSetParams& p = set.params();
    // setLevels accepts 1 to 5 and returns true with no log entry; any other value returns false,
    // is clamped and is logged.
    EXPECT_TRUE(set.setLevels(5));
    EXPECT_EQ(p.levels, 5u);
    EXPECT_EQ(errorLog(), "");

    // 7 is clamped to 5, which equals the previous value, while 0 is raised to 1.
    EXPECT_FALSE(set.setLevels(7));
    EXPECT_EQ(p.levels, 5u);
    EXPECT_FALSE(set.setLevels(0));
    EXPECT_EQ(p.levels, 1u);
    const std::string stamp = kStamp;
    // Each clamp writes one line, prefixed with kStamp and ended by CRLF, both to the in-memory
    // error log and to the file named through CSD_SetupLogFileName.
    const std::string expected = stamp + "CaveSetParams::SetLevels().Levels=[7].OutOfRange.Clamped[5]\r\n" +
                                 stamp + "CaveSetParams::SetLevels().Levels=[0].OutOfRange.Clamped[1]\r\n";
    EXPECT_EQ(errorLog(), expected);
    EXPECT_EQ(readFile(dir() / "t.log"), expected);

    // levelCount applies the same 1 to 5 clamp on read, so a field value of 9 reads as 5 and 0
    // reads as 1.
    p.levels = 9; // written in place
    EXPECT_EQ(p.levelCount(), 5u);
    p.levels = 0;
    EXPECT_EQ(p.levelCount(), 1u);
}

} // namespace
} // namespace gallmond::test
