// A loaded cave in the editor with its settings pages, for the settings tests.
#pragma once

#include "core_test_support.h"
#include "editor/core/random_fill.h"
#include "editor/core/settings_fill.h"
#include "game/core/cave_set_list.h"
#include "game/core/cave_start.h"

#include <string>
#include <vector>

namespace qx7k::editor::test {

// Each hook only counts its calls. askQuestion records the text and returns answer, so a test sets
// the reply and then checks which side effects applying the settings caused.
class RecordingSettingsHooks : public SettingsHooks {
public:
    int changedMarks = 0;
    int levelSwitches = 0;
    int levelRefreshes = 0;
    int countFills = 0;
    bool answer = true;
    std::vector<std::string> questions;

    void markCaveChanged() override { ++changedMarks; }
    bool askQuestion(const std::string& text) override {
        questions.push_back(text);
        return answer;
    }
    void switchLevel() override { ++levelSwitches; }
    void refreshLevelDisplay() override { ++levelRefreshes; }
    void fillCountGrid() override { ++countFills; }
};

// A width x height cave of dirt in a ring of brick wall (so the steel ring of
// the grid stands apart from the cave's own edge).
inline std::string caveText(int width, int height, const std::string& lines = "") {
    std::string map;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool edge = x == 0 || y == 0 || x == width - 1 || y == height - 1;
            // P goes at (1,1) and X at (2,1), just inside the wall ring.
            map += edge ? 'w' : (y == 1 && x == 1) ? 'P' : (y == 1 && x == 2) ? 'X' : '.';
        }
        map += '\n';
    }
    // CaveScheduling=ms is added only when the caller's lines give none, so a caller's own
    // scheduling is not written twice.
    const std::string scheduling =
        lines.find("CaveScheduling") == std::string::npos ? "CaveScheduling=ms\n" : "";
    return "[cave]\nName=Cave\n" + scheduling + "Size=" + std::to_string(width) + " " +
           std::to_string(height) + " 0 0 " + std::to_string(width - 1) + " " + std::to_string(height - 1) +
           "\n" + lines + "[map]\n" + map + "[/map]\n[/cave]\n";
}

inline std::string setText(const std::string& caves,
                           const std::string& gameLines = "Levels=5\nLives=4 12\n") {
    return "[BDCFF]\n[game]\nName=Set\n" + gameLines + caves + "[/game]\n[/BDCFF]\n";
}

class SettingsTest : public qx7k::test::CoreTest {
protected:
    // Loads the set, starts its cave `cave` in the editor and fills the pages.
    void load(const std::string& text, int32_t cave = 1) {
        // The set is found and loaded, the machine is put into the editor state and the cave is
        // started. Only after all that are the pages filled from the started cave.
        writeLevel("set.bd", text);
        ASSERT_TRUE(FindCaveSets(game(), false));
        ASSERT_TRUE(LoadCaveSet(game(), false));
        game().machine.editorOn = true;
        game().machine.state = GameStateId::Editor;
        game().cave.gra.currentCave = cave;
        ASSERT_TRUE(StartCave(game(), game().cave.gra, game().cave.grid, cave, false));
        FillSettingsGrids(game(), grids_, hooks_);
    }
    // Fills the pages afresh, types one cell and applies both pages, as Enter does.
    void typeAndApply(int32_t id, const std::string& text, int32_t offset = 0) {
        // Filling first makes the pages match the game before the one cell is typed. The typed
        // setting's row then goes on as the random fill's selected row.
        FillSettingsGrids(game(), grids_, hooks_);
        grids_.SetSettingText(id, text, offset);
        applyBoth(grids_.SettingRow(id));
    }
    // With no argument, no row is selected (-1).
    void applyBoth(int32_t selectedRow = -1) {
        ApplySettingsGrids(game(), grids_, hooks_);
        ApplyRandomFillGrid(game(), grids_, hooks_, selectedRow, true);
    }
    // Valid only once load has started a cave, since it dereferences the current parameters.
    CaveParamsBlock& params() { return *game().cave.currentParams; }
    void setRandomFill(const std::vector<std::pair<uint8_t, int32_t>>& entries) {
        const LibraryApi& lib = game().lib;
        // The fill is cleared first, so the entries end up exactly as given and in order.
        lib.CP_ClearRandomFillElements(&params());
        for (const auto& [element, probability] : entries) {
            RandomFillEntry* entry = lib.CP_PushRandomFillElement(&params());
            entry->element = element;
            entry->probability = probability;
        }
    }
    std::vector<std::pair<uint8_t, int32_t>> randomFill() {
        std::vector<std::pair<uint8_t, int32_t>> entries;
        const LibraryApi& lib = game().lib;
        for (uint32_t i = 0; i < lib.CP_GetRandomFillElements(&params()); ++i) {
            const RandomFillEntry* entry = lib.CP_AtRandomFillElement(&params(), i);
            entries.emplace_back(entry->element, entry->probability);
        }
        return entries;
    }

    SettingsGrids grids_;
    RecordingSettingsHooks hooks_;
};

} // namespace qx7k::editor::test
