/*
 * Places a window's client area inside a screen's work area and corrects client sizes the window
 * system reports. fitClientIntoWorkArea shrinks and snaps the wanted size only when it overflows
 * the room left after the frame, then raises it to the minimum and centres the frame.
 * frameInsideWorkArea checks a rectangle against the same frame rule. ResizeCorrection remembers
 * its last request so that an identical report is not asked for again.
 */
#include "app/window_fit.h"

#include <algorithm>

namespace qx7k {

WindowRect fitClientIntoWorkArea(const WindowRect& workArea, const FrameMargins& frame, int wantedWidth,
                                 int wantedHeight, int minimumWidth, int minimumHeight) {
    const int roomWidth = workArea.width - frame.left - frame.right;
    const int roomHeight = workArea.height - frame.top - frame.bottom;
    int width = wantedWidth, height = wantedHeight;
    if (width > roomWidth || height > roomHeight) {
        const ClientSize snapped = snapClientSize(std::min(width, roomWidth), std::min(height, roomHeight));
        width = snapped.width;
        height = snapped.height;
    }
    // The minimum is applied after snapping, so it can push the frame past the work area.
    width = std::max(width, minimumWidth);
    height = std::max(height, minimumHeight);
    const int frameWidth = width + frame.left + frame.right;
    const int frameHeight = height + frame.top + frame.bottom;
    // The offset clamps at 0 for an oversize frame. For example, an 800-wide area and a 648-wide
    // frame give an offset of 76.
    const int x = workArea.x + std::max((workArea.width - frameWidth) / 2, 0);
    const int y = workArea.y + std::max((workArea.height - frameHeight) / 2, 0);
    return {x + frame.left, y + frame.top, width, height};
}

bool frameInsideWorkArea(const WindowRect& workArea, const FrameMargins& frame, const WindowRect& client) {
    return client.x - frame.left >= workArea.x && client.y - frame.top >= workArea.y &&
           client.x + client.width + frame.right <= workArea.x + workArea.width &&
           client.y + client.height + frame.bottom <= workArea.y + workArea.height;
}

std::optional<ClientSize> ResizeCorrection::reported(ClientSize size, ClientSize minimum) {
    const ClientSize snapped = snapClientSize(size.width, size.height);
    const ClientSize wanted{std::max(snapped.width, minimum.width), std::max(snapped.height, minimum.height)};
    // Already right: the remembered request is dropped, so a later mismatch is asked for anew.
    if (wanted == size) {
        asked_.reset();
        return std::nullopt;
    }
    // The same report after the same request means the manager kept its size, so nothing is asked.
    if (asked_ && asked_->from == size && asked_->size == wanted)
        return std::nullopt;
    asked_ = Asked{size, wanted};
    return wanted;
}

} // namespace qx7k
