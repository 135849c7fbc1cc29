/*
 * Checks the display-mode helpers. sortDisplayModes drops every mode below 16 bits per pixel and
 * orders the rest largest first, keeping duplicates. displayModeText lays a mode out in fixed
 * columns. findDisplayMode returns the index of the first equal entry, or -1.
 */
#include "konfig/display_mode_list.h"

#include <gtest/gtest.h>

namespace qx7k {
namespace {

TEST(DisplayModeList, KeepsSixteenBitsAndUpSortedLargestFirstWithDuplicates) {
    // Of these seven modes only the 8-bit one is dropped, and both identical 1920x1080x32@60
    // entries stay. Height ranks before depth: 1920x1200 at 16 bits comes first. At equal size, 75
    // Hz precedes 60 Hz and 32 bits precede 16.
    const std::vector<DisplayMode> offered = {
        {800, 600, 16, 60},   {1920, 1080, 32, 60}, {1920, 1080, 32, 75}, {640, 480, 8, 60},
        {1920, 1080, 32, 60}, {1920, 1200, 16, 60}, {800, 600, 32, 60},
    };
    const std::vector<TDisplayMode> expected = {
        {1920, 1200, 16, 60}, {1920, 1080, 32, 75}, {1920, 1080, 32, 60},
        {1920, 1080, 32, 60}, {800, 600, 32, 60},   {800, 600, 16, 60},
    };
    EXPECT_EQ(sortDisplayModes(offered), expected);
    EXPECT_TRUE(sortDisplayModes({}).empty());
    // 15 bits is also below the floor, so a list with no mode of 16 bits or more comes back empty.
    EXPECT_TRUE(sortDisplayModes({{640, 480, 8, 60}, {320, 200, 15, 70}}).empty());
}

TEST(DisplayModeList, ModeTexts) {
    EXPECT_EQ(displayModeText({1920, 1080, 32, 75}), "1920 x 1080     32 bpp      75 Hz");
    EXPECT_EQ(displayModeText({800, 600, 16, 60}), " 800 x  600     16 bpp      60 Hz");
    EXPECT_EQ(displayModeText({1280, 1024, 32, 0}), "1280 x 1024     32 bpp       0 Hz");
    // A width of more than four digits is not cut; it only pushes the later columns to the right.
    EXPECT_EQ(displayModeText({10240, 4320, 32, 120}), "10240 x 4320     32 bpp     120 Hz");
}

TEST(DisplayModeList, FindsTheFirstEqualMode) {
    const std::vector<TDisplayMode> list = {{1920, 1080, 32, 60}, {800, 600, 32, 75}, {800, 600, 32, 75}};
    EXPECT_EQ(findDisplayMode(list, {800, 600, 32, 75}), 1);
    EXPECT_EQ(findDisplayMode(list, {800, 600, 32, 60}), -1);
    EXPECT_EQ(findDisplayMode({}, {800, 600, 32, 75}), -1);
}

} // namespace
} // namespace qx7k
