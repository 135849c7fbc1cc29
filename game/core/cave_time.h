// The exit, the time bonus, the cave clock and bonus lives.
#pragma once

#include "game/core/game_state.h"

#include <algorithm>

namespace qx7k {

// Lives are counted in a byte: they stop at 255 instead of wrapping.
inline constexpr int32_t kMaxLives = 255;

// One more life, at most `limit` and never past 255.
inline void addLife(PlayerState& player, int32_t limit) {
    player.lives = std::min({player.lives + 1, limit, kMaxLives});
}

void OpenExit(GameState& game);
// Each tick of the time bonus: counts the time left into the score.
void TimeBonusStep(GameState& game);
// Each cave second while playing: the clock, the amoeba and magic-wall timers.
void TickCaveSecond(GameState& game);
// Each scan step: a life when the score reaches the next bonus-life score.
void checkBonusLife(GameState& game);

} // namespace qx7k
