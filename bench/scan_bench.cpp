// Timings of one cave scan of each engine on a busy cave: falling boulders and
// diamonds, creatures, amoeba and slime, 200 x 200 and 40 x 22 cells, the worst
// case; and on the caves of our own set, mostly dirt, space and walls, as they
// are and tiled to 200 x 200. Each timed run starts again from the same caves
// and reports the time per scan.
#include "game/core/cave_start.h"
#include "game/core/game_state.h"
#include "game/core/scans.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

using namespace qx7k;

// The library's decisions, cheaply: about one amoeba cell in sixteen grows.
uint32_t decisions = 1;
uint8_t sometimes(CaveParamsBlock*, uint8_t) {
    decisions = decisions * 1664525u + 1013904223u;
    return (decisions >> 28) == 0 ? 1 : 0;
}
uint8_t slimeSometimes(CaveParamsBlock* params, int32_t) { return sometimes(params, 0); }

LibraryApi fakeLibrary() {
    LibraryApi api = linkedLibrary();
    api.CP_AmoebaMoves = sometimes;
    api.CP_SlimeLetsThrough = slimeSometimes;
    return api;
}

// Percent of each element in the busy cave.
struct Share {
    int32_t code;
    int percent;
};
constexpr Share kShares[] = {
    {kSpace, 24},         {kDirt, 18},
    {kBoulder, 14},       {kDiamond, 10},
    {kFallingBoulder, 6}, {kWall, 6},
    {kFallingDiamond, 4}, {kAmoeba, 5},
    {kFirefly + 1, 3},    {kButterfly, 3},
    {kStonefly + 2, 1},   {kSlime, 2},
    {kMagicWall, 2},      {kExpandingWallHorizontal, 1},
    {kExpandingWall, 1},
};

class BusyCave {
public:
    BusyCave(int width, int height, bool oldFormat) : library(fakeLibrary()), game(library, host, sound) {
        params.oldFormat = oldFormat ? 1 : 0;
        game.cave.currentParams = &params;
        game.cave.gra.innerWidth = width - 2;
        game.cave.gra.innerHeight = height - 2;
        game.cave.gra.maxAmoeba = width * height;
        game.cave.gra.magicWallTimer = 1000;
        game.cave.gra.amoebaSlowGrowth = oldFormat ? 16 : 0.05;
        game.cave.gra.slimePermeability[0] = oldFormat ? 4.0f : 0.25f;
        game.cave.gra.ticksPerScan = 6;
        game.player.magicWallState = MagicWallState::Active;
        game.player.hatchingCounter = 1000; // the player stays out of the way
        GameRandom random;
        random.seed(2024);
        for (int x = 0; x <= width + 1; ++x)
            for (int y = 0; y <= height + 1; ++y) {
                int32_t& code = start.code(x, y);
                if (x <= 1 || y <= 1 || x >= width || y >= height) {
                    code = kSteelWall;
                    continue;
                }
                int pick = random.next(100);
                code = kSpace;
                for (const Share& share : kShares) {
                    if (pick < share.percent) {
                        code = share.code;
                        break;
                    }
                    pick -= share.percent;
                }
                start.at(x, y).drawX = x;
                start.at(x, y).drawY = y;
            }
        game.player.x = 2;
        game.player.y = 2;
        start.code(2, 2) = kPlayer;
    }

    // Only the cave's own cells: copying the whole grid would push the cave
    // out of the caches before every timed run.
    void reset() {
        for (int x = 0; x <= game.cave.gra.innerWidth + 3; ++x)
            for (int y = 0; y <= game.cave.gra.innerHeight + 3; ++y)
                game.cave.grid.copyCell(x, y, start, x, y);
        game.player.magicWallState = MagicWallState::Active;
        game.random.seed(7);
    }

    QuietHost host;
    SilentSound sound;
    LibraryApi library;
    CaveParamsBlock params{};
    GameState game;
    CellGrid start;
};

void scan(benchmark::State& state, int width, int height, bool oldFormat, bool particles) {
    BusyCave cave(width, height, oldFormat);
    cave.game.config.options[kOptionParticles] = particles ? 1 : 0;
    constexpr int kScans = 8;
    for (auto _ : state) {
        cave.reset();
        const auto begin = std::chrono::steady_clock::now();
        for (int i = 0; i < kScans; ++i) {
            if (oldFormat)
                ScanCaveBottomUp(cave.game);
            else
                ScanCaveTopDown(cave.game);
        }
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - begin;
        benchmark::DoNotOptimize(cave.game.cave.grid.code(width / 2, height / 2));
        state.SetIterationTime(elapsed.count() / kScans);
    }
}

