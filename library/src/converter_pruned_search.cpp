#include "converter_pruned_search.h"

#include "elements.h"

#include <algorithm>
#include <array>

namespace gallmond {
namespace {

using Rank = PrunedRasterSearch::Rank;

// Lower ends of the classes of bad points by which steps are grouped.
constexpr std::array<uint32_t, 8> kBadClasses = {0, 1, 2, 3, 4, 8, 16, 32};

// The order in which a search keeps candidates: the higher gain, then the lower
// ratio, then the one its loops reach first (the larger y2, then the larger x2,
// which for rasters are the larger counts).
bool rankBefore(const Rank& candidate, const Rank& best) {
    if (!best.found || candidate.gain != best.gain)
        return !best.found || candidate.gain > best.gain;
    if (candidate.ratio != best.ratio)
        return candidate.ratio < best.ratio;
    if (candidate.counts.y != best.counts.y)
        return candidate.counts.y > best.counts.y;
    return candidate.counts.x > best.counts.x;
}

// Whether a range of candidates whose gain is at most gainBound, with at least
// leastCells cells, can still rank at or before the best.
bool canReach(const Rank& best, int64_t gainBound, int64_t leastCells) {
    if (gainBound < 2)
        return false;
    if (!best.found || gainBound > best.gain)
        return true;
    // A candidate never has more gain than cells; its ratio grows with its cells.
    const int64_t cells = std::max(leastCells, gainBound);
    return gainBound == best.gain &&
           !(cellRatio(static_cast<uint64_t>(cells - gainBound), static_cast<uint64_t>(cells)) > best.ratio);
}

// A range of far corners, x2 in a1..a2 and y2 in b1..b2.
struct CornerRange {
    int32_t a1, a2, b1, b2;
};

// Branch and bound over far corners: bounds (range) either drops the range or
// gives nothing; a single corner is ranked by exact (corner).
template <typename Bounds, typename Exact>
std::optional<MapPos> searchCornerRanges(const CornerRange& all, Bounds bounds, Exact exact) {
    if (all.a1 > all.a2 || all.b1 > all.b2)
        return std::nullopt;
    Rank best;
    // Each split replaces a range by two halves, so the stack never holds more
    // than one range per halving of a side, plus one.
    std::array<CornerRange, 64> pending;
    std::size_t waiting = 0;
    pending[waiting++] = all;
    while (waiting > 0) {
        const CornerRange r = pending[--waiting];
        if (!bounds(r, best))
            continue;
        if (r.a1 == r.a2 && r.b1 == r.b2) {
            const Rank c = exact(r.a1, r.b1);
            if (c.found && c.gain >= 2 && rankBefore(c, best))
                best = c;
            continue;
        }
        // The half with the larger corners is looked at first: it holds the
        // larger candidates, which raise the best gain soonest.
        if (r.a2 - r.a1 >= r.b2 - r.b1) {
            const int32_t mid = r.a1 + (r.a2 - r.a1) / 2;
            pending[waiting++] = {r.a1, mid, r.b1, r.b2};
            pending[waiting++] = {mid + 1, r.a2, r.b1, r.b2};
        } else {
            const int32_t mid = r.b1 + (r.b2 - r.b1) / 2;
            pending[waiting++] = {r.a1, r.a2, r.b1, mid};
            pending[waiting++] = {r.a1, r.a2, mid + 1, r.b2};
        }
    }
    if (!best.found)
        return std::nullopt;
    return best.counts;
}

} // namespace

std::optional<MapPos> prunedSearchFillRect(const CoverageCounts& counts, CEID element, MapPos start,
                                           MapPos bounds, MapPos offset, const RatioLimit& limit) {
    const int32_t x = start.x, y = start.y;
    auto cells = [&](int32_t x2, int32_t y2) { return (int64_t{x2} - x + 1) * (int64_t{y2} - y + 1); };
    // Every rectangle of a range holds the one to its least corner and lies in
    // the one to its largest.
    auto rangeBounds = [&](const CornerRange& range, const Rank& best) {
        if (counts.rejected(element, x, y, range.a1, range.b1) != 0)
            return false;
        const int64_t leastCells = cells(range.a1, range.b1);
        const int64_t leastBad = leastCells - counts.good(element, x, y, range.a1, range.b1);
        const int64_t mostCells = cells(range.a2, range.b2);
        if (leastBad > limit.maxBad(static_cast<uint64_t>(mostCells)))
            return false;
        const int64_t gainBound =
            std::min<int64_t>(counts.good(element, x, y, range.a2, range.b2), mostCells - leastBad);
        return canReach(best, gainBound, leastCells);
    };
    auto exact = [&](int32_t x2, int32_t y2) {
        const int64_t n = cells(x2, y2);
        const int64_t bad = n - counts.good(element, x, y, x2, y2);
        Rank c;
        c.found = bad <= limit.maxBad(static_cast<uint64_t>(n));
        c.gain = n - bad;
        c.ratio = cellRatio(static_cast<uint64_t>(bad), static_cast<uint64_t>(n));
        c.counts = {x2, y2};
        return c;
    };
    return searchCornerRanges({x + offset.x, bounds.x - 1, y + offset.y, bounds.y - 1}, rangeBounds, exact);
}

std::optional<MapPos> prunedSearchRectangle(const CoverageCounts& counts, CEID element, MapPos start,
                                            MapPos bounds, MapPos offset, const RatioLimit& limit) {
    const int32_t x = start.x, y = start.y;
    auto cells = [&](int32_t x2, int32_t y2) { return 2 * ((int64_t{x2} - x) + (int64_t{y2} - y)); };
    auto bad = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        return (int64_t{x2} - x1 + 1) * (int64_t{y2} - y1 + 1) - counts.good(element, x1, y1, x2, y2);
    };
    // Every outline of a range holds the top row up to its least x2, the left
    // column down to its least y2, a right column down to at least that y2 and
    // a bottom row out to at least that x2. Corners count twice, as in the test.
    auto rangeBounds = [&](const CornerRange& range, const Rank& best) {
        if (counts.rejected(element, x, y, range.a1, y) + counts.rejected(element, x, y, x, range.b1) != 0)
            return false;
        const int64_t mostCells = cells(range.a2, range.b2);
        const int64_t allowed = limit.maxBad(static_cast<uint64_t>(mostCells));
        // An outline has cells + 4 tests and gains its goods less 4.
        const int64_t goodBound = int64_t{counts.good(element, x, y, range.a2, y)} +
                                  counts.good(element, x, y, x, range.b2) + (int64_t{range.a2} - x + 1) +
                                  (int64_t{range.b2} - y + 1);
        auto reachable = [&](int64_t leastBad) {
            return leastBad <= allowed &&
                   canReach(best, std::min(mostCells - leastBad, goodBound - 4), cells(range.a1, range.b1));
        };
        int64_t leastBad = bad(x, y, range.a1, y) + bad(x, y, x, range.b1);
        if (!reachable(leastBad))
            return false;
        int64_t right = bad(range.a1, y, range.a1, range.b1);
        for (int32_t a = range.a1 + 1; a <= range.a2 && right > 0; ++a)
            right = std::min(right, bad(a, y, a, range.b1));
        int64_t bottom = bad(x, range.b1, range.a1, range.b1);
        for (int32_t b = range.b1 + 1; b <= range.b2 && bottom > 0; ++b)
            bottom = std::min(bottom, bad(x, b, range.a1, b));
        return right + bottom == 0 || reachable(leastBad + right + bottom);
    };
    auto exact = [&](int32_t x2, int32_t y2) {
        Rank c;
        c.counts = {x2, y2};
        if (counts.rejected(element, x, y, x2, y) + counts.rejected(element, x, y2, x2, y2) +
                counts.rejected(element, x, y, x, y2) + counts.rejected(element, x2, y, x2, y2) !=
            0)
            return c;
        const int64_t goods = int64_t{counts.good(element, x, y, x2, y)} +
                              counts.good(element, x, y2, x2, y2) + counts.good(element, x, y, x, y2) +
                              counts.good(element, x2, y, x2, y2);
        const int64_t n = cells(x2, y2);
        const int64_t bad = n + 4 - goods;
        c.found = bad <= limit.maxBad(static_cast<uint64_t>(n));
        c.gain = n - bad;
        c.ratio = cellRatio(static_cast<uint64_t>(bad), static_cast<uint64_t>(n));
        return c;
    };
    return searchCornerRanges({x + offset.x, bounds.x - 1, y + offset.y, bounds.y - 1}, rangeBounds, exact);
}

