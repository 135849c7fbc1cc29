#include "editor/core/cave_colours.h"

#include "editor/core/palette.h"
#include "game/core/cell_animation.h"
#include "game/core/element_codes.h"
#include "game/core/round_half_even.h"

#include <algorithm>

namespace qx7k::editor {
namespace {

constexpr int kVarietyCount = 3;

float* variety(CaveParamsBlock& P, int i) {
    switch (i) {
    case 0:
        return &P.sizeVariationDirt;
    case 1:
        return &P.sizeVariationBoulder;
    case 2:
        return &P.sizeVariationDiamond;
    default:
        return nullptr;
    }
}

bool setBytes(Tgra& R, const SchemeBytes& bytes) {
    const SchemeBytes before = CaveColourBytes(R);
    for (int k = 0; k < kCaveColourCount; ++k)
        R.colors[k] = {bytes[3 * k], bytes[3 * k + 1], bytes[3 * k + 2]};
    return before != bytes;
}

// The first palette button drawing the code; button 0 when none does.
int buttonOf(int32_t code) {
    const auto found = std::find_if(kPalette.begin(), kPalette.end(),
                                    [code](const TPaletteEntry& entry) { return entry.code == code; });
    return found == kPalette.end() ? 0 : static_cast<int>(found - kPalette.begin());
}

} // namespace

SchemeBytes CaveColourBytes(const Tgra& R) {
    SchemeBytes bytes{};
    for (int k = 0; k < kCaveColourCount; ++k) {
        bytes[3 * k] = R.colors[k].r;
        bytes[3 * k + 1] = R.colors[k].g;
        bytes[3 * k + 2] = R.colors[k].b;
    }
    return bytes;
}

std::string ColourBarLabel(int tag, uint8_t value) {
    static constexpr const char* kComponents[] = {"R: ", "G: ", "B: "};
    return kComponents[((tag % 3) + 3) % 3] + std::to_string(value);
}

std::string CaveColoursText(const Tgra& R) {
    std::string text;
    for (const uint8_t byte : CaveColourBytes(R))
        text.append(std::to_string(byte)).append(",");
    return text;
}

std::vector<int> ColourPictureButtons(int colour) {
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
    if (colour < 0 || colour >= kCaveColourCount)
        return buttons;
    for (const int32_t code : kElements[colour])
        buttons.push_back(buttonOf(code));
    return buttons;
}

int VarietyPictureButton(int variety) {
    static constexpr std::array<int32_t, kVarietyCount> kElements{kDirt, kBoulder, kDiamond};
    return buttonOf(kElements[std::clamp(variety, 0, kVarietyCount - 1)]);
}

void ReloadCaveColours(GameState& g) { g.host.loadRecolouredTexture(1, "obrazki.tga", 0); }

bool ColorBarChange(GameState& g, int tag, int position) {
    if (tag < 0 || tag >= kSchemeValueCount)
        return false;
    SchemeBytes bytes = CaveColourBytes(g.gra);
    bytes[tag] = static_cast<uint8_t>(std::clamp(position, 0, 255));
    if (!setBytes(g.gra, bytes))
        return false;
    ReloadCaveColours(g);
    return true;
}

bool UseColourScheme(GameState& g, const SchemeBytes& bytes) {
    const bool changed = setBytes(g.gra, bytes);
    ReloadCaveColours(g);
    return changed;
}

bool BtnLosujClick(GameState& g, GameRandom& generator) {
    SchemeBytes bytes{};
    for (uint8_t& byte : bytes)
        byte = static_cast<uint8_t>(generator.next(256));
    return UseColourScheme(g, bytes);
}

int32_t ColourVarietyPosition(const CaveParamsBlock& P, int i) {
    const float* value = variety(const_cast<CaveParamsBlock&>(P), i);
    return value ? RoundHalfEven(static_cast<double>(*value) * 100.0) : 0;
}

bool VarietyBarChange(GameState& g, int tag, int position) {
    float* value = g.currentParams ? variety(*g.currentParams, tag) : nullptr;
    if (!value)
        return false;
    const float next = static_cast<float>(std::clamp(position, 0, 100) / 100.0);
    if (next == *value)
        return false;
    *value = next;
    SpreadColourVariety(g);
    return true;
}

void SpreadColourVariety(GameState& g) {
    const int level = std::clamp(g.gra.level, 0, kLevelCount - 1);
    const int32_t seed = g.currentParams ? g.currentParams->randSeed[level] : g.gra.seeds[level];
    g.random.seed(static_cast<uint32_t>(seed));
    InitCaveAnimation(g, g.gra);
    g.seedFromClock();
}

} // namespace qx7k::editor
