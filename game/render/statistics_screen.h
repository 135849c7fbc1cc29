// The statistics screen of the title: per-cave rows, the selected cave's set
// and cave texts, and per-level columns of the current profile's statistics.
#pragma once

#include "overlay_canvas.h"

#include "game/core/game_state.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qx7k {

// What the screen shows of one level of one cave.
struct StatsScreenLevel {
    int64_t played = 0;
    int64_t finished = 0;
    int64_t bestTime = 999;
    int64_t bestDiamonds = 0;
    int64_t bestScore = 0;
};

struct StatsScreenCave {
    std::array<StatsScreenLevel, 5> levels{};
    bool checksumMatches = true; // level 0's stored checksum is the cave's
};

// The current profile's statistics of the loaded set, in cave order.
struct StatsScreenData {
    std::string profileName;
    std::vector<StatsScreenCave> caves;
};

// The flags a statistics row shows, read from the cave's parameter block the
// first time and kept in the game's per-cave cache.
struct CaveRowFlags {
    bool intermission = false;
    bool sameOnAllLevels = false;
    bool importDirty = false;
    bool caveDirty = false;
};
CaveRowFlags StatsCaveFlags(GameState& g, int32_t caveIndex);

// With no statistics every cave of the set shows as never played.
void DrawStatisticsScreen(OverlayCanvas& canvas, GameState& g, const StatsScreenData* statistics);

} // namespace qx7k
