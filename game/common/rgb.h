// A colour of three bytes.
#pragma once

#include <cstdint>

namespace qx7k {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

} // namespace qx7k
