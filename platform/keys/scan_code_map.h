// Native key numbers to DirectInput scan codes.
#pragma once

#include <cstdint>

namespace qx7k {

// Linux evdev key code (KEY_* of the input subsystem) to DirectInput code;
// 0 for a key DirectInput has no code for.
int dikFromEvdev(uint32_t evdevCode);

// X11 keycode (evdev + 8, as the X server and Wayland compositors number
// keys) to DirectInput code; 0 when unknown.
int dikFromXKeycode(uint32_t xKeycode);

} // namespace qx7k
