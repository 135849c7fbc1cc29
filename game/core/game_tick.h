// The game tick: input, counters, camera, the state machine, the function keys
// and the per-tick update of a played cave.
#pragma once

#include "game/core/game_state.h"

#include <string>

namespace qx7k {

void GameTick(GameState& g);
void UpdatePlayTick(GameState& g);
void MapScanStep(GameState& g);
void UpdateCameraAndListener(GameState& g);
void SetDisplayMode(GameState& g, int32_t mode);
void ShowStatusMessage(GameState& g, const std::string& text, bool shortTime);
// 13 characters "-" with the bitmap font's marker (0xA9) at value div 2.
std::string MakePositionBar(int32_t value);

// The window lost or got back the focus.
void AutoPause(GameState& g);
void AutoResume(GameState& g);
// The window caption: "[PAUSE] " in front while paused.
std::string PauseCaption(const GameState& g);
// A key went down in the window.
void OnKeyDown(GameState& g);

} // namespace qx7k
