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
void setCaveMaterial(const GameState& g, const MaterialChoice& choice);

// With the lighting-effects option: an additive billboard of the glow texture
// in cave colour k at (0, 0, z) of the current matrix. Otherwise nothing.
void DrawGlow(const GameState& g, const RenderResources& r, int k, double alpha, double halfSize, double z);

// Model u of the cell in the current matrix (already turned by the facing);
// q is the scan progress.
void drawCellModel(const GameState& g, const RenderResources& r, const ModelCellDraw& cell, double q);

} // namespace qx7k
