// Timings of the map-to-objects converter, which the editor runs while it saves
// a cave: a cave drawn from objects and two noisy maps.
#include "cave_data.h"
#include "cave_objects.h"
#include "cave_set_data.h"
#include "elements.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace {

using namespace gallmond;

// A 40 x 22 cave as an author draws it: dirt in a steel frame, walls, a
// lattice of diamonds, boulders and a few cells left to the random fill.
void drawnCave(CaveData& cave) {
    MapData& map = cave.AtMapData();
    auto& objects = map.objects();
    objects.push_back(std::make_unique<CaveObjectFillRect>(E_DIRT, MapPos{1, 1}, MapPos{38, 20}));
    objects.push_back(std::make_unique<CaveObjectLine>(E_WALL, MapPos{1, 7}, MapPos{30, 7}));
    objects.push_back(std::make_unique<CaveObjectLine>(E_WALL, MapPos{9, 14}, MapPos{38, 14}));
    objects.push_back(std::make_unique<CaveObjectRectangle>(E_WALL, MapPos{24, 2}, MapPos{34, 5}));
    objects.push_back(std::make_unique<CaveObjectFillRect>(E_SPACE, MapPos{26, 3}, MapPos{32, 4}));
    objects.push_back(
        std::make_unique<CaveObjectRaster>(E_DIAMOND, MapPos{3, 9}, MapPos{10, 2}, MapPos{3, 3}));
    std::mt19937 rng(7);
    for (int i = 0; i < 40; ++i)
        objects.push_back(std::make_unique<CaveObjectPoint>(
            i % 4 == 0 ? E_DIAMOND : E_BOULDER, MapPos{1 + int32_t(rng() % 38), 1 + int32_t(rng() % 20)}));
    objects.push_back(std::make_unique<CaveObjectPoint>(E_INBOX, MapPos{2, 2}));
    objects.push_back(std::make_unique<CaveObjectPoint>(E_OUTBOX, MapPos{37, 19}));
    map.ConvertObjectsToMap();
    for (int i = 0; i < 12; ++i)
        map.base()[cellIndex(1 + rng() % 38, 15 + rng() % 6)].flag = 1;
}

// A steel frame around cells each of one of six elements, chosen at random.
void noisyMap(CaveData& cave, uint32_t width, uint32_t height) {
    static const CEID kElements[] = {E_DIRT, E_SPACE, E_BOULDER, E_DIAMOND, E_WALL, E_FIREFLYl};
    cave.AtParams().width = width;
    cave.AtParams().height = height;
    std::mt19937 rng(42);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const bool frame = x == 0 || y == 0 || x + 1 == width || y + 1 == height;
            cave.AtMapData().base()[cellIndex(x, y)] =
                MapCell{frame ? CEID{E_STEELWALL} : kElements[rng() % 6], 0};
        }
}

template <typename Draw> void convert(benchmark::State& state, Draw draw) {
    CaveSetData set;
    CaveData cave(set, 0);
    draw(cave);
    const auto base = std::make_unique<MapLayer>(cave.AtMapData().base());
    for (auto _ : state) {
        state.PauseTiming();
        cave.AtMapData().ClearObjects();
        cave.AtMapData().base() = *base;
        state.ResumeTiming();
        cave.AtMapData().ConvertMapToObjects();
        benchmark::DoNotOptimize(cave.AtMapData().getObjectCount());
    }
    state.counters["objects"] = static_cast<double>(cave.AtMapData().getObjectCount());
}

void convert40x22DrawnFromObjects(benchmark::State& state) { convert(state, drawnCave); }
BENCHMARK(convert40x22DrawnFromObjects)->Unit(benchmark::kMillisecond);

void convert40x22Noisy(benchmark::State& state) {
    convert(state, [](CaveData& cave) { noisyMap(cave, 40, 22); });
}
BENCHMARK(convert40x22Noisy)->Unit(benchmark::kMillisecond);

void convert200x200Noisy(benchmark::State& state) {
    convert(state, [](CaveData& cave) { noisyMap(cave, 200, 200); });
}
BENCHMARK(convert200x200Noisy)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
