// Filling the settings pages from the game record, the cave's parameter block
// and the set, and applying edited cells back; resizing the cave in place; the
// two buttons that copy cave information.
#pragma once

#include "editor/core/settings_grids.h"
#include "editor/core/settings_hooks.h"
#include "game/core/game_state.h"

namespace qx7k::editor {

// Every setting's cell from its source, then the count grid. The cells are
// remembered as filled: ApplySettingsGrids applies only cells changed since.
void FillSettingsGrids(GameState& game, SettingsGrids& grids, SettingsHooks& hooks);

// The edited cells into the record, the parameter block and the set: resizing,
// the cave's values, the per-level values, the texts and the set's levels and
// lives. Each setting falls back and clamps as its row says; a cell unchanged
// since the fill leaves its value as it is.
void ApplySettingsGrids(GameState& game, SettingsGrids& grids, SettingsHooks& hooks);

// The cave's size as the Size cells show it: that of the cave, also when the
// visible area is smaller or the cave is larger than the grid holds.
struct CaveSize {
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const CaveSize&) const = default;
};
CaveSize currentCaveSize(const PlayedCave& cave);

// Gives the cave an inside of innerWidth x innerHeight cells (each kept to
// 2..150): the grid grows with the initial-fill element and gets a new steel
// ring, the visible area becomes the whole cave and the parameter block follows.
void resizeCave(GameState& game, int32_t innerWidth, int32_t innerHeight);

// "Copy cave info to other caves": after a Yes, every other cave of the set gets
// this cave's name, date, author, WWW and description. False without a Yes.
bool btnAutoSkopiujCaveInfoClick(GameState& game, SettingsHooks& hooks);
// "Get cave info from caveset info": after a Yes, the cave's author, WWW and
// date become the set's and the pages are filled again.
bool btnAutoPobierzCaveInfoZSetuClick(GameState& game, SettingsGrids& grids, SettingsHooks& hooks);

inline constexpr const char* kAreYouSure = "Are you sure?";
inline constexpr const char* kCopyCaveInfoHint =
    "Copies cave info (name, author, date, www, description) from this cave to all other caves";
inline constexpr const char* kGetCaveInfoHint =
    "Copies cave info (author, date, www) from caveset to this cave";

} // namespace qx7k::editor
