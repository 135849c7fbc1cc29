// The text and keysym of an X key press, as the server's keyboard mapping
// gives them. Kept apart from Qt code: the X headers define macros that clash
// with Qt names.
#pragma once

#include <cstdint>
#include <string>

namespace qx7k {

struct XKeyText {
    unsigned long keysym = 0;
    std::string latin1; // the text typed, Latin-1; empty for keys without text
};

// `display` is an Xlib Display*; the state is the event's modifier mask.
// False without a display.
bool xKeyText(void* display, uint32_t window, uint8_t keycode, uint16_t state, XKeyText& out);

// Modifier bits of an X event's state.
inline constexpr uint16_t kXShiftMask = 1u << 0;
inline constexpr uint16_t kXControlMask = 1u << 2;
inline constexpr uint16_t kXAltMask = 1u << 3;
inline constexpr uint16_t kXSuperMask = 1u << 6;

// Keysyms of the keys that edit a text without typing any.
inline constexpr unsigned long kXKeysymBackSpace = 0xff08;
inline constexpr unsigned long kXKeysymDelete = 0xffff;

} // namespace qx7k
