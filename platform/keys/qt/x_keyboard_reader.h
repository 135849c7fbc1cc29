// The keyboard's own state as the X server holds it, for a key-state table.
#pragma once

#include "platform/keys/key_state.h"

namespace qx7k {

// Reads the keys down on the application's X display; empty (no reader) when
// the application does not run on X.
KeyStateTable::KeyboardReader x11KeyboardReader();

// The keys down on an X display (an Xlib Display*), by key code;
// false without a display.
bool readXKeyboard(void* display, KeyStateTable::KeyboardState& state);

// Asks the X server to send the application a held key's repeats as presses
// alone: by default it sends a release before each, which cannot be told from
// a real release followed by a real press. False when the application does
// not run on X or the server cannot.
bool x11DetectableKeyRepeat();

// The same for one connection to an X server (an Xlib Display*).
bool setDetectableKeyRepeat(void* display);

} // namespace qx7k
