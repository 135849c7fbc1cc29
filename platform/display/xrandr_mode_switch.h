// Exclusive full screen through RandR: the first CRTC of the primary output is
// switched to a mode of the configured size and refresh rate. The previous mode
// is always put back: by restoreMode and at exit. The game's normal close calls
// restoreMode, and the game turns SIGTERM, SIGINT and SIGHUP into that close.
#pragma once

namespace qx7k {

// A rectangle of the X screen in root coordinates.
struct ScreenArea {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const ScreenArea&) const = default;
};

class XrandrModeSwitch {
public:
    // False when there is no X display, no RandR, or no mode of that size and
    // refresh (a refresh of 0 or less takes any rate of the size).
    static bool switchMode(int width, int height, int refresh);
    // Puts the mode back that was active before the first switch; nothing when
    // there was no switch.
    static void restoreMode();
    // What the switched output shows of the X screen, which keeps its size: a
    // full-screen window must cover exactly this. Empty while no switch is in effect.
    static ScreenArea switchedArea();
};

} // namespace qx7k
