/*
 * Turns a key code into a display name through one 256-entry table of string views built at
 * compile time. makeNames fills codes 0..83 in order from kMain, then sets the scattered codes
 * above them one by one. keyName copies an entry out, or builds a numbered name for a code the
 * table leaves empty.
 */
#include "platform/keys/key_names.h"

#include <array>
#include <string_view>

namespace qx7k {

namespace {

constexpr std::array<std::string_view, 256> makeNames() {
    std::array<std::string_view, 256> names{};
    // The index is the code: entry 0 is no key and the list ends at 83 (Num .), 84 entries in all,
    // so the assignments below only set codes above 83.
    constexpr std::string_view kMain[] = {
        "",         "Escape", "1",          "2",     "3",     "4",         "5",           "6",
        "7",        "8",      "9",          "0",     "-",     "=",         "Backspace",   "Tab",
        "Q",        "W",      "E",          "R",     "T",     "Y",         "U",           "I",
        "O",        "P",      "[",          "]",     "Enter", "Left Ctrl", "A",           "S",
        "D",        "F",      "G",          "H",     "J",     "K",         "L",           ";",
        "'",        "`",      "Left Shift", "\\",    "Z",     "X",         "C",           "V",
        "B",        "N",      "M",          ",",     ".",     "/",         "Right Shift", "Num *",
        "Left Alt", "Space",  "Caps Lock",  "F1",    "F2",    "F3",        "F4",          "F5",
        "F6",       "F7",     "F8",         "F9",    "F10",   "Num Lock",  "Scroll Lock", "Num 7",
        "Num 8",    "Num 9",  "Num -",      "Num 4", "Num 5", "Num 6",     "Num +",       "Num 1",
        "Num 2",    "Num 3",  "Num 0",      "Num .",
    };
    for (std::size_t code = 0; code < std::size(kMain); ++code)
        names[code] = kMain[code];
    // Extended keys stand at their base code plus 0x80, as in dik_codes.h: Num Enter at 0x9C is
    // 156, which is kNumpadEnter.
    names[0x56] = "ISO \\";
    names[0x57] = "F11";
    names[0x58] = "F12";
    names[0x64] = "F13";
    names[0x65] = "F14";
    names[0x66] = "F15";
    names[0x70] = "Kana";
    names[0x73] = "Ro";
    names[0x79] = "Convert";
    names[0x7B] = "No Convert";
    names[0x7D] = "Yen";
    names[0x7E] = "Num . (ABNT)";
    names[0x8D] = "Num =";
    names[0x90] = "Previous Track";
    names[0x94] = "Kanji";
    names[0x99] = "Next Track";
    names[0x9C] = "Num Enter";
    names[0x9D] = "Right Ctrl";
    names[0xA0] = "Mute";
    names[0xA1] = "Calculator";
    names[0xA2] = "Play/Pause";
    names[0xA4] = "Media Stop";
    names[0xAE] = "Volume Down";
    names[0xB0] = "Volume Up";
    names[0xB2] = "Web Home";
    names[0xB3] = "Num ,";
    names[0xB5] = "Num /";
    names[0xB7] = "Print Screen";
    names[0xB8] = "Right Alt";
    names[0xC5] = "Pause";
    names[0xC7] = "Home";
    names[0xC8] = "Up Arrow";
    names[0xC9] = "Page Up";
    names[0xCB] = "Left Arrow";
    names[0xCD] = "Right Arrow";
    names[0xCF] = "End";
    names[0xD0] = "Down Arrow";
    names[0xD1] = "Page Down";
    names[0xD2] = "Insert";
    names[0xD3] = "Delete";
    names[0xDB] = "Left Super";
    names[0xDC] = "Right Super";
    names[0xDD] = "Menu";
    names[0xDE] = "Power";
    names[0xDF] = "Sleep";
    names[0xE3] = "Wake";
    names[0xE5] = "Web Search";
    names[0xE6] = "Web Favorites";
    names[0xE7] = "Web Refresh";
    names[0xE8] = "Web Stop";
    names[0xE9] = "Web Forward";
    names[0xEA] = "Web Back";
    names[0xEB] = "My Computer";
    names[0xEC] = "Mail";
    names[0xED] = "Media Select";
    return names;
}

// Built at compile time, so every view points into a string literal with static storage and
// outlives each call.
constexpr std::array<std::string_view, 256> kNames = makeNames();

} // namespace

std::string keyName(int code) {
    if (code < 1 || code > 255)
        return {};
    if (!kNames[code].empty())
        return std::string(kNames[code]);
    // Reached for a gap in the table: code 89 has no entry and gives "Key 89".
    return "Key " + std::to_string(code);
}

} // namespace qx7k
