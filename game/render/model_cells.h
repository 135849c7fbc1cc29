// The GL drawing of one cell of the NEW cave views: materials from the cave
// colours, glows, and each element's model with its animation.
#pragma once

#include "new_view_plan.h"
#include "render_frame.h"

namespace qx7k {

// Sets the front material (see MaterialFromColour).
void SetMaterialFromColour(bool diffuseFromSecond, const Rgb& colour1, const Rgb& colour2, double shininess,
                           double brightness, double alpha = 1);
// The same with cave colours by index.
void setCaveMaterial(const GameState& game, const MaterialChoice& choice);

// With the lighting-effects option: an additive billboard of the glow texture
// in cave colour colourIndex at (0, 0, z) of the current matrix. Otherwise
// nothing.
void DrawGlow(const GameState& game, const RenderResources& resources, int colourIndex, double alpha,
              double halfSize, double z);

// Model u of the cell in the current matrix (already turned by the facing), at
// scan progress `progress`.
void drawCellModel(const GameState& game, const RenderResources& resources, const ModelCellDraw& cell,
                   double progress);

} // namespace qx7k
