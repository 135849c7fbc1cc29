#include "platform/keys/key_state.h"

#include <gtest/gtest.h>

namespace qx7k {
namespace {

TEST(KeyState, HeldKeyIsDownAtEveryPollButPressedOnlyAtTheFirst) {
    KeyStateTable keys;
    keys.press(57);
    EXPECT_FALSE(keys.down(57)); // not polled yet
    keys.poll();
    EXPECT_TRUE(keys.down(57));
    EXPECT_TRUE(keys.pressed(57));
    keys.poll();
    EXPECT_TRUE(keys.down(57));
    EXPECT_FALSE(keys.pressed(57));
    keys.release(57);
    keys.poll();
    EXPECT_FALSE(keys.down(57));
    EXPECT_FALSE(keys.pressed(57));
}

TEST(KeyState, TapBetweenTwoPollsIsSeenByTheNextPollOnly) {
    KeyStateTable keys;
    keys.poll();
    keys.press(30);
    keys.release(30);
    EXPECT_FALSE(keys.held(30));
    keys.poll();
    EXPECT_TRUE(keys.down(30));
    EXPECT_TRUE(keys.pressed(30));
    keys.poll();
    EXPECT_FALSE(keys.down(30));
}

TEST(KeyState, ReleaseAndPressBetweenPollsCountsAsANewPress) {
    KeyStateTable keys;
    keys.press(17);
    keys.poll();
    keys.poll();
    ASSERT_FALSE(keys.pressed(17));
    keys.release(17);
    keys.press(17);
    keys.poll();
    EXPECT_TRUE(keys.pressed(17));
}

// A repeat whose release was taken for a real one: the key is down again
// at the next poll, without a press.
TEST(KeyState, AResumedKeyIsDownAgainWithoutANewPress) {
    KeyStateTable keys;
    keys.press(25);
    keys.poll();
    keys.release(25);
    keys.resume(25);
    keys.poll();
    EXPECT_TRUE(keys.down(25));
    EXPECT_FALSE(keys.pressed(25));
    keys.release(25);
    keys.poll();
    EXPECT_FALSE(keys.down(25));
}

TEST(KeyState, RepeatedPressEventsOfAHeldKeyAreNoNewPress) {
    KeyStateTable keys;
    keys.press(17);
    keys.poll();
    keys.press(17);
    keys.poll();
    EXPECT_TRUE(keys.down(17));
    EXPECT_FALSE(keys.pressed(17));
}

TEST(KeyState, FocusLossReleasesEveryKeyAndForgetsTaps) {
    KeyStateTable keys;
    keys.press(42);
    keys.press(30);
    keys.release(30);
    keys.releaseAll();
    EXPECT_FALSE(keys.held(42));
    keys.poll();
    EXPECT_FALSE(keys.down(42));
    EXPECT_FALSE(keys.down(30));
}

TEST(KeyState, ClearedSnapshotsMakeAHeldKeyPressedAgain) {
    KeyStateTable keys;
    keys.press(200);
    keys.poll();
    keys.poll();
    keys.clearSnapshots();
    EXPECT_FALSE(keys.down(200));
    keys.poll();
    EXPECT_TRUE(keys.down(200));
    EXPECT_TRUE(keys.pressed(200));
}

TEST(KeyState, CodesOutsideTheTableAreIgnored) {
    KeyStateTable keys;
    for (int code : {-1, 0, 256, 1000}) {
        keys.press(code);
        keys.poll();
        EXPECT_FALSE(keys.down(code));
        EXPECT_FALSE(keys.pressed(code));
    }
    EXPECT_EQ(firstDownKey(keys), 0);
}

TEST(KeyState, FirstDownKeyIsTheLowestCode) {
    KeyStateTable keys;
    keys.poll();
    EXPECT_EQ(firstDownKey(keys), 0);
    keys.press(30);
    keys.press(17);
    keys.press(255);
    keys.poll();
    EXPECT_EQ(firstDownKey(keys), 17);
    keys.release(17);
    keys.poll();
    EXPECT_EQ(firstDownKey(keys), 30);
    keys.press(1);
    keys.release(1);
    keys.poll();
    EXPECT_EQ(firstDownKey(keys), 1);
}

} // namespace
} // namespace qx7k

namespace qx7k {
namespace {

// A keyboard whose own state the test sets; `readable` false stands for a
// keyboard that cannot be read (no X display).
struct FakeKeyboard {
    KeyStateTable::KeyboardState down{};
    bool readable = true;
    int reads = 0;

    KeyStateTable::KeyboardReader reader() {
        return [this](KeyStateTable::KeyboardState& state) {
            ++reads;
            state = down;
            return readable;
        };
    }
};

// The release went to a window the window system kept key events from: the
// keyboard's own state lets the key go at the next poll.
TEST(KeyStateWithKeyboard, AHeldKeyTheKeyboardNoLongerHasDownIsLetGoAtThePoll) {
    FakeKeyboard keyboard;
    KeyStateTable keys;
    keys.setKeyboardReader(keyboard.reader());
    keyboard.down[16] = true;
    keys.press(16);
    keys.poll();
    EXPECT_TRUE(keys.down(16));
    keyboard.down[16] = false; // released, and the release event never came
    keys.poll();
    EXPECT_FALSE(keys.down(16));
    EXPECT_FALSE(keys.held(16));
    EXPECT_EQ(keyboard.reads, 2);
}

TEST(KeyStateWithKeyboard, ATapBetweenPollsStillCountsOnceAndKeysComeOnlyFromEvents) {
    FakeKeyboard keyboard;
    KeyStateTable keys;
    keys.setKeyboardReader(keyboard.reader());
    keys.poll();
    keys.press(30); // up again on the keyboard before the poll
    keys.poll();
    EXPECT_TRUE(keys.down(30));
    EXPECT_TRUE(keys.pressed(30));
    keys.poll();
    EXPECT_FALSE(keys.down(30));
    // Down on the keyboard without a press event (typed into another program): not a key here.
    keyboard.down[31] = true;
    keys.poll();
    EXPECT_FALSE(keys.down(31));
}

TEST(KeyStateWithKeyboard, AKeyboardThatCannotBeReadChangesNothing) {
    FakeKeyboard keyboard;
    keyboard.readable = false;
    KeyStateTable keys;
    keys.setKeyboardReader(keyboard.reader());
    keys.press(57);
    keys.poll();
    keys.poll();
    EXPECT_TRUE(keys.down(57));
    EXPECT_EQ(keyboard.reads, 2);
}

} // namespace
} // namespace qx7k
