#include "platform/keys/scan_code_map.h"

#include <array>
#include <utility>

namespace qx7k {

namespace {

// evdev codes 1..83 (Escape to keypad .) come from the PC/AT set 1 and are
// the key codes themselves; the rest differ.
constexpr uint32_t kLastIdentityCode = 83;

constexpr auto kEvdevToDik = std::to_array<std::pair<uint32_t, int>>({
    {85, 0x94},  // Zenkaku/Hankaku -> Kanji
    {86, 0x56},  // ISO key between left Shift and Z
    {87, 0x57},  // F11
    {88, 0x58},  // F12
    {89, 0x73},  // Ro
    {90, 0x70},  // Katakana -> Kana
    {91, 0x70},  // Hiragana -> Kana
    {92, 0x79},  // Henkan -> Convert
    {93, 0x70},  // Katakana/Hiragana -> Kana
    {94, 0x7B},  // Muhenkan -> No Convert
    {95, 0xB3},  // keypad JP comma
    {96, 0x9C},  // keypad Enter
    {97, 0x9D},  // right Ctrl
    {98, 0xB5},  // keypad /
    {99, 0xB7},  // Print Screen / SysRq
    {100, 0xB8}, // right Alt
    {102, 0xC7}, // Home
    {103, 0xC8}, // Up
    {104, 0xC9}, // Page Up
    {105, 0xCB}, // Left
    {106, 0xCD}, // Right
    {107, 0xCF}, // End
    {108, 0xD0}, // Down
    {109, 0xD1}, // Page Down
    {110, 0xD2}, // Insert
    {111, 0xD3}, // Delete
    {113, 0xA0}, // Mute
    {114, 0xAE}, // Volume Down
    {115, 0xB0}, // Volume Up
    {116, 0xDE}, // Power
    {117, 0x8D}, // keypad =
    {119, 0xC5}, // Pause
    {121, 0xB3}, // keypad ,
    {124, 0x7D}, // Yen
    {125, 0xDB}, // left Super
    {126, 0xDC}, // right Super
    {127, 0xDD}, // Menu
    {128, 0xE8}, // Stop -> Web Stop
    {140, 0xA1}, // Calculator
    {142, 0xDF}, // Sleep
    {143, 0xE3}, // Wake
    {155, 0xEC}, // Mail
    {156, 0xE6}, // Bookmarks -> Web Favorites
    {157, 0xEB}, // My Computer
    {158, 0xEA}, // Back -> Web Back
    {159, 0xE9}, // Forward -> Web Forward
    {163, 0x99}, // Next Track
    {164, 0xA2}, // Play/Pause
    {165, 0x90}, // Previous Track
    {166, 0xA4}, // Media Stop
    {172, 0xB2}, // Web Home
    {173, 0xE7}, // Refresh -> Web Refresh
    {183, 0x64}, // F13
    {184, 0x65}, // F14
    {185, 0x66}, // F15
    {217, 0xE5}, // Search -> Web Search
    {226, 0xED}, // Media Select
});

} // namespace

int dikFromEvdev(uint32_t evdevCode) {
    if (evdevCode >= 1 && evdevCode <= kLastIdentityCode)
        return static_cast<int>(evdevCode);
    for (const auto& [evdev, dik] : kEvdevToDik) {
        if (evdev == evdevCode)
            return dik;
    }
    return 0;
}

int dikFromXKeycode(uint32_t xKeycode) { return xKeycode < 8 ? 0 : dikFromEvdev(xKeycode - 8); }

} // namespace qx7k
