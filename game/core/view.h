// The view size: zoom and the visible columns and rows that the renderer uses.
#pragma once

#include "game/core/game_state.h"

namespace qx7k {

// Zoom bounded by the cave's visible area and the window's shape; with remember
// the zoom becomes the default that restarts begin with.
void ComputeViewSize(GameState& game, bool remember);
void ComputeViewCells(GameState& game);

} // namespace qx7k
