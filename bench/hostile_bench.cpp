// Hostile cave sets: thousands of empty caves, one cave of thousands of
// whole-map FillRect lines (imported, built for a level, written out), and a
// set of a thousand caves each drawing as many cells as one cave may. The
// library refuses both past its limits; the "Unlimited" runs lift the cave
// limit to show what reading costs per cave. Run one benchmark at a time
// (--benchmark_filter) for its own peak memory.
#include "cave_set_data.h"
#include "generated_set.h"

#include <gallmond/gallmond.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>

namespace {

std::string repeatedCaves(int caves) {
    std::string text;
    for (int i = 0; i < caves; ++i)
        text += "[cave]\n[/cave]\n";
    return text;
}

std::string fillRectCave(int lines) {
    std::string text = "[BDCFF]\n[game]\n[cave]\nName=Filled\n[objects]\n";
    for (int i = 0; i < lines; ++i)
        text += "FillRect=0 0 199 199 DIAMOND\n";
    return text + "[/objects]\n[/cave]\n[/game]\n[/BDCFF]\n";
}

class SetFile {
public:
    explicit SetFile(const std::string& text)
        : path_(std::filesystem::temp_directory_path() / "gallmond-bench-hostile.bd") {
        std::ofstream(path_, std::ios::binary) << text;
    }
    ~SetFile() { std::filesystem::remove(path_); }
    SetFile(const SetFile&) = delete;
    SetFile& operator=(const SetFile&) = delete;
    const char* name() const { return path_.c_str(); }

private:
    std::filesystem::path path_;
};

void countPeakMemory(benchmark::State& state) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peakMB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Imports the text into a reset set on every iteration.
void importEach(benchmark::State& state, const std::string& text) {
    const SetFile file(text);
    int32_t result = 0;
    for (auto _ : state) {
        CSD_Reset();
        result = CSD_Import(file.name(), 0);
    }
    state.counters["result"] = result;
    state.counters["caves"] = CSD_GetCaves();
    CSD_Reset();
    countPeakMemory(state);
}

void importRepeatedCaves(benchmark::State& state) {
    importEach(state, repeatedCaves(static_cast<int>(state.range(0))));
}
BENCHMARK(importRepeatedCaves)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

void importRepeatedCavesUnlimited(benchmark::State& state) {
    gallmond::CaveSetData::Instance().caveLimit = GALLMOND_MAX_CAVES;
    importRepeatedCaves(state);
    gallmond::CaveSetData::Instance().caveLimit = GALLMOND_MAX_FILE_CAVES;
}
BENCHMARK(importRepeatedCavesUnlimited)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

// The caves of the realistic set, repeated to the cave limit.
std::string realisticCavesAtTheLimit() {
    const std::string set = gallmond::bench::realisticSet();
    const std::size_t first = set.find("[cave]");
    const std::string caves = set.substr(first, set.find("[/game]") - first);
    std::string text = set.substr(0, first);
    for (uint32_t i = 0; i < GALLMOND_MAX_FILE_CAVES / 40; ++i)
        text += caves;
    return text;
}

// What the game does with the largest set it takes: import, then validate
// every cave, which builds each one's map.
void importAndValidateCavesAtTheLimit(benchmark::State& state) {
    const SetFile file(realisticCavesAtTheLimit());
    for (auto _ : state) {
        CSD_Reset();
        CSD_Import(file.name(), 0);
        CSD_ValidateCavesInternalData();
    }
    state.counters["caves"] = CSD_GetCaves();
    countPeakMemory(state);
    CSD_Reset();
}
BENCHMARK(importAndValidateCavesAtTheLimit)->Unit(benchmark::kMillisecond);

void importFillRectCave(benchmark::State& state) {
    importEach(state, fillRectCave(static_cast<int>(state.range(0))));
}
BENCHMARK(importFillRectCave)->Arg(16000)->Unit(benchmark::kMillisecond);

// The map the game builds at cave start.
void buildFillRectCave(benchmark::State& state) {
    const SetFile file(fillRectCave(static_cast<int>(state.range(0))));
    CSD_Reset();
    state.counters["result"] = CSD_Import(file.name(), 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(CSD_AtMapData(0, 0, 0));
    state.counters["caves"] = CSD_GetCaves();
    countPeakMemory(state);
}
BENCHMARK(buildFillRectCave)->Arg(16000)->Unit(benchmark::kMillisecond);

void exportFillRectCave(benchmark::State& state) {
    const SetFile file(fillRectCave(static_cast<int>(state.range(0))));
    CSD_Reset();
    state.counters["result"] = CSD_Import(file.name(), 0);
    const auto out = std::filesystem::temp_directory_path() / "gallmond-bench-hostile-out.bd";
    for (auto _ : state)
        benchmark::DoNotOptimize(CSD_Export(out.c_str(), 0, -1));
    std::filesystem::remove(out);
    state.counters["caves"] = CSD_GetCaves();
    countPeakMemory(state);
}
BENCHMARK(exportFillRectCave)->Arg(16000)->Unit(benchmark::kMillisecond);

// A thousand caves of whole-map FillRect lines, an inbox and an exit: each
// cave draws exactly as many cells as one cave may (4,000,000), and the file
// stays near 3 MB. What the game does with a set, step by step: import,
// validate (builds every map), export.
std::string heavyCaves() {
    std::string section = "[cave]\nName=Heavy\n[objects]\n";
    for (int i = 0; i < 99; ++i)
        section += "FillRect=0 0 199 199 DIAMOND\n";
    section += "FillRect=0 0 199 198 DIAMOND\nFillRect=0 199 197 199 DIAMOND\nPoint=1 1 INBOX\n"
               "Point=2 1 OUTBOX\n[/objects]\n[/cave]\n";
    std::string text = "[BDCFF]\n[game]\n";
    for (uint32_t i = 0; i < GALLMOND_MAX_FILE_CAVES; ++i)
        text += section;
    return text + "[/game]\n[/BDCFF]\n";
}

void importHeavyCaves(benchmark::State& state) { importEach(state, heavyCaves()); }
BENCHMARK(importHeavyCaves)->Iterations(1)->Unit(benchmark::kMillisecond);

// Whatever the import took in.
class HeavySet {
public:
    HeavySet() : file_(heavyCaves()) {
        CSD_Reset();
        result_ = CSD_Import(file_.name(), 0);
    }
    ~HeavySet() { CSD_Reset(); }
    HeavySet(const HeavySet&) = delete;
    HeavySet& operator=(const HeavySet&) = delete;
    void count(benchmark::State& state) const {
        state.counters["import"] = result_;
        state.counters["caves"] = CSD_GetCaves();
        countPeakMemory(state);
    }

private:
    SetFile file_;
    int32_t result_ = 0;
};

void validateHeavyCaves(benchmark::State& state) {
    const HeavySet set;
    for (auto _ : state)
        benchmark::DoNotOptimize(CSD_ValidateCavesInternalData());
    set.count(state);
}
BENCHMARK(validateHeavyCaves)->Iterations(1)->Unit(benchmark::kMillisecond);

void exportHeavyCaves(benchmark::State& state) {
    const HeavySet set;
    const auto out = std::filesystem::temp_directory_path() / "gallmond-bench-hostile-out.bd";
    int32_t result = 0;
    for (auto _ : state)
        result = CSD_Export(out.c_str(), 0, -1);
    std::filesystem::remove(out);
    state.counters["result"] = result;
    set.count(state);
}
BENCHMARK(exportHeavyCaves)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
