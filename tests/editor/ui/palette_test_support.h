// The palette window's tests start here: a session on a fresh game, the game's
// element icons, and the palette made over them.
#pragma once

#include "editor/ui/element_icons.h"
#include "editor/ui/palette_window.h"
#include "session_test_support.h"
#include "tests/support/recording_asset_host.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace qx7k::editor::test {

class PaletteTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        qx7k::test::RecordingAssetHost assets;
        ASSERT_TRUE(icons_.WczytajIkony(std::string(QX7K_DATA_DIR) + "/obrazki.tga", assets));
    }
    void TearDown() override {
        palette_.reset();
        SessionTest::TearDown();
    }

    // The palette on a fresh game, standing in for the window the session had.
    void makePalette() {
        makeGame();
        palette_ = std::make_unique<TForm2>(game(), session(), icons_, window_, nullptr);
    }

    TForm2& palette() { return *palette_; }

    ElementIcons icons_;
    std::unique_ptr<TForm2> palette_;
};

} // namespace qx7k::editor::test
