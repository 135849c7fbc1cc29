// Shared fixtures of the library tests: a private current directory per test
// (the error log is relative to it) and a fixed clock.
#pragma once

#include "cave_set_data.h"
#include "clock.h"
#include "elements.h"
#include "map_layer.h"
#include "random.h"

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

// The running test's cave set: LibraryTest makes a fresh one for each test, and
// the C exports use it too.
inline CaveSetData& context() { return CaveSetData::Instance(); }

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

// Runs each test in a fresh temporary directory with the clock fixed and a
// fresh cave set, so tests do not depend on each other when they share a process.
class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "gallmond-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        std::filesystem::current_path(dir_);
        setClock({fixedLocalTime, fixedMilliseconds});
        CaveSetData::ReplaceInstance();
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
