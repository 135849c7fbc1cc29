// Frames of a tiny cave in the NEW 2D and 3D views with the real generated
// assets: model colours at known cells, glows, particles, the cover, and the
// state the views leave for the flat view and the overlay.
#include "frame_fixture.h"

#include "game/core/game_tick.h"
#include "game/render/frame_layers.h"

#include <span>
#include <vector>

namespace qx7k::test {
namespace {

// The cave's clear colour. Every emptiness check below compares against it, so the palette colours
// set in SetUp must stay far from it.
constexpr Rgb kBackground{20, 20, 60};
// The window is square, so cellPixel uses the same 32-pixel step for both axes of the ten-by-ten
// cave.
constexpr int kSide = 320; // 32 pixels per cell

using Pixel = std::array<uint8_t, 4>;

// Only RGB is compared, and each channel may be off by one, so {21, 19, 60, a} still counts as
// background. Alpha is ignored.
bool isClear(const Pixel& pixel) {
    return std::abs(pixel[0] - kBackground.r) <= 1 && std::abs(pixel[1] - kBackground.g) <= 1 &&
           std::abs(pixel[2] - kBackground.b) <= 1;
}
// Sums RGB only, from 0 to 765. The background sums to 20 + 20 + 60 = 100, which the glow and
// sparkle thresholds are measured against.
int brightness(const Pixel& pixel) { return pixel[0] + pixel[1] + pixel[2]; }

class NewViewTest : public FrameTest {
protected:
    // The real assets load first, and any message the host recorded fails the test before drawing.
    // Each model gets a palette index with one dominant channel, so tests can tell models apart by
    // colour. The stack depths are recorded only after switching to NEW 2D, and every checkedFrame
    // compares against that baseline.
    void SetUp() override {
        FrameTest::SetUp();
        loadRealAssets(QX7K_DATA_DIR);
        ASSERT_TRUE(assetHost_.messages.empty());
        useWindow(kSide, kSide);
        GameState& g = testGame_.game;
        showTenByTenCave(g, kBackground);
        g.cave.gra.colors[1] = {0, 200, 0};     // dirt
        g.cave.gra.colors[2] = {200, 200, 200}; // steel
        g.cave.gra.colors[3] = {220, 0, 0};     // wall
        g.cave.gra.colors[6] = {0, 0, 220};     // butterfly, diamond
        g.cave.gra.colors[7] = {200, 200, 0};   // boulder
        g.cave.gra.colors[8] = {255, 255, 255}; // firefly
        g.player.x = 3;
        g.player.y = 9;
        // Rows run from y = 1 at the top and columns from x = 1. This puts the dirt at (2,2), the
        // wall at (3,2), boulders at (5,2) and (6,6), the c at (4,7), the P at (3,9) and the x at
        // (8,9), which are the cells the tests probe.
        fillGrid(g, {"WWWWWWWWWW", "W.w r    W", "W        W", "W        W", "W        W", "W    r   W",
                     "W  c     W", "W        W", "W P    x W", "WWWWWWWWWW"});
        SetDisplayMode(g, 1);
        depths_ = currentStackDepths();
    }

    // The middle of cell (x, y) in the NEW 2D view (and near the centre of the
    // window in the NEW 3D view).
    Pixel cellPixel(int x, int y) { return pixel((x - 1) * 32 + 16, kSide - ((y - 1) * 32 + 16)); }

    // Draws one frame, then requires the stack depths to equal the SetUp baseline and GL to report
    // no error. `what` tells which frame broke the balance.
    void checkedFrame(const std::string& what) {
        frame();
        EXPECT_EQ(currentStackDepths(), depths_) << what;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << what;
    }

