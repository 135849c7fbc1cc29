/*
 * Checks the text-scanning helpers used to read set files: splitting text into lines and
 * "key=value" pairs, cutting a line into pieces, recognising section tags, and reading unsigned,
 * signed, float and flag values. Each scanner reports Ok, None or Overflow and writes a value even
 * on None or Overflow, so callers always see a defined result.
 */
#include "text_scan.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

namespace gallmond {
namespace {

TEST(TextScan, LinesSplitAtLineFeedsWithoutCarriageReturns) {
    const std::string_view text = "a\r\nb\n\nlast";
    std::size_t pos = 0;
    std::vector<std::string> lines;
    // nextLine returns the text up to the next LF, without any CR before it, and moves pos past
    // the LF. A last line with no LF is still returned, and pos ends at the size.
    while (pos < text.size())
        lines.emplace_back(nextLine(text, pos));
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "", "last"}));
    EXPECT_EQ(pos, text.size());
}

TEST(TextScan, AttributesSplitAtTheFirstEqualsWithoutTrimming) {
    std::string_view key, value;
    SplitAttribute("Name = Intro=x", key, value);
    EXPECT_EQ(key, "Name ");
    EXPECT_EQ(value, " Intro=x");
    SplitAttribute("NoEquals", key, value);
    EXPECT_TRUE(key.empty() && value.empty());
}

TEST(TextScan, PiecesSkipLeadingBlanksAndTabs) {
    // Runs of blanks and tabs before a piece are skipped and trailing blanks make no empty piece,
    // but a tab inside a piece stays part of it.
    const auto pieces = SplitText(" \t150  a\tb   ", ' ');
    EXPECT_EQ(std::vector<std::string>(pieces.begin(), pieces.end()),
              (std::vector<std::string>{"150", "a\tb"}));
    EXPECT_TRUE(SplitText("   ", ' ').empty());
    const auto levels = SplitText("1,3]", ',');
    EXPECT_EQ(levels.size(), 2u);
}

TEST(TextScan, SectionTags) {
    struct Case {
        const char* line;
        int tag;
        bool closing;
    };
    // Tags are case-sensitive and need both brackets; 10 is the result for anything unrecognised.
    // Leading whitespace and text after the closing bracket are ignored, and "[Level=1,3]" is not
    // the plain "[Level]" tag.
    const Case cases[] = {
        {"[cave]", 1, false},       {"  [/map] junk", 3, true},
        {"[BDCFF]", 5, false},      {"[bdcff]", 10, false},
        {"[cave", 10, false},       {"cave]", 10, false},
        {"[Level=1,3]", 10, false}, {"[Level]", 8, false},
        {"\t[/objects]", 2, true},  {"", 10, false},
    };
    for (const Case& c : cases) {
        bool closing = false;
        EXPECT_EQ(ParseSectionTag(c.line, closing), c.tag) << c.line;
        // The closing flag is checked only for recognised tags.
        if (c.tag != 10) {
            EXPECT_EQ(closing, c.closing) << c.line;
        }
    }
}

TEST(TextScan, NumberScanners) {
    struct UCase {
        const char* text;
        uint32_t value;
        Scan scan;
    };
    // "-1" wraps to the largest unsigned value and still counts as Ok, and "12ab" stops at the
    // first non-digit. Too large a number saturates at 4294967295 with Overflow, and no digits
    // gives 0 with None.
    for (const UCase& c : {UCase{"42", 42, Scan::Ok}, UCase{" -1", 4294967295u, Scan::Ok},
                           UCase{"x", 0, Scan::None}, UCase{"12ab", 12, Scan::Ok},
                           UCase{"99999999999", 4294967295u, Scan::Overflow}, UCase{"+7", 7, Scan::Ok}}) {
        uint32_t value = 5;
        EXPECT_EQ(scanUnsigned(c.text, value), c.scan) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    struct ICase {
        const char* text;
        int32_t value;
        Scan scan;
    };
    // Signed overflow saturates at INT32_MAX or INT32_MIN according to the sign.
    for (const ICase& c : {ICase{"-5", -5, Scan::Ok}, ICase{"-2147483648", INT32_MIN, Scan::Ok},
                           ICase{"2147483648", INT32_MAX, Scan::Overflow},
                           ICase{"-99999999999", INT32_MIN, Scan::Overflow}, ICase{"", 0, Scan::None}}) {
        int32_t value = 5;
        EXPECT_EQ(scanSigned(c.text, value), c.scan) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    struct FCase {
        const char* text;
        float value;
        Scan scan;
    };
    // "nan" and "inf" are refused with 0. "0x1p4" is read only up to its leading 0. Out-of-range
    // values clamp to plus or minus FLT_MAX with Overflow, and underflow reads as 0 with Ok.
    for (const FCase& c :
         {FCase{"0.25", 0.25f, Scan::Ok}, FCase{"-.5", -0.5f, Scan::Ok}, FCase{"3.", 3.0f, Scan::Ok},
          FCase{"1e2x", 100.0f, Scan::Ok}, FCase{"2e", 2.0f, Scan::Ok}, FCase{"nan", 0.0f, Scan::None},
          FCase{"inf", 0.0f, Scan::None}, FCase{"0x1p4", 0.0f, Scan::Ok}, FCase{"1e30", 1e30f, Scan::Ok},
          FCase{"1e39", FLT_MAX, Scan::Overflow}, FCase{"-1e999", -FLT_MAX, Scan::Overflow},
          FCase{"1e-999", 0.0f, Scan::Ok}, FCase{".", 0.0f, Scan::None}}) {
        float value = 5;
        EXPECT_EQ(scanFloat(c.text, value), c.scan) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(TextScan, Flags) {
    struct Case {
        const char* value;
        int flag;
    };
    // Numbers above 0 read as 1, and 0 or negatives as 0. The words listed are accepted regardless
    // of case.
    for (const Case& c : {Case{"1", 1}, Case{"  2", 1}, Case{"0", 0}, Case{"-1", 0}, Case{"true", 1},
                          Case{"Yes", 1}, Case{"false", 0}, Case{"no", 0}, Case{"T", 1}}) {
        uint8_t flag = 7;
        EXPECT_TRUE(ReadboolFromText(c.value, flag));
        EXPECT_EQ(flag, c.flag) << c.value;
    }
    uint8_t flag = 7;
    // Empty text is refused and the flag keeps its earlier value.
    EXPECT_FALSE(ReadboolFromText("", flag));
    EXPECT_EQ(flag, 7);
}

} // namespace
} // namespace gallmond
