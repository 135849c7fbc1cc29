// A GL test with the renderer's resources: test atlases (one solid colour per
// cell) or the real generated assets, a game state and a frame target.
#pragma once

#include "game/render/render_frame.h"

#include "gl_test_context.h"
#include "recording_asset_host.h"
#include "render_test_support.h"

#include <filesystem>
#include <memory>
#include <unistd.h>

namespace qx7k::test {

class FrameTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        dir_ = std::filesystem::temp_directory_path() / ("qx7k-frame-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        if (resources.target.valid())
            DestroyRenderTarget(resources.target);
        std::filesystem::remove_all(dir_);
        GlTest::TearDown();
    }

    // The sprite sheet and both glyph atlases are the cell atlas.
    void loadCellAtlases() {
        WriteCellAtlas(dir_ / "cells.tga");
        textures = std::make_unique<TextureSlots>(dir_.string());
        textures->GenerateNames();
        for (int slot : {0, 1, 9})
            textures->LoadTextureSlot(slot, "cells.tga", slot == 1 ? kLoadMipmapped : kLoadLinear, assetHost);
        finishLoading();
    }
    // Everything under Data/ as the game loads it.
    void loadRealAssets(const std::string& dataDir) {
        textures = std::make_unique<TextureSlots>(dataDir);
        textures->GenerateNames();
        textures->LoadFileTextures(assetHost);
        LoadModelTable(models, dataDir, assetHost);
        finishLoading();
    }
    void finishLoading() {
        SetAssetLoadGlState();
        BuildDisplayLists(lists, *textures, models);
        resources.textures = textures.get();
        resources.lists = &lists;
        resources.models = &models;
    }

    void useWindow(int width, int height) {
        resizeFramebuffer(width, height);
        target = {width, height, framebuffer()};
        InitGlState(width, height);
        tg.game.view.clientWidth = width;
        tg.game.view.clientHeight = height;
    }

    bool createRenderTarget(int screenWidth, int screenHeight) {
        FboApi api;
        const bool loaded =
            LoadFboApi(api, context_->hasExtension("GL_EXT_framebuffer_object"),
                       [&](const char* n) { return reinterpret_cast<void*>(context_->getProcAddress(n)); });
        return loaded && CreateRenderTarget(resources.target, api, screenWidth, screenHeight, framebuffer());
    }

    void frame() { DrawFrame(tg.game, resources, target); }

    RecordingAssetHost assetHost;
    std::unique_ptr<TextureSlots> textures;
    ModelTable models;
    DisplayLists lists;
    RenderResources resources;
    FrameTarget target;
    TestGame tg;
    std::filesystem::path dir_;
};

} // namespace qx7k::test
