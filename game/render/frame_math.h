// The frame's decisions that need no GL: clear colour, render-target and
// picture sizes, billboard corners and rounding.
#pragma once

#include "game/common/rgb.h"
#include "game/core/game_state.h"
#include "game/core/round_half_even.h"

#include <array>
#include <cstdint>
#include <vector>

namespace qx7k {

struct ClearRgba {
    double r = 0, g = 0, b = 0, a = 0;
    bool operator==(const ClearRgba&) const = default;
};

// Black on the title; the exit flash while it lasts; else the cave background.
ClearRgba frameClearColour(GameStateId state, double exitFlash, const Rgb& background);

// Side of the square render target: the largest texture, halved while the
// larger screen side is smaller than half of it.
int32_t renderTargetSize(int32_t maxTextureSize, int32_t screenWidth, int32_t screenHeight);

// The picture the flat view draws into the render target: 16 pixels per cell,
// shrunk in multiples of 8 to what the screen and the target hold.
struct PictureSize {
    int32_t width = 0, height = 0;
    bool operator==(const PictureSize&) const = default;
};
PictureSize fboPictureSize(int32_t columns, int32_t rows, int32_t screenWidth, int32_t screenHeight,
                           int32_t targetWidth, int32_t targetHeight);

struct PixelRect {
    int32_t x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelRect&) const = default;
};
// The parts of the render target a frame of the flat view clears: every texel
// the stretched picture can read. That is the picture, the texel column and row
// beyond it, and (wrap REPEAT) the target's last column and row, which a linear
// filter reads at the picture's left and bottom edges.
std::vector<PixelRect> renderTargetClearRects(PictureSize picture, int32_t targetWidth, int32_t targetHeight);

using Vec3 = std::array<double, 3>;

// Corners of a camera-facing square of half size halfSize, in drawing order.
std::array<Vec3, 4> billboardCorners(const Vec3& centre, double halfSize, const Vec3& right, const Vec3& up);

// The camera's right and up vectors from a column-major modelview matrix.
struct BillboardVectors {
    std::array<float, 3> right{1, 0, 0};
    std::array<float, 3> up{0, 1, 0};
};
BillboardVectors billboardFromModelview(const std::array<float, 16>& modelview);

// The projection of a cave view: an orthographic box, or a frustum followed by
// a translation (both in the projection matrix).
struct CaveProjection {
    bool perspective = false;
    double left = 0, right = 0, bottom = 0, top = 0, zNear = 0, zFar = 0;
    double shiftX = 0, shiftY = 0;
    bool operator==(const CaveProjection&) const = default;
};
// Display modes 0 and 1: glOrtho (0, C, 0, R, 0.1, 1000). Mode 2: glFrustum over
// C2 x R2 from D - 2 to 50, shifted by (-C/2, -R/2). A degenerate window (no
// rows, a tiny zoom) gets at least one cell and a near plane of 1.
CaveProjection caveViewProjection(int32_t columns, int32_t rows, int32_t columns2, int32_t rows2,
                                  int32_t distance, int32_t displayMode);

} // namespace qx7k
