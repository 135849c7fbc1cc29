/*
 * Checks that readHex parses like %x: leading blanks, a sign and a 0x prefix are accepted, and
 * reading stops at the first non-hex character. Text with no digits gives 0, and values past 32
 * bits give 0xFFFFFFFF.
 */
#include "hex_number.h"

#include <gtest/gtest.h>

namespace gallmond {
namespace {

TEST(HexNumber, ReadsLikePercentX) {
    struct Case {
        const char* text;
        uint32_t expected;
    };
    const Case cases[] = {
        {"", 0},
        {"zz", 0},
        {"0", 0},
        {"ff", 0xFF},
        {"FfZ1", 0xFF},
        {"  \t1a", 0x1A},
        {"0x10", 0x10},
        {"0X10", 0x10},
        {"0xg", 0},
        {"+7", 7},
        {"-1", 0xFFFFFFFF},
        {"80000000", 0x80000000},
        {"FFFFFFFF", 0xFFFFFFFF},
        {"100000000", 0xFFFFFFFF},
        {"1FFFFFFFF", 0xFFFFFFFF},
        {"123456789abcdef0123", 0xFFFFFFFF},
        {"- 5", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readHex(c.text), c.expected) << c.text;
}

} // namespace
} // namespace gallmond
