// One extraction of the map-to-objects converter: the base layer is copied into
// the work map and a list of passes turns its cells into cave objects.
#pragma once

#include "cave_objects.h"
#include "map_data.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace gallmond {

enum ConverterPassId : uint8_t {
    PI_InitialFill = 0,
    PI_Border,
    PI_FillRect, // ids 2 to 4 belong to no configuration
    PI_FillRectSq,
    PI_Rectangle,
    PI_Complex,
    PI_LineHVOnly,
    PI_Line,
    PI_Raster,
    PI_RasterSq,
    PI_Point,
    PI_MAX,
};

inline constexpr std::array<const char*, PI_MAX + 1> ConverterPassNames = {
    "InitialFill", "Border", "FillRect", "FillRectSq", "Rectangle", "Complex",
    "LineHVOnly",  "Line",   "Raster",   "RasterSq",   "Point",     "MAX",
};

inline constexpr uint32_t kConverterConfigurations = 12;

// The passes of a configuration 0..11, in order.
std::vector<uint8_t> converterConfiguration(uint32_t configuration);

using CaveObjectList = std::vector<std::unique_ptr<CaveObjectExt>>;
// Per pass id: objects placed by a scanning pass, successful InitialFill and Border calls.
using ConverterPassCounts = std::array<uint32_t, PI_Point + 1>;

// Pruned: the searches skip what cannot win. Direct: every far corner is
// tried. Both give the same objects.
enum class SearchMode : uint8_t { Pruned, Direct };

// Runs the passes over the map's base layer within the size and appends the
// objects in the order they were placed.
void ExtractObjects(CaveObjectList& objects, MapData& map, MapPos origin, MapPos size,
                    ConverterPassCounts& counts, const std::vector<uint8_t>& passes,
                    SearchMode mode = SearchMode::Pruned);

struct ConversionResult {
    CaveObjectList objects;
    uint32_t milliseconds = 0; // the time of its passes, shared ones included
    uint8_t valid = 0;         // set when the configuration ran
};

struct ConversionResults {
    std::array<ConversionResult, kConverterConfigurations> configurations;
    bool initialFill = true; // the InitialFill pass of configuration 0 succeeded
};

// All twelve configurations over the base layer within the size. When the
// InitialFill pass of configuration 0 fails, the other configurations with
// InitialFill do not run. Passes that configurations begin with alike run once.
ConversionResults extractConfigurations(MapData& map, MapPos size, SearchMode mode = SearchMode::Pruned);

} // namespace gallmond
