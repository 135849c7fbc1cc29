// Where a window (not full screen) goes on the screen: its configured client
// area and the frame around it inside the screen's work area.
#pragma once

#include "game/core/tick_scheduler.h"

#include <optional>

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

// FormResize's correction of a normal window's client size, judged on each
// size the window system reports: the size to ask for, if any. A window
// manager that answers the request by keeping the size it had is not asked the
// same again, or the two would bounce for ever; any other report is asked anew.
class ResizeCorrection {
public:
    std::optional<ClientSize> reported(ClientSize size, ClientSize minimum);
    // Not corrected meanwhile (maximised, full screen, docked): nothing is asked.
    void reset() { asked_.reset(); }

private:
    struct Asked {
        ClientSize from, size;
    };
    std::optional<Asked> asked_;
};

} // namespace qx7k
