// The keyboard's own state as the X server holds it, for a key-state table.
#pragma once

#include "platform/keys/key_state.h"

namespace qx7k {

// Reads the keys down on the application's X display; empty (no reader) when
// the application does not run on X.
KeyStateTable::KeyboardReader x11KeyboardReader();

// The keys down on an X display (an Xlib Display*), by DirectInput code;
// false without a display.
bool readXKeyboard(void* display, KeyStateTable::KeyboardState& state);

} // namespace qx7k