void PrunedRasterSearch::scanLines(MapPos start, CEID element, int32_t offset, bool alongX) {
    const int32_t span = alongX ? area_.width - 1 - start.x : area_.height - 1 - start.y;
    std::vector<Line>& lines = alongX ? rows_ : columns_;
    lines.assign(static_cast<std::size_t>(span) + 1, Line{});
    const RatioLimit& limit = *rasterLimit_;
    const uint8_t* first =
        &bits_.codes()[cellIndex(static_cast<std::size_t>(start.x), static_cast<std::size_t>(start.y))];
    const std::ptrdiff_t pitch = alongX ? 1 : static_cast<std::ptrdiff_t>(kMapSize);
    for (int32_t step = 1; step <= span; ++step) {
        Line& line = lines[static_cast<std::size_t>(step)];
        line.points = static_cast<uint32_t>(span / step + 1);
        line.leastCount = line.points - static_cast<uint32_t>((span - offset) / step);
        line.first = goods_.size();
        uint32_t good = 0;
        for (uint32_t i = 0; i < line.points; ++i) {
            const CellFit fit =
                CellStateBits::codeFit(first[static_cast<std::ptrdiff_t>(i) * step * pitch], element);
            if (fit == CellFit::Rejected)
                break;
            good += fit == CellFit::Good ? 1 : 0;
            goods_.push_back(good);
            ++line.run;
        }
        line.goodsAtRun = good;
        for (uint32_t c = std::max(2u, line.leastCount); c <= line.run; ++c) {
            const uint32_t g = goods_[line.first + c - 1];
            if (g < 2 || c - g > limit.maxBad(c))
                continue;
            Rank r{true, g, cellRatio(c - g, c), alongX ? MapPos{int32_t(c), 1} : MapPos{1, int32_t(c)}};
            if (rankBefore(r, line.best))
                line.best = r;
        }
    }
}

