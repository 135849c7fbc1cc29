// The statistics screen of the title: per-cave rows, the selected cave's set
// and cave texts, and per-level columns of the current profile's statistics.
#pragma once

#include "overlay_canvas.h"

#include "game/core/game_state.h"

#include <cstdint>
#include <vector>

namespace qx7k {

// The flags a statistics row shows, read from the cave's parameter block the
// first time after a set is loaded and kept in the renderer's cache.
struct CaveRowFlags {
    bool intermission = false;
    bool sameOnAllLevels = false;
    bool importDirty = false;
    bool caveDirty = false;
};
struct StatsFlagCache {
    uint32_t setLoad = 0;         // the game's caveSetLoads the entries belong to
    std::vector<uint8_t> entries; // one per cave of that set: 0 not yet read
};
CaveRowFlags statsCaveFlags(const GameState& game, StatsFlagCache& cache, int32_t caveIndex);

// Shows the current profile's statistics (the game's profile statistics); with
// none loaded every cave of the set shows as never played.
void DrawStatisticsScreen(OverlayCanvas& canvas, const GameState& game, StatsFlagCache& cache);

} // namespace qx7k
