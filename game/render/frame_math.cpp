/*
 * Pure arithmetic for the frame: the clear colour, the size of the square render target and of the
 * picture drawn into it, the rectangles to clear each frame, billboard corners and cave projection
 * parameters. Each result is a plain struct or number that the GL code applies, so none of it
 * needs a GL context.
 */
#include "frame_math.h"

#include <algorithm>
#include <cmath>

namespace qx7k {

ClearRgba frameClearColour(GameStateId state, double exitFlash, const Rgb& background) {
    if (state == GameStateId::Title)
        return {};
    // An exit flash of 0.6 gives (0.6, 0.6, 0.3, 0). Background components are divided by 256, so
    // 255 maps just below 1.
    if (exitFlash > 0)
        return {exitFlash, exitFlash, exitFlash / 2, 0};
    return {background.r / 256.0, background.g / 256.0, background.b / 256.0, 0};
}

int32_t renderTargetSize(int32_t maxTextureSize, int32_t screenWidth, int32_t screenHeight) {
    // For example, max 4096 and a 1280 by 720 screen: 1280 < 2048 halves the size to 2048, then
    // 1280 is not below 1024, so the result is 2048.
    int32_t size = maxTextureSize;
    const int32_t larger = std::max(screenWidth, screenHeight);
    while (size > 1 && larger < size / 2)
        size /= 2;
    return size;
}

PictureSize fboPictureSize(int32_t columns, int32_t rows, int32_t screenWidth, int32_t screenHeight,
                           int32_t targetWidth, int32_t targetHeight) {
    // trunc(v x (max / side)) computed exactly: in doubles the side itself can
    // come out one below a multiple of 8 and lose 8 pixels.
    int64_t w = int64_t{columns} * 16;
    int64_t h = int64_t{rows} * 16;
    const int64_t maxW = std::min(screenWidth, targetWidth);
    const int64_t maxH = std::min(screenHeight, targetHeight);
    // Scales by num / den in integers, then rounds down to a multiple of 8. A zero denominator
    // gives 0.
    auto shrink = [](int64_t v, int64_t num, int64_t den) { return den > 0 ? v * num / den / 8 * 8 : 0; };
    // Example: 40 by 22 cells give 640 by 352. With maxW 600, w becomes 600 and h becomes 352 *
    // 600 / 640 = 330, rounded down to 328. The height check then uses the already shrunk h.
    if (maxW < w) {
        const int64_t side = w;
        w = shrink(w, maxW, side);
        h = shrink(h, maxW, side);
    }
    if (maxH < h) {
        const int64_t side = h;
        h = shrink(h, maxH, side);
        w = shrink(w, maxH, side);
    }
    return {static_cast<int32_t>(std::max<int64_t>(w, 0)), static_cast<int32_t>(std::max<int64_t>(h, 0))};
}

std::vector<PixelRect> renderTargetClearRects(PictureSize picture, int32_t targetWidth,
                                              int32_t targetHeight) {
    // One texel beyond the picture in each direction, clipped to the target. A 600 by 328 picture
    // in a 1024 target clears 601 by 329, then column 1023, row 1023 and their corner.
    const int32_t w = std::min(picture.width + 1, targetWidth);
    const int32_t h = std::min(picture.height + 1, targetHeight);
    if (w <= 0 || h <= 0)
        return {};
    std::vector<PixelRect> rects{{0, 0, w, h}};
    if (w < targetWidth)
        rects.push_back({targetWidth - 1, 0, 1, h});
    if (h < targetHeight)
        rects.push_back({0, targetHeight - 1, w, 1});
    if (w < targetWidth && h < targetHeight)
        rects.push_back({targetWidth - 1, targetHeight - 1, 1, 1});
    return rects;
}

// The corners are centre - right - up, + right - up, + right + up and - right + up:
// counter-clockwise when right and up form the usual on-screen axes.
std::array<Vec3, 4> billboardCorners(const Vec3& centre, double halfSize, const Vec3& right, const Vec3& up) {
    std::array<Vec3, 4> out{};
    for (std::size_t i = 0; i < 3; ++i) {
        out[0][i] = centre[i] - halfSize * (right[i] + up[i]);
        out[1][i] = centre[i] + halfSize * (right[i] - up[i]);
        out[2][i] = centre[i] + halfSize * (right[i] + up[i]);
        out[3][i] = centre[i] + halfSize * (up[i] - right[i]);
    }
    return out;
}

// Elements 0, 4 and 8 are the first row of the rotation part; when that rotation is orthonormal,
// this row is the camera's right axis in world space.
BillboardVectors billboardFromModelview(const std::array<float, 16>& modelview) {
    return {{modelview[0], modelview[4], modelview[8]}, {modelview[1], modelview[5], modelview[9]}};
}

CaveProjection caveViewProjection(int32_t columns, int32_t rows, int32_t columns2, int32_t rows2,
                                  int32_t distance, int32_t displayMode) {
    CaveProjection p;
    if (displayMode == 2) {
        p.perspective = true;
        // The frustum is C2 by R2 at the near plane, centred on the axis. The shift then moves the
        // cave's centre onto that axis.
        const double c2 = std::max(columns2, 1), r2 = std::max(rows2, 1);
        p.left = -c2 / 2;
        p.right = c2 / 2;
        p.bottom = -r2 / 2;
        p.top = r2 / 2;
        // Distance 5 gives near 3 and far 50. Distance 60 gives near 58 and far 59, because the
        // far plane stays at least one beyond the near plane.
        p.zNear = std::max(distance - 2, 1);
        p.zFar = std::max(50.0, p.zNear + 1);
        p.shiftX = -columns / 2.0;
        p.shiftY = -rows / 2.0;
        return p;
    }
    // Modes other than 2 share one orthographic box from 0 to C by 0 to R, so one unit is one
    // cell.
    p.right = std::max(columns, 1);
    p.top = std::max(rows, 1);
    p.zNear = 0.1;
    p.zFar = 1000;
    return p;
}

} // namespace qx7k
