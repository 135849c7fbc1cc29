// Writing the generated 100-cave set, and the checksum of a full 200 x 200 cave.
#include "cave_data.h"
#include "cave_objects.h"
#include "cave_set_data.h"
#include "generated_set.h"

#include <gallmond/gallmond.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace gallmond;

std::filesystem::path benchFolder() { return std::filesystem::temp_directory_path(); }

// Writes the generated set to a temporary file, imports it with CSD_Import, validates the caves
// and deletes the file. The set stays loaded until CSD_Reset.
void loadGeneratedSet() {
    const auto file = benchFolder() / "gallmond-bench-export-source.bd";
    std::ofstream(file, std::ios::binary) << bench::generatedSet();
    CSD_Reset();
    CSD_Import(file.string().c_str(), 0);
    CSD_ValidateCavesInternalData();
    std::filesystem::remove(file);
}

// The whole export: text, temporary file, flush to disk and rename.
void export100Caves(benchmark::State& state) {
    loadGeneratedSet();
    CSD_SetGlobalFlag(304, 1);
    const auto file = benchFolder() / "gallmond-bench-export.bd";
    for (auto _ : state)
        benchmark::DoNotOptimize(CSD_Export(file.string().c_str(), 0, -1));
    // The byte count is that of the file left by the last iteration's export.
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
    std::filesystem::remove(file);
    // The reset leaves the library's set empty for the next benchmark, which loads its own.
    CSD_Reset();
}
BENCHMARK(export100Caves)->Unit(benchmark::kMillisecond);

// The text alone: every cave's section as the set writer builds it.
void export100CavesText(benchmark::State& state) {
    loadGeneratedSet();
    CSD_SetGlobalFlag(304, 1);
    // The loop relies on the caves imported by loadGeneratedSet being reachable through
    // CaveSetData::Instance().
    CaveSetData& set = CaveSetData::Instance();
    for (auto _ : state) {
        // The text starts empty each iteration, so every pass pays for the whole string's growth.
        std::string text;
        for (uint32_t i = 0; i < set.GetCaves(); ++i)
            set.AtCave(i)->Export(text, 0, -1);
        benchmark::DoNotOptimize(text.data());
    }
    CSD_Reset();
}
BENCHMARK(export100CavesText)->Unit(benchmark::kMillisecond);

void checksum200x200(benchmark::State& state) {
    // A local set and cave, not the imported one, so no CSD_Reset is needed afterwards.
    CaveSetData set;
    CaveData cave(set, 0);
    CaveParamsExt& p = cave.AtParams();
    p.width = p.height = 200;
    p.SetText(0, "A cave of the largest size");
    for (int i = 0; i < 8; ++i)
        *p.PushRandomFillElement() = RandomFillEntry{static_cast<CEID>(7 + i), {}, 10 + i};
    for (uint32_t y = 0; y < 200; ++y)
        for (uint32_t x = 0; x < 200; ++x)
            cave.AtMapData().base()[cellIndex(x, y)] =
                MapCell{static_cast<uint8_t>((x * 7 + y) % 41), uint8_t(x % 3 == 0)};
    for (int i = 0; i < 100; ++i)
        cave.AtMapData().objects().push_back(std::make_unique<CaveObjectPoint>(CEID{8}, MapPos{i, i}));
    for (auto _ : state)
        benchmark::DoNotOptimize(cave.GetCRC(1));
}
BENCHMARK(checksum200x200)->Unit(benchmark::kMicrosecond);

} // namespace
