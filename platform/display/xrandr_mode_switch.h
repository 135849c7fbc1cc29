// Exclusive full screen through RandR: the first CRTC of the primary output is
// switched to a mode of the configured size and refresh rate. The previous mode
// is always put back: by Restore and at exit. The game's normal close calls
// Restore, and the game turns SIGTERM, SIGINT and SIGHUP into that close.
#pragma once

namespace qx7k {

class XrandrModeSwitch {
public:
    // False when there is no X display, no RandR, or no mode of that size and
    // refresh (a refresh of 0 or less takes any rate of the size).
    static bool Switch(int width, int height, int refresh);
    // Puts the mode back that was active before the first switch; nothing when
    // there was no switch.
    static void Restore();
};

} // namespace qx7k
