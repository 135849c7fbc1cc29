#include "game/core/player.h"

namespace qx7k {

// The player's rules come with the scan engines.
void ReadPlayerInput(GameState&) {}
void ChooseDirection(GameState&) {}
void MovePlayer(GameState&) {}
void IdleAnimations(GameState&) {}
void ExplodeAtPlayer(GameState&, int32_t) {}
void OpenExit(GameState&) {}
void TimeBonusStep(GameState&) {}
void TickCaveSecond(GameState&) {}
void CheckBonusLife(GameState&) {}
void UpdateParticles(GameState&) {}

} // namespace qx7k
