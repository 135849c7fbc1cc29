// A GL test with the renderer's resources: test atlases (one solid colour per
// cell) or the real generated assets, a game state and a frame target.
#pragma once

#include "game/render/render_frame.h"

#include "gl_test_context.h"
#include "render_test_support.h"
#include "tests/support/recording_asset_host.h"
#include "tests/support/temp_folder.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qx7k::test {

// Cells of a cave drawn as text, one character per element; the drawing
// position of each cell is its own.
inline void fillGrid(GameState& game, const std::vector<std::string>& rows) {
    static const std::map<char, int32_t> codes = {{'W', kSteelWall},
                                                  {'r', kBoulder},
                                                  {'.', kDirt},
                                                  {'d', kDiamond},
                                                  {' ', kSpace},
                                                  {'w', kWall},
                                                  {'c', kButterfly},
                                                  {'q', kFirefly},
                                                  {'P', kPlayer},
                                                  {'a', kAmoeba},
                                                  {'b', kStonefly},
                                                  {'m', kMagicWall},
                                                  {'s', kSlime},
                                                  {'X', kOutbox},
                                                  {'H', kHiddenOutbox},
                                                  {'S', kFallingBoulder},
                                                  {'V', kVoodooDoll},
                                                  {'E', kSteelWallDestructible},
                                                  {'x', kExplodeToSpace + 1}};
    for (std::size_t y = 0; y < rows.size(); ++y)
        for (std::size_t x = 0; x < rows[y].size(); ++x) {
            game.cave.grid.code(static_cast<int>(x) + 1, static_cast<int>(y) + 1) = codes.at(rows[y][x]);
            CellRecord& c = game.cave.grid.at(static_cast<int>(x) + 1, static_cast<int>(y) + 1);
            c.drawX = static_cast<double>(x) + 1;
            c.drawY = static_cast<double>(y) + 1;
        }
}

// A 10 x 10 cave (8 x 8 inside its steel border) played in a window that
// shows all of it: the view's columns and rows are the cave's.
inline void showTenByTenCave(GameState& game, const Rgb& background) {
    game.machine.state = GameStateId::Playing;
    game.cave.gra.visibleWidth2 = 8;
    game.cave.gra.visibleHeight2 = 8;
    game.cave.gra.colors[0] = background;
    game.cave.gra.diamondsNeeded = 5;
    game.view.zoom = 10;
    game.view.distance = 10;
    game.view.columns = game.view.rows = 10;
    game.view.columns2 = game.view.rows2 = 8;
    game.view.cx = game.view.cy = 5;
    game.view.ox = game.view.oy = 5; // a cave no wider than the view is centred
    game.player.lives = 3;
}

class FrameTest : public GlTest {
protected:
    void TearDown() override {
        if (resources_.target.valid())
            destroyRenderTarget(resources_.target);
        GlTest::TearDown();
    }

    // The sprite sheet and both glyph atlases are the cell atlas.
    void loadCellAtlases() {
        writeCellAtlas(dir() / "cells.tga");
        textures_ = std::make_unique<TextureSlots>(dir().string());
        textures_->generateNames();
        for (int slot : {0, 1, 9})
            textures_->LoadTextureSlot(slot, "cells.tga", slot == 1 ? kLoadMipmapped : kLoadLinear,
                                       assetHost_);
        finishLoading();
    }
    // Everything under Data/ as the game loads it.
    void loadRealAssets(const std::string& dataDir) {
        textures_ = std::make_unique<TextureSlots>(dataDir);
        textures_->generateNames();
        textures_->loadFileTextures(assetHost_);
        loadModelTable(models_, dataDir, assetHost_);
        finishLoading();
    }
    void finishLoading() {
        setAssetLoadGlState();
        BuildDisplayLists(lists_, *textures_, models_);
        resources_.textures = textures_.get();
        resources_.lists = &lists_;
        resources_.models = &models_;
    }

    void useWindow(int width, int height) {
        resizeFramebuffer(width, height);
        target_ = {width, height, framebuffer()};
        InitGlState(width, height);
        testGame_.game.view.clientWidth = width;
        testGame_.game.view.clientHeight = height;
    }

    bool createRenderTarget(int screenWidth, int screenHeight) {
        FboApi api;
        const bool loaded =
            loadFboApi(api, context_->hasExtension("GL_EXT_framebuffer_object"), [&](const char* name) {
                return reinterpret_cast<void*>(context_->getProcAddress(name));
            });
        return loaded &&
               qx7k::createRenderTarget(resources_.target, api, screenWidth, screenHeight, framebuffer());
    }

    void frame() { DrawFrame(testGame_.game, resources_, target_); }
    const std::filesystem::path& dir() const { return folder_.dir(); }

    RecordingAssetHost assetHost_;
    std::unique_ptr<TextureSlots> textures_;
    ModelTable models_;
    DisplayLists lists_;
    RenderResources resources_;
    FrameTarget target_;
    TestGame testGame_;

private:
    TempFolder folder_;
};

} // namespace qx7k::test
