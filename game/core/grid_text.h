// The cell grid as text, one character per element code, for tests and for
// looking at a cave in a log.
//
// ' ' space, r boulder, R falling boulder, d diamond, D falling diamond,
// W steel wall, E destructible steel wall, w wall, . dirt, P player/inbox,
// X outbox, H hidden outbox, M magic wall, a amoeba, s slime, F voodoo doll,
// x v e expanding walls (horizontal, vertical, four ways),
// butterflies b B c C, fireflies o O q Q, stoneflies y Y z Z (facing up,
// right, down, left), explosion stages to boulder f g h i j, to space k l m n t,
// diamond birth 1 2 3 4 5, ? random cell, ! any other code.
#pragma once

#include "game/core/cell_grid.h"

#include <string>
#include <string_view>

namespace qx7k {

char codeToChar(int32_t code);
// The code of a character; kRandomCell for '?', -1 for a character without one.
int32_t charToCode(char character);

// Rows y = y0..y0+height-1 of columns x0..x0+width-1, each ended by '\n'.
std::string dumpGrid(const CellGrid& grid, int x0, int y0, int width, int height);
// Writes the rows of a picture (lines ended by '\n') from (x0, y0) on;
// unknown characters leave their cells.
void loadGridText(CellGrid& grid, int x0, int y0, std::string_view picture);

} // namespace qx7k
