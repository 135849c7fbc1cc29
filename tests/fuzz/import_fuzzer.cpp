// Fuzzes the cave-set readers with arbitrary bytes. The first byte chooses the
// format: even bytes read the rest as BDCFF, odd bytes as the older own format.
// A set of a few caves is then written and read back three times, with
// validation when bit 1 of the first byte is set, as the editor saves: the
// third text must equal the second byte for byte.
#include "cave_set_data.h"

#include <gallmond/gallmond.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Each cave record costs hundreds of kilobytes under the sanitizers, so the
// fuzzer stops sets early: its memory stays far below libFuzzer's limit
// whatever -max_len allows, and the seeds with more caves reach the stop.
constexpr uint32_t kFuzzCaveLimit = 256;

// Log lines go nowhere: a folder stands where the error log would be written.
bool prepare() {
    const auto dir = std::filesystem::temp_directory_path() / "gallmond-fuzz";
    std::filesystem::create_directories(dir / "Gallmond.error.log");
    std::filesystem::current_path(dir);
    gallmond::CaveSetData::Instance().caveLimit = kFuzzCaveLimit;
    return true;
}

// Enough caves to mix their remarks and objects, few enough to stay fast.
constexpr uint32_t kRoundTripCaves = 4;

// Reads a text as the importer reads a file's text.
void importText(gallmond::CaveSetData& set, const std::string& text) {
    set.Reset();
    set.loadedText = text;
    set.ProcessAsBDCFF();
}

void saveAndReadBackThreeTimes(gallmond::CaveSetData& set, bool validate) {
    std::string saved[3];
    for (int round = 0; round < 3; ++round) {
        if (round > 0)
            importText(set, saved[round - 1]);
        if (validate)
            set.ValidateCavesInternalData();
        saved[round] = set.bdcffText(-1);
    }
    if (saved[1] != saved[2]) {
        std::fprintf(stderr, "Saving the set read back changed it:\n--- second\n%s\n--- third\n%s\n",
                     saved[1].c_str(), saved[2].c_str());
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool prepared = prepare();
    (void)prepared;
    if (size == 0)
        return 0;
    gallmond::CaveSetData& set = gallmond::CaveSetData::Instance();
    set.Reset();
    set.CurrentFileName = "fuzz";
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    set.loadedText = text.substr(0, text.find('\0'));
    if (data[0] & 1)
        set.ProcessAsOldQX7K();
    else
        set.ProcessAsBDCFF();
    // Build and count every cave's maps, as the game does after loading; caves
    // of the older format are then converted, as the editor does, and built again.
    const int passes = data[0] & 1 ? 2 : 1;
    for (uint32_t cave = 0; cave < CSD_GetCaves(); ++cave)
        for (int pass = 0; pass < passes; ++pass) {
            for (int32_t level = -1; level < 5; ++level)
                if (MapDataHandle* map = CSD_AtMapData(cave, level, 0))
                    MD_GetElementCount(map, 8, 1);
            if (pass == 0 && passes == 2)
                CP_TransformFromOldQX7K(CSD_AtCaveParams(cave));
        }
    if (CSD_GetCaves() <= kRoundTripCaves)
        saveAndReadBackThreeTimes(set, (data[0] & 2) != 0);
    return 0;
}
