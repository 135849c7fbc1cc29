// The two cave-scan engines: top to bottom for BDCFF caves, bottom to top for
// caves of the older own format. Each applies the element rules once to the
// whole cave.
#pragma once

#include "game/core/game_state.h"

namespace qx7k {

void ScanCaveTopDown(GameState& g);
void ScanCaveBottomUp(GameState& g);

} // namespace qx7k
