/*
 * Gives the Qt application's X display to the Xlib helpers in x_keymap.cpp: a reader closure that
 * queries the keymap on each call, and the request for repeats without releases.
 */
#include "platform/keys/qt/x_keyboard_reader.h"

#include <QGuiApplication>

namespace qx7k {

KeyStateTable::KeyboardReader x11KeyboardReader() {
    // qGuiApp is null before the application exists. Then, as off X, the result is empty or false.
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->display())
        return {};
    void* display = x11->display();
    // The closure keeps the raw display pointer, so it must not be called after the application's
    // X connection has closed.
    return [display](KeyStateTable::KeyboardState& state) { return readXKeyboard(display, state); };
}

bool x11DetectableKeyRepeat() {
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 && setDetectableKeyRepeat(x11->display());
}

} // namespace qx7k