bool PrunedRasterSearch::gridMayReach(MapPos steps, CellFit corner, int64_t floor) const {
    const Line& row = rows_[static_cast<std::size_t>(steps.x)];
    const Line& column = columns_[static_cast<std::size_t>(steps.y)];
    const uint32_t width = row.run, height = column.run;
    if (corner == CellFit::Rejected || int64_t{width} * height < floor)
        return false;
    const uint32_t cornerBad = corner == CellFit::Good ? 0 : 1;
    // Goods beyond the first row and column are not known yet: count them all good.
    if (int64_t{row.goodsAtRun} + column.goodsAtRun - 1 + int64_t{width - 1} * (height - 1) - cornerBad <
        floor)
        return false;
    if (int64_t{width} * height > 16)
        return true;
    // The same for each size, now also held to the threshold.
    const uint32_t* rowGoods = &goods_[row.first];
    const uint32_t* columnGoods = &goods_[column.first];
    const RatioLimit& limit = *rasterLimit_;
    for (uint32_t cx = std::max(2u, row.leastCount); cx <= width; ++cx)
        for (uint32_t cy = std::max(2u, column.leastCount); cy <= height; ++cy) {
            const uint32_t bad = cx - rowGoods[cx - 1] + cy - columnGoods[cy - 1] + cornerBad;
            if (bad <= limit.maxBad(cx * cy) && int64_t{cx} * cy - bad >= floor)
                return true;
        }
    return false;
}

