// Key presses through the X server's XTEST extension, as a real keyboard
// would make them. Kept apart from Qt code: the X headers define macros that
// clash with Qt names.
#pragma once

class FakeXKeyboard {
public:
    FakeXKeyboard();
    ~FakeXKeyboard();
    FakeXKeyboard(const FakeXKeyboard&) = delete;
    FakeXKeyboard& operator=(const FakeXKeyboard&) = delete;

    // An X display with the XTEST extension is open.
    bool available() const;
    // Presses or releases the key of an X keysym name ("Shift_R"); the server
    // has handled it when this returns.
    void key(const char* keysymName, bool down);
    // Releases a key and presses it again with nothing between at the server:
    // as fast as a repeat's release and press, mostly in the same millisecond.
    void pressAgain(const char* keysymName);
    // The server's keycode of the key of an X keysym name.
    unsigned keycode(const char* keysymName) const;
    // Gives the window the keyboard at the server, as a window manager would.
    void focus(unsigned long window);
    // Waits until the server has sent the window `presses` presses of the key
    // (its repeats included), watched on a connection of its own: the caller's
    // queue is not read meanwhile. False when they do not come in time.
    bool watchPresses(unsigned long window, const char* keysymName, int presses);

private:
    void* display_ = nullptr;
    bool xtest_ = false;
};
