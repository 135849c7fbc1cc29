// Timings of the editor's heaviest ticks on the largest cave (200 x 200 cells,
// one in eight left to the random fill): a paste of a 200 x 200 buffer, with
// the play layer rebuilt after it, and a count over the whole cave.
#include "bench_folder.h"
#include "editor/core/editor_tools.h"
#include "game/core/cave_set_list.h"
#include "game/core/cave_start.h"
#include "game/core/library_api.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

using namespace qx7k;
using namespace qx7k::editor;

constexpr int kSide = 200;

std::string largestCave() {
    std::string text = "[BDCFF]\n[game]\nName=Bench\nLevels=1\n[cave]\nName=Largest\nCaveScheduling=ms\n"
                       "Size=200 200 0 0 199 199\nRandomFill=BOULDER 60 DIAMOND 20\n[map]\n";
    const char pattern[] = ".r.d.w..";
    for (int y = 0; y < kSide; ++y) {
        std::string row(kSide, 'W');
        if (y > 0 && y < kSide - 1)
            for (int x = 1; x < kSide - 1; ++x)
                row[static_cast<std::size_t>(x)] = pattern[(x * 3 + y * 5) % 8];
        text += row + "\n";
    }
    return text + "[/map]\n[/cave]\n[/game]\n[/BDCFF]\n";
}

// The tools' questions answered for a cave already changed.
class ChangedCave : public ToolHooks {
public:
    bool conversionDialogOpen() const override { return false; }
    bool offerOldSetConversion() override { return true; }
    bool caveEdited() const override { return true; }
    void markCaveChanged() override {}
    void copyBufferChanged() override {}
    void showCount(const Count& count) override { benchmark::DoNotOptimize(count.area); }
};

// The cave loaded into the editor in a folder of its own, shown one pixel a
// cell, so that mouse (x, y) is cell (x + 1, y + 1).
class LargestCave {
    bench::BenchFolder folder_{"bench.bd", largestCave()};

public:
    LargestCave() : game(linkedLibrary(), host, sound) {
        if (!FindCaveSets(game, false) || !LoadCaveSet(game, false))
            std::abort();
        game.machine.editorOn = true;
        game.machine.state = GameStateId::Editor;
        if (!StartCave(game, game.cave.gra, game.cave.grid, 1, false))
            std::abort();
        for (int y = 2; y < kSide; y += 2)
            for (int x = 2 + y % 8; x < kSide; x += 4) {
                game.cave.grid.code(x, y) = kRandomCell;
                MapDataClearElement(game.lib, game.cave.currentMap, static_cast<uint32_t>(x - 1),
                                    static_cast<uint32_t>(y - 1), 1);
            }
        rebuildPlayLayer(game);
        game.view.columns = game.view.rows = kSide;
        game.view.clientWidth = game.view.clientHeight = kSide;
        game.view.ox = game.view.oy = kSide / 2;
    }
    LargestCave(const LargestCave&) = delete;
    LargestCave& operator=(const LargestCave&) = delete;

    void mouseAt(int x, int y) {
        game.mouse.x = x;
        game.mouse.y = y;
    }
    // Presses at the top left, moves to the bottom right and, unless
    // counting, releases there.
    void selectAll(EditorTool tool) {
        game.editor.tool = tool;
        mouseAt(0, 0);
        game.mouse.leftHeld = game.mouse.leftPressed = true;
        tools.applyEditorTool(game, hooks);
        mouseAt(kSide - 1, kSide - 1);
        if (tool != EditorTool::Count) {
            game.mouse.leftHeld = false;
            game.mouse.leftReleased = true;
        }
        tools.applyEditorTool(game, hooks);
    }

    QuietHost host;
    SilentSound sound;
    GameState game;
    ChangedCave hooks;
    EditorTools tools;
};

void pasteTick(benchmark::State& state) {
    LargestCave cave;
    cave.selectAll(EditorTool::Copy);
    if (cave.tools.copyBuffer().sizeText() != "200 x 200")
        state.SkipWithError("the copy is not 200 x 200");
    cave.game.editor.tool = EditorTool::Paste;
    cave.mouseAt(0, 0);
    for (auto _ : state) {
        cave.game.mouse.leftPressed = true;
        cave.tools.applyEditorTool(cave.game, cave.hooks);
        benchmark::DoNotOptimize(cave.game.cave.grid.code(kSide / 2, kSide / 2));
    }
}

void countTick(benchmark::State& state) {
    LargestCave cave;
    cave.selectAll(EditorTool::Count);
    for (auto _ : state)
        cave.tools.applyEditorTool(cave.game, cave.hooks);
}

BENCHMARK(pasteTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(countTick)->Unit(benchmark::kMicrosecond);

} // namespace