// The caves of levels/Kavrix.bd at level 1 as the game starts them, each with
// its record; or one cave of 200 x 200 tiled from them.
class LevelCaves {
public:
    explicit LevelCaves(bool tiled) : game(linkedLibrary(), host, sound) {
        if (game.lib.CSD_Import(QX7K_LEVELS_DIR "/Kavrix.bd", 0) != GALLMOND_OK) {
            std::fputs("levels/Kavrix.bd does not import\n", stderr);
            std::abort();
        }
        game.sets.caveCount = static_cast<uint16_t>(game.lib.CSD_GetCaves());
        for (int32_t n = 1; n <= game.sets.caveCount; ++n) {
            Cave& cave = caves.emplace_back();
            cave.record.level = 0;
            cave.params = game.lib.CSD_AtCaveParams(static_cast<uint32_t>(n - 1));
            if (!StartCave(game, cave.record, cave.start, n, true)) {
                std::fputs("a cave of levels/Kavrix.bd does not start\n", stderr);
                std::abort();
            }
        }
        if (tiled)
            tile();
    }

    // Scans every cave `scans` times from its start; the time of all of them.
    double run(int scans, bool bottomUp) {
        double seconds = 0;
        for (Cave& cave : caves) {
            game.cave.gra = cave.record;
            game.cave.currentParams = cave.params;
            game.player.x = 0;
            game.player.y = 0;
            game.player.magicWallState = MagicWallState::Dormant;
            game.random.seed(7);
            for (int y = 0; y <= cave.record.innerHeight + 3; ++y)
                for (int x = 0; x <= cave.record.innerWidth + 3; ++x)
                    game.cave.grid.copyCell(x, y, cave.start, x, y);
            const auto begin = std::chrono::steady_clock::now();
            for (int i = 0; i < scans; ++i) {
                if (bottomUp)
                    ScanCaveBottomUp(game);
                else
                    ScanCaveTopDown(game);
            }
            const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - begin;
            seconds += elapsed.count();
        }
        return seconds;
    }

    QuietHost host;
    SilentSound sound;
    GameState game;
    struct Cave {
        Tgra record;
        CellGrid start;
        CaveParamsBlock* params = nullptr;
    };
    std::vector<Cave> caves;

private:
    // The caves side by side, their rings included, in rows of 200 cells, in a
    // ring of their own.
    void tile() {
        constexpr int kSide = 200;
        Cave tiled;
        tiled.record = caves[0].record;
        tiled.params = caves[0].params;
        tiled.record.innerWidth = kSide - 2;
        tiled.record.innerHeight = kSide - 2;
        std::size_t next = 0;
        for (int top = 1; top <= kSide; top += caveHeight(caves[0].record))
            for (int left = 1; left <= kSide; left += caveWidth(caves[0].record)) {
                const Cave& from = caves[next++ % caves.size()];
                const int width = std::min(caveWidth(from.record), kSide + 1 - left);
                const int height = std::min(caveHeight(from.record), kSide + 1 - top);
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x)
                        tiled.start.copyCell(left + x, top + y, from.start, 1 + x, 1 + y);
            }
        for (int i = 1; i <= kSide; ++i)
            for (auto [x, y] : {std::pair{i, 1}, std::pair{i, kSide}, std::pair{1, i}, std::pair{kSide, i}})
                tiled.start.code(x, y) = kSteelWall;
        caves.assign(1, tiled);
    }
};

void levels(benchmark::State& state, bool tiled, bool bottomUp) {
    LevelCaves caves(tiled);
    caves.game.config.options[kOptionParticles] = 0;
    constexpr int kScans = 8;
    for (auto _ : state) {
        const double seconds = caves.run(kScans, bottomUp);
        benchmark::DoNotOptimize(caves.game.cave.grid.code(20, 11));
        state.SetIterationTime(seconds / kScans / static_cast<double>(caves.caves.size()));
    }
}

BENCHMARK_CAPTURE(scan, TopDown200x200, 200, 200, false, false)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(scan, BottomUp200x200, 200, 200, true, false)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(scan, TopDown40x22, 40, 22, false, false)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(scan, BottomUp40x22, 40, 22, true, false)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(scan, TopDown200x200Particles, 200, 200, false, true)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
// A fixed count of runs: the copying of the starts, untimed, outweighs the
// scans of caves at rest, and would stretch an adaptive count's runs.
BENCHMARK_CAPTURE(levels, TopDownLevels200x200, true, false)
    ->UseManualTime()
    ->Iterations(100)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(levels, BottomUpLevels200x200, true, true)
    ->UseManualTime()
    ->Iterations(100)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(levels, TopDownLevels40x22, false, false)
    ->UseManualTime()
    ->Iterations(400)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(levels, BottomUpLevels40x22, false, true)
    ->UseManualTime()
    ->Iterations(400)
    ->Unit(benchmark::kMicrosecond);

} // namespace
