/*
 * Renders whole frames into a real GL window through the FrameTest fixture and reads the pixels
 * back to check where sprites, glyphs and the overlay land. OriginalFrameTest fills a 10 by 10
 * cave and draws it in display mode 0 into a 320 by 320 window, so each cell is 32 pixels;
 * cellOfColour maps the colour at each cell's centre back to a sprite index. Other tests cover the
 * render target path, culling, blur, the background colour, cover tiles, the billboard's texture
 * state, a minimised window's viewport and glyph placement in the 336 by 480 overlay space. Most
 * tests also check that the matrix and attribute stacks end as deep as they began and that GL
 * reports no error.
 */
#include "frame_fixture.h"

#include "game/render/frame_layers.h"
#include "game/render/gl_canvas.h"

#include <set>

namespace qx7k::test {
namespace {

// spriteAt compares each cell's centre with this colour, within 1 per channel, to report -2.
constexpr Rgb kBackground{64, 32, 16};

// A 10 x 10 cave (8 x 8 inside its steel border) filling a 320 x 320 window:
// cell (x, y) covers pixels (x - 1) x 32 .. x x 32 from the left and from the top.
class OriginalFrameTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        loadCellAtlases();
        useWindow(320, 320);
        GameState& g = testGame_.game;
        showTenByTenCave(g, kBackground);
        g.config.displayMode = 0;
        g.screen.fontSlot = 0;
        g.player.x = 3;
        g.player.y = 3;
        // Each letter is a cave element; expectTheMap lists the sprite each one should show.
        fillGrid(g, {"WWWWWWWWWW", "Wr.d  wcqW", "W P abmsSW", "W........W", "W.rrrdddXW", "W........W",
                     "W   ..   W", "W..wwww..W", "W.V.....EW", "WWWWWWWWWW"});
    }

    // The sprite whose colour the middle of cell (x, y) shows; -2 for the
    // background, -1 for anything else.
    int spriteAt(int x, int y) {
        // GL rows count from the bottom, so the centre's y is flipped: cell (3, 3) samples pixel
        // (80, 240).
        const auto p = pixel((x - 1) * 32 + 16, 320 - ((y - 1) * 32 + 16));
        if (std::abs(p[0] - kBackground.r) <= 1 && std::abs(p[1] - kBackground.g) <= 1 &&
            std::abs(p[2] - kBackground.b) <= 1)
            return -2;
        return cellOfColour(p[0], p[1], p[2]);
    }

    void expectTheMap() {
        // Rows follow the grid strings, and -2 marks space cells that show the background.
        const int expected[10][10] = {
            {2, 2, 2, 2, 2, 2, 2, 2, 2, 2},         {2, 0, 10, 3, -2, -2, 7, 8, 17, 2},
            {2, -2, 1, -2, 30, 82, 7, 42, 0, 2},    {2, 10, 10, 10, 10, 10, 10, 10, 10, 2},
            {2, 10, 0, 0, 0, 3, 3, 3, 2, 2},        {2, 10, 10, 10, 10, 10, 10, 10, 10, 2},
            {2, -2, -2, -2, 10, 10, -2, -2, -2, 2}, {2, 10, 10, 7, 7, 7, 7, 10, 10, 2},
            {2, 10, 1, 10, 10, 10, 10, 10, 2, 2},   {2, 2, 2, 2, 2, 2, 2, 2, 2, 2},
        };
        for (int y = 1; y <= 10; ++y)
            for (int x = 1; x <= 10; ++x)
                EXPECT_EQ(spriteAt(x, y), expected[y - 1][x - 1]) << "cell " << x << "," << y;
    }
};

TEST_F(OriginalFrameTest, SpritesLandOnTheirCells) {
    const StackDepths before = currentStackDepths();
    frame();
    expectTheMap();
    EXPECT_EQ(currentStackDepths(), before);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(OriginalFrameTest, SpritesLandOnTheirCellsThroughTheRenderTarget) {
    // A 320-pixel target is made 512 wide, the next power of two.
    ASSERT_TRUE(createRenderTarget(320, 320));
    EXPECT_EQ(resources_.target.width, 512);
    // With the option set, the frame goes through the target and must still give the same map.
    testGame_.game.config.options[kOptionFrameBufferObject] = 1;
    const StackDepths before = currentStackDepths();
    frame();
    expectTheMap();
    EXPECT_EQ(currentStackDepths(), before);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), framebuffer()) << "the window's framebuffer, never 0";
}

