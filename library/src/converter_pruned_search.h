// Searches that find the same winners as the far-corner searches without
// trying every far corner: whole ranges of far corners are dropped when counts
// show that none of them can pass its threshold or beat the best so far. Only
// candidates that cannot win are left out, so the objects are the same.
#pragma once

#include "converter_cell_bits.h"
#include "converter_counts.h"
#include "converter_search.h"

#include <optional>
#include <vector>

namespace gallmond {

// The far corner that SearchFillRect or SearchRectangle would choose for a
// start with steps {1, 1}, if any.
std::optional<MapPos> prunedSearchFillRect(const CoverageCounts& counts, CEID element, MapPos start,
                                           MapPos bounds, MapPos offset, const RatioLimit& limit);
std::optional<MapPos> prunedSearchRectangle(const CoverageCounts& counts, CEID element, MapPos start,
                                            MapPos bounds, MapPos offset, const RatioLimit& limit);

// The choice of DirectRasterChoice. Each grid is looked at in the first step
// pair that has it; a grid is given up as soon as it meets a rejected cell or
// can no longer stay below the threshold or reach the best gain.
class PrunedRasterSearch {
public:
    explicit PrunedRasterSearch(const WorkArea& area) : area_(area), rasterLimit_(&rasterLimit()) {}
    // At the start of a pass: takes in the work map as it is.
    void begin() { bits_.build(area_); }
    std::optional<RasterChoice> choose(MapPos start, const RasterRules& rules);
    // After a raster has been placed with its corners and steps.
    void placed(const CandidateBox& raster);

    // Where a search from the start would rank a candidate.
    struct Rank {
        bool found = false;
        int64_t gain = 0;
        float ratio = 1.0f;
        MapPos counts{};
    };

private:
    // One row (or column) of grid points from the start with one step.
    struct Line {
        uint32_t points = 0;     // grid points inside the cave
        uint32_t leastCount = 0; // fewest points a far corner of the pass gives
        uint32_t run = 0;        // leading points that are not rejected
        uint32_t goodsAtRun = 0;
        std::size_t first = 0; // goods after c points at goods_[first + c - 1]
        Rank best;             // the best candidate of this line alone
    };

    void scanLines(MapPos start, CEID element, int32_t offset, bool alongX);
    // Whether a grid of two rows and columns or more of the step pair might
    // still reach the gain, judged from its first row and column and the point
    // one step right and down.
    bool gridMayReach(MapPos steps, CellFit corner, int64_t floor) const;
    void gridCandidates(MapPos start, CEID element, MapPos steps, Rank& pairBest, int64_t floorGain);

    const WorkArea& area_;
    const RatioLimit* rasterLimit_;
    std::vector<Line> rows_;    // by step x
    std::vector<Line> columns_; // by step y
    CellStateBits bits_;
    std::vector<CellStateBits::Bits> stepsByRun_; // steps x by class of bad points and run length
    std::vector<uint32_t> goods_;
    std::vector<uint32_t> sums_;
};

} // namespace gallmond
