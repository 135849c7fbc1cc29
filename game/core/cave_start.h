// Moving the game from one cave to the next: starting and restarting a cave,
// starting and ending a game, and the cover, uncover and story steps between.
#pragma once

#include "game/core/game_state.h"
#include "game/core/sample_table.h"

namespace qx7k {

// Copies a cave's sizes, times, quotas, probabilities, colours and per-level
// values into the record at the record's level, each brought into the range
// the game plays with. Only the record changes.
void copyCaveParams(const CaveParamsBlock& params, Tgra& record);
// The ranges a cave start brings a level's values into: diamonds still needed
// 0..999; a cave time below 1 or beyond 999 seconds plays as 999.
int32_t startDiamondsNeeded(int64_t required);
int32_t startCaveTime(int64_t seconds);
// The record's scan period and ticks per scan for a level's frame time; a cave
// of the older own format scans every caveDelay ticks instead.
void setScanTiming(Tgra& record, int64_t frameTimeMs, bool oldFormat, int64_t caveDelay);
// Fills the record and grid from cave caveNumber (1-based; outside the set, cave 1) at
// the record's level. With preview only the given record and grid change. False
// when the set has no cave or the library hands out none (nothing is filled then).
[[nodiscard]] bool StartCave(GameState& game, Tgra& record, CellGrid& grid, int32_t caveNumber, bool preview);
// What the play layer of the current map shows under each cell of the cave,
// into the editor's state: after every build of the map while the editor is on.
void readRandomFillView(GameState& game);
// With reload the cave is started afresh; one that cannot be started is logged
// and the game returns to the title.
void RestartCave(GameState& game, bool reload);
// Scans before the player is born; always even.
int32_t HatchingDelay(const Tgra& record);
void StartGame(GameState& game, bool demo);
void NextCave(GameState& game);
void EndGame(GameState& game);
void EnterTitleState(GameState& game);
void StartCaveUncover(GameState& game);
void UncoverCaveStep(GameState& game);
void StartCaveCover(GameState& game);
void CoverCaveStep(GameState& game);
void PreStartStep(GameState& game);
void StartTimeBonus(GameState& game);

} // namespace qx7k
