// Switches the mode of the running X server: run on a server of its own.
#include "platform/display/xrandr_mode_switch.h"
#include "tests/support/x_screen.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace qx7k {
namespace {

TEST(XrandrModeSwitch, ShowsTheModeOnTheOutputAndPutsTheOldOneBack) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display";
    const test::XConnection server;
    ASSERT_TRUE(server.open());
    const ScreenArea before = test::xOutputArea();
    ASSERT_GT(before.width, 400);
    ASSERT_GT(before.height, 300);
    // The test mode is 256 smaller each way, so it differs from the current one; the checks above
    // keep both sizes positive.
    const int width = before.width - 256, height = before.height - 256;
    test::XTestMode mode(width, height);
    ASSERT_TRUE(mode.added());

    // Neither failed call may touch the output or record a switched area.
    EXPECT_FALSE(XrandrModeSwitch::switchMode(width + 8, height, 0)) << "no mode of that size";
    EXPECT_FALSE(XrandrModeSwitch::switchMode(width, height, 75)) << "no mode of that refresh";
    EXPECT_EQ(XrandrModeSwitch::switchedArea(), ScreenArea{});
    EXPECT_EQ(test::xOutputArea(), before);

    ASSERT_TRUE(XrandrModeSwitch::switchMode(width, height, 60));
    // The switched output keeps its origin and takes the new size.
    const ScreenArea shown{before.x, before.y, width, height};
    EXPECT_EQ(test::xOutputArea(), shown);
    EXPECT_EQ(XrandrModeSwitch::switchedArea(), shown);

    // Restoring brings back the earlier area and clears the recorded one.
    XrandrModeSwitch::restoreMode();
    EXPECT_EQ(test::xOutputArea(), before);
    EXPECT_EQ(XrandrModeSwitch::switchedArea(), ScreenArea{});
}

} // namespace
} // namespace qx7k
