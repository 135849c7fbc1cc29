// Shared fixtures of the library tests: a private current directory per test
// (the error log is relative to it) and a fixed clock.
#pragma once

#include "cave_set_data.h"
#include "clock.h"
#include "elements.h"
#include "map_layer.h"
#include "random.h"

#include "random.h"
#include <algorithm>

#include <algorithm>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace gallmond::test {

inline LocalTime fixedLocalTime() { return {2024, 3, 7, 18, 5, 9}; }
inline uint32_t fixedMilliseconds() { return 1000; }

inline constexpr const char* kStamp = "24/03/07 18:05:09 > ";

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A picture of the top-left w x h cells of a layer in BDCFF map characters, rows
// ended by '\n' ('?' for a byte that is no element).
inline std::string picture(const MapLayer& layer, uint32_t w, uint32_t h) {
    std::string out;
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            const uint8_t e = layer[cellIndex(x, y)].element;
            out += e < 41 ? CaveElementTable[e].bdcffCode : '?';
        }
        out += '\n';
    }
    return out;
}

inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Runs each test in a fresh temporary directory with the clock fixed and the
// cave set's log names emptied.
class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "gallmond-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        std::filesystem::current_path(dir_);
        setClock({fixedLocalTime, fixedMilliseconds});
        CaveSetData& set = CaveSetData::Instance();
        set.LogFileNameFull.clear();
        set.CurrentFileName.clear();
        // Flags, the set and the generators as a freshly loaded library has
        // them, so tests do not depend on each other when they share a process.
        const CaveSetParams defaults;
        CaveSetParams& params = set.Params();
        std::copy(std::begin(defaults.globalFlags), std::end(defaults.globalFlags), params.globalFlags);
        std::copy(std::begin(defaults.keywordTraces), std::end(defaults.keywordTraces), params.keywordTraces);
        std::copy(std::begin(defaults.sectionTraces), std::end(defaults.sectionTraces), params.sectionTraces);
        set.Reset();
        set.validationDirty = 0;
        set.c64 = {};
        set.lcg = {};
        resetSharedRandom();
    }

    void TearDown() override {
        setClock({nullptr, nullptr});
        std::filesystem::current_path(previous_);
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    std::string errorLog() const { return readFile(dir_ / "Gallmond.error.log"); }
    const std::filesystem::path& dir() const { return dir_; }

private:
    std::filesystem::path previous_;
    std::filesystem::path dir_;
};

} // namespace gallmond::test
