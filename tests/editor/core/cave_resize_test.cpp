/*
 * Tests changing a cave's size through the settings grids. Each test loads a 40 x 22 cave inside a
 * brick ring, fills the grids from the game, types a width into row 0 and a height into row 1,
 * then applies. The checks cover growth filling new cells with the initial fill and moving the
 * steel ring out, sizes clamped to 4..152, shrinking that moves the ring in and clears the old
 * one, and visible-area rows or oversized caves that leave the size alone until the size rows
 * change.
 */
#include "settings_test_support.h"

namespace qx7k::editor::test {
namespace {

class CaveResizeTest : public SettingsTest {
protected:
    // The 40 x 22 cave in its brick ring, boulders as its initial fill.
    void loadCave(const std::string& lines = "") {
        // The initial fill goes into both the gra record and the parameters. New cells then get
        // boulders, distinct from the dirt inside the cave.
        load(setText(caveText(40, 22, lines)));
        game().cave.gra.initialFill = kLibBoulder;
        game().cave.currentParams->initialFill = kLibBoulder;
    }
    void resize(const std::string& width, const std::string& height) {
        // The grids are filled from the current cave first, so applying changes only rows 0 and 1.
        FillSettingsGrids(game(), grids_, hooks_);
        grids_.SetSettingText(0, width);
        grids_.SetSettingText(1, height);
        ApplySettingsGrids(game(), grids_, hooks_);
    }
    int32_t code(int x, int y) { return game().cave.grid.code(x, y); }
    CaveSize caveSize() {
        // Read from the parameters, not from the grid, so this is the size that was actually
        // stored.
        return {static_cast<int32_t>(params().width), static_cast<int32_t>(params().height)};
    }
};

TEST_F(CaveResizeTest, WiderCaveGetsTheInitialFillAndANewRing) {
    loadCave();
    // Before the resize the steel ring sits at x = 41 and the brick wall at x = 40.
    ASSERT_EQ(code(41, 5), kSteelWall);
    ASSERT_EQ(code(40, 5), kWall);
    resize("50", "22");
    // The old brick column 40 stays, columns 41..50 get boulders, and the ring moves to 51 = width
    // + 1.
    for (int y = 1; y <= 22; ++y) {
        EXPECT_EQ(code(40, y), kWall) << y;
        for (int x = 41; x <= 50; ++x)
            EXPECT_EQ(code(x, y), kBoulder) << x << " " << y;
        EXPECT_EQ(code(51, y), kSteelWall) << y;
    }
    // Rows 0 and 23 are steel across all of 0..51.
    for (int x = 0; x <= 51; ++x) {
        EXPECT_EQ(code(x, 0), kSteelWall) << x;
        EXPECT_EQ(code(x, 23), kSteelWall) << x;
    }
    EXPECT_EQ(caveSize(), (CaveSize{50, 22}));
    EXPECT_EQ(params().visibleX1, 0u);
    // visibleX2 is width - 1 = 49, and innerWidth is width - 2 = 48.
    EXPECT_EQ(params().visibleX2, 49u);
    EXPECT_EQ(params().visibleY2, 21u);
    EXPECT_EQ(game().cave.gra.innerWidth, 48);
    EXPECT_EQ(game().cave.gra.visibleWidth2, 48);
    EXPECT_EQ(game().cave.gra.visibleRight, 47);
    EXPECT_EQ(game().cave.gra.visibleLeft, -2);
    // A new cell's draw position equals its grid coordinates.
    EXPECT_EQ(game().cave.grid.at(45, 7).drawX, 45);
    EXPECT_EQ(game().cave.grid.at(45, 7).drawY, 7);
}

TEST_F(CaveResizeTest, SizesAreKeptToTheGrid) {
    const struct {
        const char* width;
        const char* height;
        CaveSize size;
    } cases[] = {
        {"200", "22", {152, 22}},
        {"3", "22", {4, 22}},
        {"40", "-5", {40, 4}},
        {"x", "30", {40, 30}},
        {"99999999999999", "22", {152, 22}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.width) + " x " + c.height);
        loadCave();
        resize(c.width, c.height);
        EXPECT_EQ(caveSize(), c.size);
        // The inner size is the size less 2, e.g. 152 gives 150.
        EXPECT_EQ(game().cave.gra.innerWidth, c.size.width - 2);
        EXPECT_EQ(game().cave.gra.innerHeight, c.size.height - 2);
        EXPECT_EQ(code(c.size.width + 1, 2), kSteelWall);
        EXPECT_EQ(code(2, c.size.height + 1), kSteelWall);
    }
}

TEST_F(CaveResizeTest, SmallerCaveMovesItsRingIn) {
    loadCave();
    resize("20", "10");
    EXPECT_EQ(caveSize(), (CaveSize{20, 10}));
    EXPECT_EQ(code(21, 5), kSteelWall);
    EXPECT_EQ(code(5, 11), kSteelWall);
    // (20,5) was inside the old cave and keeps its dirt, while (41,5) and (5,23), the old ring,
    // become space.
    EXPECT_EQ(code(20, 5), kDirt);
    EXPECT_EQ(code(41, 5), kSpace); // the old ring
    EXPECT_EQ(code(5, 23), kSpace);
}

TEST_F(CaveResizeTest, GrowingBothWaysFillsTheCorner) {
    loadCave();
    resize("45", "30");
    // The corner block x 41..45, y 23..30 is filled too, (41,23) included, which was the old
    // ring's corner.
    EXPECT_EQ(code(45, 30), kBoulder);
    EXPECT_EQ(code(42, 24), kBoulder);
    EXPECT_EQ(code(41, 23), kBoulder);
    EXPECT_EQ(code(46, 31), kSteelWall);
    EXPECT_EQ(code(40, 22), kWall);
}

// The Size cells show the cave's size: a smaller visible area is no reason to
// cut the cave.
TEST_F(CaveResizeTest, VisibleAreaSmallerThanTheCave) {
    // "Size=40 22 2 2 30 15" gives a 40 x 22 cave with a smaller visible area. The map is the one
    // caveText writes, cut after its "[map]\n" (6 characters).
    load(setText("[cave]\nName=V\nSize=40 22 2 2 30 15\n[map]\n" +
                 caveText(40, 22).substr(caveText(40, 22).find("[map]\n") + 6)));
    ASSERT_EQ(game().cave.gra.visibleWidth2, 27);
    EXPECT_EQ(grids_.GetSettingText(0), "40");
    EXPECT_EQ(grids_.GetSettingText(1), "22");
    // A value in row 3 changes neither the cave size nor the visible edges checked.
    typeAndApply(3, "800");
    EXPECT_EQ(caveSize(), (CaveSize{40, 22}));
    EXPECT_EQ(params().visibleX2, 30u);
    EXPECT_EQ(params().visibleY1, 2u);
    typeAndApply(1, "x");
    EXPECT_EQ(caveSize(), (CaveSize{40, 22}));
    // A size change sets visibleX2 to the new width less 1: 41 gives 40.
    typeAndApply(0, "41");
    EXPECT_EQ(caveSize(), (CaveSize{41, 22}));
    EXPECT_EQ(params().visibleX2, 40u);
}

// The grid holds caves up to 152 cells; a larger one keeps its size until the
// user resizes it.
TEST_F(CaveResizeTest, LargerCaveKeepsItsSizeUntilResized) {
    load(setText(caveText(160, 22)));
    // The grid holds at most 152 cells, so the inner width is 150, yet the Size cell still shows
    // 160.
    ASSERT_EQ(game().cave.gra.innerWidth, 150);
    EXPECT_EQ(grids_.GetSettingText(0), "160");
    // Row 4 is not a size row, so applying it does not cut the cave to 152.
    typeAndApply(4, "9");
    EXPECT_EQ(caveSize(), (CaveSize{160, 22}));
    typeAndApply(0, "100");
    EXPECT_EQ(caveSize(), (CaveSize{100, 22}));
    // Resized to 100, the ring sits at 101.
    EXPECT_EQ(code(101, 3), kSteelWall);
}

} // namespace
} // namespace qx7k::editor::test
