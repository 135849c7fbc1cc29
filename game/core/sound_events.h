// The sound-event queue of the scans and the player, and the samples the game
// logic plays directly.
#pragma once

#include "game/core/game_state.h"
#include "game/core/sample_table.h"
#include "game/core/sound_event_slot.h"

namespace qx7k {

// Queues event 1..8 at grid cell (x, y); events of one slot within a tick sound
// once, each new one halving the way from the stored position to its own.
void QueueSoundEvent(GameState& game, int event, double x, double y);
// Each tick: plays every pending slot once at its stored position.
void PlayQueuedSounds(GameState& game);
// Stops a looping event (7 or 8) that is sounding; other events are left.
void StopSoundEvent(GameState& game, int event);
void StopAllSoundEvents(GameState& game);

// Direct plays through the sample set that the configuration chooses. PlaySample
// sounds without a position; PlaySampleAt at grid cell (x, y) for 3D samples.
void playSample(GameState& game, int sample, int frequency = 0);
void playSampleAt(GameState& game, int sample, double x, double y, int frequency = 0);
void stopSample(GameState& game, int sample);

} // namespace qx7k
