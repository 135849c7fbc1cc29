// The pieces of a cave's attribute lines in BDCFF: each helper gives one line
// without its line feed ("Key=values"); CaveParamsExt::ExportBDCFF puts them
// together in the order of the format.
#pragma once

#include "cave_params.h"
#include "keywords.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace gallmond {

enum class NumberForm : uint8_t { Unsigned, Signed }; // "%u" or "%d"

// True when all values are equal; for fractions, when every two neighbours
// differ by at most 0.0001. True for a single value.
bool AllLevelValuesEqual(std::span<const uint32_t> values);
bool AllLevelValuesEqual(std::span<const float> values);

// With fold set and all values equal, the first value alone; else every value,
// separated by blanks.
std::string ExportBDCFF_LevelValues(uint8_t key, NumberForm form, std::span<const uint32_t> values,
                                    bool fold);
std::string ExportBDCFF_LevelFloats(uint8_t key, std::span<const float> values, int precision, bool fold);
std::string ExportBDCFF_Value(uint8_t key, std::string_view text);
std::string ExportBDCFF_RandSeeds(std::span<const int32_t> seeds);

// These append whole lines.
uint32_t ExportBDCFF_CaveInfo(const CaveParamsExt& params, std::string& out);
uint32_t ExportBDCFF_Colors(const CaveParamsExt& params, std::string& out);
uint32_t ExportBDCFF_RandParams(const CaveParamsExt& params, std::string& out);

// "#RRGGBB" of a colour record, each component clamped to 0..255.
std::string colorText(const CaveColor& color);

// The amoeba threshold as a share of the cave area, in six decimals, chosen so
// that the cave area times the value read back gives the same number of cells.
std::string thresholdRatioText(uint32_t cells, uint32_t width, uint32_t height);

} // namespace gallmond
