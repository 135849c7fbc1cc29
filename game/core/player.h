// The player, explosions, cave time and particles.
#pragma once

#include "game/core/game_state.h"

namespace qx7k {

void ReadPlayerInput(GameState& g);
void ChooseDirection(GameState& g);
void MovePlayer(GameState& g);
void IdleAnimations(GameState& g);
// Kind 0: the player dies without an explosion of its own.
void ExplodeAtPlayer(GameState& g, int32_t kind);
void OpenExit(GameState& g);
void TimeBonusStep(GameState& g);
void TickCaveSecond(GameState& g);
// Each scan step: a new life for every bonus-life score passed.
void CheckBonusLife(GameState& g);
void UpdateParticles(GameState& g);

} // namespace qx7k
