// Fixtures of the game-core tests: a recording host, a private current folder
// with a "Levels/" folder, and a game state on the real library.
#pragma once

#include "game/core/game_state.h"
#include "platform/keys/key_state.h"
#include "tests/support/temp_folder.h"

#include <gallmond/gallmond.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace qx7k::test {

// Records what the game asks of its window, its editor and its profile store;
// attachTo makes it the game's editor and store as well.
class RecordingHost : public QuietHost, public QuietEditorHooks, public IProfileStore {
public:
    void attachTo(GameState& game) {
        game.editorHooks = this;
        game.statsStore = this;
    }

    std::vector<std::string> errors;
    int closeRequests = 0;
    int captionRefreshes = 0;
    std::vector<std::string> textures;
    std::vector<std::string> calls;

    // Whether the wait cursor was on when each error was shown.
    std::vector<bool> errorsUnderWaitCursor;
    int waitCursorDepth = 0;

    void showError(const std::string& text) override {
        errors.push_back(text);
        errorsUnderWaitCursor.push_back(waitCursorDepth > 0);
    }
    void setWaitCursor(bool on) override { waitCursorDepth += on ? 1 : -1; }
    void requestClose() override { ++closeRequests; }
    void refreshCaption() override { ++captionRefreshes; }
    void loadRecolouredTexture(int slot, const std::string& file, int flag) override {
        textures.push_back(std::to_string(slot) + " " + file + " " + std::to_string(flag));
    }
    void makeThumbnailTexture() override { calls.push_back("thumbnail"); }
    void loadSetStatsForProfile(const std::string& name, CaveSetFormat format) override {
        calls.push_back("stats " + name + " " + std::to_string(libraryFormat(format)));
    }
    void recordCaveResult(int32_t cave, int32_t level, bool finished) override {
        calls.push_back("result " + std::to_string(cave) + " " + std::to_string(level) + " " +
                        (finished ? "finished" : "not finished"));
    }
    void editorReturnAfterTest() override { calls.push_back("editor return"); }
    void openEditor() override { calls.push_back("open editor"); }
    // Run every tick in the editor: kept apart from the calls above.
    std::vector<std::string> editorTicks;
    void editorScrollView() override { editorTicks.push_back("scroll"); }
    void editorApplyTool() override { editorTicks.push_back("tool"); }
};

class RecordingSound : public IGameSound {
public:
    struct Play {
        int sample;
        bool newSet;
        bool positional;
        double x, y, z;
        int frequency;
    };
    // "play 8", "stop 9", with " new" for the new set.
    std::vector<std::string> calls;
    std::vector<Play> plays;
    void play(int sample, bool newSet, bool positional, double x, double y, double z,
              int frequency) override {
        calls.push_back("play " + std::to_string(sample) + (newSet ? " new" : ""));
        plays.push_back({sample, newSet, positional, x, y, z, frequency});
    }
    void stop(int sample, bool newSet) override {
        calls.push_back("stop " + std::to_string(sample) + (newSet ? " new" : ""));
    }
    void startBackground() override { calls.push_back("background"); }
    void pauseMusic() override { calls.push_back("pause music"); }
    void startTitleMusic() override { calls.push_back("title music"); }
    void setEffectsVolume(int volume) override {
        calls.push_back("effects volume " + std::to_string(volume));
    }
    void setStreamVolume(int volume) override { calls.push_back("stream volume " + std::to_string(volume)); }
    void setListener(double, double, double) override {}
    void update() override {}
};

inline uint32_t fixedClockSeed() { return 12345; }

// The editor's view of a whole cave of `columns` x `rows` cells in a window of
// 32 pixels a cell, so that the centre of a drawn cell is the cell under the mouse.
inline void showWholeCave(GameState& game, int32_t columns, int32_t rows) {
    game.view.columns = columns;
    game.view.rows = rows;
    game.view.clientWidth = columns * 32;
    game.view.clientHeight = rows * 32;
    game.view.ox = columns / 2;
    game.view.oy = rows / 2;
}

// The mouse over the centre of grid cell (x, y) of that view.
inline void pointAtCell(GameState& game, int32_t x, int32_t y) {
    game.mouse.x = 32 * (x - 1) + 16;
    game.mouse.y = 32 * (y - 1) + 16;
}

// Each test in a folder of its own holding "Levels/".
class CoreTest : public TempFolderTest {
protected:
    void SetUp() override {
        enter();
        std::filesystem::create_directory("Levels");
        CSD_Reset();
        game_ = std::make_unique<GameState>(linkedLibrary(), host_, sound_);
        host_.attachTo(*game_);
        game_->keys = &keys_;
        game_->clockSeed = fixedClockSeed;
        game_->view.clientWidth = 640;
        game_->view.clientHeight = 480;
    }

    void TearDown() override {
        game_.reset();
        CSD_Reset();
    }

    static void writeLevel(const std::string& name, const std::string& text) {
        writeFile(std::filesystem::path("Levels") / name, text);
    }

    GameState& game() { return *game_; }

    RecordingHost host_;
    RecordingSound sound_;
    KeyStateTable keys_;

private:
    std::unique_ptr<GameState> game_;
};

} // namespace qx7k::test
