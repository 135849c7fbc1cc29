// What the editor shows over a cell in both cave views: the direction marker
// or the IN/OUT text of its element, and the "?" of a cell still to be chosen
// at random.
#pragma once

#include "render_frame.h"

namespace qx7k {

// In the cell's (unturned) matrix; texts lie z above the cell.
void drawEditorMarker(const GameState& g, const RenderResources& r, int32_t e, double z, bool newView);
// Only with the editor's label option on.
void drawRandomCellLabel(const GameState& g, const RenderResources& r, double z, double alpha);

} // namespace qx7k
