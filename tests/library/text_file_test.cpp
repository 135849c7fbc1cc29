#include "text_file.h"

#include <gtest/gtest.h>

namespace gallmond {
namespace {

TEST(TextFile, LineEndsBetweenMemoryAndDisk) {
    struct Case {
        std::string memory;
        std::string disk;
    };
    for (const Case& c : {Case{"", ""}, Case{"a\nb", "a\r\nb"}, Case{"\n\n", "\r\n\r\n"},
                          Case{"lone\rcr", "lone\rcr"}, Case{"\x1a\n", "\x1a\r\n"}}) {
        EXPECT_EQ(toCrLf(c.memory), c.disk) << c.memory;
        EXPECT_EQ(fromCrLf(c.disk), c.memory) << c.memory;
    }
    EXPECT_EQ(toCrLf("a\r\nb"), "a\r\nb");
    EXPECT_EQ(fromCrLf("a\r\r\nb\r"), "a\r\nb\r");
}

} // namespace
} // namespace gallmond
