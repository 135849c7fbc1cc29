// The title state's menus: choosing cave, level and cave set, the options menu,
// the statistics and cave-set screens, starting a game or the demo; and the
// demo's own walk.
#pragma once

#include "game/core/game_state.h"

namespace qx7k {

void TitleMenuInput(GameState& game);
void ResetMenuState(TitleMenuState& menu);
// The demo's input: a random walk that now and then follows a wall.
void demoWalk(GameState& game);
// Each demo walks afresh: no mode, direction, steps, last position or stuck count of the last one.
void clearDemoWalk(TitleMenuState& menu);

} // namespace qx7k
