#include "konfig/key_text.h"

#include "game/config/config_defaults.h"

#include <gtest/gtest.h>

namespace qx7k {
namespace {

TEST(KeyText, NoneForZeroAndBelowOtherwiseTheKeyName) {
    EXPECT_EQ(KeyText(0), "<none>");
    EXPECT_EQ(KeyText(-1), "<none>");
    EXPECT_EQ(KeyText(-100), "<none>");
    EXPECT_EQ(KeyText(1), "Escape");
    EXPECT_EQ(KeyText(54), "Right Shift");
    EXPECT_EQ(KeyText(200), "Up Arrow");
}

TEST(KeyText, EveryDefaultKeyHasAName) {
    for (const DefaultKeyPair& pair : kDefaultKeys) {
        for (int32_t code : {pair.primary, pair.alternate}) {
            if (code > 0) {
                // rfind with position 0 tests only for a "Key " prefix, so no nonzero default code
                // may get a name that starts that way.
                EXPECT_NE(KeyText(code).rfind("Key ", 0), 0u) << code;
            }
        }
    }
}

TEST(KeyText, AssignKeyWritesTheColumnOfTheAction) {
    KeyBindings bindings;
    assignKey(bindings, 3, kAlternateColumn, 54);
    assignKey(bindings, 31, kPrimaryColumn, -1);
    assignKey(bindings, 100, kPrimaryColumn, 5); // outside the table: ignored
    EXPECT_EQ(bindings.alternate[3], 54);
    EXPECT_EQ(bindings.primary[3], 0);
    EXPECT_EQ(bindings.primary[31], -1);
}

} // namespace
} // namespace qx7k
