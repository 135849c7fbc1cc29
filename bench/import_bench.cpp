// Importing a generated set of 100 caves of 40 x 22 with objects and maps.
#include "cave_set_data.h"
#include "generated_set.h"

#include <gallmond/gallmond.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

namespace {

void import100Caves(benchmark::State& state) {
    const auto file = std::filesystem::temp_directory_path() / "gallmond-bench-import.bd";
    std::ofstream(file, std::ios::binary) << gallmond::bench::generatedSet();
    for (auto _ : state) {
        CSD_Reset();
        benchmark::DoNotOptimize(CSD_Import(file.string().c_str(), 0));
    }
    state.counters["caves"] = CSD_GetCaves();
    std::filesystem::remove(file);
}
BENCHMARK(import100Caves)->Unit(benchmark::kMillisecond);

} // namespace
