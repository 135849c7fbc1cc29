// Writing a cave's attribute lines.
//
// Without global flag 304 a group of lines is left out when the reader would
// come back to the same values anyway: the values a reader starts a cave from
// are the defaults of its scheduling, so a group whose values differ from those
// is written even when its element is not used.
#include "attribute_writer.h"

#include "bdcff_text.h"
#include "cave_objects.h"
#include "cave_set_data.h"
#include "colors.h"
#include "elements.h"
#include "keywords.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>

namespace gallmond {
namespace {

consteval uint8_t keyOf(std::string_view name) { return caveKey(name); }

bool writeAll(const CaveParamsExt& params) {
    return params.caveSet().params().GetGlobalFlag(GF_WriteAllAttributes) != 0;
}

void addLine(std::string& out, const std::string& line) {
    out += line;
    out += '\n';
}

std::string flagLine(uint8_t key, uint8_t value) { return ExportBDCFF_Value(key, value ? "true" : "false"); }

std::string numberText(uint32_t value, NumberForm form) {
    return form == NumberForm::Signed ? std::to_string(static_cast<int32_t>(value)) : std::to_string(value);
}

// Bit for bit, so NaN equals NaN and -0 differs from 0.
template <typename T> bool sameBits(const T& lhs, const T& rhs) {
    return std::memcmp(&lhs, &rhs, sizeof(T)) == 0;
}

// The texts of the first count values, separated by blanks.
template <typename Text> std::string joined(std::size_t count, Text text) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        if (i)
            out += ' ';
        out += text(i);
    }
    return out;
}

// One value when folding is asked for and all are equal, else all of them.
template <typename T> std::size_t foldedCount(std::span<const T> values, bool fold) {
    return fold && AllLevelValuesEqual(values) ? std::min<std::size_t>(1, values.size()) : values.size();
}

// The scheduling a reader resets the cave to: it finds only the names 0..8.
int8_t readerScheduling(int8_t scheduling) { return scheduling >= 0 && scheduling < 9 ? scheduling : 0; }

// ---------------------------------------------------------------------------
// Colours

constexpr int kColorForms[] = {0, 3, 5, 7};

bool sameRgb(const CaveColor& lhs, const CaveColor& rhs) { return colorText(lhs) == colorText(rhs); }

// Whether slots 0..6 come back from a "Colors" line of n colours: the reader
// fills slots it is not given (black, amoeba from colour 3, slime from colour 1).
bool colorsReadBack(const CaveParamsExt& params, int colorCount) {
    const CaveColor* c = params.colors;
    const CaveColor& black = kPredefinedCaveColors[0];
    switch (colorCount) {
    case 0:
        return std::all_of(c, c + 7, [&](const CaveColor& color) { return sameRgb(color, black); });
    case 3:
        if (!sameRgb(c[0], black) || !sameRgb(c[1], black))
            return false;
        [[fallthrough]];
    case 5:
        return sameRgb(c[5], c[4]) && sameRgb(c[6], c[2]);
    default:
        return true;
    }
}

std::string colorList(const CaveParamsExt& params, unsigned first, unsigned count) {
    return joined(count, [&](std::size_t index) { return colorText(params.colors[first + index]); });
}

// ---------------------------------------------------------------------------
// Amoeba threshold

std::string microText(int64_t micro) {
    std::string fraction = std::to_string(micro % 1000000);
    fraction.insert(0, 6 - fraction.size(), '0');
    return std::to_string(micro / 1000000) + "." + fraction;
}

// The reader takes area x ratio and cuts it toward zero; a value that lands in
// [cells, cells + 0.5) gives the cells back in single and double precision,
// and also to a reader that rounds.
bool thresholdReadsBack(std::string_view text, uint32_t area, uint32_t cells) {
    float ratio = 0;
    std::from_chars(text.data(), text.data() + text.size(), ratio);
    if (!(ratio > 0))
        return cells == 0;
    const double exact = static_cast<double>(area) * static_cast<double>(ratio);
    const float single = static_cast<float>(area) * ratio;
    return exact >= cells && exact < cells + 0.5 && single >= static_cast<float>(cells) &&
           std::trunc(single) == static_cast<float>(cells);
}

} // namespace

bool AllLevelValuesEqual(std::span<const uint32_t> values) {
    return std::adjacent_find(values.begin(), values.end(), std::not_equal_to<>()) == values.end();
}

bool AllLevelValuesEqual(std::span<const float> values) {
    for (std::size_t i = 1; i < values.size(); ++i)
        if (!(std::fabs(values[i] - values[i - 1]) <= 0.0001f))
            return false;
    return true;
}