TEST_F(OriginalFrameTest, CullingLeftOnByAModelListHidesNothing) {
    // Model lists switch culling on; with even front faces culled every tile
    // and the overlay's quads still show.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    frame();
    expectTheMap();
    // The screen is cleared to white and only the overlay is drawn, with culling still on; pixel
    // (300, 318), two rows below the top edge, must still be the black bar.
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_CULL_FACE);
    drawOverlayLayer(testGame_.game, resources_);
    const auto bar = pixel(300, 318);
    EXPECT_EQ(bar[0] + bar[1] + bar[2], 0) << "the black status bar";
    // Culling is put back to its defaults so it does not affect later drawing.
    glCullFace(GL_BACK);
    glDisable(GL_CULL_FACE);
}

TEST_F(OriginalFrameTest, AnIncompleteRenderTargetIsRefused) {
    FboApi api;
    ASSERT_TRUE(loadFboApi(api, true, [&](const char* name) {
        return reinterpret_cast<void*>(context_->getProcAddress(name));
    }));
    // Forcing the status check to report an incomplete attachment makes creation fail, leaves the
    // target invalid and restores the window's binding.
    api.checkFramebufferStatus = [](GLenum) -> GLenum { return GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT_EXT; };
    EXPECT_FALSE(qx7k::createRenderTarget(resources_.target, api, 320, 320, framebuffer()));
    EXPECT_FALSE(resources_.target.valid());
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), framebuffer());
    // Without the extension nothing is fetched at all.
    int asked = 0;
    EXPECT_FALSE(loadFboApi(api, false, [&](const char*) -> void* {
        ++asked;
        return nullptr;
    }));
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(api.loaded());
}

TEST_F(OriginalFrameTest, BlurMixesNeighbouringCellsOnlyWhenAskedFor) {
    ASSERT_TRUE(createRenderTarget(320, 320));
    testGame_.game.config.options[kOptionFrameBufferObject] = 1;
    // Cells (2, 4) dirt and (3, 4) boulder meet at pixel x = 64.
    testGame_.game.cave.grid.code(3, 4) = kBoulder;
    auto colours = [&] {
        std::set<int> kinds;
        for (int x = 56; x < 72; ++x) {
            const auto p = pixel(x, 320 - 112);
            kinds.insert(cellOfColour(p[0], p[1], p[2]));
        }
        return kinds;
    };
    frame();
    // Without blur, only the two sprite colours 0 and 10 appear.
    EXPECT_EQ(colours(), (std::set<int>{0, 10}));
    testGame_.game.config.options[kOptionBlur] = 1;
    frame();
    EXPECT_TRUE(colours().count(-1)) << "an in-between colour at the edge";
}

