// Timings of the library's hot calls: the random decisions asked many times per
// scan, the frame-time update after every map build, and the map build itself.
#include "cave_data.h"
#include "cave_objects.h"
#include "cave_params.h"
#include "cave_set_data.h"
#include "elements.h"

#include <benchmark/benchmark.h>

namespace {

using namespace gallmond;

// Times one amoeba decision, asked with argument 1, on parameters made from an empty set.
void AmoebaMoves(benchmark::State& state) {
    CaveSetData set;
    CaveParamsExt p(set);
    for (auto _ : state)
        benchmark::DoNotOptimize(p.AmoebaMoves(1));
}
BENCHMARK(AmoebaMoves);

void slimeLetsThroughMask(benchmark::State& state) {
    CaveSetData set;
    CaveParamsExt p(set);
    // Only slot 0 of the mask is set, and slot 0 is the one the timed call asks about.
    p.slimePermeabilityC64[0] = 0x11;
    for (auto _ : state)
        benchmark::DoNotOptimize(p.SlimeLetsThrough(0));
}
BENCHMARK(slimeLetsThroughMask);

void slimeLetsThroughProbability(benchmark::State& state) {
    CaveSetData set;
    CaveParamsExt p(set);
    // Unlike the mask run, this one sets slimeMode to 0 and a float permeability of 0.5 in slot 0,
    // so the call is timed under those settings.
    p.slimeMode = 0;
    p.slimePermeability[0] = 0.5f;
    for (auto _ : state)
        benchmark::DoNotOptimize(p.SlimeLetsThrough(0));
}
BENCHMARK(slimeLetsThroughProbability);

void updateFrameTimes200x200(benchmark::State& state) {
    CaveSetData set;
    CaveParamsExt p(set);
    p.Reset(1);
    p.width = 200;
    p.height = 200;
    MapLayer play;
    // The whole layer is filled, not just the 200 x 200 corner, with codes cycling 0 to 40: cell
    // 41 gets code 0 and cell 45 gets code 4.
    for (std::size_t i = 0; i < play.size(); ++i)
        play[i] = MapCell{static_cast<uint8_t>(i % 41), 0};
    for (auto _ : state) {
        p.UpdateFrameTimes(play);
        // Reading the result after each update keeps the work from being optimised away.
        benchmark::DoNotOptimize(p.frameTime[0]);
    }
}
BENCHMARK(updateFrameTimes200x200);

} // namespace

namespace {

// A 200 x 200 cave with random cells, a random fill and 1,000 objects, built
// for a level through the exported interface.
void atMapData200x200With1000Objects(benchmark::State& state) {
    // The cave is built in the shared singleton, so it is reset first and again at the end,
    // leaving one cave at index 0 that is edited directly.
    CSD_Reset();
    CSD_InsertCave(0);
    auto& cave = *gallmond::CaveSetData::Instance().AtCave(0);
    gallmond::CaveParamsExt& p = cave.AtParams();
    p.width = 200;
    p.height = 200;
    const CEID kinds[] = {gallmond::E_BOULDER, gallmond::E_DIAMOND, gallmond::E_FIREFLYl, gallmond::E_SPACE};
    for (int i = 0; i < 4; ++i) {
        RandomFillEntry* e = p.PushRandomFillElement();
        e->element = kinds[i];
        // The four fill probabilities step down by 12: 60, 48, 36 and 24.
        e->probability = 60 - 12 * i;
    }
    // Every base cell is dirt; its second byte is 1 where x + y is a multiple of 3, so (1, 2) gets
    // 1 and (1, 1) gets 0.
    for (uint32_t y = 0; y < 200; ++y)
        for (uint32_t x = 0; x < 200; ++x)
            cave.AtMapData().base()[gallmond::cellIndex(x, y)] =
                MapCell{gallmond::E_DIRT, uint8_t((x + y) % 3 == 0)};
    auto& objects = cave.AtMapData().objects();
    for (int i = 0; i < 1000; ++i) {
        // Starts below 190 keep every object's far corner inside the 200 x 200 map: the longest
        // reach is x + 9 = 198.
        const int32_t x = (i * 37) % 190, y = (i * 53) % 190;
        // The switch on i % 5 gives 200 objects of each of the five kinds.
        switch (i % 5) {
        case 0:
            objects.push_back(
                std::make_unique<gallmond::CaveObjectPoint>(gallmond::E_WALL, gallmond::MapPos{x, y}));
            break;
        case 1:
            objects.push_back(std::make_unique<gallmond::CaveObjectLine>(
                gallmond::E_WALL, gallmond::MapPos{x, y}, gallmond::MapPos{x + 9, y + 4}));
            break;
        case 2:
            objects.push_back(std::make_unique<gallmond::CaveObjectFillRect>(
                gallmond::E_WALL, gallmond::E_SPACE, gallmond::MapPos{x, y}, gallmond::MapPos{x + 5, y + 5}));
            break;
        case 3:
            objects.push_back(std::make_unique<gallmond::CaveObjectRaster>(
                gallmond::E_DIAMOND, gallmond::MapPos{x, y}, gallmond::MapPos{3, 3}, gallmond::MapPos{2, 2}));
            break;
        default:
            objects.push_back(std::make_unique<gallmond::CaveObjectRectangle>(
                gallmond::E_STEELWALL, gallmond::MapPos{x, y}, gallmond::MapPos{x + 7, y + 3}));
            break;
        }
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(CSD_AtMapData(0, 2, 0));
    CSD_Reset();
}
BENCHMARK(atMapData200x200With1000Objects)->Unit(benchmark::kMicrosecond);

// Objects that reach far outside the map, and a random fill whose generator
// steps two billion times before the map: their drawing skips what lies
// outside instead of walking it.
void drawFarReachingObjects(benchmark::State& state) {
    // Each entry is one object line in the set's text syntax; the benchmark's argument, 0 to 4,
    // picks which one is drawn.
    const char* lines[] = {
        "FillRect=-2147483648 -2147483648 199 199 WALL SPACE",
        "Line=-2147483648 0 199 -2147483648 WALL",
        "Raster=0 0 199 199 -1073741824 1 WALL",
        "RandomFillC64=-2147483648 -2147483648 199 199 1 1 1 1 1 NONE WALL 100",
        "RandomFillC64=-2000000000 1 5 1 1000 1000 1000 1000 1000 NONE BOULDER 128 DIAMOND 20",
    };
    const int index = static_cast<int>(state.range(0));
    CaveSetData set;
    CaveData cave(set, 0);
    cave.AtParams().width = 200;
    cave.AtParams().height = 200;
    std::size_t pos = 0;
    // The line is parsed from position 0 into the map's object list before the loop, so only
    // drawing is timed.
    gallmond::ImportCaveObjects(lines[index], pos, cave.AtMapData());
    state.SetLabel(lines[index]);
    for (auto _ : state) {
        // Each iteration rebuilds the play map from scratch; reading its first cell keeps the
        // build from being optimised away.
        cave.AtMapData().Init(0, gallmond::MM_Play);
        benchmark::DoNotOptimize(cave.AtMapData().play()[0]);
    }
}
BENCHMARK(drawFarReachingObjects)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

} // namespace
