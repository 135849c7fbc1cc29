// The pieces every extraction pass of the map-to-objects converter is built
// from: the work-map cell states, the cell test, runs, and the placement tests
// of filled rectangles, outlines and rasters.
#pragma once

#include "map_data.h"

#include <gallmond/gallmond.h>

#include <cstdint>
#include <vector>

namespace gallmond {

// The work map within the cave's size. During an extraction a cell is
//   blocked   element 0: left to the random fill, never drawn on;
//   to cover  flag 1, another element: still to be produced by an object;
//   covered   flag 0: drawn by an object placed earlier, with its element.
struct WorkArea {
    MapLayer& cells;
    int32_t width;
    int32_t height;

    bool inside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    MapCell& at(int32_t x, int32_t y) const { return cells[cellIndex(x, y)]; }
};

// How a cell fits a candidate object of one element.
enum class CellFit : uint8_t {
    Good,      // to cover, of the element
    Exception, // to cover, of another element: drawn over, but restored
    Overlap,   // covered with the element already
    Rejected,  // blocked, or covered with another element
};

inline CellFit cellFit(MapCell cell, CEID element) {
    if (cell.element == 0)
        return CellFit::Rejected;
    if (cell.flag != 0)
        return cell.element == element ? CellFit::Good : CellFit::Exception;
    return cell.element == element ? CellFit::Overlap : CellFit::Rejected;
}

// A to-cover cell that a candidate would draw with another element, with the
// content it gets back after the object is placed.
struct ConverterException {
    int32_t x;
    int32_t y;
    CEID element;
    uint8_t flag;
};
using ExceptionList = std::vector<ConverterException>;

// The cell test of every candidate: false for a rejected cell; an exception is
// recorded, an overlap counted.
bool TestCandidateCell(const WorkArea& area, int32_t x, int32_t y, CEID element, ExceptionList& exceptions,
                       uint32_t& overlaps);

// Single-precision ratio of bad cells to cells, as the extraction decides by it.
inline float cellRatio(uint64_t bad, uint64_t cells) {
    return static_cast<float>(bad) / static_cast<float>(cells);
}

// The largest number of bad cells among n whose ratio stays below a threshold,
// for every n a map can hold.
class RatioLimit {
public:
    explicit RatioLimit(float threshold);
    float threshold() const { return threshold_; }
    uint32_t maxBad(uint64_t cells) const { return cells < limits_.size() ? limits_[cells] : compute(cells); }

private:
    uint32_t compute(uint64_t cells) const;
    float threshold_;
    std::vector<uint32_t> limits_;
};

inline constexpr float kRunThreshold = 0.31f;
inline constexpr float kFillRectThreshold = 0.31f;
inline constexpr float kRectangleThreshold = 0.26f;
inline constexpr float kRasterThreshold = 0.41f;
inline constexpr float kWholeMapThreshold = 0.81f;

const RatioLimit& fillRectLimit();
const RatioLimit& rectangleLimit();
const RatioLimit& rasterLimit();

// The working record of a run or a search.
struct ObjectCandidate {
    uint32_t count = 0;
    uint32_t untrimmedCount = 0;
    ExceptionList exceptions;
    uint32_t overlaps = 0;
    // After 1, 2, ... cells.
    std::vector<uint32_t> exceptionsAt;
    std::vector<uint32_t> overlapsAt;
    std::vector<float> ratioAt;

    // Empty again, keeping the lists' storage.
    void Clear();
    // Tests the next cell of a run; false when it is rejected.
    bool ExtendRun(const WorkArea& area, int32_t x, int32_t y, CEID element);
    void TrimRun(float threshold);
    uint32_t GetRunLength() const;
    uint32_t GetGain() const;
};

// A candidate of the searches: its element, corners and, for rasters, steps.
struct CandidateBox {
    CEID element;
    int32_t x1;
    int32_t y1;
    int32_t x2;
    int32_t y2;
    MapPos steps{1, 1};
};

// Placement tests: each stops at the first rejected cell.
bool TestFillRectPlacement(const WorkArea& area, const CandidateBox& box, ExceptionList& exceptions,
                           uint32_t& overlaps);
// The corners are tested twice.
bool TestRectanglePlacement(const WorkArea& area, const CandidateBox& box, ExceptionList& exceptions,
                            uint32_t& overlaps);
// A single row with step x 1 or a single column with step y 1 is a line and refused.
bool TestRasterPlacement(const WorkArea& area, const CandidateBox& box, ExceptionList& exceptions,
                         uint32_t& overlaps);

// The tests with fresh outputs: reversed corners are refused, and a failed
// test leaves no exceptions and no overlaps behind.
bool TryFillRectPlacement(const WorkArea& area, const CandidateBox& box, ExceptionList& exceptions,
                          uint32_t& overlaps);
bool TryRectanglePlacement(const WorkArea& area, const CandidateBox& box, ExceptionList& exceptions,
                           uint32_t& overlaps);
bool TryRasterPlacement(const WorkArea& area, const CandidateBox& box, ExceptionList& exceptions,
                        uint32_t& overlaps);

// Cells of a candidate with these corners.
int64_t fillRectCells(const CandidateBox& box);
int64_t rectangleCells(const CandidateBox& box);
int64_t rasterCells(const CandidateBox& box);

} // namespace gallmond