TEST_F(OriginalFrameTest, AnAllSpaceCaveShowsTheBackgroundBelowTheStatusBar) {
    for (int y = 1; y <= 10; ++y)
        for (int x = 1; x <= 10; ++x)
            testGame_.game.cave.grid.code(x, y) = kSpace;
    // Colour 0 is the cave's background, and every space cell should show it.
    testGame_.game.cave.gra.colors[0] = {128, 0, 0};
    frame();
    std::vector<uint8_t> rgba(320 * 320 * 4);
    glReadPixels(0, 0, 320, 320, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    const int barRows = 11; // 16 of 480 overlay units at the top
    int wrong = 0;
    // Every pixel row below the bar must be 128, 0, 0 within 1 per channel; 16/480 of 320 rows
    // rounds up to the 11 bar rows left out.
    for (int y = 0; y < 320 - barRows; ++y)
        for (int x = 0; x < 320; ++x) {
            const uint8_t* p = &rgba[static_cast<std::size_t>((y * 320 + x) * 4)];
            wrong += std::abs(p[0] - 128) > 1 || p[1] > 1 || p[2] > 1;
        }
    EXPECT_EQ(wrong, 0);
}

TEST_F(OriginalFrameTest, ExitFlashLightsTheBackground) {
    // With exitFlash at 0.5, the space cell (4, 7) reads red 128 and blue 64 rather than the plain
    // background.
    testGame_.game.screen.exitFlash = 0.5;
    frame();
    const auto p = pixel(3 * 32 + 16, 320 - (6 * 32 + 16)); // space cell (4, 7)
    EXPECT_NEAR(p[0], 128, 1);
    EXPECT_NEAR(p[2], 64, 1);
}

TEST_F(OriginalFrameTest, EveryStateAndModeLeavesTheStacksBalanced) {
    const StackDepths before = currentStackDepths();
    // The stacks start at modelview depth 1 and attribute depth 0, so any unpopped push on any
    // path shows up.
    ASSERT_EQ(before.modelview, 1);
    ASSERT_EQ(before.attrib, 0);
    for (bool fbo : {false, true}) {
        if (fbo) {
            ASSERT_TRUE(createRenderTarget(320, 320));
        }
        testGame_.game.config.options[kOptionFrameBufferObject] = fbo;
        for (int mode = 0; mode <= 2; ++mode)
            for (GameStateId state : kAllGameStates) {
                testGame_.game.config.displayMode = mode;
                testGame_.game.config.options[kOptionNewRenderer] = mode != 0;
                testGame_.game.machine.state = state;
                testGame_.game.machine.paused = state == GameStateId::Playing;
                testGame_.game.menu.optionsOpen = state == GameStateId::Title && mode == 1;
                testGame_.game.menu.statisticsOpen = state == GameStateId::Title && mode == 2;
                testGame_.game.screen.statusTime = 100;
                testGame_.game.screen.statusMessage = "MESSAGE";
                testGame_.game.screen.infoTime = 100;
                testGame_.game.screen.infoLine = "INFO";
                testGame_.game.screen.cover(4, 4) = 1;
                frame();
                EXPECT_EQ(currentStackDepths(), before) << "state " << state << " mode " << mode;
                EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR))
                    << "state " << state << " mode " << mode;
            }
    }
}

TEST_F(OriginalFrameTest, CameraLooksStraightDownTheCave) {
    frame();
    // Display mode 0 looks straight down, so the billboard axes are the screen's x and y.
    EXPECT_EQ(resources_.billboard.right, (std::array<float, 3>{1, 0, 0}));
    EXPECT_EQ(resources_.billboard.up, (std::array<float, 3>{0, 1, 0}));
    EXPECT_EQ(lists_.entries[kEntryClientWidth], 320);
    EXPECT_EQ(lists_.entries[kEntryClientHeight], 320);
}

TEST_F(OriginalFrameTest, CoverTilesHideTheirCells) {
    testGame_.game.machine.state = GameStateId::Uncover;
    testGame_.game.screen.cover(2, 5) = 1;
    frame();
    // Screen cell (2, 5) of the cover: centred half a cell lower than the cave's.
    const auto covered = pixel(48, 320 - (5 * 32));
    EXPECT_EQ(cellOfColour(covered[0], covered[1], covered[2]), kSpriteCoverTile);
    EXPECT_EQ(spriteAt(2, 7), -2) << "other cells stay uncovered";
}

