/*
 * Tests the single-candidate checks of the map-to-objects converter. It covers whether one cell
 * may take an element, how a run grows and is trimmed, and how outline, filled-rectangle and
 * raster placements count exceptions and overlaps. It also checks how each shape's limit turns a
 * ratio threshold into a largest count of bad cells. Every test starts from an 8 by 6 work area of
 * DIRT cells flagged 1 and changes single cells before asking for a candidate.
 */
#include "converter_candidate.h"
#include "elements.h"
#include "test_support.h"

#include <memory>

namespace gallmond::test {
namespace {

// A work area whose cells the tests set one by one; all start to be covered
// with DIRT.
class ConverterCandidateTest : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        // Every cell a test leaves alone is DIRT still to be covered, so it accepts DIRT with no
        // exception and no overlap.
        cells_->fill(MapCell{E_DIRT, 1});
    }
    void set(int32_t x, int32_t y, MapCell cell) { area_.at(x, y) = cell; }

    // cells_ is declared before area_ so it is built first; area_ binds to *cells_ in its
    // initializer, and swapping the two members would bind it to an empty pointer.
    std::unique_ptr<MapLayer> cells_ = std::make_unique<MapLayer>();
    // The area is 8 cells wide and 6 high, so x 8 and y -1 in the last checks of
    // CellTestByCellState lie outside it.
    WorkArea area_{*cells_, 8, 6};
};

TEST_F(ConverterCandidateTest, CellTestByCellState) {
    struct Case {
        MapCell cell;
        bool accepted;
        std::size_t exceptions;
        uint32_t overlaps;
    };
    // Flag 1 marks a cell still to cover and flag 0 one already covered. Only a to-cover cell of
    // another element adds an exception, and only a covered cell of the same element adds an
    // overlap.
    const Case cases[] = {
        {{0, 0}, false, 0, 0},         // blocked
        {{E_DIRT, 1}, true, 0, 0},     // to cover, same element
        {{E_DIAMOND, 1}, true, 1, 0},  // to cover, another element
        {{E_DIRT, 0}, true, 0, 1},     // covered, same element
        {{E_BOULDER, 0}, false, 0, 0}, // covered, another element
    };
    for (const Case& c : cases) {
        set(3, 2, c.cell);
        ExceptionList exceptions;
        uint32_t overlaps = 0;
        EXPECT_EQ(TestCandidateCell(area_, 3, 2, E_DIRT, exceptions, overlaps), c.accepted)
            << int(c.cell.element);
        ASSERT_EQ(exceptions.size(), c.exceptions);
        EXPECT_EQ(overlaps, c.overlaps);
        // Only the DIAMOND case records an exception; it must carry the cell's position, its
        // element and its flag.
        if (!exceptions.empty()) {
            EXPECT_EQ(exceptions[0].x, 3);
            EXPECT_EQ(exceptions[0].y, 2);
            EXPECT_EQ(exceptions[0].element, E_DIAMOND);
            EXPECT_EQ(exceptions[0].flag, 1);
        }
    }
    ExceptionList exceptions;
    uint32_t overlaps = 0;
    // Cells outside the area are refused on either axis.
    EXPECT_FALSE(TestCandidateCell(area_, 8, 0, E_DIRT, exceptions, overlaps));
    EXPECT_FALSE(TestCandidateCell(area_, 0, -1, E_DIRT, exceptions, overlaps));
}

// Grows a run from x 0 to the right along row y until ExtendRun refuses a cell; the loop body is
// empty because ExtendRun itself adds each cell.
ObjectCandidate rightRun(const WorkArea& area, int32_t y) {
    ObjectCandidate run;
    for (int32_t x = 0; run.ExtendRun(area, x, y, E_DIRT); ++x) {
    }
    return run;
}

TEST_F(ConverterCandidateTest, TrimmingDropsTheCellsThatRaiseTheRatio) {
    set(2, 0, {E_DIAMOND, 1});
    set(3, 0, {E_DIAMOND, 1});
    set(4, 0, {0, 0});
    ObjectCandidate run = rightRun(area_, 0);
    ASSERT_EQ(run.count, 4u);
    // ratioAt[i] is exceptions over i + 1 cells: dirt, dirt, diamond, diamond give 0/1, 0/2, 1/3
    // and 2/4.
    EXPECT_EQ(run.ratioAt, (std::vector<float>{0.0f, 0.0f, 1.0f / 3.0f, 0.5f}));
    run.TrimRun(kRunThreshold);
    // untrimmedCount keeps the length before trimming, while count drops to the two dirt cells.
    EXPECT_EQ(run.untrimmedCount, 4u);
    EXPECT_EQ(run.count, 2u);
    EXPECT_TRUE(run.exceptions.empty());
    EXPECT_EQ(run.GetRunLength(), 2u);
}

