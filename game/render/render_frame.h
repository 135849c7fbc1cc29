// One frame of the game window: the clear, the camera and light, the cave view
// or the title background by game state, and the overlay last. Also the GL
// state the drawing relies on and the helpers every view shares.
#pragma once

#include "display_lists.h"
#include "frame_math.h"
#include "gl_api.h"
#include "render_target.h"
#include "statistics_screen.h"
#include "texture_slots.h"

#include "game/core/game_state.h"

#include <cstdint>

namespace qx7k {

class AssetHost;

// What the statistics screen's thumbnail quad needs of the thumbnail texture.
struct ThumbnailRecord {
    double extentU = 0, extentV = 0;           // image size / texture size
    int32_t width = 0, height = 0;             // the image
    int32_t fittedWidth = 0, fittedHeight = 0; // fitted into 90 x 37
};

// The GPU resources and per-frame values the renderer draws with. The program
// owns the textures, lists and models; the frame fills the rest.
struct RenderResources {
    TextureSlots* textures = nullptr;
    DisplayLists* lists = nullptr;
    const ModelTable* models = nullptr;
    GLUquadric* quadric = nullptr;
    RenderTarget target; // valid only with the FBO option
    ThumbnailRecord thumbnail;
    BillboardVectors billboard; // from the modelview of the current frame
    StatsFlagCache statsFlags;
};

// Where the frame goes: the client size in device pixels and the framebuffer
// that stands for the window (the context's default one, or a framebuffer
// object when the frame is drawn off the screen).
struct FrameTarget {
    int32_t clientWidth = 0;
    int32_t clientHeight = 0;
    GLuint defaultFramebuffer = 0;
};

// Called once after the context is made current.
void InitGlState(int32_t width, int32_t height);
// The fixed state set while the assets load: blending, normalising, line
// width, edge flag, texture modulation.
void setAssetLoadGlState();

// Clear, identity, the frame. The caller swaps (Qt does for a widget).
void DrawFrame(const GameState& game, RenderResources& resources, const FrameTarget& target);
void RenderFrame(const GameState& game, RenderResources& resources, const FrameTarget& target);

// Viewport (height 0 and width 0 taken as 1) and the 30-degree perspective.
void ResizeViewport(int32_t width, int32_t height);
void SetupCameraAndLights(const GameState& game, RenderResources& resources, const FrameTarget& target);
void SetAmbientLight(double red, double green, double blue);
// A pixel-space projection of the client area, origin top left, and an
// identity modelview; EndOrtho2D pops both.
void BeginOrtho2D(const FrameTarget& target);
void EndOrtho2D();
// A camera-facing square of half size halfSize turned by angle degrees, with
// the texture that is bound.
void DrawBillboard(double x, double y, double z, double halfSize, double angle,
                   const BillboardVectors& vectors);

// Draws the current cave's miniature and uploads it as the thumbnail texture.
void MakeThumbnailTexture(GameState& game, RenderResources& resources, AssetHost& host);

} // namespace qx7k
