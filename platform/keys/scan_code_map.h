// Native key numbers to the game's key codes (dik_codes.h).
#pragma once

#include <cstdint>

namespace qx7k {

// Linux evdev key code (KEY_* of the input subsystem) to key code; 0 for a
// key that has no code.
int dikFromEvdev(uint32_t evdevCode);

// X11 keycode (evdev + 8, as the X server and Wayland compositors number
// keys) to key code; 0 when unknown.
int dikFromXKeycode(uint32_t xKeycode);

} // namespace qx7k
