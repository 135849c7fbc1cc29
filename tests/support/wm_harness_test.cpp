// The window-manager runs are real: under run_under_wm.sh a shown window gets
// the manager's frame, on the bare server it gets none.
#include "tests/support/deadline.h"
#include "tests/support/window_manager.h"
#include "tests/support/x_windows.h"

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace qx7k::test {
namespace {

TEST(WindowManagerHarness, AFrameIsDrawnOnlyUnderTheManager) {
    QWidget window;
    window.resize(300, 200);
    window.show();
    // A manager puts a window into its frame before it maps it: once the
    // window is exposed, a frame it would get is already there.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kDeadlineMs));
    if (underWindowManager()) {
        EXPECT_TRUE(xReparented(window.winId())) << "no frame around the window under " << windowManager();
        // The frame's extents reach Qt after the window is mapped.
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return window.frameGeometry().height() > window.height(); }, kDeadlineMs))
            << "no title bar under " << windowManager();
    } else {
        EXPECT_FALSE(xReparented(window.winId())) << "a frame on the bare server";
        EXPECT_EQ(window.frameGeometry().size(), window.size()) << "a frame on the bare server";
    }
}

} // namespace
} // namespace qx7k::test
