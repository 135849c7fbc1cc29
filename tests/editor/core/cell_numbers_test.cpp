/*
 * Checks the cell number helpers with tables of input text and expected result: integer and
 * decimal parsing, float, integer and share formatting, and cutting escaped text to a length
 * limit. Parsing takes surrounding blanks and one leading plus sign. It clamps values out of range
 * to the ends of the type and gives an empty optional for anything else. The locale test collects
 * its three results and restores the saved locale before it compares them.
 */
#include "editor/core/cell_numbers.h"

#include "tests/support/german_locale.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>

namespace qx7k::editor {
namespace {

// Expected results for the overflow rows: the 23-digit inputs clamp to these ends instead of
// failing.
constexpr int64_t kMaxInt64 = std::numeric_limits<int64_t>::max();
constexpr int64_t kMinInt64 = std::numeric_limits<int64_t>::min();

// Only plain decimal digits count. Inner blanks, hex prefixes, a second sign, letters and a
// fraction all give no value.
TEST(CellNumbersTest, WholeNumbers) {
    const struct {
        const char* text;
        std::optional<int64_t> value;
    } cases[] = {
        {" 42 ", 42},
        {"+42", 42},
        {"-7", -7},
        {"0", 0},
        {"4 2", std::nullopt},
        {"$2A", std::nullopt},
        {"0x10", std::nullopt},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"+-1", std::nullopt},
        {"--1", std::nullopt},
        {"12a", std::nullopt},
        {"1.5", std::nullopt},
        {"9223372036854775807", kMaxInt64},
        {"-9223372036854775808", kMinInt64},
        {"99999999999999999999999", kMaxInt64},
        {"-99999999999999999999999", kMinInt64},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseCellInteger(c.text), c.value) << "'" << c.text << "'";
}

TEST(CellNumbersTest, DecimalNumbers) {
    // 1e400 is expected to clamp to this largest double, while 1e-400 and a zero mantissa with a
    // huge exponent give 0.
    const double huge = std::numeric_limits<double>::max();
    // A comma is taken as the decimal point once, so "2,5" is 2.5, while "1,2,3", "1.2.3" and a
    // thousands blank fail. NaN, infinities and hex floats are refused.
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"0.25", 0.25},   {" -0.5 ", -0.5},  {"+2", 2.0},     {"1e3", 1000.0},
        {"1E-2", 0.01},   {"2,5", 2.5},      {".5", 0.5},     {"5.", 5.0},
        {"1e400", huge},  {"-1e400", -huge}, {"1e-400", 0.0}, {"0.00000e999999999999", 0.0},
        {"nan", {}},      {"NaN", {}},       {"inf", {}},     {"-inf", {}},
        {"infinity", {}}, {"0x1p3", {}},     {"e5", {}},      {"1.2.3", {}},
        {"1,2,3", {}},    {"", {}},          {"1 000", {}},   {"--1", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseCellFloat(c.text), c.value) << "'" << c.text << "'";
    // A negative zero would reach the parameter block as a different bit pattern.
    EXPECT_FALSE(std::signbit(*parseCellFloat("-0")));
}

// The expected texts show up to 15 significant digits with trailing zeros dropped. That is why
// 0.1f shows its float error as 0.100000001490116 and 1.0f shows as "1".
TEST(CellNumbersTest, Formatting) {
    EXPECT_EQ(formatCellFloat(0.03125f), "0.03125");
    EXPECT_EQ(formatCellFloat(1.0f), "1");
    EXPECT_EQ(formatCellFloat(0.1f), "0.100000001490116");
    EXPECT_EQ(formatCellFloat(999), "999");
    EXPECT_EQ(formatCellInteger(-1), "-1");
    EXPECT_EQ(formatCellInteger(99999), "99999");
    // Shares keep one decimal, and exact ties round to the even digit: 6.25 gives 6.2 and 18.75
    // gives 18.8. 39.0625 is above the tie and gives 39.1.
    const struct {
        double percent;
        const char* text;
    } shares[] = {{0, "0.0%"},          {60.546875, "60.5%"}, {39.0625, "39.1%"},   {6.25, "6.2%"},
                  {49.609375, "49.6%"}, {50, "50.0%"},        {99.609375, "99.6%"}, {18.75, "18.8%"}};
    for (const auto& s : shares)
        EXPECT_EQ(formatShare(s.percent), s.text) << s.percent;
}

// Qt sets the process locale; a German one must not turn the point into a comma.
TEST(CellNumbersTest, ReadAndWrittenTheSameUnderAGermanLocale) {
    // The locale name is copied into a string because the pointer setlocale returns may not
    // outlive the next call.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    test::TempFolder folder;
    if (!test::enterGermanLocale(folder.dir()))
        GTEST_SKIP() << "no German locale can be made here";
    // Printing with the C library proves the German locale is really in force, so the
    // point-formatted results below prove something.
    char comma[16];
    std::snprintf(comma, sizeof comma, "%.2f", 0.25);
    ASSERT_STREQ(comma, "0,25") << "the locale is in force";
    const std::string shown = formatCellFloat(0.25);
    const std::optional<double> read = parseCellFloat("0.25");
    const std::string share = formatShare(60.546875);
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(shown, "0.25");
    EXPECT_EQ(read, 0.25);
    EXPECT_EQ(share, "60.5%");
}

TEST(CellNumbersTest, CutsNeverSplitAnEscape) {
    const std::string a62(62, 'a');
    const std::string a61(61, 'a');
    // With a limit of 63, a62 plus a two-character escape would end at 64. The whole escape is
    // dropped, never its backslash alone. a61 plus an escape fits exactly. In a61 plus "\\\\n",
    // the escaped backslash fills 62 and 63, and only the n is cut.
    const struct {
        std::string text;
        std::size_t limit;
        std::string cut;
    } cases[] = {
        {std::string(70, 'x'), 63, std::string(63, 'x')},
        {std::string(1100, 'y'), 1023, std::string(1023, 'y')},
        {"short", 63, "short"},
        {a62 + "\\n", 63, a62},
        {a61 + "\\n", 63, a61 + "\\n"},
        {a62 + "\\\"", 63, a62},
        {a62 + "\\\\", 63, a62},
        // A backslash before another character stands for itself.
        {a62 + "\\x", 63, a62 + "\\"},
        {a61 + "\\\\n", 63, a61 + "\\\\"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cutEscapedText(c.text, c.limit), c.cut) << c.text;
}

} // namespace
} // namespace qx7k::editor
