// The two cave-scan engines: top to bottom for BDCFF caves, bottom to top for
// caves of the older own format. Each applies the element rules once to the
// whole cave.
#pragma once

#include "game/core/game_state.h"

namespace qx7k {

void ScanCaveTopDown(GameState& game);
void ScanCaveBottomUp(GameState& game);

} // namespace qx7k
