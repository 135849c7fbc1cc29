// The X server's own keyboard state, read as the key-state table's poll reads
// it, with keys pressed and released through XTEST as a keyboard would.
#include "platform/keys/qt/x_keyboard_reader.h"
#include "tests/support/fake_x_keyboard.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

namespace qx7k {
namespace {

TEST(XKeyboardReader, ReadsTheKeysTheServerHasDown) {
    FakeXKeyboard keyboard;
    if (!keyboard.available())
        GTEST_SKIP() << "no X display with XTEST";
    const KeyStateTable::KeyboardReader reader = x11KeyboardReader();
    ASSERT_TRUE(reader) << "the application runs on X";
    KeyStateTable::KeyboardState state{};
    keyboard.key("Shift_R", true);
    keyboard.key("a", true);
    ASSERT_TRUE(reader(state));
    EXPECT_TRUE(state[54]) << "right Shift";
    EXPECT_TRUE(state[30]) << "A";
    EXPECT_FALSE(state[42]) << "left Shift";
    keyboard.key("a", false);
    keyboard.key("Shift_R", false);
    ASSERT_TRUE(reader(state));
    EXPECT_FALSE(state[54]);
    EXPECT_FALSE(state[30]);
}

// The table held a key whose release never reached it: the poll lets it go.
TEST(XKeyboardReader, APollLetsGoOfAKeyTheServerHasUp) {
    FakeXKeyboard keyboard;
    if (!keyboard.available())
        GTEST_SKIP() << "no X display with XTEST";
    KeyStateTable keys;
    keys.setKeyboardReader(x11KeyboardReader());
    keyboard.key("q", true);
    keys.press(16);
    keys.poll();
    EXPECT_TRUE(keys.down(16));
    keyboard.key("q", false);
    keys.poll();
    keys.poll();
    EXPECT_FALSE(keys.down(16));
}

TEST(XKeyboardReader, WithoutADisplayNothingIsRead) {
    KeyStateTable::KeyboardState state{};
    EXPECT_FALSE(readXKeyboard(nullptr, state));
}

} // namespace
} // namespace qx7k