std::string ExportBDCFF_Value(uint8_t key, std::string_view text) {
    return std::string(keywordName(CaveKeywords, key)) + "=" + lineSafeText(text);
}

std::string ExportBDCFF_LevelValues(uint8_t key, NumberForm form, std::span<const uint32_t> values,
                                    bool fold) {
    return ExportBDCFF_Value(key, joined(foldedCount(values, fold),
                                         [&](std::size_t index) { return numberText(values[index], form); }));
}

std::string ExportBDCFF_LevelFloats(uint8_t key, std::span<const float> values, int precision, bool fold) {
    return ExportBDCFF_Value(key, joined(foldedCount(values, fold), [&](std::size_t index) {
                                 return fixedText(values[index], precision);
                             }));
}

std::string ExportBDCFF_RandSeeds(std::span<const int32_t> seeds) {
    return ExportBDCFF_LevelValues(keyOf("RandSeed"), NumberForm::Signed,
                                   {reinterpret_cast<const uint32_t*>(seeds.data()), seeds.size()}, false);
}

std::string colorText(const CaveColor& color) {
    const auto component = [](int32_t v) { return static_cast<unsigned>(std::clamp(v, 0, 255)); };
    std::string text = "#";
    for (int32_t v : {color.red, color.green, color.blue}) {
        constexpr char kDigits[] = "0123456789ABCDEF";
        text += kDigits[component(v) >> 4];
        text += kDigits[component(v) & 15];
    }
    return text;
}

std::string thresholdRatioText(uint32_t cells, uint32_t width, uint32_t height) {
    const uint32_t area = width * height; // the reader's 32-bit product
    if (area == 0)
        return fixedText(0.0, 6); // no ratio gives cells back in an empty cave
    const float ratio = static_cast<float>(cells) / static_cast<float>(area);
    const std::string plain = fixedText(ratio, 6);
    if (thresholdReadsBack(plain, area, cells))
        return plain;
    std::string digits = plain;
    std::erase(digits, '.');
    int64_t micro = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), micro);
    for (int64_t step = 1; step <= 64; ++step) {
        const std::string text = microText(micro + step);
        if (thresholdReadsBack(text, area, cells))
            return text;
    }
    return plain;
}

uint32_t ExportBDCFF_CaveInfo(const CaveParamsExt& params, std::string& out) {
    for (const auto& [key, text] : params.texts())
        if (isCaveTextKey(key))
            addLine(out, ExportBDCFF_Value(key, text));
    return 0;
}

uint32_t ExportBDCFF_Colors(const CaveParamsExt& params, std::string& out) {
    const CaveSetParams& flags = params.caveSet().params();
    const bool all = flags.GetGlobalFlag(GF_WriteAllAttributes) != 0;
    // Every slot of the chosen form is written: a skipped one would change the
    // number of colours the reader sees.
    int n = 7;
    if (!all) {
        const uint32_t count = params.colorCount();
        n = count == 3 || count == 5 ? static_cast<int>(count) : count == 0 ? 0 : 7;
        // A count that no longer fits the slots takes the next form that keeps them.
        for (int form : kColorForms)
            if (form >= n && colorsReadBack(params, form)) {
                n = form;
                break;
            }
    }
    addLine(out,
            ExportBDCFF_Value(keyOf("Colors"), colorList(params, n == 3 ? 2 : 0, static_cast<unsigned>(n))));
    if (!all && !flags.GetGlobalFlag(GF_ExtendedColors))
        return 0;
    const CaveColor* c = params.colors;
    if (all || !(c[7] == c[4] && c[8] == c[3] && c[9] == c[3]))
        addLine(out, ExportBDCFF_Value(keyOf("ColorsQX7K"), colorList(params, 7, 3)));
    const float variations[] = {params.sizeVariationDirt, params.sizeVariationBoulder,
                                params.sizeVariationDiamond};
    addLine(out, ExportBDCFF_LevelFloats(keyOf("ColorsQX7KRand"), variations, 2, false));
    return 0;
}

