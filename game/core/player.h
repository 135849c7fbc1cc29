// The player: input, direction, moves, idle poses. With it come the explosions,
// cave time and particles that the scan engines and the tick call.
#pragma once

#include "game/core/cave_time.h"
#include "game/core/explosions.h"
#include "game/core/game_state.h"
#include "game/core/particles.h"

namespace qx7k {

// Slots of the player input tables (the scan codes of the keys they once were).
enum InputSlot : int {
    kSlotSuicide = 1,
    kSlotAct = 57, // picking: act without moving
    kSlotUp = 72,
    kSlotLeft = 75,
    kSlotRight = 77,
    kSlotDown = 80,
};

// Each tick while playing: the held-input table from the keys.
void ReadPlayerInput(GameState& game);
// A short press of a slot that the scan alone reads (the suicide; in the
// classic control mode also the act and the moves) stays set until a scan has
// seen it; then its slot clears unless the key is still held.
void releaseSeenPresses(GameState& game);
// The player's facing and pose for the direction chosen.
void ChooseDirection(GameState& game);
// Digging, collecting, pushing, acting without moving and entering the exit.
void MovePlayer(GameState& game);
// Each scan tick: the idle poses of a player standing still.
void IdleAnimations(GameState& game);
// Clears the move-input table (entries 1..127) after a move.
void ClearKeyFlags(GameState& game);

} // namespace qx7k
