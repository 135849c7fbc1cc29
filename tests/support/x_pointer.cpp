#include "tests/support/x_pointer.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace qx7k::test {
namespace {

// The pointer moved to (x, y), then `buttons` run on the same connection;
// false without a display or XTest.
template <typename Buttons> bool atPoint(int x, int y, Buttons buttons) {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    const bool xtest = XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor);
    if (xtest) {
        XTestFakeMotionEvent(display, -1, x, y, 0);
        buttons(display);
        XFlush(display);
    }
    XCloseDisplay(display);
    return xtest;
}

} // namespace

bool xClickAt(int x, int y) {
    return atPoint(x, y, [](Display* display) {
        XTestFakeButtonEvent(display, 1, True, 0);
        XTestFakeButtonEvent(display, 1, False, 0);
    });
}

bool xLeftButtonAt(int x, int y, bool down) {
    return atPoint(x, y,
                   [down](Display* display) { XTestFakeButtonEvent(display, 1, down ? True : False, 0); });
}

bool xMovePointer(int x, int y) {
    return atPoint(x, y, [](Display*) {});
}

} // namespace qx7k::test
