// Apart from the Qt code: the X headers define macros that clash with Qt names.
#include "platform/keys/qt/x_keyboard_reader.h"
#include "platform/keys/scan_code_map.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace qx7k {

bool readXKeyboard(void* display, KeyStateTable::KeyboardState& state) {
    if (!display)
        return false;
    // XQueryKeymap fills 32 bytes, one bit per keycode 0..255, with keycode k at bit k%8 of byte
    // k/8; for example, keycode 38 is bit 6 of byte 4.
    char keys[32] = {};
    XQueryKeymap(static_cast<Display*>(display), keys);
    // The state is cleared first, so keys released since the last read come back as up.
    state.fill(false);
    // X never uses keycodes below 8. Keys with no code (0) or a code past the table are skipped.
    for (unsigned keycode = 8; keycode < 256; ++keycode) {
        if ((static_cast<unsigned char>(keys[keycode / 8]) >> (keycode % 8)) & 1u) {
            if (const int code = dikFromXKeycode(keycode); code > 0 && code < KeyStateTable::kSize)
                state[static_cast<std::size_t>(code)] = true;
        }
    }
    return true;
}

bool setDetectableKeyRepeat(void* display) {
    if (!display)
        return false;
    Bool supported = False;
    // True only when the call succeeds and the server reports that the setting took hold.
    return XkbSetDetectableAutoRepeat(static_cast<Display*>(display), True, &supported) && supported;
}

} // namespace qx7k
