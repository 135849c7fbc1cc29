// What the X server itself shows, asked past Qt: a window's place on the screen,
// its title as the window system reads it, the rectangle the output shows, and a
// mode added to the output for a test. Kept apart from Qt code: the X headers
// define macros that clash with Qt names.
#pragma once

#include "platform/display/xrandr_mode_switch.h"

#include <ostream>
#include <string>

namespace qx7k {

inline void PrintTo(const ScreenArea& area, std::ostream* out) {
    *out << area.width << "x" << area.height << "+" << area.x << "+" << area.y;
}

} // namespace qx7k

namespace qx7k::test {

// The window's rectangle in root coordinates; empty without a display.
ScreenArea xWindowArea(unsigned long window);
// The window's _NET_WM_NAME, the title a window manager shows.
std::string xWindowName(unsigned long window);
// The window that has the keyboard at the server; 0 without a display.
unsigned long xInputFocus();
// Gives the window the keyboard at the server, as a window manager would.
void xSetInputFocus(unsigned long window);
// The rectangle of the X screen that the primary (else the first active) output shows.
ScreenArea xOutputArea();
// Asks for a new client size of the window as another client does: a
// window manager handles it as a player's resize, a bare server grants it.
bool xResizeWindow(unsigned long window, int width, int height);

// An open connection to the X server: while a client stays, the server does
// not reset between the short connections of a test (a reset drops added modes).
class XConnection {
public:
    XConnection();
    ~XConnection();
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;
    bool open() const { return display_ != nullptr; }

private:
    void* display_ = nullptr;
};

// A mode of the given size at 60 Hz offered by that output while the object
// lives: Xvfb offers only the mode of its screen size.
class XTestMode {
public:
    XTestMode(int width, int height);
    ~XTestMode();
    XTestMode(const XTestMode&) = delete;
    XTestMode& operator=(const XTestMode&) = delete;
    bool added() const { return mode_ != 0; }

private:
    void* display_ = nullptr; // the mode's owner: it lives as long as the connection
    unsigned long output_ = 0;
    unsigned long mode_ = 0;
};

// A panel along the top of the screen while the object lives, reserving its
// rows (_NET_WM_STRUT_PARTIAL): a window manager takes them out of the work area.
class XTopPanel {
public:
    explicit XTopPanel(int height);
    ~XTopPanel();
    XTopPanel(const XTopPanel&) = delete;
    XTopPanel& operator=(const XTopPanel&) = delete;
    bool shown() const { return window_ != 0; }

private:
    void* display_ = nullptr;
    unsigned long window_ = 0;
};

} // namespace qx7k::test
