// The cave's nine editable colours (the game record's first nine triples, the
// cave's colour slots 1..9) and its colour variety, as the palette's Colors
// page shows and changes them. Each change returns whether a value changed:
// the caller marks the cave changed then.
#pragma once

#include "editor/core/colour_schemes.h"
#include "game/core/game_random.h"
#include "game/core/game_state.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qx7k::editor {

SchemeBytes caveColourBytes(const Tgra& record);
// "R: 12", "G: ..", "B: .." beside the bar of byte `tag`.
std::string colourBarLabel(int tag, uint8_t value);
// The hidden edit's text: the 27 values, each followed by ",".
std::string caveColoursText(const Tgra& record);

// The palette buttons whose glyphs stand beside colour j (up to four, in the
// order of the squares (0, 0), (16, 0), (0, 16), (16, 16)), and beside variety i.
std::vector<int> colourPictureButtons(int colour);
int varietyPictureButton(int variety);
inline constexpr int kPictureSquare = 15;
inline constexpr int kPictureStep = 16;

// Reloads the sprite sheet recoloured with the cave's colours (ShowCaveColors'
// part that the cave view sees).
void reloadCaveColours(GameState& game);
// ColorBarChange: byte `tag` (0..26) := position (0..255).
bool ColorBarChange(GameState& game, int tag, int position);
// "Use": the scheme's 27 bytes become the cave's colours.
bool useColourScheme(GameState& game, const SchemeBytes& bytes);
// "Random": every byte := a number 0..255 of `generator`.
bool BtnLosujClick(GameState& game, GameRandom& generator);

// Variety `which` (0 dirt, 1 boulder, 2 diamond) as its bar shows it.
int32_t colourVarietyPosition(const CaveParamsBlock& params, int which);
// VarietyBarChange: variety `tag` := position / 100, then the cells' sizes are
// drawn again.
bool VarietyBarChange(GameState& game, int tag, int position);
// ShowColorVariety's cells: the per-cell sizes as the level's seed gives them,
// then the generator seeded from the clock again.
void spreadColourVariety(GameState& game);

} // namespace qx7k::editor
