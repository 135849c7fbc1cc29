// The cave-set file formats by the numbers the library's import takes; the
// statistics file names and the list text tell them apart too.
#pragma once

#include <cstdint>

namespace qx7k {

enum class CaveSetFormat : uint8_t {
    BDCFF = 0,
    OldQX7K = 1, // the older own text format
    NewQX7K = 2, // named by the library, never read
};

// The number the library's calls take.
constexpr uint8_t libraryFormat(CaveSetFormat format) { return static_cast<uint8_t>(format); }

} // namespace qx7k
