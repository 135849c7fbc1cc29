// Spawning and moving the particles of the scans and the player.
#pragma once

#include "game/core/game_state.h"

namespace qx7k {

// count particles of a kind (1 digging, 2 landing, 3 explosion, 4 sparkle,
// 5 passing slime or a magic wall, 6 dust behind a falling boulder) at cell
// (x, y) in the cave colour `colour`; nothing while the particle option is off.
void SpawnParticles(GameState& game, int colour, int count, int kind, double x, double y, int texture);
// The scans' effects, each a kind in its colour and texture.
inline void spawnSparkle(GameState& game, double x, double y) { SpawnParticles(game, 6, 1, 4, x, y, 13); }
inline void spawnBoulderDust(GameState& game, double x, double y) { SpawnParticles(game, 7, 1, 6, x, y, 10); }
inline void spawnLandingDust(GameState& game, double x, double y) { SpawnParticles(game, 7, 3, 2, x, y, 10); }
inline void spawnMagicWallPass(GameState& game, double x, double y) {
    SpawnParticles(game, 3, 5, 5, x, y, 13);
}
inline void spawnSlimePass(GameState& game, double x, double y) { SpawnParticles(game, 5, 4, 5, x, y, 10); }
// Each tick: moves, turns and fades every active particle.
void UpdateParticles(GameState& game);
void clearParticles(GameState& game);
// A 1-in-odds chance of a cosmetic effect: false while particles are off.
bool effectChance(GameState& game, int32_t odds);

} // namespace qx7k
