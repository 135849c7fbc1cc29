// Timings of the library's hot calls: the random decisions asked many times per
// scan, and the frame-time update after every map build.
#include "cave_params.h"
#include "elements.h"

#include <benchmark/benchmark.h>

namespace {

using namespace gallmond;

void AmoebaMoves(benchmark::State& state) {
    CaveParamsExt p;
    for (auto _ : state)
        benchmark::DoNotOptimize(p.AmoebaMoves(1));
}
BENCHMARK(AmoebaMoves);

void SlimeLetsThroughMask(benchmark::State& state) {
    CaveParamsExt p;
    p.slimePermeabilityC64[0] = 0x11;
    for (auto _ : state)
        benchmark::DoNotOptimize(p.SlimeLetsThrough(0));
}
BENCHMARK(SlimeLetsThroughMask);

void SlimeLetsThroughProbability(benchmark::State& state) {
    CaveParamsExt p;
    p.slimeMode = 0;
    p.slimePermeability[0] = 0.5f;
    for (auto _ : state)
        benchmark::DoNotOptimize(p.SlimeLetsThrough(0));
}
BENCHMARK(SlimeLetsThroughProbability);

void UpdateFrameTimes200x200(benchmark::State& state) {
    CaveParamsExt p;
    p.Reset(1);
    p.width = 200;
    p.height = 200;
    MapLayer play;
    for (std::size_t i = 0; i < play.size(); ++i)
        play[i] = MapCell{static_cast<uint8_t>(i % 41), 0};
    for (auto _ : state) {
        p.UpdateFrameTimes(play);
        benchmark::DoNotOptimize(p.frameTime[0]);
    }
}
BENCHMARK(UpdateFrameTimes200x200);

} // namespace
