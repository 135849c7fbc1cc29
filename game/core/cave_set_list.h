// The list of cave-set files under "Levels/" and the loading of one of them.
#pragma once

#include "game/core/game_state.h"

#include <gallmond/gallmond.h>

#include <string>

namespace qx7k {

inline constexpr const char* kLevelsFolder = "Levels";

// Why a set that could not be loaded is left out; the message names the set first.
inline constexpr const char* kSetTooLargeText =
    "is too large to load and is left out. " GALLMOND_ERROR_LOG_FILE " names the limit it passes.";
inline constexpr const char* kSetUnreadableText =
    "cannot be read and is left out. " GALLMOND_ERROR_LOG_FILE " tells why.";
inline constexpr const char* kSetWithoutCavesText =
    "holds no cave that can be read and is left out. " GALLMOND_ERROR_LOG_FILE " tells more.";

// The format of the selected entry; BDCFF while none is selected.
CaveSetFormat selectedSetFormat(const CaveSets& sets);

// Adds the files of one extension ("BD" or "MAP", matched whatever its case);
// with validate, imports and validates each to know its state.
void AddCaveSetFiles(GameState& game, const std::string& extension, CaveSetFormat format, bool validate);
// Rebuilds the list; false when there is no cave set at all (the program ends).
// With reselect, the set that was selected is loaded again and its cave
// started; false too when that fails.
[[nodiscard]] bool FindCaveSets(GameState& game, bool reselect);
// Selects the entry that the configuration names, with its cave and level.
void SelectSavedCaveSet(GameState& game);
// The counterpart before the configuration is written: the "NAME.EXT" of the
// set that loaded last, the current cave and the level; a set that is selected
// but failed to load (its message may still be open) is not named. Until a set
// has loaded, the configuration keeps what it named.
void rememberLastCaveSet(GameState& game);
// Imports the selected entry; on failure rescans, then drops entries one by one,
// each with a message that names it and says why. False when nothing could be
// loaded (the program ends).
[[nodiscard]] bool LoadCaveSet(GameState& game, bool retry);
void ReloadCaveSet(GameState& game);
// The loaded set's texts, from the library into the game's state.
void readCaveSetTexts(GameState& game);

} // namespace qx7k
