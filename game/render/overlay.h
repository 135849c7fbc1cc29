// The flat overlay over the 336 x 480 space: status line, story text, pause
// shading, the title page and its screens, the message line and the info box.
#pragma once

#include "overlay_canvas.h"
#include "statistics_screen.h"

#include "game/core/game_state.h"

#include <string>
#include <string_view>

namespace qx7k {

inline constexpr double kOverlayWidth = 336;
inline constexpr double kOverlayHeight = 480;

// Everything of the overlay for the current state (the GL set-up around it is
// the frame's).
void DrawOverlay(OverlayCanvas& canvas, const GameState& game, StatsFlagCache& statsFlags);

// Pieces of the title state.
void drawTitleOverlay(OverlayCanvas& canvas, const GameState& game, StatsFlagCache& statsFlags);
void drawOptionsScreen(OverlayCanvas& canvas, const GameState& game);
void DrawCaveSetSelection(OverlayCanvas& canvas, const GameState& game);

inline constexpr int kOptionRowCount = 15;
// The options rows whose value is more than on or off.
enum OptionRowId : int {
    kOptionRowDisplayMode = 0,
    kOptionRowEffectsVolume = 7,
    kOptionRowMusicVolume = 8,
    kOptionRowBackgroundVolume = 9,
    kOptionRowControlMode = 14,
};
// Label (with its key prefix) and value text of an options row.
std::string optionRowLabel(int row);
std::string optionRowValue(const GameState& game, int row);
// Hint i of the title page, with the names of its actions' primary keys.
std::string titleHintText(const GameState& game, int index);

// The loaded set's name (white), author and date, and the description (grey)
// as the screen wrapped it, centred at x = 340 in lines 15 apart from nameY down.
void drawSetTexts(OverlayCanvas& canvas, const CaveSets& sets, double nameY, std::string_view description);

// Small shared pieces.
Rgba caveColour(const GameState& game, int colourIndex, double alpha = 1);
// "NAME.EXT" of a cave-set entry in the 8-bit code the screens draw: the name
// on disk through the one conversion of set names.
std::string caveSetFileName(const TZestawEtapow& entry);
// The author with " (date)" when a date is set.
std::string authorWithDate(const std::string& author, const std::string& date);
// The key name of an action's primary key; empty when unbound.
std::string primaryKeyName(const GameState& game, int action);

} // namespace qx7k