TEST_F(FrameTest, BillboardFacesTheCameraAndPutsTheTextureStateBack) {
    loadCellAtlases();
    useWindow(64, 64);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // 64 pixels over 4 units gives 16 pixels per unit, with the origin at pixel 32.
    glOrtho(-2, 2, -2, 2, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    textures_->BindTextureSlot(1);
    glColor3d(1, 1, 1);
    DrawBillboard(1, 1, 0, 0.5, 90, BillboardVectors{});
    // The square covers x and y from 0.5 to 1.5: pixels 40 to 56.
    const auto inside = pixel(48, 48);
    EXPECT_GT(inside[0] + inside[1] + inside[2], 0);
    const auto outside = pixel(16, 16);
    EXPECT_EQ(outside[0] + outside[1] + outside[2], 0);
    GLint wrap = 0, mode = 0;
    // The billboard must leave the texture wrap at repeat, the matrix mode at modelview, and the
    // texture matrix with scale 1 and no translation.
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(wrap, GL_REPEAT);
    EXPECT_EQ(mode, GL_MODELVIEW);
    std::array<float, 16> m{};
    glGetFloatv(GL_TEXTURE_MATRIX, m.data());
    EXPECT_EQ(m[0], 1);
    EXPECT_EQ(m[12], 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(FrameTest, ViewportOfAMinimisedWindow) {
    // A zero width or height is raised to 1 while the other size is kept.
    ResizeViewport(800, 0);
    GLint v[4] = {};
    glGetIntegerv(GL_VIEWPORT, v);
    EXPECT_EQ(v[2], 800);
    EXPECT_EQ(v[3], 1);
    ResizeViewport(0, 600);
    glGetIntegerv(GL_VIEWPORT, v);
    EXPECT_EQ(v[2], 1);
    EXPECT_EQ(v[3], 600);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Glyphs of the cell atlas drawn in the overlay space, at two window sizes.
class FontPixelTest : public FrameTest, public ::testing::WithParamInterface<int> {};

TEST_P(FontPixelTest, GlyphsLandAtTheirOverlayPositions) {
    // k scales the window, so overlay unit (x, y) lands at pixel (x k, y k) at both sizes.
    const int k = GetParam();
    loadCellAtlases();
    useWindow(336 * k, 480 * k);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0, 336, 0, 480);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    {
        // The canvas lives only inside this block, so it is gone before any pixel is read.
        GlCanvas canvas(*textures_, 0);
        canvas.setColour(kWhite);
        PrintText(canvas, "0", kAlignLeft, 168, 240, 8);
        PrintText(canvas, "AB", kAlignCentre, 100, 100, 8);
        PrintText(canvas, "{", kAlignLeft, 250, 300, 8);
    }
    auto cellAt = [&](double x, double y) {
        const auto p = pixel(static_cast<int>(x * k), static_cast<int>(y * k));
        return cellOfColour(p[0], p[1], p[2]);
    };
    EXPECT_EQ(cellAt(168, 240), 0);
    EXPECT_EQ(cellAt(168 - 7, 240 + 7), 0) << "the glyph's whole square";
    // AB centred on 100 puts A's centre at 92 and B's at 108, 16 units apart, showing cells 10 and
    // 11.
    EXPECT_EQ(cellAt(92, 100), 10);
    EXPECT_EQ(cellAt(108, 100), 11);
    const auto nothing = pixel(250 * k, 300 * k);
    EXPECT_EQ(nothing[0] + nothing[1] + nothing[2], 0) << "{ draws nothing";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, FontPixelTest, ::testing::Values(1, 2));

TEST_F(FrameTest, StatusLineDigitsLandWhereTheLayoutPutsThem) {
    loadCellAtlases();
    useWindow(336, 480);
    GameState& g = testGame_.game;
    g.machine.state = GameStateId::Playing;
    g.screen.fontSlot = 0;
    g.cave.gra.visibleWidth2 = 8;
    g.cave.gra.visibleHeight2 = 8;
    g.view.columns = g.view.rows = 10;
    // White colours keep the atlas colours unchanged, so cellOfColour can read them.
    g.cave.gra.colors[2] = {255, 255, 255};
    g.cave.gra.colors[3] = {255, 255, 255};
    g.player.lives = 2;
    g.cave.diamondsAtStart = 12;
    g.cave.gra.diamondsNeeded = 12;
    frame();
    // "012    000" from x = 8, then the diamond glyph three places on.
    auto cellAt = [&](int x, int y) {
        const auto p = pixel(x, y);
        return cellOfColour(p[0], p[1], p[2]);
    };
    // Glyphs step by 16: the digits 0, 1 and 2 sit at 8, 24 and 40, and the diamond glyph, sprite
    // 62, at 56.
    EXPECT_EQ(cellAt(8, 472), 0);
    EXPECT_EQ(cellAt(24, 472), 1);
    EXPECT_EQ(cellAt(40, 472), 2);
    EXPECT_EQ(cellAt(56, 472), 62);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
} // namespace qx7k::test
