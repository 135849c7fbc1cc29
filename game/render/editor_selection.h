// The editor's selection drawn over the cells of either cave view.
#pragma once

#include "render_frame.h"

namespace qx7k {

// Wire cubes over the stroke's cells, or over the cell under the mouse.
void DrawEditorSelection(const GameState& game, const RenderResources& resources);

} // namespace qx7k
