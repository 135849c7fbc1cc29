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
