// What the frame draws over the cave in every display mode: the particles and
// the tiles of the cover. No GL here.
#pragma once

#include "game/core/game_state.h"

#include <array>
#include <cstdint>
#include <vector>

namespace qx7k {

// One live particle as a billboard.
struct ParticleDraw {
    double x = 0, y = 0, z = 0; // in the cave view's space
    double size = 0;
    double angle = 0; // degrees
    std::array<double, 4> colour{};
    int texture = 0;
    bool additive = false; // sparkles add their light
};
// The live particles in array order; one whose texture slot is not one of
// the slots is left out.
std::vector<ParticleDraw> particlesToDraw(const GameState& game);

struct ScreenCell {
    int32_t x = 0, y = 0;
    bool operator==(const ScreenCell&) const = default;
};
// The covered screen cells, row by row: 1..R and 1..C within the mask.
std::vector<ScreenCell> coveredCells(const GameState& game);
// Where the cover tile of screen cell (x, y) goes, in the cave view's space.
std::array<double, 3> coverTilePosition(const GameState& game, int32_t x, int32_t y);

} // namespace qx7k
