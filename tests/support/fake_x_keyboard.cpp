/*
 * Drives the X server's keyboard through a connection of its own, opened on the default display
 * when the object is built; every call uses that connection, so callers check available() first
 * and skip otherwise. Keys are named by keysym and mapped to the server's keycode, then pressed or
 * released through XTEST. Each call ends with XSync, so the server has handled it before another
 * client asks for the key state. watchPresses counts presses of one key on a window over a second
 * connection until a deadline.
 */
#include "tests/support/fake_x_keyboard.h"

#include "tests/support/deadline.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <thread>

FakeXKeyboard::FakeXKeyboard() {
    Display* display = XOpenDisplay(nullptr);
    display_ = display;
    if (!display)
        return;
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    // Only whether the server has XTEST is kept; the event and error bases and version are not
    // used.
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

// Release then press in one sync: a key held down gets a fresh KeyPress and is down again
// afterwards.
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

bool FakeXKeyboard::watchPresses(unsigned long window, const char* keysymName, int presses) {
    // A second connection, so the selection and the events it queues stay apart from display_ and
    // end with XCloseDisplay.
    Display* watcher = XOpenDisplay(nullptr);
    if (!watcher)
        return false;
    // Key events go to every client that selects them on the window.
    XSelectInput(watcher, window, KeyPressMask | KeyReleaseMask);
    // The selection takes effect before counting starts; presses faked earlier are not seen.
    XSync(watcher, False);
    const KeyCode code = keycode(keysymName);
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(qx7k::test::kDeadlineMs);
    int seen = 0;
    while (seen < presses && std::chrono::steady_clock::now() < deadline) {
        // XNextEvent would block past the deadline, so the queue is polled every 5 ms.
        if (XPending(watcher) == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        XEvent event;
        XNextEvent(watcher, &event);
        if (event.type == KeyPress && event.xkey.keycode == code)
            ++seen;
    }
    XCloseDisplay(watcher);
    // False when the deadline passed first, or when no display could be opened.
    return seen >= presses;
}
