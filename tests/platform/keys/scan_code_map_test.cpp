/*
 * Checks how X keycodes and evdev codes map to the key table's codes, and how those codes get
 * names a player can read. Each test runs a list of cases through dikFromXKeycode, dikFromEvdev or
 * keyName, and the streamed label names any case that fails. A keycode with no key gives 0, and a
 * code of 0 or outside 1..255 gets an empty name.
 */
#include "platform/keys/scan_code_map.h"

#include "platform/keys/key_names.h"

#include <gtest/gtest.h>

namespace qx7k {
namespace {

TEST(ScanCodeMap, XKeycodesToKeyCodes) {
    struct Case {
        // Only a label for the failure message; "less (ISO)" is a description, not a key name.
        const char* key;
        uint32_t xKeycode;
        int dik;
    };
    // Keys on the extended side map above 127, which keeps them apart from their twins: Return 36
    // gives 28 but KP_Enter 104 gives 156, and Control_L gives 29 but Control_R gives 157.
    const Case cases[] = {
        {"Escape", 9, 1},        {"1", 10, 2},
        {"0", 19, 11},           {"minus", 20, 12},
        {"equal", 21, 13},       {"BackSpace", 22, 14},
        {"Tab", 23, 15},         {"Q", 24, 16},
        {"P", 33, 25},           {"Return", 36, 28},
        {"Control_L", 37, 29},   {"A", 38, 30},
        {"grave", 49, 41},       {"Shift_L", 50, 42},
        {"backslash", 51, 43},   {"Z", 52, 44},
        {"M", 58, 50},           {"slash", 61, 53},
        {"Shift_R", 62, 54},     {"KP_Multiply", 63, 55},
        {"Alt_L", 64, 56},       {"space", 65, 57},
        {"Caps_Lock", 66, 58},   {"F1", 67, 59},
        {"F10", 76, 68},         {"Num_Lock", 77, 69},
        {"Scroll_Lock", 78, 70}, {"KP_7", 79, 71},
        {"KP_Subtract", 82, 74}, {"KP_Add", 86, 78},
        {"KP_0", 90, 82},        {"KP_Decimal", 91, 83},
        {"less (ISO)", 94, 86},  {"F11", 95, 87},
        {"F12", 96, 88},         {"KP_Enter", 104, 156},
        {"Control_R", 105, 157}, {"KP_Divide", 106, 181},
        {"Print", 107, 183},     {"Alt_R", 108, 184},
        {"Home", 110, 199},      {"Up", 111, 200},
        {"Prior", 112, 201},     {"Left", 113, 203},
        {"Right", 114, 205},     {"End", 115, 207},
        {"Down", 116, 208},      {"Next", 117, 209},
        {"Insert", 118, 210},    {"Delete", 119, 211},
        {"KP_Equal", 125, 141},  {"Pause", 127, 197},
        {"Super_L", 133, 219},   {"Super_R", 134, 220},
        {"Menu", 135, 221},      {"XF86AudioMute", 121, 160},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dikFromXKeycode(c.xKeycode), c.dik) << c.key;
}

TEST(ScanCodeMap, CodesWithoutAKeyGiveZero) {
    // 0 stands for "no key" in both maps. The cases cover codes below 9, gaps between keys, and
    // 100000, which is far past any keycode.
    for (uint32_t code : {0u, 1u, 7u, 8u, 92u, 120u, 255u, 100000u})
        EXPECT_EQ(dikFromXKeycode(code), 0) << code;
    EXPECT_EQ(dikFromEvdev(0), 0);
    // These cases match the X ones if evdev is the X keycode minus 8: X 92 and evdev 84 both give
    // 0.
    EXPECT_EQ(dikFromEvdev(84), 0);
}

// Every key the map knows has a name a player can read on a key button.
TEST(ScanCodeMap, EveryMappedKeyHasAName) {
    // Every result must fit 0..255, the range of codes that the key table keeps.
    for (uint32_t evdev = 0; evdev < 512; ++evdev) {
        const int dik = dikFromEvdev(evdev);
        ASSERT_GE(dik, 0);
        ASSERT_LE(dik, 255);
        if (dik != 0) {
            // rfind at position 0 is a prefix test. A name starting with "Key " is the fallback,
            // as for code 132 below, so a mapped key must have a real name.
            EXPECT_NE(keyName(dik).rfind("Key ", 0), 0u) << "evdev " << evdev << " -> " << dik;
        }
    }
}

TEST(KeyNames, NamesOfKeys) {
    struct Case {
        int dik;
        const char* name;
    };
    const Case cases[] = {
        {1, "Escape"},
        {2, "1"},
        {11, "0"},
        {12, "-"},
        {13, "="},
        {17, "W"},
        {28, "Enter"},
        {29, "Left Ctrl"},
        {30, "A"},
        {42, "Left Shift"},
        {54, "Right Shift"},
        {55, "Num *"},
        {56, "Left Alt"},
        {57, "Space"},
        {59, "F1"},
        {67, "F9"},
        {74, "Num -"},
        {78, "Num +"},
        {88, "F12"},
        {156, "Num Enter"},
        {157, "Right Ctrl"},
        {184, "Right Alt"},
        {197, "Pause"},
        {199, "Home"},
        {200, "Up Arrow"},
        {201, "Page Up"},
        {203, "Left Arrow"},
        {205, "Right Arrow"},
        {207, "End"},
        {208, "Down Arrow"},
        {209, "Page Down"},
        {210, "Insert"},
        {211, "Delete"},
        {132, "Key 132"},
        {0, ""},
        {-1, ""},
        {256, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keyName(c.dik), c.name) << c.dik;
}

} // namespace
} // namespace qx7k
