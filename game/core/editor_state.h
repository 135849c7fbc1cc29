// What the cave editor shares with the tick, the camera and the renderer. The
// editor's on and test-play flags are GameState::machine.editorOn and testPlay, and
// its mouse is GameState::mouse: one copy of each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qx7k {

enum class EditorTool : int32_t { Draw = 0, Rectangle = 1, Lines = 2, Count = 3, Copy = 4, Paste = 5 };

struct CellPoint {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const CellPoint&) const = default;
};

// The cells of the rectangle between two corners given in any order, row by
// row from the top.
inline std::vector<CellPoint> rectangleCells(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    std::vector<CellPoint> cells;
    const int32_t left = x1 < x2 ? x1 : x2, right = x1 < x2 ? x2 : x1;
    const int32_t top = y1 < y2 ? y1 : y2, bottom = y1 < y2 ? y2 : y1;
    cells.reserve(static_cast<std::size_t>(right - left + 1) * static_cast<std::size_t>(bottom - top + 1));
    for (int32_t y = top; y <= bottom; ++y)
        for (int32_t x = left; x <= right; ++x)
            cells.push_back({x, y});
    return cells;
}

// What the level's random fill made of each cell of the cave, as the library's
// play layer held it when the editor's map was last built: the editor's view
// shows it under a random cell.
struct RandomFillView {
    int32_t width = 0; // grid cells 1..width x 1..height
    int32_t height = 0;
    std::vector<int32_t> codes; // row by row

    // The code at grid cell (x, y), or `otherwise` outside the cells read.
    int32_t at(int32_t x, int32_t y, int32_t otherwise) const {
        if (x < 1 || y < 1 || x > width || y > height)
            return otherwise;
        return codes[static_cast<std::size_t>(y - 1) * static_cast<std::size_t>(width) +
                     static_cast<std::size_t>(x - 1)];
    }
};

struct EditorState {
    // The palette shows the loaded cave; until then a change converts nothing.
    bool ready = false;
    // The cave's objects have been turned into map cells.
    bool mapMode = false;
    // Grid cell under the mouse (1-based), and where the stroke began (for a
    // paste, the far corner of the target).
    int32_t cellX = 0, cellY = 0;
    int32_t anchorX = 0, anchorY = 0;
    int32_t element = 0; // a game element code; kRandomCell draws a random cell
    EditorTool tool = EditorTool::Draw;
    // The cell the editor's view centres on.
    int32_t viewX = 0, viewY = 0;
    std::vector<CellPoint> linePoints;
    RandomFillView randomFill;
};

} // namespace qx7k
