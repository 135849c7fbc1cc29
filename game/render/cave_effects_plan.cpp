/*
 * Turns game state into plain drawing data for what lies over the cave. Each live particle becomes
 * a billboard record placed relative to the view origin. The cover mask becomes a list of covered
 * screen cells, and each cell then gets a position in the cave view's space. DrawParticles and
 * DrawCaveCover turn these results into GL calls.
 */
#include "cave_effects_plan.h"

#include "game/assets/texture_table.h"

#include <algorithm>

namespace qx7k {

std::vector<ParticleDraw> particlesToDraw(const GameState& game) {
    std::vector<ParticleDraw> out;
    const ViewState& v = game.view;
    for (const TParticle& p : game.screen.particles) {
        // A particle whose slot is at or beyond kTextureSlotCount is skipped, so only slots below
        // that count ever reach BindTextureSlot.
        if (!p.active || p.texture >= kTextureSlotCount)
            continue;
        // x is added to ox while y is subtracted from oy. For example, ox 2, oy 20 and a particle
        // at (5, 3) land at (7, 17). Only the spin motion is drawn additively.
        out.push_back({v.ox + p.x,
                       v.oy - p.y,
                       p.z,
                       p.size,
                       p.angle,
                       {p.red, p.green, p.blue, p.alpha},
                       p.texture,
                       p.motion == kMotionSpin});
    }
    return out;
}

std::vector<ScreenCell> coveredCells(const GameState& game) {
    std::vector<ScreenCell> out;
    // The view never shows more than 196 columns or rows, but the loops stay
    // inside the mask whatever the view says.
    const int32_t limit = Presentation::kCoverSide - 1;
    const int32_t columns = std::min(game.view.columns, limit), rows = std::min(game.view.rows, limit);
    for (int32_t y = 1; y <= rows; ++y)
        for (int32_t x = 1; x <= columns; ++x) {
            // The mask is column-major with stride kCoverSide, so cell (3, 2) reads index 3 *
            // kCoverSide + 2. Capping y at kCoverSide - 1 keeps it inside one column's stride.
            const std::size_t i =
                static_cast<std::size_t>(x) * Presentation::kCoverSide + static_cast<std::size_t>(y);
            // The size check skips cells when the mask holds fewer entries than the index needs.
            if (i < game.screen.coverMask.size() && game.screen.coverMask[i] == 1)
                out.push_back({x, y});
        }
    return out;
}

std::array<double, 3> coverTilePosition(const GameState& game, int32_t x, int32_t y) {
    const double w = game.cave.gra.visibleWidth2, h = game.cave.gra.visibleHeight2;
    // x moves right by half the visible width plus one, and y counts down from the top row. For
    // example, rows 14, visibleHeight2 2 and y 3 give 14 - 1.5 - 1 - 3 = 8.5. The tile lies one
    // unit in front of oz.
    return {x + w / 2 + 1, game.view.rows - 1.5 - h / 2 - y, game.view.oz + 1};
}

} // namespace qx7k