void PrunedRasterSearch::gridCandidates(MapPos start, CEID element, MapPos steps, Rank& pairBest,
                                        int64_t floorGain) {
    const Line& row = rows_[static_cast<std::size_t>(steps.x)];
    const Line& column = columns_[static_cast<std::size_t>(steps.y)];
    const uint32_t leastX = std::max(2u, row.leastCount);
    const uint32_t leastY = std::max(2u, column.leastCount);
    const uint32_t mostY = column.run;
    uint32_t width = row.run;
    if (leastX > width || leastY > mostY)
        return;
    int64_t floor = std::max(floorGain, pairBest.found ? pairBest.gain : 0);
    const RatioLimit& limit = *rasterLimit_;
    if (sums_.size() < width)
        sums_.resize(width);
    uint32_t* sums = sums_.data();
    std::copy_n(&goods_[row.first], width, sums);
    for (uint32_t cy = 2; cy <= mostY; ++cy) {
        const uint8_t* cells = &bits_.codes()[cellIndex(
            static_cast<std::size_t>(start.x), static_cast<std::size_t>(start.y) + (cy - 1) * steps.y)];
        const bool ranked = cy >= leastY;
        uint32_t good = 0;
        uint32_t i = 0;
        for (; i < width; ++i) {
            const CellFit fit =
                CellStateBits::codeFit(cells[static_cast<std::ptrdiff_t>(i) * steps.x], element);
            if (fit == CellFit::Rejected)
                break;
            good += fit == CellFit::Good ? 1 : 0;
            const uint32_t g = sums[i] + good;
            sums[i] = g;
            const uint32_t cx = i + 1;
            if (!ranked || g < floor || cx < leastX)
                continue;
            const uint32_t n = cx * cy;
            if (n - g > limit.maxBad(n))
                continue;
            const Rank c{true, g, cellRatio(n - g, n), {int32_t(cx), int32_t(cy)}};
            if (rankBefore(c, pairBest)) {
                pairBest = c;
                floor = std::max<int64_t>(floor, g);
            }
        }
        width = i;
        if (width < leastX || cy == mostY)
            return;
        // Widths that a taller grid could still make pass and reach the best gain.
        uint32_t live = 0;
        for (uint32_t cx = width; cx >= leastX; --cx) {
            const uint32_t g = sums[cx - 1];
            if (cx * cy - g <= limit.maxBad(cx * mostY) && int64_t{g} + int64_t{cx} * (mostY - cy) >= floor) {
                live = cx;
                break;
            }
        }
        if (live < leastX)
            return;
        width = live;
    }
}

void PrunedRasterSearch::placed(const CandidateBox& raster) {
    for (int32_t y = raster.y1; y <= raster.y2; y += raster.steps.y)
        for (int32_t x = raster.x1; x <= raster.x2; x += raster.steps.x)
            bits_.refresh(area_, x, y);
}

