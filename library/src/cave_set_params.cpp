/*
 * Holds the cave set's attribute texts, its number defaults and three flag arrays, with
 * bounds-checked access to each array and a level count kept inside 1..kMaxLevels. The constructor
 * zeroes the public block, applies Reset and then switches on a fixed set of flags; Reset touches
 * only texts and numbers, so calling it later leaves every flag as it was.
 */
#include "cave_set_params.h"

#include "keywords.h"

#include <algorithm>
#include <cstring>

namespace gallmond {

// The base block is value-initialised before Reset, so any flag not switched on below starts at 0.
CaveSetParams::CaveSetParams() : CaveSetParamsBlock{} {
    Reset();
    globalFlags[0] = globalFlags[GF_ExtendedColors] = globalFlags[GF_LogOldFormatConversion] = 1;
    // Keyword traces from index CaveKeywords.size() to the end start at 1; those of the known
    // keywords stay 0.
    std::fill(std::begin(keywordTraces) + CaveKeywords.size(), std::end(keywordTraces), uint8_t{1});
    for (uint8_t section : {0, 4, 5, 7, 8, 9})
        sectionTraces[section] = 1;
}

void CaveSetParams::Reset() {
    texts_.Clear();
    texts_.set(SK_Charset, "Original");
    texts_.set(SK_Fontset, "Original");
    levels = 1;
    initialLives = 3;
    maximumLives = 99;
    bonusLife = 500;
}

void CaveSetParams::SetGlobalFlag(uint32_t index, uint8_t value) {
    if (index < GALLMOND_GLOBAL_FLAGS)
        globalFlags[index] = value;
}

uint8_t CaveSetParams::GetGlobalFlag(uint32_t index) const {
    return index < GALLMOND_GLOBAL_FLAGS ? globalFlags[index] : 0;
}

void CaveSetParams::SetKeywordTrace(uint32_t index, uint8_t value) {
    if (index < GALLMOND_KEYWORD_TRACES)
        keywordTraces[index] = value;
}

uint8_t CaveSetParams::GetKeywordTrace(uint32_t index) const {
    return index < GALLMOND_KEYWORD_TRACES ? keywordTraces[index] : 0;
}

void CaveSetParams::SetSectionTrace(uint32_t index, uint8_t value) {
    if (index < GALLMOND_SECTION_TRACES)
        sectionTraces[index] = value;
}

uint8_t CaveSetParams::GetSectionTrace(uint32_t index) const {
    return index < GALLMOND_SECTION_TRACES ? sectionTraces[index] : 0;
}

bool CaveSetParams::setLevels(uint32_t value) {
    // Example: 0 becomes 1 and 9 becomes 5, each returning false; 3 stays 3 and returns true.
    levels = std::clamp<uint32_t>(value, 1, kMaxLevels);
    return levels == value;
}

// Clamped again on read because the game writes the public block in place and can leave levels
// outside 1..5.
uint32_t CaveSetParams::levelCount() const { return std::clamp<uint32_t>(levels, 1, kMaxLevels); }

} // namespace gallmond
