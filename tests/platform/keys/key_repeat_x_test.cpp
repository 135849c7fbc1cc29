// Held keys and fast presses sent through the X server, as a keyboard sends
// them, into a window that feeds the key table, polled as the game ticks.
#include "platform/keys/qt/key_event_filter.h"
#include "tests/support/fake_x_keyboard.h"
#include "tests/support/qt_wait.h"
#include "tests/support/server_key_log.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace qx7k {
namespace {

using test::waitFor;

constexpr int kP = 25;

class KeyRepeatTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!keyboard_.available())
            GTEST_SKIP() << "no X display with XTEST";
        filter_.install();
        window_.resize(200, 100);
        window_.show();
        ASSERT_TRUE(waitFor([&] { return window_.windowHandle() && window_.windowHandle()->isExposed(); }));
        keyboard_.focus(window_.winId());
        ASSERT_TRUE(waitFor([&] { return QGuiApplication::focusWindow() == window_.windowHandle(); }));
        // The game's tick: a poll every few milliseconds, counting the presses it sees.
        ticker_.setInterval(4);
        QObject::connect(&ticker_, &QTimer::timeout, [this] {
            keys_.poll();
            ++polls_;
            presses_ += keys_.pressed(kP) ? 1 : 0;
        });
        ticker_.start();
    }

    // Until the table has taken every event sent and a poll has followed.
    bool settled(int serverEvents) {
        if (!waitFor([&] { return log_.count() >= serverEvents; }))
            return false;
        QApplication::processEvents();
        const int polled = polls_;
        return waitFor([&] { return polls_ > polled + 1; });
    }

    FakeXKeyboard keyboard_;
    KeyStateTable keys_;
    KeyEventFilter filter_{keys_};
    QWidget window_;
    test::ServerKeyLog log_{keyboard_.keycode("p")};
    QTimer ticker_;
    int polls_ = 0;
    int presses_ = 0;
};

// The server repeats a held key; Qt reads many a repeat's release apart from
// its press. However often it repeats, the key is pressed once.
TEST_F(KeyRepeatTest, AHeldKeyIsPressedOnceHoweverOftenItRepeats) {
    keyboard_.key("p", true);
    ASSERT_TRUE(waitFor([&] { return log_.presses() >= 16; })) << "the server repeats a held key";
    EXPECT_TRUE(keys_.held(kP));
    keyboard_.key("p", false);
    ASSERT_TRUE(settled(log_.count() + 1));
    EXPECT_EQ(presses_, 1) << log_.presses() - 1 << " repeats";
    EXPECT_FALSE(keys_.down(kP));
}

// While the program is busy, the repeats of a held key queue at the server,
// many more than a moment's worth; Qt reads them all before it hands the first
// on. Still the key is pressed once.
TEST_F(KeyRepeatTest, AHeldKeyIsPressedOnceThoughItsRepeatsQueueWhileTheProgramIsBusy) {
    keyboard_.key("p", true);
    ASSERT_TRUE(settled(1));
    ASSERT_EQ(presses_, 1);
    ASSERT_TRUE(keyboard_.watchPresses(window_.winId(), "p", 64)) << "the server repeats a held key";
    keyboard_.key("p", false);
    // The first press, 64 repeats and the release.
    ASSERT_TRUE(settled(66));
    ASSERT_GE(log_.presses(), 65);
    EXPECT_EQ(presses_, 1) << log_.presses() - 1 << " repeats";
    EXPECT_FALSE(keys_.down(kP));
}

// A real release and press, however fast, is a new press: also in the same
// millisecond, which is all that told a repeat before.
TEST_F(KeyRepeatTest, AKeyReleasedAndPressedAgainAtOnceIsPressedAgain) {
    keyboard_.key("p", true);
    ASSERT_TRUE(settled(1));
    ASSERT_EQ(presses_, 1);
    // Pressed again until one release and press fell in the same millisecond
    // (at least three times), which nearly every such pair does.
    bool sameTime = false;
    for (int again = 1; again <= 3 || (!sameTime && again <= 100); ++again) {
        const auto sent = log_.count();
        keyboard_.pressAgain("p");
        ASSERT_TRUE(settled(sent + 2));
        const auto& release = log_.events()[static_cast<std::size_t>(sent)];
        const auto& press = log_.events()[static_cast<std::size_t>(sent) + 1];
        ASSERT_FALSE(release.press);
        sameTime = sameTime || release.time == press.time;
        EXPECT_EQ(presses_, 1 + again) << "pressed again " << again << " times";
        EXPECT_TRUE(keys_.down(kP));
    }
    EXPECT_TRUE(sameTime) << "no release and press in the same millisecond";
    keyboard_.key("p", false);
}

} // namespace
} // namespace qx7k