    // Returns 320 * 320 * 4 = 409600 bytes, bottom row first, in the order glReadPixels writes
    // them.
    std::vector<uint8_t> window() {
        std::vector<uint8_t> rgba(static_cast<std::size_t>(kSide * kSide * 4));
        glReadPixels(0, 0, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }

    StackDepths depths_;
};

TEST_F(NewViewTest, ModelsShowTheirCaveColoursInNew2D) {
    checkedFrame("NEW 2D");
    const Pixel dirt = cellPixel(2, 2), wall = cellPixel(3, 2), boulder = cellPixel(5, 2);
    EXPECT_GT(dirt[1], dirt[0] + dirt[2]) << "dirt in colour 1";
    EXPECT_GT(wall[0], wall[1] + wall[2]) << "wall in colour 3";
    EXPECT_FALSE(isClear(boulder));
    EXPECT_TRUE(isClear(cellPixel(4, 2))) << "space draws nothing";
    EXPECT_TRUE(isClear(cellPixel(8, 4)));
    // pixel's y counts from the bottom, so kSide - (8 * 32 + 8) is 8 pixels below the top of row
    // 9. With x = 80, the middle of column 3, it lands in the upper part of the player's cell; the
    // next check uses the cell's corner, 2 pixels in.
    EXPECT_FALSE(isClear(pixel(2 * 32 + 16, kSide - (8 * 32 + 8)))) << "the player's head";
    EXPECT_TRUE(isClear(pixel(2 * 32 + 2, kSide - (8 * 32 + 2)))) << "beside the player's head";
}

TEST_F(NewViewTest, BoulderShowsThroughThePerspectiveOfNew3D) {
    // Mode 2 is NEW 3D. The boulder at (6,6) must still cover the pixel at its cell's centre under
    // the perspective, while (5,4) stays empty.
    SetDisplayMode(testGame_.game, 2);
    checkedFrame("NEW 3D");
    EXPECT_FALSE(isClear(cellPixel(6, 6)));
    EXPECT_TRUE(isClear(cellPixel(5, 4)));
}

TEST_F(NewViewTest, GlowOnlyWithTheLightingOption) {
    GameState& g = testGame_.game;
    g.cave.grid.code(8, 9) = kSpace; // no flames nearby
    checkedFrame("glows off");
    // (5,7) is the empty cell right of the c at (4,7), so only a glow can change its colour.
    const Pixel beside = cellPixel(5, 7);
    EXPECT_TRUE(isClear(beside));
    g.config.options[kOptionLighting] = 1;
    checkedFrame("glows on");
    // The +6 margin keeps rounding noise from passing as glow.
    EXPECT_GT(brightness(cellPixel(5, 7)), brightness(beside) + 6) << "the butterfly's glow";
}

TEST_F(NewViewTest, SparkleParticleBrightensTheDarkBackground) {
    GameState& g = testGame_.game;
    g.machine.state = GameStateId::Playing;
    g.config.options[kOptionParticles] = 1;
    TParticle& p = g.screen.particles[7];
    p.active = true;
    p.x = 8;
    p.y = 4;
    p.z = 0.9;
    p.size = 0.5;
    p.red = p.green = p.blue = 1;
    p.alpha = 1;
    p.motion = 3;
    p.texture = 13;
    // The sparkle is placed at cell (8,4), which is empty in the grid, so any brightening there
    // comes from the particle.
    checkedFrame("sparkle");
    const Pixel lit = cellPixel(8, 4);
    // The background sums to 100, so the lit pixel must exceed 160.
    EXPECT_GT(brightness(lit), brightness(Pixel{kBackground.r, kBackground.g, kBackground.b, 0}) + 60);
    // A slot past the 18 slots is left out, not read.
    p.texture = 200;
    checkedFrame("a particle of no slot");
    EXPECT_TRUE(isClear(cellPixel(8, 4)));
}

TEST_F(NewViewTest, FlatQuadsSurviveTheCullingThatModelsLeaveOn) {
    GameState& g = testGame_.game;
    // As the model lists leave it: the explosion's flame is drawn after the
    // boulders, the butterfly and the player have switched it on.
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    checkedFrame("flames");
    EXPECT_FALSE(isClear(cellPixel(8, 9))) << "the explosion quad";
    g.config.options[kOptionBackgroundImage] = 1;
    checkedFrame("background image");
    EXPECT_FALSE(isClear(cellPixel(8, 4))) << "the background image behind space";
    glEnable(GL_CULL_FACE);
    g.config.options[kOptionBackgroundImage] = 0;
    g.player.bonusLifeFlash = 20;
    checkedFrame("bonus-life flash");
    EXPECT_FALSE(isClear(cellPixel(8, 4))) << "the bonus-life flash";
    glEnable(GL_CULL_FACE);
    // The overlay over a white window still draws its black status bar.
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    drawOverlayLayer(g, resources_);
    // x = 300 and 2 pixels below the top edge: a point inside the status bar strip, where
    // brightness 0 means pure black over the white clear.
    const Pixel bar = pixel(300, kSide - 2);
    EXPECT_EQ(brightness(bar), 0) << "the black status bar";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(NewViewTest, TheFlatViewDrawsTheSameAfterTheModelViews) {
    GameState& g = testGame_.game;
    g.config.options[kOptionLighting] = 1;
    g.config.options[kOptionParticles] = 1;
    g.config.options[kOptionBackgroundImage] = 1;
    g.screen.cover(2, 3) = 1;
    SetDisplayMode(g, 0);
    checkedFrame("ORIGINAL before");
    // Snapshot of the ORIGINAL view with every option and a covered cell on, compared byte for
    // byte after the NEW frames.
    const auto before = window();
    for (int mode : {1, 2}) {
        SetDisplayMode(g, mode);
        checkedFrame("NEW");
    }
    SetDisplayMode(g, 0);
    checkedFrame("ORIGINAL after");
    // Any state the NEW views leave behind that changes the flat view's output makes some byte
    // differ.
    EXPECT_TRUE(window() == before);
}

// The parameter is the display mode: 1 for NEW 2D, 2 for NEW 3D.
class NewViewCoverTest : public NewViewTest, public ::testing::WithParamInterface<int> {};

TEST_P(NewViewCoverTest, AFullCoverHidesTheWholeCave) {
    GameState& g = testGame_.game;
    SetDisplayMode(g, GetParam());
    g.machine.state = GameStateId::Uncover;
    std::fill(g.screen.coverMask.begin(), g.screen.coverMask.end(), 1);
    checkedFrame("covered");
    // The tiles sit half a cell lower than the cells; the status bar covers
    // the top rows.
    const auto rgba = window();
    int clear = 0;
    // Window rows are read from the bottom, so stopping 16 rows short of kSide skips only the top
    // strip.
    for (int y = 0; y < kSide - 16; ++y)
        for (int x = 0; x < kSide; ++x) {
            const uint8_t* p = &rgba[static_cast<std::size_t>((y * kSide + x) * 4)];
            // Every pixel scanned must differ from the background; a single clear pixel fails the
            // test.
            clear += isClear({p[0], p[1], p[2], p[3]});
        }
    EXPECT_EQ(clear, 0);
}

INSTANTIATE_TEST_SUITE_P(NewModes, NewViewCoverTest, ::testing::Values(1, 2));

TEST_F(NewViewTest, EveryStateInBothModesLeavesTheStacksBalanced) {
    GameState& g = testGame_.game;
    for (int option : {kOptionLighting, kOptionParticles, kOptionBackgroundImage, kOptionEditorLabels})
        g.config.options[option] = 1;
    g.player.bonusLifeFlash = 10;
    g.screen.particles[0] = {1, 3, 3, 0.5, 0, 0, 0, 0.4, 1, 1, 1, 1, 0, 30, 10};
    g.screen.particles[1] = {1, 4, 3, 0.5, 0, 0, 0, 0.2, 1, 1, 1, 1, 3, 30, 13};
    fillGrid(g, {"WWWWWWWWWW", "Wr.dqcbamW", "WPsXHVEx W", "W........W", "W.rSSdddXW", "W........W",
                 "W   ..   W", "W..wwww..W", "W.V.....EW", "WWWWWWWWWW"});
    g.player.x = 2;
    g.player.y = 3;
    // These cells hold codes that fillGrid's letters don't produce: a random cell, an explosion
    // stage, a diamond birth stage, and, at (3,5), an absorbed boulder part-way down from y = 4.5.
    g.cave.grid.code(9, 3) = kRandomCell;
    g.cave.grid.code(4, 4) = kExplodeToBoulder + 2;
    g.cave.grid.code(5, 4) = kDiamondBirth + 1;
    g.cave.grid.at(3, 5).absorbed = kBoulder;
    g.cave.grid.at(3, 5).absorbStartX = 3;
    g.cave.grid.at(3, 5).absorbStartY = 4.5;
    g.screen.cover(4, 4) = 1;
    for (int mode : {1, 2})
        for (GameStateId state : std::span(kAllGameStates).subspan(1)) // all but the title
            for (PlayerPose pose : {PlayerPose::Standing, PlayerPose::Idle3, PlayerPose::Idle6}) {
                SetDisplayMode(g, mode);
                g.machine.state = state;
                g.player.pose = pose;
                // Only Idle3 hatches, with a counter of 2, and only Idle6 looks up. Each pose
                // therefore drives a different player branch.
                g.player.hatchingCounter = pose == PlayerPose::Idle3 ? 2 : 0;
                g.player.lookingUp = pose == PlayerPose::Idle6;
                // Advancing the tick by 7 per frame puts successive frames on different animation
                // steps.
                g.machine.tickCount += 7;
                checkedFrame("mode " + std::to_string(mode) + " state " +
                             std::to_string(static_cast<int32_t>(state)) + " pose " +
                             std::to_string(static_cast<int>(pose)));
            }
}

TEST_F(NewViewTest, EditorShowsTheInboxText) {
    GameState& g = testGame_.game;
    g.machine.state = GameStateId::Editor;
    g.cave.grid.code(7, 4) = kPlayer;
    checkedFrame("editor");
    int red = 0;
    // These loops cover cell (7,4): x from 192 to 223 and y from 96 to 127 counted from the top,
    // flipped by kSide - 1 - y for pixel.
    for (int y = 3 * 32; y < 4 * 32; ++y)
        for (int x = 6 * 32; x < 7 * 32; ++x) {
            const Pixel p = pixel(x, kSide - 1 - y);
            red += p[0] > 60 && p[1] < 30 && p[2] < 30;
        }
    // More than 20 strongly red pixels in that cell are taken as the red label drawn over the
    // player's cell.
    EXPECT_GT(red, 20) << "\"IN\" in red over the inbox";
}

} // namespace
} // namespace qx7k::test
