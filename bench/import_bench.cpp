// Importing generated sets: 100 caves of 40 x 22 with objects and maps, and 40
// caves built like the published sets.
#include "cave_set_data.h"
#include "generated_set.h"

#include <gallmond/gallmond.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The time per cave is the figure to compare with the published sets'.
void importSet(benchmark::State& state, const std::string& text) {
    const auto file = std::filesystem::temp_directory_path() / "gallmond-bench-import.bd";
    std::ofstream(file, std::ios::binary) << text;
    for (auto _ : state) {
        CSD_Reset();
        benchmark::DoNotOptimize(CSD_Import(file.string().c_str(), 0));
    }
    state.counters["caves"] = CSD_GetCaves();
    state.counters["perCave"] = benchmark::Counter(static_cast<double>(state.iterations()) * CSD_GetCaves(),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    std::filesystem::remove(file);
}

void import100Caves(benchmark::State& state) { importSet(state, gallmond::bench::generatedSet()); }
BENCHMARK(import100Caves)->Unit(benchmark::kMillisecond);

void import40RealisticCaves(benchmark::State& state) { importSet(state, gallmond::bench::realisticSet()); }
BENCHMARK(import40RealisticCaves)->Unit(benchmark::kMicrosecond);

} // namespace
