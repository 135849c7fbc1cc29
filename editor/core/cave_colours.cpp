/*
 * Reads and writes the cave record's colour triples as one flat byte array, where byte 3k+c is
 * component c (red, green, blue) of colour k. Every colour edit builds the whole array, and
 * setBytes writes it back and reports whether anything differed. A change then reloads the
 * recoloured sprite sheet. The three size varieties are floats 0..1 in the current params block,
 * shown as bar positions 0..100. Changing one re-lays the cells' sizes from the level's seed, and
 * the generator is then reseeded from the clock.
 */
#include "editor/core/cave_colours.h"

#include "editor/core/palette.h"
#include "game/core/cell_animation.h"
#include "game/core/element_codes.h"
#include "game/core/round_half_even.h"

#include <algorithm>

namespace qx7k::editor {
namespace {

constexpr int kVarietyCount = 3;

// Index 0, 1 and 2 pick the dirt, boulder and diamond size fields. Any other index gives nullptr,
// which callers read as nothing to show or change.
float* variety(CaveParamsBlock& params, int which) {
    switch (which) {
    case 0:
        return &params.sizeVariationDirt;
    case 1:
        return &params.sizeVariationBoulder;
    case 2:
        return &params.sizeVariationDiamond;
    default:
        return nullptr;
    }
}

// Compares against the bytes held before the write, so rewriting identical values returns false.
bool setBytes(Tgra& record, const SchemeBytes& bytes) {
    const SchemeBytes before = caveColourBytes(record);
    for (int k = 0; k < kCaveColourCount; ++k)
        record.colors[k] = {bytes[3 * k], bytes[3 * k + 1], bytes[3 * k + 2]};
    return before != bytes;
}

// The first palette button drawing the code; button 0 when none does.
int buttonOf(int32_t code) {
    // Linear search of the palette; a code no button draws falls back to button 0.
    const auto found = std::find_if(kPalette.begin(), kPalette.end(),
                                    [code](const TPaletteEntry& entry) { return entry.code == code; });
    return found == kPalette.end() ? 0 : static_cast<int>(found - kPalette.begin());
}

} // namespace

SchemeBytes caveColourBytes(const Tgra& record) {
    SchemeBytes bytes{};
    for (int k = 0; k < kCaveColourCount; ++k) {
        bytes[3 * k] = record.colors[k].r;
        bytes[3 * k + 1] = record.colors[k].g;
        bytes[3 * k + 2] = record.colors[k].b;
    }
    return bytes;
}

std::string colourBarLabel(int tag, uint8_t value) {
    static constexpr const char* kComponents[] = {"R: ", "G: ", "B: "};
    // The double modulo keeps negative tags in 0..2: tag -1 gives (-1 % 3 + 3) % 3 = 2, so "B: ",
    // and tag 4 gives "G: ".
    return kComponents[((tag % 3) + 3) % 3] + std::to_string(value);
}

std::string caveColoursText(const Tgra& record) {
    std::string text;
    for (const uint8_t byte : caveColourBytes(record))
        text.append(std::to_string(byte)).append(",");
    return text;
}

std::vector<int> colourPictureButtons(int colour) {
    static const std::array<std::vector<int32_t>, kCaveColourCount> kElements{{
        {kSpace},
        {kDirt},
        {kSteelWall, kBoulder},
        {kDiamond, kWall, kButterfly, kFirefly},
        {kAmoeba},
        {kSlime},
        {kDiamond, kButterfly},
        {kBoulder},
        {kFirefly},
    }};
    std::vector<int> buttons;
    // A colour outside 0..kCaveColourCount-1 yields an empty list rather than indexing past the
    // table.
    if (colour < 0 || colour >= kCaveColourCount)
        return buttons;
    for (const int32_t code : kElements[colour])
        buttons.push_back(buttonOf(code));
    return buttons;
}

int varietyPictureButton(int variety) {
    static constexpr std::array<int32_t, kVarietyCount> kElements{kDirt, kBoulder, kDiamond};
    // Out-of-range varieties are clamped, so variety 7 shows the diamond button and -1 the dirt
    // button.
    return buttonOf(kElements[std::clamp(variety, 0, kVarietyCount - 1)]);
}

void reloadCaveColours(GameState& game) { game.host.loadRecolouredTexture(1, "obrazki.tga", 0); }

bool ColorBarChange(GameState& game, int tag, int position) {
    if (tag < 0 || tag >= kSchemeValueCount)
        return false;
    SchemeBytes bytes = caveColourBytes(game.cave.gra);
    // Positions are clamped to a byte: 300 stores 255 and -4 stores 0.
    bytes[tag] = static_cast<uint8_t>(std::clamp(position, 0, 255));
    // When the byte already held that value, nothing is reloaded and the cave is not reported
    // changed.
    if (!setBytes(game.cave.gra, bytes))
        return false;
    reloadCaveColours(game);
    return true;
}

bool useColourScheme(GameState& game, const SchemeBytes& bytes) {
    const bool changed = setBytes(game.cave.gra, bytes);
    // Reloads even when the scheme matched the current colours; only the return value reflects the
    // comparison.
    reloadCaveColours(game);
    return changed;
}

bool BtnLosujClick(GameState& game, GameRandom& generator) {
    SchemeBytes bytes{};
    for (uint8_t& byte : bytes)
        byte = static_cast<uint8_t>(generator.next(256));
    return useColourScheme(game, bytes);
}

int32_t colourVarietyPosition(const CaveParamsBlock& params, int which) {
    // The const_cast only serves to reuse variety's lookup; the value is read, not written.
    const float* value = variety(const_cast<CaveParamsBlock&>(params), which);
    // Scales to the bar's 0..100 with ties to even: a stored 0.125 becomes 12.5, which rounds to
    // 12.
    return value ? roundHalfEven(static_cast<double>(*value) * 100.0) : 0;
}

bool VarietyBarChange(GameState& game, int tag, int position) {
    float* value = game.cave.currentParams ? variety(*game.cave.currentParams, tag) : nullptr;
    if (!value)
        return false;
    // Position 37 stores 0.37f; positions above 100 store 1.0.
    const float next = static_cast<float>(std::clamp(position, 0, 100) / 100.0);
    // An exact float match means the bar sits where it already was, so the cells are not redrawn.
    if (next == *value)
        return false;
    *value = next;
    spreadColourVariety(game);
    return true;
}

void spreadColourVariety(GameState& game) {
    // Clamped so a stray level can still index the seed arrays.
    const int level = std::clamp(game.cave.gra.level, 0, kLevelCount - 1);
    const int32_t seed =
        game.cave.currentParams ? game.cave.currentParams->randSeed[level] : game.cave.gra.seeds[level];
    game.random.seed(static_cast<uint32_t>(seed));
    initCaveAnimation(game, game.cave.gra);
    // Reseeded after the layout so later random draws do not continue the level's seeded sequence.
    game.seedFromClock();
}

} // namespace qx7k::editor
