// The random fill of a cave as the Random page shows it: a list of at most 26
// thresholds, kept non-increasing, and the share of the cave each element gets.
#pragma once

#include "editor/core/settings_grids.h"
#include "editor/core/settings_hooks.h"
#include "game/core/game_state.h"

namespace qx7k::editor {

// An entry is a threshold: a cell's random value 0..255 below it picks the
// entry and later entries win, so a larger threshold after a smaller one would
// hide the smaller entry.

// Each entry raised to the largest probability after it (the list as loaded).
void raiseToLaterMaximum(RandomFillCopy& copy);
// Entry `edited` keeps its value: earlier smaller entries rise to it, later
// larger ones drop to it.
void makeNonIncreasingAround(RandomFillCopy& copy, int edited);
// The shares and the last used entry from the probabilities.
void computeRandomFillShares(RandomFillCopy& copy);

// The working copy from the cave's list (entries past 26 are not shown) and
// its cells on the Random page, with the initial fill's.
void fillRandomFillRows(GameState& game, SettingsGrids& grids);

// ApplyRandomFillGrid: seeds, initial fill and the entries from the cells;
// selectedRow is the Random page's selected row (the entry edited last). The
// list goes into the cave only with writeToLibrary (the cave is marked
// changed): loading a cave computes the shares without touching its list.
// Entries of the cave past 26 stay as they are, after the 26 shown.
void ApplyRandomFillGrid(GameState& game, SettingsGrids& grids, SettingsHooks& hooks, int32_t selectedRow,
                         bool writeToLibrary);

} // namespace qx7k::editor