// Here the fourth cell's ratio of 1/4 is below the threshold but still higher than the 0 before
// it, so that cell is trimmed too.
TEST_F(ConverterCandidateTest, TrimmingEndsWhereTheRatioStopsGrowing) {
    // Ratios 0, 0, 0, 1/4: below the threshold, but above the one before.
    set(3, 1, {E_DIAMOND, 1});
    set(4, 1, {0, 0});
    ObjectCandidate run = rightRun(area_, 1);
    run.TrimRun(kRunThreshold);
    EXPECT_EQ(run.count, 3u);
    EXPECT_TRUE(run.exceptions.empty());
    EXPECT_EQ(run.GetRunLength(), 3u);
}

TEST_F(ConverterCandidateTest, TrailingOverlapsGoAndAnExceptionLeftAtTheEndIsNotCounted) {
    // dirt dirt dirt diamond, then two cells already covered with dirt.
    set(3, 2, {E_DIAMOND, 1});
    set(4, 2, {E_DIRT, 0});
    set(5, 2, {E_DIRT, 0});
    set(6, 2, {0, 0});
    ObjectCandidate run = rightRun(area_, 2);
    ASSERT_EQ(run.count, 6u);
    // The two covered DIRT cells count as overlaps while the run is extended.
    EXPECT_EQ(run.overlaps, 2u);
    run.TrimRun(kRunThreshold);
    EXPECT_EQ(run.count, 4u);
    EXPECT_EQ(run.overlaps, 0u);
    ASSERT_EQ(run.exceptions.size(), 1u);
    // Trimming removes the two trailing overlaps and keeps the diamond in count (4). The run
    // length stops before that trailing exception (3), and the gain is 4 cells less 1 exception.
    EXPECT_EQ(run.GetRunLength(), 3u);
    EXPECT_EQ(run.GetGain(), 3u);
}

TEST_F(ConverterCandidateTest, AnOutlineCountsAWrongCornerTwice) {
    set(3, 2, {E_DIAMOND, 1});
    // The outline of a 4 by 3 box has 4 + 4 + 1 + 1 = 10 cells.
    const CandidateBox box{E_DIRT, 0, 0, 3, 2};
    ObjectCandidate outline;
    ASSERT_TRUE(TryRectanglePlacement(area_, box, outline.exceptions, outline.overlaps));
    // The placement only fills exceptions and overlaps, so the cell count is set by hand.
    outline.count = static_cast<uint32_t>(rectangleCells(box));
    EXPECT_EQ(outline.count, 10u);
    // The diamond at corner (3,2) lies on both the bottom edge and the right edge, so it is
    // recorded twice.
    ASSERT_EQ(outline.exceptions.size(), 2u);
    EXPECT_EQ(outline.exceptions[0].x, 3);
    EXPECT_EQ(outline.exceptions[1].x, 3);
    EXPECT_EQ(outline.GetGain(), 10u - 2u);
}

TEST_F(ConverterCandidateTest, AFailedPlacementLeavesNothingBehind) {
    set(1, 1, {E_DIAMOND, 1});
    set(2, 2, {E_DIRT, 0});
    set(3, 3, {E_BOULDER, 0});
    // The lists start non-empty to show that a refused placement clears them.
    ExceptionList exceptions{{7, 7, E_SPACE, 1}};
    uint32_t overlaps = 5;
    // The 4 by 4 box holds a covered BOULDER at (3,3), which refuses it.
    EXPECT_FALSE(TryFillRectPlacement(area_, {E_DIRT, 0, 0, 3, 3}, exceptions, overlaps));
    EXPECT_TRUE(exceptions.empty());
    EXPECT_EQ(overlaps, 0u);
    // The 3 by 3 box holds the diamond at (1,1) as an exception and the covered DIRT at (2,2) as
    // an overlap.
    ASSERT_TRUE(TryFillRectPlacement(area_, {E_DIRT, 0, 0, 2, 2}, exceptions, overlaps));
    EXPECT_EQ(exceptions.size(), 1u);
    EXPECT_EQ(overlaps, 1u);
    // Reversed corners are refused.
    EXPECT_FALSE(TryFillRectPlacement(area_, {E_DIRT, 2, 0, 1, 0}, exceptions, overlaps));
}

