/*
 * Sets a cell's frame, scale and animation phase when a cave starts to play, resets them, and
 * records the slide of an element absorbed by a cell. The start-up draws from game.random cell by
 * cell, row by row, so the visiting order decides every random frame and scale.
 */
#include "game/core/cell_animation.h"

#include <algorithm>
#include <utility>

namespace qx7k {
namespace {

// Only meaningful for creature codes. It relies on kButterfly < kFirefly < kStonefly and subtracts
// the base of the highest range reached. Example: 18 - kFirefly gives facing 2.
int32_t facingOf(int32_t code) {
    if (code >= kStonefly)
        return code - kStonefly;
    if (code >= kFirefly)
        return code - kFirefly;
    return code - kButterfly;
}

} // namespace

void InitCellAnimation(GameState& game, int x, int y) {
    CellRecord& cell = game.cave.grid.at(x, y);
    int32_t code = game.cave.grid.code(x, y);
    // A random cell is set up as whatever the current map's play layer holds there, and space when
    // the layer has nothing. With no map it stays kRandomCell, which gets frame 0 and scale 1.
    if (code == kRandomCell && game.cave.currentMap)
        code = playLayerCode(game.lib, game.cave.currentMap, x, y, kSpace);
    if (code == kBoulder || code == kDiamond || code == kDirt || code == kAmoeba)
        cell.frame = game.random.next(4);
    else if (isCreature(code))
        cell.frame = facingOf(code);
    else
        cell.frame = 0;
    const CaveParamsBlock* p = game.cave.currentParams;
    // The scale lies within 1 ± variation. Example: variation 0.2 with real() = 0.75 gives 1 + 2 *
    // 0.25 * 0.2 = 1.1. Without params the result is 1.0, but a random number is still drawn.
    auto varied = [&](float variation) { return 1.0 + 2.0 * (game.random.real() - 0.5) * variation; };
    if (code == kBoulder)
        cell.scale = varied(p ? p->sizeVariationBoulder : 0.0f);
    else if (code == kDiamond)
        cell.scale = varied(p ? p->sizeVariationDiamond : 0.0f);
    else if (code == kDirt)
        cell.scale = varied(p ? p->sizeVariationDirt : 0.0f);
    else if (!isCreature(code))
        cell.scale = 1.0;
    // Starting the phase at the frame means nothing turns or rolls at the start.
    cell.animPhase = cell.frame;
}

void initCaveAnimation(GameState& game, const Tgra& record) {
    // At least a 2 x 2 inside plus the ring, so a record of 0 x 0 still sets up 4 x 4 cells.
    const int width = std::max(record.innerWidth, 2) + 2;
    const int height = std::max(record.innerHeight, 2) + 2;
    for (int y = 1; y <= height; ++y)
        for (int x = 1; x <= width; ++x)
            InitCellAnimation(game, x, y);
}

void ResetCellAnimation(GameState& game, int x, int y, bool randomFrame) {
    CellRecord& cell = game.cave.grid.at(x, y);
    cell.frame = randomFrame ? game.random.next(4) : 0;
    cell.animPhase = cell.frame;
    cell.scale = 1.0;
}

void StartAbsorbAnimation(PlayedCave& cave, int cx, int cy, int32_t code, int x, int y, double targetX,
                          double targetY) {
    CellRecord& cell = cave.grid.at(cx, cy);
    cell.absorbed = code;
    cell.absorbStartX = cave.grid.at(x, y).drawX;
    cell.absorbStartY = cave.grid.at(x, y).drawY;
    cell.absorbTargetX = targetX;
    cell.absorbTargetY = targetY;
}

} // namespace qx7k
