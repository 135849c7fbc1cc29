#include "game/render/cave_effects_plan.h"

#include "render_test_support.h"

namespace qx7k {
namespace {

using test::TestGame;

TEST(CaveEffectsPlan, LiveParticlesAsBillboards) {
    TestGame t;
    GameState& g = t.game;
    g.view.ox = 5;
    g.view.oy = 6;
    g.screen.particles[3] = {1, 2, 3, 0.7, 0, 0, 0, 0.4, 0.1, 0.2, 0.3, 0.5, 0, 45, 10};
    g.screen.particles[9] = {1, 4, 1, 0.5, 0, 0, 0, 0.2, 1, 1, 1, 1, 3, 0, 13};
    g.screen.particles[12] = {0, 4, 1, 0.5, 0, 0, 0, 0.2, 1, 1, 1, 1, 3, 0, 13};  // not live
    g.screen.particles[20] = {1, 4, 1, 0.5, 0, 0, 0, 0.2, 1, 1, 1, 1, 3, 0, 18};  // no such slot
    g.screen.particles[21] = {1, 4, 1, 0.5, 0, 0, 0, 0.2, 1, 1, 1, 1, 3, 0, 255}; // no such slot
    const auto drawn = particlesToDraw(g);
    ASSERT_EQ(drawn.size(), 2u);
    const ParticleDraw& first = drawn[0];
    EXPECT_EQ(first.x, 7);
    EXPECT_EQ(first.y, 3);
    EXPECT_EQ(first.z, 0.7);
    EXPECT_EQ(first.size, 0.4);
    EXPECT_EQ(first.angle, 45);
    EXPECT_EQ(first.colour, (std::array<double, 4>{0.1, 0.2, 0.3, 0.5}));
    EXPECT_EQ(first.texture, 10);
    EXPECT_FALSE(first.additive);
    EXPECT_TRUE(drawn[1].additive) << "motion kind 3 adds its light";
    EXPECT_EQ(drawn[1].texture, 13);
}

TEST(CaveEffectsPlan, CoveredCellsRowByRow) {
    TestGame t;
    GameState& g = t.game;
    g.view.columns = 10;
    g.view.rows = 8;
    g.screen.cover(5, 2) = 1;
    g.screen.cover(2, 3) = 1;
    g.screen.cover(11, 3) = 1; // beyond the view's columns
    g.screen.cover(3, 9) = 1;  // beyond its rows
    g.screen.cover(4, 4) = 2;  // only 1 covers
    EXPECT_EQ(coveredCells(g), (std::vector<ScreenCell>{{5, 2}, {2, 3}}));
}

TEST(CaveEffectsPlan, TheMaskHoldsTheLargestView) {
    TestGame t;
    GameState& g = t.game;
    g.view.columns = g.view.rows = 196;
    std::fill(g.screen.coverMask.begin(), g.screen.coverMask.end(), 1);
    const auto cells = coveredCells(g);
    EXPECT_EQ(cells.size(), 196u * 196u);
    EXPECT_EQ(cells.back(), (ScreenCell{196, 196}));
    // A view that claims more than the mask holds stops at its edge.
    g.view.columns = g.view.rows = 400;
    EXPECT_EQ(coveredCells(g).back(), (ScreenCell{200, 200}));
}

TEST(CaveEffectsPlan, CoverTilesSitOverTheScreenCells) {
    TestGame t;
    GameState& g = t.game;
    g.cave.gra.visibleWidth2 = 8;
    g.cave.gra.visibleHeight2 = 6;
    g.view.rows = 12;
    g.view.oz = 0.25;
    // The camera looks at ((W + 3) / 2, -(H + 3) / 2): screen column x is
    // centred x - 0.5 cells from the left edge, row y R - y from the bottom.
    EXPECT_EQ(coverTilePosition(g, 1, 1), (std::array<double, 3>{6, 6.5, 1.25}));
    EXPECT_EQ(coverTilePosition(g, 4, 12), (std::array<double, 3>{9, -4.5, 1.25}));
}

} // namespace
} // namespace qx7k
