/*
 * Tests the pure helpers that turn X mode timings into a refresh rate and a screen depth into bits
 * per pixel, then the mode providers. The fake provider must hand back its list untouched, and the
 * xrandr provider must give an empty list when no server answers. On a live server every listed
 * mode must be sized and 32 bits deep.
 */
#include "platform/display/display_modes.h"
#include "platform/display/xrandr_display_modes.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace qx7k {
namespace {

TEST(DisplayModes, RefreshRateFromModeTimings) {
    struct Case {
        const char* mode;
        uint64_t dotClock;
        uint32_t hTotal;
        uint32_t vTotal;
        bool interlaced;
        bool doubleScan;
        int32_t hz;
    };
    // Each rate is dot clock over hTotal times vTotal, rounded half up: 148500000 / (2200 * 1125)
    // = 60, and 5 / 2 = 2.5 gives 3. Interlacing doubles the result (30 becomes 60) and double
    // scan halves it (59.94 becomes 30). Any zero total gives 0.
    const Case cases[] = {
        {"1920x1080 CEA", 148500000, 2200, 1125, false, false, 60},
        {"640x480 VGA (59.94)", 25175000, 800, 525, false, false, 60},
        {"800x600 at 75", 49500000, 1056, 625, false, false, 75},
        {"1024x768 at 85 (84.997)", 94500000, 1376, 808, false, false, 85},
        {"half up (2.5 Hz)", 5, 1, 2, false, false, 3},
        {"1080i fields", 74250000, 2200, 1125, true, false, 60},
        {"double scan", 25175000, 800, 525, false, true, 30},
        {"no timings (Xvfb)", 0, 0, 0, false, false, 0},
        {"zero vertical total", 25175000, 800, 0, false, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(refreshRateFromTimings(c.dotClock, c.hTotal, c.vTotal, c.interlaced, c.doubleScan), c.hz)
            << c.mode;
}

TEST(DisplayModes, BitsPerPixelOfScreenDepths) {
    // Depth 24 is padded to 32 bits per pixel; the other depths map to themselves.
    EXPECT_EQ(bitsPerPixelFromDepth(24), 32);
    EXPECT_EQ(bitsPerPixelFromDepth(32), 32);
    EXPECT_EQ(bitsPerPixelFromDepth(16), 16);
    EXPECT_EQ(bitsPerPixelFromDepth(8), 8);
}

TEST(DisplayModes, FakeHandsBackItsList) {
    // The repeated 800x600 entry checks that the fake keeps duplicates and order.
    const std::vector<DisplayMode> modes = {{800, 600, 32, 75}, {800, 600, 32, 75}, {640, 480, 8, 60}};
    FakeDisplayModeProvider fake(modes);
    EXPECT_EQ(fake.displayModes(), modes);
}

TEST(XrandrDisplayModes, NoDisplayGivesAnEmptyList) {
    XrandrDisplayModeProvider provider(":4711");
    EXPECT_TRUE(provider.displayModes().empty());
}

// Runs under xvfb-run, whose screen is 24 bits deep.
TEST(XrandrDisplayModes, ListsTheModesOfTheRunningServer) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display";
    XrandrDisplayModeProvider provider;
    const std::vector<DisplayMode> modes = provider.displayModes();
    ASSERT_FALSE(modes.empty());
    for (const DisplayMode& mode : modes) {
        EXPECT_GT(mode.width, 0);
        EXPECT_GT(mode.height, 0);
        // The screen under xvfb-run is 24 bits deep, which maps to 32.
        EXPECT_EQ(mode.bitsPerPixel, 32);
        // Zero is allowed because modes without timings give a rate of 0.
        EXPECT_GE(mode.refreshRate, 0);
    }
}

} // namespace
} // namespace qx7k
