// The searches for the best filled rectangle, outline and raster from a start
// cell, tried far corner by far corner. They define which candidate wins; the
// pruned searches must find the same one.
#pragma once

#include "converter_candidate.h"

#include <optional>

namespace gallmond {

struct SearchBounds {
    float threshold;
    MapPos bounds; // far corners lie below these
    MapPos offset; // least distance of the far corner from the start
};

// The candidate's element, start and steps are set. On success its far corner
// is set and the exceptions and overlaps are those of the best candidate;
// otherwise both are empty.
bool SearchFillRect(const WorkArea& area, CandidateBox& candidate, ExceptionList& exceptions,
                    uint32_t& overlaps, const SearchBounds& limits);
bool SearchRectangle(const WorkArea& area, CandidateBox& candidate, ExceptionList& exceptions,
                     uint32_t& overlaps, const SearchBounds& limits);
// Far corners with fewer cells than the gain floor are not tried.
bool SearchRaster(const WorkArea& area, CandidateBox& candidate, ExceptionList& exceptions,
                  uint32_t& overlaps, const SearchBounds& limits, int64_t gainFloor);

// The raster a Raster or RasterSq pass chooses for one start cell.
struct RasterChoice {
    MapPos counts;
    MapPos steps;
    MapPos corner; // the far corner its search found
};

struct RasterRules {
    int32_t offset;  // least distance of the far corner: 1 Raster, 0 RasterSq
    bool cornerRule; // Raster only: the found corner must have x2 or y2 above 2
};

// Tries every step pair with SearchRaster.
std::optional<RasterChoice> directRasterChoice(const WorkArea& area, MapPos start, const RasterRules& rules);

} // namespace gallmond
