// The player's actions as the key bindings map them onto keys.
#pragma once

#include "game/core/game_state.h"

namespace qx7k {

enum Action : int {
    kActionUp = 0,
    kActionDown = 1,
    kActionLeft = 2,
    kActionRight = 3,
    kActionPick = 4,
    kActionSuicide = 5,
    kActionTitle = 6,
    kActionPause = 7,
    kActionZoomIn = 8,
    kActionZoomOut = 9,
    kActionZoomDefault = 10,
    kActionEditorMouseScroll = 11,
    kActionPreviousCave = 12,
    kActionNextCave = 13,
    kActionPreviousCaveFast = 14,
    kActionNextCaveFast = 15,
    kActionPreviousLevel = 16,
    kActionNextLevel = 17,
    kActionPreviousSet = 18,
    kActionNextSet = 19,
    kActionGameStart = 20,
    kActionOptionsScreen = 21,
    kActionStatisticsScreen = 22,
    kActionSetSelectScreen = 23,
    kActionEditor = 24,
    kActionDemo = 25,
    kActionMenuUp = 26,
    kActionMenuDown = 27,
    kActionMenuLeft = 28,
    kActionMenuRight = 29,
    kActionMenuToggle = 30,
    kActionFastSearch = 31,
};

// One physical key (its key code): down at the last poll, or went down at it.
bool keyDown(const GameState& game, int code);
bool keyPressed(const GameState& game, int code);

// Down at the last poll (either of its two keys).
bool actionHeld(const GameState& game, int action);
// Went down at the last poll.
bool actionPressed(const GameState& game, int action);

} // namespace qx7k
