// Explosions: at the player, and by creature kind for both scan engines.
#pragma once

#include "game/core/game_state.h"

namespace qx7k {

// The player dies. Kind 0 leaves the cells alone; any other kind is the stage
// code written over the nine cells around the player (kExplodeToSpace starts one stage later
// in caves of the top-down engine).
void ExplodeAtPlayer(GameState& game, int32_t kind);

// Top-down engine: the nine cells around (x, y) become marked stages that end
// as diamonds, space or boulders.
void ExplodeToDiamondsAt(GameState& game, int x, int y);
void ExplodeToSpaceAt(GameState& game, int x, int y);
void ExplodeToBouldersAt(GameState& game, int x, int y);

// Bottom-up engine: unmarked first stages, advanced at the end of its scan.
void ExplodeToDiamondsBottomUp(GameState& game, int x, int y);
void ExplodeToSpaceBottomUp(GameState& game, int x, int y);

// The player is alive and past hatching.
inline bool playerCanBeHurt(const GameState& game) { return !game.player.dead && !game.player.hatching(); }

} // namespace qx7k
