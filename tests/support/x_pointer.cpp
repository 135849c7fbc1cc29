#include "tests/support/x_pointer.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace qx7k::test {

bool xClickAt(int x, int y) {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    const bool xtest = XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor);
    if (xtest) {
        XTestFakeMotionEvent(display, -1, x, y, 0);
        XTestFakeButtonEvent(display, 1, True, 0);
        XTestFakeButtonEvent(display, 1, False, 0);
        XFlush(display);
    }
    XCloseDisplay(display);
    return xtest;
}

} // namespace qx7k::test
