// The statistics screen of the title: per-cave rows, the selected cave's set
// and cave texts, and per-level columns of the current profile's statistics.
#pragma once

#include "overlay_canvas.h"

#include "game/core/game_state.h"

#include <cstdint>

namespace qx7k {

// The flags a statistics row shows, read from the cave's parameter block the
// first time and kept in the game's per-cave cache.
struct CaveRowFlags {
    bool intermission = false;
    bool sameOnAllLevels = false;
    bool importDirty = false;
    bool caveDirty = false;
};
CaveRowFlags StatsCaveFlags(GameState& g, int32_t caveIndex);

// Shows the current profile's statistics (the game's profile statistics); with
// none loaded every cave of the set shows as never played.
void DrawStatisticsScreen(OverlayCanvas& canvas, GameState& g);

} // namespace qx7k
