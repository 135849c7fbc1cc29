// Spawning and moving the particles of the scans and the player.
#pragma once

#include "game/core/game_state.h"

namespace qx7k {

// count particles of a kind (1 digging, 2 landing, 3 explosion, 4 sparkle,
// 5 passing slime or a magic wall, 6 dust behind a falling boulder) at cell
// (x, y) in the cave colour `colour`; nothing while the particle option is off.
void SpawnParticles(GameState& g, int colour, int count, int kind, double x, double y, int texture);
// Each tick: moves, turns and fades every active particle.
void UpdateParticles(GameState& g);
void ClearParticles(GameState& g);
// A 1-in-n chance of a cosmetic effect: false while particles are off.
bool EffectChance(GameState& g, int32_t n);

} // namespace qx7k
