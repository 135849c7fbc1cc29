/*
 * Bounds the zoom, the number of cell columns across the window, and derives the rows from it.
 * ComputeViewCells reads the zoom that ComputeViewSize leaves, so the size is computed first.
 */
#include "game/core/view.h"

#include "game/core/round_half_even.h"

#include <algorithm>
#include <cmath>

namespace qx7k {

void ComputeViewSize(GameState& game, bool remember) {
    ViewState& v = game.view;
    v.zoom = std::max(v.zoom, 10);
    const double clientWidth = std::max(v.clientWidth, 1);
    const double clientHeight = std::max(v.clientHeight, 1);
    const double w = game.cave.gra.visibleWidth2;
    const double h = game.cave.gra.visibleHeight2;
    // Example: a 20 x 30 visible area in an 800 x 600 client is taller than the window, so fit =
    // round(800 / (600 / 32)) = 43; a 40 x 22 area gives 42.
    const int32_t fit = h / clientHeight >= w / clientWidth
                            ? roundHalfEven(clientWidth / (clientHeight / (h + 2)))
                            : static_cast<int32_t>(w) + 2;
    v.zoom = std::max(std::min(v.zoom, fit), 1);
    if (remember)
        v.defaultZoom = v.zoom;
    v.distance = std::min(v.zoom, 48);
}

void ComputeViewCells(GameState& game) {
    ViewState& v = game.view;
    const double clientWidth = std::max(v.clientWidth, 1);
    const double clientHeight = std::max(v.clientHeight, 1);
    v.columns = std::min(v.zoom, 196);
    // Zoom 40 in 800 x 600 gives 600 / 20 = 30 rows.
    v.rows = std::min(roundHalfEven(clientHeight / (clientWidth / v.zoom)), 196);
    v.columns2 = std::min(v.zoom - 2, 196);
    v.rows2 = std::min(v.zoom > 2 ? roundHalfEven(clientHeight / (clientWidth / (v.zoom - 2))) : 0, 196);
}

} // namespace qx7k
