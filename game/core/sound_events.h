// The sound-event queue of the scans and the player.
#pragma once

#include "game/core/game_state.h"

namespace qx7k {

void PlayQueuedSounds(GameState& g);
void StopAllSoundEvents(GameState& g);

} // namespace qx7k
