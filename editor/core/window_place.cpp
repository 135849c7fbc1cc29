/*
 * Flips a popup to the other side of the click when it would reach the screen's edge.
 */
#include "editor/core/window_place.h"

namespace qx7k::editor {

WindowPlace placeAtPoint(int x, int y, int width, int height, const ScreenRect& screen, bool turnUp) {
    WindowPlace place{x, y};
    // Touching the edge counts: on a screen at x 0 and 1920 wide, x 1720 plus width 200 reaches
    // 1920, so left becomes 1520.
    if (x + width >= screen.x + screen.width)
        place.left = x - width;
    if (turnUp && y + height >= screen.y + screen.height)
        place.top = y - height;
    return place;
}

} // namespace qx7k::editor
