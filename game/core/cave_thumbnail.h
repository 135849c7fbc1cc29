// Small pictures of single caves, drawn from a private game record and grid.
#pragma once

#include "game/core/game_state.h"

#include <cstdint>
#include <vector>

namespace qx7k {

// A 24-bit picture, rows top to bottom, each pixel the bytes blue, green, red.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    uint8_t* row(int y) { return pixels.data() + static_cast<std::size_t>(y) * width * 3; }
    const uint8_t* row(int y) const { return pixels.data() + static_cast<std::size_t>(y) * width * 3; }
};

void PutPixelRgb(uint8_t* scanLine, int pixel, uint8_t red, uint8_t green, uint8_t blue);
// The largest size of the same aspect ratio that fits the box.
void FitRectKeepAspect(int& width, int& height, int boxWidth, int boxHeight);
// The given cave at the game record's level; with fit, smaller caves get larger cells.
// An empty image when the cave cannot be started.
RgbImage DrawCaveThumbnail(GameState& game, int32_t cave, bool fit);

} // namespace qx7k
