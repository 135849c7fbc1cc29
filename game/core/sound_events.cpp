#include "game/core/sound_events.h"

namespace qx7k {

// The queue comes with the scan engines.
void PlayQueuedSounds(GameState&) {}
void StopAllSoundEvents(GameState&) {}

} // namespace qx7k
