// Where a window (not full screen) goes on the screen: its configured client
// area and the frame around it inside the screen's work area.
#pragma once

namespace qx7k {

struct WindowRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const WindowRect&) const = default;
};

// The window manager's frame around the client area (0 without one).
struct FrameMargins {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// The client rectangle for a wanted client size: as wanted when it fits with
// the frame into the work area, else reduced to fit and snapped as a user's
// resize is (multiples of 8); never below the minimum. The frame is centred in
// the work area.
WindowRect fitClientIntoWorkArea(const WindowRect& workArea, const FrameMargins& frame, int wantedWidth,
                                 int wantedHeight, int minimumWidth, int minimumHeight);

// Whether the client rectangle with its frame lies inside the work area.
bool frameInsideWorkArea(const WindowRect& workArea, const FrameMargins& frame, const WindowRect& client);

} // namespace qx7k
