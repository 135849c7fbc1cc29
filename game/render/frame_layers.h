// The layers the frame draws, each setting up its own projection and state.
#pragma once

#include "render_frame.h"

namespace qx7k {

// The size of the flat view's picture in the render target, or 0 x 0 when the
// flat view draws straight into the window (no FBO option, no target, or the
// NEW renderer). With a picture, the view clears the whole window itself.
PictureSize flatViewPicture(const GameState& game, const RenderResources& resources);
// The flat cave view of sprite tiles (through the render target with the FBO
// option).
void DrawCaveViewOriginal(const GameState& game, RenderResources& resources, const FrameTarget& target);
// The NEW 2D and 3D cave view of lit models.
void DrawCaveView3D(const GameState& game, RenderResources& resources);
// The live particles over the cave view, in its projection.
void DrawParticles(const GameState& game, const RenderResources& resources);
// The creeping tile background behind the title.
void DrawTitleBackground(const GameState& game, RenderResources& resources);
// The tiles that hide the cave while it is uncovered and covered: sprites in
// the ORIGINAL mode, flat steel models in the NEW modes.
void DrawCaveCover(const GameState& game, RenderResources& resources);
// Texts and menus over the fixed 336 x 480 space.
void drawOverlayLayer(const GameState& game, RenderResources& resources);

} // namespace qx7k
