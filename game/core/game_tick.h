// The game tick: input, counters, camera, the state machine, the function keys
// and the per-tick update of a played cave.
#pragma once

#include "game/core/game_state.h"

#include <string>

namespace qx7k {

void GameTick(GameState& game);
void UpdatePlayTick(GameState& game);
void MapScanStep(GameState& game);
void UpdateCameraAndListener(GameState& game);
void SetDisplayMode(GameState& game, int32_t mode);
void ShowStatusMessage(GameState& game, const std::string& text, bool shortTime);
// 13 characters "-" with the bitmap font's marker (0xA9) at value div 2.
std::string MakePositionBar(int32_t value);

// The window lost or got back the focus.
void AutoPause(GameState& game);
void AutoResume(GameState& game);
// The window caption: "[PAUSE] " in front while paused.
std::string pauseCaption(const GameState& game);
// A key went down in the window.
void onKeyDown(GameState& game);

} // namespace qx7k
