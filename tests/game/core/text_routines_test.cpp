/*
 * Checks the small text and number helpers: zero-padded numbers and cave numbers, escaping of
 * quotes and line ends with its reverse, replacement of escaped byte sequences with plain
 * punctuation, normalising a 3-vector, word wrapping, and converting milliseconds to ticks.
 */
#include "game/core/text_routines.h"
#include "game/core/timing.h"

#include <gtest/gtest.h>

namespace qx7k {
namespace {

TEST(TextRoutines, ZeroPaddedNumbers) {
    EXPECT_EQ(IntToStrZeroPad(3, 7), "007");
    // A number longer than the width keeps its last digits, and a width of 0 adds no padding.
    EXPECT_EQ(IntToStrZeroPad(3, 12345), "345");
    EXPECT_EQ(IntToStrZeroPad(1, 0), "0");
    EXPECT_EQ(IntToStrZeroPad(0, 42), "42");
    EXPECT_DOUBLE_EQ(RunningMean(10, 4, 0), 4.0 / 11.0);
}

// Three digits as the screens always showed them, but the 1,000th cave of a
// full set keeps its first digit.
TEST(TextRoutines, CaveNumbersShowEveryDigit) {
    // Numbers below 1000 are padded to three digits, and longer numbers keep every digit.
    const std::pair<int64_t, std::string> cases[] = {{0, "000"},   {7, "007"},     {42, "042"},
                                                     {999, "999"}, {1000, "1000"}, {65535, "65535"}};
    for (const auto& [number, text] : cases)
        EXPECT_EQ(caveNumberText(number), text) << number;
}

// Every text must come back unchanged after EscapeText and then UnescapeText, including lone
// backslashes and backslashes before a quote.
TEST(TextRoutines, EscapingRoundTrips) {
    const std::string texts[] = {"say \"hi\"\r\nnext line", "lone\nLF", "C:\\new folder", "end \\", "\\\\n",
                                 "quote \\\" kept"};
    for (const std::string& text : texts)
        EXPECT_EQ(UnescapeText(EscapeText(text)), text) << text;
    // A quote gains a backslash, and the pair "\r\n" is written as "\n". A lone LF is left as it
    // is, and unescaping gives "\r\n" back.
    EXPECT_EQ(EscapeText("a\"b\r\nc"), "a\\\"b\\nc");
    EXPECT_EQ(EscapeText("lone\nLF"), "lone\nLF");
    EXPECT_EQ(UnescapeText("line\\nline"), "line\r\nline");
    EXPECT_EQ(EscapeText("C:\\dir"), "C:\\dir") << "a backslash that starts no pair stays single";
}

TEST(TextRoutines, EscapedPunctuation) {
    // Each escaped multi-byte sequence becomes the ASCII punctuation shown in the expected text.
    EXPECT_EQ(ReplaceUtf8Escapes("it\\342\\200\\231s \\342\\200\\234ok\\342\\200\\235 \\342\\200\\224 "
                                 "wait\\342\\200\\246"),
              "it's \"ok\" - wait...");
    EXPECT_EQ(ReplaceUtf8Escapes("plain"), "plain");
}

TEST(TextRoutines, Vectors) {
    std::array<float, 3> v{3, 0, 4};
    NormalizeVector3(v);
    EXPECT_FLOAT_EQ(v[0], 0.6f);
    EXPECT_FLOAT_EQ(v[2], 0.8f);
    // A zero vector has no direction, so it is left at zero.
    std::array<float, 3> zero{0, 0, 0};
    NormalizeVector3(zero);
    EXPECT_EQ(zero, (std::array<float, 3>{0, 0, 0}));
}

TEST(TextRoutines, Wrapping) {
    EXPECT_EQ(WrapText("short", 10), "short");
    // A line breaks with '\r' at the last space that fits the width.
    EXPECT_EQ(WrapText("hello world foo", 10), "hello\rworld foo");
    // A word with no space to break at is cut at width minus one.
    EXPECT_EQ(WrapText("abcdefgh", 5), "abcd\refgh");
    // '\n' is dropped, an existing '\r' counts as a break, and the third argument limits the
    // lines, with "..." as the last line.
    EXPECT_EQ(WrapText("one\ntwo three four", 8), "onetwo\rthree\rfour");
    EXPECT_EQ(WrapText("aa bb cc dd ee ff gg hh", 6, 2), "aa bb\rcc dd\r...");
    EXPECT_EQ(WrapText("first\rsecond line here", 10), "first\rsecond\rline here");
}

TEST(Timing, MillisecondsToTicks) {
    struct Case {
        int64_t ms;
        int32_t ticks;
    };
    // Ticks run at 60 per second. 200 ms is exactly 12 ticks, and 125 ms and 75 ms are 7.5 and
    // 4.5, giving 8 and 4. The cases fit rounding halves to an even tick, with at least one tick
    // even for 0 or negative input.
    for (const Case& c : {Case{200, 12}, Case{125, 8}, Case{75, 4}, Case{0, 1}, Case{-5, 1}, Case{8, 1},
                          Case{25, 2}, Case{1000, 60}})
        EXPECT_EQ(MsToTicks(c.ms), c.ticks) << c.ms;
}

} // namespace
} // namespace qx7k
