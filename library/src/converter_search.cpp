/*
 * Finds, for a start cell whose element and steps are already set, the far corner of a filled
 * rectangle, outline or raster that gives the highest gain, where gain is the cells covered minus
 * the exception cells and overlaps. The three Search functions share one corner loop and differ
 * only in how they count a box's cells and test a placement. directRasterChoice calls SearchRaster
 * once per step pair and passes its best gain so far as the floor, so each later search skips
 * boxes too small to beat it.
 */
#include "converter_search.h"

#include <algorithm>

namespace gallmond {
namespace {

using CellsOf = int64_t (*)(const CandidateBox&);
using TryOf = bool (*)(const WorkArea&, const CandidateBox&, ExceptionList&, uint32_t&);

// Far corners from the bounds down to the least offset: the first candidate
// with the highest gain wins, a later one only with a lower ratio.
bool searchFarCorners(const WorkArea& area, CandidateBox& candidate, ExceptionList& exceptions,
                      uint32_t& overlaps, const SearchBounds& limits, int64_t gainFloor, CellsOf cellsOf,
                      TryOf tryPlacement) {
    // The outputs are emptied first, so every false return leaves them empty.
    exceptions.clear();
    overlaps = 0;
    // A zero step on an axis is accepted only when the start lies on that axis's bound; otherwise
    // the search fails before trying any corner.
    if ((candidate.steps.x == 0 && candidate.x1 != limits.bounds.x) ||
        (candidate.steps.y == 0 && candidate.y1 != limits.bounds.y))
        return false;
    // A zero step becomes 1 here so that the loops still advance.
    const int32_t stepX = std::max(candidate.steps.x, 1);
    const int32_t stepY = std::max(candidate.steps.y, 1);
    int64_t bestGain = 0;
    float bestRatio = 1.0f;
    MapPos bestCorner{};
    ExceptionList tried;
    uint32_t triedOverlaps = 0;
    // Corners run from the far bounds downward, rows outside and columns inside. A later corner
    // replaces the best only with strictly more gain, or equal gain and a lower ratio, so among
    // full ties the corner met first (largest y2, then largest x2) is kept.
    for (int32_t y2 = limits.bounds.y - 1; y2 >= candidate.y1 + limits.offset.y; y2 -= stepY) {
        for (int32_t x2 = limits.bounds.x - 1; x2 >= candidate.x1 + limits.offset.x; x2 -= stepX) {
            CandidateBox box = candidate;
            box.x2 = x2;
            box.y2 = y2;
            const int64_t cells = cellsOf(box);
            // Gain is cells minus a non-negative count, so a box with fewer cells than the best
            // gain can never beat it. The test is strict because an equal count can still tie when
            // nothing is bad.
            if (cells < bestGain || cells < gainFloor)
                continue;
            if (!tryPlacement(area, box, tried, triedOverlaps))
                continue;
            // Exception cells and overlaps count alike as bad cells.
            const int64_t bad = static_cast<int64_t>(tried.size()) + triedOverlaps;
            const float ratio = cellRatio(static_cast<uint64_t>(bad), static_cast<uint64_t>(cells));
            // A ratio equal to the threshold is rejected.
            if (!(ratio < limits.threshold))
                continue;
            const int64_t gain = cells - bad;
            if (gain > bestGain || (gain == bestGain && ratio < bestRatio)) {
                bestGain = gain;
                bestRatio = ratio;
                bestCorner = {x2, y2};
                // Exceptions and overlaps are copied only for a new best, so the outputs always
                // belong to the corner that is returned.
                exceptions = tried;
                overlaps = triedOverlaps;
            }
        }
    }
    // A gain under 2 counts as no find. For example, 3 cells with 2 bad cells give gain 1 and are
    // rejected. When no corner passed at all, the gain is still 0.
    if (bestGain < 2) {
        exceptions.clear();
        overlaps = 0;
        return false;
    }
    // The candidate's far corner is written only on success.
    candidate.x2 = bestCorner.x;
    candidate.y2 = bestCorner.y;
    return true;
}

} // namespace

bool SearchFillRect(const WorkArea& area, CandidateBox& candidate, ExceptionList& exceptions,
                    uint32_t& overlaps, const SearchBounds& limits) {
    // A floor of 0 leaves the best gain as the only lower limit.
    return searchFarCorners(area, candidate, exceptions, overlaps, limits, 0, fillRectCells,
                            TryFillRectPlacement);
}

bool SearchRectangle(const WorkArea& area, CandidateBox& candidate, ExceptionList& exceptions,
                     uint32_t& overlaps, const SearchBounds& limits) {
    return searchFarCorners(area, candidate, exceptions, overlaps, limits, 0, rectangleCells,
                            TryRectanglePlacement);
}

bool SearchRaster(const WorkArea& area, CandidateBox& candidate, ExceptionList& exceptions,
                  uint32_t& overlaps, const SearchBounds& limits, int64_t gainFloor) {
    return searchFarCorners(area, candidate, exceptions, overlaps, limits, gainFloor, rasterCells,
                            TryRasterPlacement);
}

std::optional<RasterChoice> directRasterChoice(const WorkArea& area, MapPos start, const RasterRules& rules) {
    const CEID element = area.at(start.x, start.y).element;
    // The whole area is searched, with the rule's offset on both axes.
    const SearchBounds limits{kRasterThreshold, {area.width, area.height}, {rules.offset, rules.offset}};
    int64_t bestGain = 0;
    float bestRatio = 1.0f;
    std::optional<RasterChoice> best;
    ExceptionList exceptions;
    uint32_t overlaps = 0;
    // Every step pair is tried whose first step stays inside the area.
    for (int32_t stepY = 1; start.y + stepY < area.height; ++stepY) {
        for (int32_t stepX = 1; start.x + stepX < area.width; ++stepX) {
            // The step pair (1,1) is never tried.
            if (stepX == 1 && stepY == 1)
                continue;
            CandidateBox box{element, start.x, start.y, start.x, start.y, {stepX, stepY}};
            // Passing bestGain as the floor lets SearchRaster skip corners whose cell count is
            // below the best gain found so far.
            if (!SearchRaster(area, box, exceptions, overlaps, limits, bestGain))
                continue;
            // Counts come from the found corner. For example, start.x 2, x2 8 and stepX 3 give
            // (8-2)/3+1 = 3 columns.
            const MapPos counts{(box.x2 - start.x) / stepX + 1, (box.y2 - start.y) / stepY + 1};
            const int64_t cells = int64_t{counts.x} * counts.y;
            const int64_t bad = static_cast<int64_t>(exceptions.size()) + overlaps;
            const float ratio = cellRatio(static_cast<uint64_t>(bad), static_cast<uint64_t>(cells));
            const int64_t gain = cells - bad;
            const bool better = gain > bestGain || (gain == bestGain && ratio < bestRatio);
            // With cornerRule on, a better choice whose corner has both x2 and y2 at most 2 is
            // dropped, and bestGain stays as it was.
            if (better && (!rules.cornerRule || box.x2 > 2 || box.y2 > 2)) {
                bestGain = gain;
                bestRatio = ratio;
                best = RasterChoice{counts, {stepX, stepY}, {box.x2, box.y2}};
            }
        }
    }
    // As in the corner search, a gain of 0 or 1 counts as no raster.
    if (bestGain <= 1)
        return std::nullopt;
    return best;
}

} // namespace gallmond