uint32_t ExportBDCFF_RandParams(const CaveParamsExt& params, std::string& out) {
    const uint32_t entries = params.GetRandomFillElements();
    // The seeds also drive the slime after every map build, so they are kept
    // whenever they say something, random fill or not; flag 304 adds no line of
    // zeros.
    const bool anySeed = std::any_of(std::begin(params.randSeed), std::end(params.randSeed),
                                     [](int32_t seed) { return seed; });
    if (entries > 0 || anySeed)
        addLine(out, ExportBDCFF_RandSeeds(params.randSeed));
    if (entries == 0)
        return 0;
    // Each valid entry as "name probability" (with a blank behind it in the
    // extended line), and a blank after every position but the last.
    const auto pairs = [&](uint32_t first, uint32_t end, bool trailingBlank) {
        std::string text;
        for (uint32_t i = first; i < end; ++i) {
            const RandomFillEntry& e = *params.AtRandomFillElement(i);
            if (isValidEntry(e)) {
                text += elementName(e.element);
                text += ' ';
                text += std::to_string(e.probability);
                if (trailingBlank)
                    text += ' ';
            }
            if (i + 1 < end)
                text += ' ';
        }
        return text;
    };
    const uint32_t firstFour = std::min<uint32_t>(4, entries);
    addLine(out, ExportBDCFF_Value(keyOf("RandomFill"), pairs(0, firstFour, false)));
    // More than four entries always go out: the reader marks such a cave as
    // extended itself, and dropping them would lose them.
    if (entries > 4)
        addLine(out, ExportBDCFF_Value(keyOf("RandomFillQX7K"), pairs(4, entries, true)));
    return 0;
}

