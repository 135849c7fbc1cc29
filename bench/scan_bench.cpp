// Timings of one cave scan of each engine on a busy cave: falling boulders and
// diamonds, creatures, amoeba and slime, 200 x 200 and 40 x 22 cells. Each
// timed run starts again from the same cave and reports the time per scan.
#include "game/core/game_state.h"
#include "game/core/scans.h"

#include <benchmark/benchmark.h>

#include <chrono>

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
        game.currentParams = &params;
        game.gra.innerWidth = width - 2;
        game.gra.innerHeight = height - 2;
        game.gra.maxAmoeba = width * height;
        game.gra.magicWallTimer = 1000;
        game.gra.amoebaSlowGrowth = oldFormat ? 16 : 0.05;
        game.gra.slimePermeability[0] = oldFormat ? 4.0f : 0.25f;
        game.gra.ticksPerScan = 6;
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
        for (int x = 0; x <= game.gra.innerWidth + 3; ++x)
            for (int y = 0; y <= game.gra.innerHeight + 3; ++y)
                game.grid.copyCell(x, y, start, x, y);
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
        benchmark::DoNotOptimize(cave.game.grid.code(width / 2, height / 2));
        state.SetIterationTime(elapsed.count() / kScans);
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

} // namespace
