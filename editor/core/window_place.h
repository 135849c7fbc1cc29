// Where the editor's cell popups open: at the click, turned away from the
// screen's right (and bottom) edge.
#pragma once

namespace qx7k::editor {

struct ScreenRect {
    int x = 0, y = 0;
    int width = 0, height = 0;
};

struct WindowPlace {
    int left = 0, top = 0;
    bool operator==(const WindowPlace&) const = default;
};

// A window of the given size at (x, y): when its right edge would reach the
// screen's right edge it moves left by its own width; with `turnUp`, the same
// for its bottom edge and height.
WindowPlace placeAtPoint(int x, int y, int width, int height, const ScreenRect& screen, bool turnUp);

} // namespace qx7k::editor
