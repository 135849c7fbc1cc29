/*
 * Tests whether a candidate shape (a run of cells, a filled box, a box outline or a stepped
 * raster) can reproduce cells of a work area, collecting exception cells and counting overlaps.
 * Every cell goes through TestCandidateCell, whose cellFit verdict accepts it outright, accepts it
 * as an exception or an overlap, or rejects the whole placement. ObjectCandidate grows a run cell
 * by cell, keeping per-length history so TrimRun can cut it back. The Try wrappers reset the
 * outputs and clear them again on failure. RatioLimit tables, built once per threshold, give the
 * largest exception count allowed for each cell count.
 */
#include "converter_candidate.h"

#include <algorithm>
#include <cmath>

namespace gallmond {

// A cell outside the area rejects the placement; an exception records the cell's position, element
// and flag.
bool TestCandidateCell(const WorkArea& area, int32_t x, int32_t y, CEID element, ExceptionList& exceptions,
                       uint32_t& overlaps) {
    if (!area.inside(x, y))
        return false;
    const MapCell cell = area.at(x, y);
    switch (cellFit(cell, element)) {
    case CellFit::Good:
        return true;
    case CellFit::Exception:
        exceptions.push_back({x, y, cell.element, cell.flag});
        return true;
    case CellFit::Overlap:
        ++overlaps;
        return true;
    case CellFit::Rejected:
        break;
    }
    return false;
}

RatioLimit::RatioLimit(float threshold) : threshold_(threshold) {
    // One entry per cell count from 0 to kMapSize squared, all computed up front.
    limits_.resize(kMapSize * kMapSize + 1);
    for (std::size_t n = 0; n < limits_.size(); ++n)
        limits_[n] = compute(n);
}

// Finds the largest bad count whose cellRatio stays below the threshold: it starts at
// floor(threshold times cells) in double precision and steps down, then up, so the result agrees
// with the float comparison rather than exact arithmetic; example: threshold 0.25 and 10 cells
// start at 2.
uint32_t RatioLimit::compute(uint64_t cells) const {
    if (cells == 0)
        return 0;
    // Start next to the exact bound and settle on the float comparison itself.
    auto below = [&](uint64_t bad) { return cellRatio(bad, cells) < threshold_; };
    uint64_t bad =
        static_cast<uint64_t>(std::floor(static_cast<double>(threshold_) * static_cast<double>(cells)));
    // The bad > 0 guard stops the unsigned count at 0.
    while (bad > 0 && !below(bad))
        --bad;
    while (below(bad + 1))
        ++bad;
    return static_cast<uint32_t>(bad);
}

const RatioLimit& fillRectLimit() {
    // Built on first use; C++ makes this static's initialisation run once even with concurrent
    // callers.
    static const RatioLimit limit(kFillRectThreshold);
    return limit;
}

const RatioLimit& rectangleLimit() {
    static const RatioLimit limit(kRectangleThreshold);
    return limit;
}

const RatioLimit& rasterLimit() {
    static const RatioLimit limit(kRasterThreshold);
    return limit;
}

// Must be called before a new run, because ExtendRun only appends to the histories.
void ObjectCandidate::Clear() {
    count = untrimmedCount = overlaps = 0;
    exceptions.clear();
    exceptionsAt.clear();
    overlapsAt.clear();
    ratioAt.clear();
}

// A rejected cell ends the run and changes nothing; entry i of each history holds the state after
// i+1 cells.
bool ObjectCandidate::ExtendRun(const WorkArea& area, int32_t x, int32_t y, CEID element) {
    if (!TestCandidateCell(area, x, y, element, exceptions, overlaps))
        return false;
    ++count;
    const auto exceptionCount = static_cast<uint32_t>(exceptions.size());
    exceptionsAt.push_back(exceptionCount);
    overlapsAt.push_back(overlaps);
    ratioAt.push_back(cellRatio(exceptionCount, count));
    return true;
}

// Cuts cells whose ratio is over the threshold, then cells that raised the ratio, then cells that
// added overlaps; example: ratios 0, 0, 0.33 with threshold 0.3 leave two cells and no exceptions.
void ObjectCandidate::TrimRun(float threshold) {
    untrimmedCount = count;
    while (count > 0 && ratioAt[count - 1] > threshold)
        --count;
    while (count > 1 && ratioAt[count - 1] > ratioAt[count - 2])
        --count;
    exceptions.resize(count > 0 ? exceptionsAt[count - 1] : 0);
    while (count > 1 && overlapsAt[count - 1] > overlapsAt[count - 2])
        --count;
    overlaps = count > 0 ? overlapsAt[count - 1] : 0;
}

uint32_t ObjectCandidate::GetRunLength() const {
    if (count <= 1)
        return count;
    if (ratioAt[count - 1] > ratioAt[count - 2])
        return count - static_cast<uint32_t>(exceptions.size());
    return count;
}

uint32_t ObjectCandidate::GetGain() const {
    // Signed 64-bit arithmetic avoids wrap-around; example: 10 cells, 2 exceptions and 3 overlaps
    // give 5.
    const int64_t gain = int64_t{count} - static_cast<int64_t>(exceptions.size()) - overlaps;
    return gain > 0 ? static_cast<uint32_t>(gain) : 0;
}

bool TestFillRectPlacement(const WorkArea& area, const CandidateBox& box, ExceptionList& exceptions,
                           uint32_t& overlaps) {
    // Every cell of the inclusive box, row by row, stopping at the first rejected cell.
    for (int32_t y = box.y1; y <= box.y2; ++y)
        for (int32_t x = box.x1; x <= box.x2; ++x)
            if (!TestCandidateCell(area, x, y, box.element, exceptions, overlaps))
                return false;
    return true;
}

bool TestRectanglePlacement(const WorkArea& area, const CandidateBox& box, ExceptionList& exceptions,
                            uint32_t& overlaps) {
    auto test = [&](int32_t x, int32_t y) {
        return TestCandidateCell(area, x, y, box.element, exceptions, overlaps);
    };
    // Walks the outline: the right edge, the bottom row and the top row from right to left, then
    // the left edge.
    for (int32_t y = box.y2; y >= box.y1; --y)
        if (!test(box.x2, y))
            return false;
    for (int32_t x = box.x2; x >= box.x1; --x)
        if (!test(x, box.y2))
            return false;
    for (int32_t x = box.x2; x >= box.x1; --x)
        if (!test(x, box.y1))
            return false;
    for (int32_t y = box.y2; y >= box.y1; --y)
        if (!test(box.x1, y))
            return false;
    return true;
}

bool TestRasterPlacement(const WorkArea& area, const CandidateBox& box, ExceptionList& exceptions,
                         uint32_t& overlaps) {
    // A zero step is accepted only along an axis where the box is a single column or row.
    if ((box.x1 != box.x2 && box.steps.x == 0) || (box.y1 != box.y2 && box.steps.y == 0))
        return false;
    const int32_t stepX = std::max(box.steps.x, 1);
    const int32_t stepY = std::max(box.steps.y, 1);
    // The last grid point not beyond x2; example: x1 2, x2 9, step 3 give 8.
    const int32_t lastX = box.x1 + (box.x2 - box.x1) / stepX * stepX;
    const int32_t lastY = box.y1 + (box.y2 - box.y1) / stepY * stepY;
    // A raster that reduces to one column with row step 1, or one row with column step 1, is
    // rejected.
    if ((lastX == box.x1 && box.steps.y == 1) || (lastY == box.y1 && box.steps.x == 1))
        return false;
    for (int32_t y = box.y1; y <= lastY; y += stepY)
        for (int32_t x = box.x1; x <= lastX; x += stepX)
            if (!TestCandidateCell(area, x, y, box.element, exceptions, overlaps))
                return false;
    return true;
}

namespace {

template <typename Test>
bool tryPlacement(const WorkArea& area, const CandidateBox& box, ExceptionList& exceptions,
                  uint32_t& overlaps, Test test) {
    // An inverted box fails before the test runs and leaves the outputs untouched.
    if (box.x2 < box.x1 || box.y2 < box.y1)
        return false;
    exceptions.clear();
    overlaps = 0;
    if (test(area, box, exceptions, overlaps))
        return true;
    // Cleared after a failed test so no partial exceptions or overlaps leak to the caller.
    exceptions.clear();
    overlaps = 0;
    return false;
}

// Grid points along one axis; a step of 0 or less counts as 1.
int64_t gridPoints(int32_t first, int32_t last, int32_t step) {
    // Example: first 2, last 9, step 3 give 7/3 + 1 = 3 points, at 2, 5 and 8.
    const int64_t span = int64_t{last} - first;
    if (span <= 0 && step <= 0)
        return 1;
    return span / std::max(step, 1) + 1;
}

} // namespace

bool TryFillRectPlacement(const WorkArea& area, const CandidateBox& box, ExceptionList& exceptions,
                          uint32_t& overlaps) {
    return tryPlacement(area, box, exceptions, overlaps, TestFillRectPlacement);
}

bool TryRectanglePlacement(const WorkArea& area, const CandidateBox& box, ExceptionList& exceptions,
                           uint32_t& overlaps) {
    return tryPlacement(area, box, exceptions, overlaps, TestRectanglePlacement);
}

bool TryRasterPlacement(const WorkArea& area, const CandidateBox& box, ExceptionList& exceptions,
                        uint32_t& overlaps) {
    return tryPlacement(area, box, exceptions, overlaps, TestRasterPlacement);
}

int64_t fillRectCells(const CandidateBox& box) {
    return (int64_t{box.x2} - box.x1 + 1) * (int64_t{box.y2} - box.y1 + 1);
}

int64_t rectangleCells(const CandidateBox& box) {
    // Example: a 3 by 4 box gives 2 * (2 + 3) = 10 cells; a single cell gives 0.
    return 2 * ((int64_t{box.x2} - box.x1) + (int64_t{box.y2} - box.y1));
}

int64_t rasterCells(const CandidateBox& box) {
    return gridPoints(box.x1, box.x2, box.steps.x) * gridPoints(box.y1, box.y2, box.steps.y);
}

} // namespace gallmond
