// What the editor shows over a cell in both cave views: the direction marker
// or the IN/OUT text of its element, and the "?" of a cell still to be chosen
// at random; and over all cells the selection.
#pragma once

#include "render_frame.h"

namespace qx7k {

// In the cell's (unturned) matrix; texts lie z above the cell.
void drawEditorMarker(const GameState& g, const RenderResources& r, int32_t e, double z, bool newView);
// Only with the editor's label option on.
void drawRandomCellLabel(const GameState& g, const RenderResources& r, double z, double alpha);
// The wire cubes of the selection (or the cursor cell), over the cells of
// either cave view in the editor state.
void DrawEditorSelection(const GameState& game, const RenderResources& resources);

} // namespace qx7k
