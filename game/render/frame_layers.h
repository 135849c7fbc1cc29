// The layers the frame draws, each setting up its own projection and state.
#pragma once

#include "render_frame.h"

namespace qx7k {

// The flat cave view of sprite tiles (through the render target with the FBO
// option).
void DrawCaveViewOriginal(const GameState& g, RenderResources& r, const FrameTarget& target);
// The NEW 2D and 3D cave view of lit models.
void DrawCaveView3D(const GameState& g, RenderResources& r);
// The live particles over the cave view, in its projection.
void DrawParticles(const GameState& g, const RenderResources& r);
// The creeping tile background behind the title.
void DrawTitleBackground(const GameState& g, RenderResources& r);
// The tiles that hide the cave while it is uncovered and covered: sprites in
// the ORIGINAL mode, flat steel models in the NEW modes.
void DrawCaveCover(const GameState& g, RenderResources& r);
// Texts and menus over the fixed 336 x 480 space.
void drawOverlayLayer(const GameState& g, RenderResources& r);

} // namespace qx7k