std::optional<RasterChoice> PrunedRasterSearch::choose(MapPos start, const RasterRules& rules) {
    const int32_t spanX = area_.width - 1 - start.x;
    const int32_t spanY = area_.height - 1 - start.y;
    if (spanX < 1 || spanY < 1)
        return std::nullopt;
    const CEID element = area_.at(start.x, start.y).element;
    // The cell codes hold the table's elements only.
    if (element >= kElementCount)
        return directRasterChoice(area_, start, rules);
    goods_.clear();
    scanLines(start, element, rules.offset, true);
    scanLines(start, element, rules.offset, false);

    // A single row or column of points is the same grid in every step pair
    // that reaches it; only the first such pair can take it. The Raster corner
    // rule can refuse a first pair's choice, so next to the cave's top-left
    // corner every pair is looked at in full.
    const bool everyPair = rules.cornerRule && start.x <= 1 && start.y <= 1;
    int32_t firstRowStepY = 0;
    for (int32_t sy = 1; sy <= spanY && firstRowStepY == 0; ++sy)
        if (columns_[static_cast<std::size_t>(sy)].leastCount == 1)
            firstRowStepY = sy;
    int32_t firstColumnStepX = 0;
    for (int32_t sx = 1; sx <= spanX && firstColumnStepX == 0; ++sx)
        if (rows_[static_cast<std::size_t>(sx)].leastCount == 1)
            firstColumnStepX = sx;
    // The steps x by the bad points of their row's run (in the classes of
    // kBadClasses) and by its length: [class][t] holds those running t or more.
    uint32_t longestRun = 0;
    for (int32_t sx = 1; sx <= spanX; ++sx)
        longestRun = std::max(longestRun, rows_[static_cast<std::size_t>(sx)].run);
    const std::size_t runs = static_cast<std::size_t>(longestRun) + 1;
    stepsByRun_.assign(kBadClasses.size() * runs, CellStateBits::Bits{});
    std::array<uint32_t, kBadClasses.size()> longestOfClass{};
    for (int32_t sx = 1; sx <= spanX; ++sx) {
        const Line& row = rows_[static_cast<std::size_t>(sx)];
        const uint32_t bad = row.run - row.goodsAtRun;
        std::size_t c = kBadClasses.size() - 1;
        while (kBadClasses[c] > bad)
            --c;
        longestOfClass[c] = std::max(longestOfClass[c], row.run);
        for (uint32_t t = 0; t <= row.run; ++t)
            stepsByRun_[c * runs + t][static_cast<std::size_t>(sx) / 64] |= uint64_t{1} << (sx % 64);
    }

    // A gain the pass surely reaches, from the single lines and from the grids
    // whose points one step right, down, and right and down are all good: step
    // pairs that cannot reach it cannot hold the winner and need no closer look.
    int64_t reachable = 2;
    if (!everyPair) {
        for (int32_t sx = 2; firstRowStepY != 0 && sx <= spanX; ++sx)
            reachable = std::max(reachable, rows_[static_cast<std::size_t>(sx)].best.gain);
        for (int32_t sy = 2; firstColumnStepX != 0 && sy <= spanY; ++sy)
            reachable = std::max(reachable, columns_[static_cast<std::size_t>(sy)].best.gain);
        CellStateBits::Bits rightGood{};
        for (int32_t sx = 1; sx <= spanX; ++sx)
            if (const Line& row = rows_[static_cast<std::size_t>(sx)];
                row.run >= 2 && goods_[row.first + 1] == 2)
                rightGood[static_cast<std::size_t>(sx) / 64] |= uint64_t{1} << (sx % 64);
        for (int32_t sy = 1; sy <= spanY; ++sy) {
            const Line& column = columns_[static_cast<std::size_t>(sy)];
            if (column.run < 2 || goods_[column.first + 1] != 2)
                continue;
            CellStateBits::Bits steps = bits_.good(element, start.y + sy, start.x);
            for (std::size_t w = 0; w < steps.size(); ++w)
                steps[w] &= rightGood[w];
            if (sy == 1)
                steps[0] &= ~uint64_t{2};
            forEachBit(steps, [&](int32_t sx) {
                Rank found;
                gridCandidates(start, element, {sx, sy}, found, reachable);
                if (found.found)
                    reachable = std::max(reachable, found.gain);
            });
        }
    }

    Rank best;
    std::optional<RasterChoice> choice;
    auto consider = [&](const Rank& pairBest, int32_t sx, int32_t sy) {
        if (!pairBest.found)
            return;
        if (best.found &&
            !(pairBest.gain > best.gain || (pairBest.gain == best.gain && pairBest.ratio < best.ratio)))
            return;
        const Line& row = rows_[static_cast<std::size_t>(sx)];
        const Line& column = columns_[static_cast<std::size_t>(sy)];
        const MapPos corner{start.x + spanX - (static_cast<int32_t>(row.points) - pairBest.counts.x) * sx,
                            start.y + spanY - (static_cast<int32_t>(column.points) - pairBest.counts.y) * sy};
        if (rules.cornerRule && corner.x <= 2 && corner.y <= 2)
            return;
        best = pairBest;
        choice = RasterChoice{pairBest.counts, {sx, sy}, corner};
    };
    // Every family of candidates of a step pair.
    auto visit = [&](int32_t sx, int32_t sy) {
        if (sx == 1 && sy == 1)
            return;
        const Line& row = rows_[static_cast<std::size_t>(sx)];
        const Line& column = columns_[static_cast<std::size_t>(sy)];
        Rank pairBest;
        if (sx >= 2 && column.leastCount == 1 && (everyPair || sy == firstRowStepY))
            pairBest = row.best;
        if (sy >= 2 && row.leastCount == 1 && (everyPair || sx == firstColumnStepX) && column.best.found &&
            rankBefore(column.best, pairBest))
            pairBest = column.best;
        const int64_t floor = std::max(reachable, best.gain);
        if (row.run >= 2 && column.run >= 2 &&
            gridMayReach(
                {sx, sy},
                CellStateBits::codeFit(bits_.codes()[cellIndex(start.x + sx, start.y + sy)], element), floor))
            gridCandidates(start, element, {sx, sy}, pairBest, floor);
        consider(pairBest, sx, sy);
    };
    for (int32_t sy = 1; sy <= spanY; ++sy) {
        if (everyPair || sy == firstRowStepY) {
            for (int32_t sx = 1; sx <= spanX; ++sx)
                visit(sx, sy);
            continue;
        }
        const Line& column = columns_[static_cast<std::size_t>(sy)];
        if (column.run < 2)
            continue;
        const int32_t singleColumn = column.best.found ? firstColumnStepX : 0;
        // Only grids of two rows and columns or more are new here: they hold the
        // points one step right, down, and right and down. A grid of a row run w
        // with b bad points and a column run m with c bad ones has at most
        // w m - b - c goods, one less when the point right and down is bad.
        const int64_t height = column.run;
        const int64_t needed = std::max(reachable, best.gain) + (height - column.goodsAtRun);
        CellStateBits::Bits anyCorner{}, goodCorner{};
        for (std::size_t c = 0; c < kBadClasses.size(); ++c) {
            auto add = [&](CellStateBits::Bits& steps, int64_t goods) {
                if (goods + kBadClasses[c] > int64_t{longestOfClass[c]} * height)
                    return;
                const auto t = static_cast<std::size_t>(
                    std::max<int64_t>(2, (goods + kBadClasses[c] + height - 1) / height));
                if (t < runs)
                    for (std::size_t w = 0; w < steps.size(); ++w)
                        steps[w] |= stepsByRun_[c * runs + t][w];
            };
            add(goodCorner, needed);
            add(anyCorner, needed + 1);
        }
        const CellStateBits::Bits goodCorners = bits_.good(element, start.y + sy, start.x);
        CellStateBits::Bits steps = bits_.open(element, start.y + sy, start.x);
        for (std::size_t w = 0; w < steps.size(); ++w)
            steps[w] &= anyCorner[w] | (goodCorner[w] & goodCorners[w]);
        steps[0] &= ~uint64_t{1}; // no step 0
        if (sy == 1)
            steps[0] &= ~uint64_t{2};
        bool singleDone = singleColumn == 0;
        forEachBit(steps, [&](int32_t sx) {
            if (!singleDone && singleColumn <= sx) {
                visit(singleColumn, sy);
                singleDone = true;
                if (singleColumn == sx)
                    return;
            }
            const int64_t least = std::max(reachable, best.gain);
            const bool goodCorner = (goodCorners[static_cast<std::size_t>(sx) / 64] >> (sx % 64)) & 1;
            if (!gridMayReach({sx, sy}, goodCorner ? CellFit::Good : CellFit::Exception, least))
                return;
            Rank pairBest;
            gridCandidates(start, element, {sx, sy}, pairBest, least);
            consider(pairBest, sx, sy);
        });
        if (!singleDone)
            visit(singleColumn, sy);
    }
    return choice;
}

} // namespace gallmond