TEST_F(ConverterCandidateTest, RastersThatAreLinesAreRefused) {
    struct Case {
        CandidateBox box;
        bool accepted;
        int64_t cells;
    };
    // Grid points per axis are span over step plus one, with any remainder short of a step
    // dropped. A 0..4 row with step 2 gives x 0, 2, 4, which is 3 cells, and 1..5 by 1..3 with
    // step 2 gives 3 times 2 = 6.
    const Case cases[] = {
        {{E_DIRT, 0, 0, 4, 0, {1, 1}}, false, 5}, // one row, step x 1
        {{E_DIRT, 0, 0, 4, 0, {2, 1}}, true, 3},  // one row, step x 2
        {{E_DIRT, 0, 0, 0, 4, {1, 1}}, false, 5}, // one column, step y 1
        {{E_DIRT, 0, 0, 1, 4, {2, 2}}, true, 3},  // one column (x2 short of a step), step y 2
        {{E_DIRT, 0, 0, 1, 1, {1, 1}}, true, 4},  // a square of four
        {{E_DIRT, 1, 1, 5, 3, {2, 2}}, true, 6},
        {{E_DIRT, 0, 0, 3, 0, {0, 1}}, false, 4}, // a span with a step of 0
    };
    for (const Case& c : cases) {
        ExceptionList exceptions;
        uint32_t overlaps = 0;
        EXPECT_EQ(TryRasterPlacement(area_, c.box, exceptions, overlaps), c.accepted) << c.box.x2 << c.box.y2;
        EXPECT_EQ(rasterCells(c.box), c.cells) << c.box.x2 << c.box.y2;
    }
}

// With step 2 from (1,0), the grid x values are 1, 3, 5 and the y values are 0, 2. The boulder at
// (2,0) and the diamond at (2,2) fall between points, so neither refuses nor counts.
TEST_F(ConverterCandidateTest, RasterTestsOnlyItsGridPoints) {
    set(2, 0, {E_BOULDER, 0}); // between grid points
    set(2, 2, {E_DIAMOND, 1});
    ExceptionList exceptions;
    uint32_t overlaps = 0;
    ASSERT_TRUE(TryRasterPlacement(area_, {E_DIRT, 1, 0, 5, 2, {2, 2}}, exceptions, overlaps));
    ASSERT_EQ(exceptions.size(), 0u);
    set(3, 2, {E_DIAMOND, 1});
    ASSERT_TRUE(TryRasterPlacement(area_, {E_DIRT, 1, 0, 5, 2, {2, 2}}, exceptions, overlaps));
    EXPECT_EQ(exceptions.size(), 1u);
}

TEST_F(ConverterCandidateTest, ThresholdsCompareSinglePrecisionRatios) {
    // 41 / 100 in single precision is the threshold itself, so not below it.
    EXPECT_EQ(rasterLimit().maxBad(100), 40u);
    // 1 of 4 is 0.25, 2 of 5 is 0.4 and 3 of 8 is 0.375, all below the raster threshold; one more
    // bad cell in each case reaches 0.5, 0.6 or 0.5.
    EXPECT_EQ(rasterLimit().maxBad(4), 1u);
    EXPECT_EQ(rasterLimit().maxBad(5), 2u);
    EXPECT_EQ(rasterLimit().maxBad(8), 3u);
    EXPECT_EQ(fillRectLimit().maxBad(100), 30u);
    EXPECT_EQ(fillRectLimit().maxBad(4), 1u);
    EXPECT_EQ(rectangleLimit().maxBad(8), 2u);
    EXPECT_EQ(rectangleLimit().maxBad(4), 1u);
    // For each size, maxBad must be the last count whose single-precision ratio stays strictly
    // below the threshold.
    for (uint64_t n : {1u, 7u, 99u, 396u, 40000u}) {
        const uint32_t bad = rasterLimit().maxBad(n);
        EXPECT_LT(cellRatio(bad, n), kRasterThreshold) << n;
        EXPECT_FALSE(cellRatio(bad + 1, n) < kRasterThreshold) << n;
    }
}

} // namespace
} // namespace gallmond::test