uint32_t CaveParamsExt::ExportBDCFF(std::string& out) {
    const bool all = writeAll(*this);
    CaveParamsExt defaults(caveSet());
    defaults.Reset(readerScheduling(caveScheduling));
    const auto differs = [&](const auto& ours, const auto& theirs) { return !sameBits(ours, theirs); };
    const auto levels = [&](uint8_t key, const uint32_t(&values)[kLevels], NumberForm form) {
        addLine(out, ExportBDCFF_LevelValues(key, form, values, true));
    };

    ExportBDCFF_CaveInfo(*this, out);
    if (extendedQX7K)
        addLine(out, ExportBDCFF_Value(keyOf("ExtendedQX7K"), "true"));
    if (all || intermission || differs(intermissionInstantLife, defaults.intermissionInstantLife) ||
        differs(intermissionRewardLife, defaults.intermissionRewardLife)) {
        addLine(out, flagLine(keyOf("Intermission"), intermission));
        addLine(out, flagLine(keyOf("IntermissionProperties.instantlife"), intermissionInstantLife));
        addLine(out, flagLine(keyOf("IntermissionProperties.rewardlife"), intermissionRewardLife));
    }
    if (bonusLife != 500)
        addLine(out,
                ExportBDCFF_LevelValues(keyOf("BonusLife"), NumberForm::Unsigned, {&bonusLife, 1}, false));
    // Always all six: the reader takes two values as a damaged line.
    const uint32_t size[] = {width, height, visibleX1, visibleY1, visibleX2, visibleY2};
    addLine(out, ExportBDCFF_LevelValues(keyOf("Size"), NumberForm::Unsigned, size, false));
    ExportBDCFF_Colors(*this, out);
    levels(keyOf("DiamondsRequired"), diamondsRequired, NumberForm::Unsigned);
    const uint32_t values[] = {diamondValue, extraDiamondValue};
    addLine(out, ExportBDCFF_LevelValues(keyOf("DiamondValue"), NumberForm::Unsigned, values, false));
    levels(keyOf("CaveTime"), caveTime, NumberForm::Unsigned);
    addLine(out, ExportBDCFF_Value(keyOf("CaveScheduling"), engineName(caveScheduling)));
    // "false" too where the scheduling's default is on, or the reader turns it
    // on; flag 304 does not add it.
    if (palTiming || defaults.palTiming)
        addLine(out, flagLine(keyOf("PALTiming"), palTiming));
    const auto anyNot = [](const uint32_t(&levelValues)[kLevels], uint32_t v) {
        return std::any_of(std::begin(levelValues), std::end(levelValues),
                           [v](uint32_t x) { return x != v; });
    };
    if (caveScheduling == 0 || all || anyNot(hatchingDelay, 21)) {
        levels(keyOf("FrameTime"), frameTime, NumberForm::Unsigned);
        levels(keyOf("HatchingDelay"), hatchingDelay, NumberForm::Unsigned);
    }
    if (caveScheduling != 0 || all || anyNot(hatchingTime, 2)) {
        levels(keyOf("CaveDelay"), caveDelay, NumberForm::Unsigned);
        levels(keyOf("HatchingTime"), hatchingTime, NumberForm::Unsigned);
    }
    // An id beyond the table fills with dirt (see the map builder).
    addLine(out, ExportBDCFF_Value(keyOf("InitialFill"),
                                   elementName(initialFill < kElementCount ? initialFill : CEID{E_DIRT})));
    ExportBDCFF_RandParams(*this, out);
    levels(keyOf("TimeValue"), timeValue, NumberForm::Unsigned);
    const float pushing[] = {pushingBoulderProb1, pushingBoulderProb2};
    addLine(out, ExportBDCFF_LevelFloats(keyOf("PushingBoulderProb"), pushing, 6, false));
    if (randomElementsOnBorder)
        addLine(out, ExportBDCFF_Value(keyOf("RandomElementsOnBorder"), "true"));

    const auto& used = usedElements();
    if (all || used[E_AMOEBA] || differs(amoebaTime, defaults.amoebaTime) ||
        differs(amoebaGrowthSlow, defaults.amoebaGrowthSlow) ||
        differs(amoebaGrowthFast, defaults.amoebaGrowthFast) ||
        differs(amoebaThreshold, defaults.amoebaThreshold) ||
        differs(amoebaImmediately, defaults.amoebaImmediately) ||
        differs(amoebaWaitsForHatching, defaults.amoebaWaitsForHatching)) {
        levels(keyOf("AmoebaTime"), amoebaTime, NumberForm::Signed);
        const float growth[] = {amoebaGrowthSlow, amoebaGrowthFast};
        addLine(out, ExportBDCFF_LevelFloats(keyOf("AmoebaGrowthProb"), growth, 6, false));
        // Folded on the cell counts: ratios of neighbouring counts can be closer
        // than the fraction tolerance in a large cave.
        const std::string ratios =
            joined(foldedCount<uint32_t>(amoebaThreshold, true), [&](std::size_t level) {
                return thresholdRatioText(amoebaThreshold[level], width, height);
            });
        addLine(out, ExportBDCFF_Value(keyOf("AmoebaThreshold"), ratios));
        addLine(out, flagLine(keyOf("AmoebaProperties.immediately"), amoebaImmediately));
        addLine(out, flagLine(keyOf("AmoebaProperties.waitforhatching"), amoebaWaitsForHatching));
    }
    if (all || used[E_MAGICWALL] || differs(magicWallTime, defaults.magicWallTime) ||
        differs(magicWallConvertsAmoeba, defaults.magicWallConvertsAmoeba) ||
        differs(magicWallWaitsForHatching, defaults.magicWallWaitsForHatching)) {
        levels(keyOf("MagicWallTime"), magicWallTime, NumberForm::Signed);
        addLine(out, flagLine(keyOf("MagicWallProperties.convertamoeba"), magicWallConvertsAmoeba));
        addLine(out, flagLine(keyOf("MagicWallProperties.waitforhatching"), magicWallWaitsForHatching));
    }
    const bool masksDiffer = differs(slimePermeabilityC64, defaults.slimePermeabilityC64);
    const bool probabilitiesDiffer = differs(slimePermeability, defaults.slimePermeability);
    if (all || used[E_SLIME] || differs(slimeMode, defaults.slimeMode) || masksDiffer ||
        probabilitiesDiffer) {
        const std::string masks = ExportBDCFF_LevelValues(keyOf("SlimePermeabilityC64"), NumberForm::Signed,
                                                          slimePermeabilityC64, true);
        const std::string probabilities =
            ExportBDCFF_LevelFloats(keyOf("SlimePermeability"), slimePermeability, 6, true);
        // The line of the form in use comes last, since each line sets the form;
        // the other one only when the reader's defaults would lose its values.
        if (slimeMode == 1) {
            if (probabilitiesDiffer)
                addLine(out, probabilities);
            addLine(out, masks);
        } else {
            if (masksDiffer)
                addLine(out, masks);
            addLine(out, probabilities);
        }
    }
    if (all || used[E_DUMMY] || differs(dummyCollectsDiamonds, defaults.dummyCollectsDiamonds) ||
        differs(dummyPenalty, defaults.dummyPenalty) ||
        differs(dummyDestructable, defaults.dummyDestructable) ||
        differs(dummyAlwaysKillsPlayer, defaults.dummyAlwaysKillsPlayer) ||
        differs(penaltyTime, defaults.penaltyTime)) {
        addLine(out, flagLine(keyOf("DummyProperties.diamondcollector"), dummyCollectsDiamonds));
        addLine(out, flagLine(keyOf("DummyProperties.penalty"), dummyPenalty));
        addLine(out, flagLine(keyOf("DummyProperties.destructable"), dummyDestructable));
        addLine(out, flagLine(keyOf("DummyProperties.alwayskillsplayer"), dummyAlwaysKillsPlayer));
        levels(keyOf("PenaltyTime"), penaltyTime, NumberForm::Unsigned);
    }
    return 0;
}

} // namespace gallmond
