// Setting up and moving a cell's animation state.
#pragma once

#include "game/core/game_state.h"

namespace qx7k {

// A cell's frame, facing, scale and phase at the start of a played cave.
void InitCellAnimation(GameState& game, int x, int y);
// InitCellAnimation over the cells of a cave of the record's size, row by row.
void initCaveAnimation(GameState& game, const Tgra& record);
void ResetCellAnimation(GameState& game, int x, int y, bool randomFrame);
// Inline: the scans move a cell this way for every falling or rolling object.
inline void SwapCells(PlayedCave& cave, int x1, int y1, int x2, int y2) { cave.grid.swap(x1, y1, x2, y2); }
inline void AddCellRoll(PlayedCave& cave, int x, int y, int delta) { cave.grid.at(x, y).frame += delta; }
// On the cell (cx, cy) being scanned: draw code sliding from cell (x, y)'s drawing
// position to (targetX, targetY).
void StartAbsorbAnimation(PlayedCave& cave, int cx, int cy, int32_t code, int x, int y, double targetX,
                          double targetY);

} // namespace qx7k
