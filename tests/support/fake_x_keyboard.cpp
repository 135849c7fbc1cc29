#include "tests/support/fake_x_keyboard.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

FakeXKeyboard::FakeXKeyboard() {
    Display* display = XOpenDisplay(nullptr);
    display_ = display;
    if (!display)
        return;
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    xtest_ = XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor);
}

FakeXKeyboard::~FakeXKeyboard() {
    if (display_)
        XCloseDisplay(static_cast<Display*>(display_));
}

bool FakeXKeyboard::available() const { return display_ && xtest_; }

unsigned FakeXKeyboard::keycode(const char* keysymName) const {
    return XKeysymToKeycode(static_cast<Display*>(display_), XStringToKeysym(keysymName));
}

void FakeXKeyboard::key(const char* keysymName, bool down) {
    auto* display = static_cast<Display*>(display_);
    const KeyCode code = keycode(keysymName);
    XTestFakeKeyEvent(display, code, down ? True : False, 0);
    // Handled by the server on return, before what another connection asks next.
    XSync(display, False);
}

void FakeXKeyboard::pressAgain(const char* keysymName) {
    auto* display = static_cast<Display*>(display_);
    const KeyCode code = keycode(keysymName);
    XTestFakeKeyEvent(display, code, False, 0);
    XTestFakeKeyEvent(display, code, True, 0);
    XSync(display, False);
}

void FakeXKeyboard::focus(unsigned long window) {
    auto* display = static_cast<Display*>(display_);
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
}
