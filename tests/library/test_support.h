// Shared fixtures of the library tests: a private current directory per test
// (the error log is relative to it) and a fixed clock.
#pragma once

#include "cave_set_data.h"
#include "clock.h"
#include "elements.h"
#include "map_layer.h"
#include "random.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>

namespace gallmond::test {

inline LocalTime fixedLocalTime() { return {2024, 3, 7, 18, 5, 9}; }
inline uint32_t fixedMilliseconds() { return 1000; }

inline constexpr const char* kStamp = "24/03/07 18:05:09 > ";

// The running test's cave set: LibraryTest makes a fresh one for each test, and
// the C exports use it too.
inline CaveSetData& context() { return CaveSetData::Instance(); }

using qx7k::test::readFile;
using qx7k::test::writeFile;

// A picture of the top-left width x height cells of a layer in BDCFF map characters, rows
// ended by '\n' ('?' for a byte that is no element).
inline std::string picture(const MapLayer& layer, uint32_t width, uint32_t height) {
    std::string out;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t e = layer[cellIndex(x, y)].element;
            out += e < 41 ? CaveElementTable[e].bdcffCode : '?';
        }
        out += '\n';
    }
    return out;
}

inline std::string repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// Writes a set file and imports it into a reset set.
inline int32_t importText(const std::filesystem::path& file, const std::string& text, uint8_t format = 0) {
    writeFile(file, text);
    CSD_Reset();
    return CSD_Import(file.string().c_str(), format);
}

// Runs each test in a fresh temporary directory with the clock fixed and a
// fresh cave set, so tests do not depend on each other when they share a process.
// A table test may call SetUp() again for each row: the row then gets a folder
// of its own.
class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_.reset();
        folder_.emplace();
        folder_->enter();
        setClock({fixedLocalTime, fixedMilliseconds});
        CaveSetData::replaceInstance();
    }

    void TearDown() override {
        setClock({nullptr, nullptr});
        folder_.reset();
    }

    std::string errorLog() const { return readFile(dir() / "Gallmond.error.log"); }
    const std::filesystem::path& dir() const { return folder_->dir(); }

private:
    std::optional<qx7k::test::TempFolder> folder_;
};

} // namespace gallmond::test
