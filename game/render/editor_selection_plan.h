// What the editor marks over the cave in its state: the cell under the mouse,
// or the cells of the stroke being made, each as a wire cube of the tool's
// colour. No GL here.
#pragma once

#include "game/core/game_state.h"
#include "game/render/overlay_canvas.h"

#include <vector>

namespace qx7k {

struct EditorSelection {
    Rgba colour;
    double scale = 1; // of each cube; it pulses with the tick
    std::vector<CellPoint> cells;
};

EditorSelection planEditorSelection(const GameState& game);

} // namespace qx7k
