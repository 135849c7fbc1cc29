// Apart from the Qt code: the X headers define macros that clash with Qt names.
#include "platform/keys/qt/x_key_text.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace qx7k {

bool xKeyText(void* display, uint32_t window, uint8_t keycode, uint16_t state, XKeyText& out) {
    if (!display)
        return false;
    XKeyEvent event{};
    event.type = KeyPress;
    event.display = static_cast<Display*>(display);
    event.window = window;
    event.keycode = keycode;
    event.state = state;
    event.same_screen = True;
    char text[16] = {};
    KeySym keysym = NoSymbol;
    const int length = XLookupString(&event, text, sizeof text, &keysym, nullptr);
    out.keysym = keysym;
    out.latin1.assign(text, static_cast<std::size_t>(length > 0 ? length : 0));
    return true;
}

} // namespace qx7k
