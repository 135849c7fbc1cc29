// The screen modes the machine offers, behind a small interface so that
// tests can hand in any list.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace qx7k {

struct DisplayMode {
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerPixel = 0;
    int32_t refreshRate = 0; // Hz, 0 when unknown

    bool operator==(const DisplayMode&) const = default;
};

class DisplayModeProvider {
public:
    virtual ~DisplayModeProvider() = default;
    // Every mode in the order the system reports them; may be empty.
    virtual std::vector<DisplayMode> displayModes() = 0;
};

class FakeDisplayModeProvider final : public DisplayModeProvider {
public:
    explicit FakeDisplayModeProvider(std::vector<DisplayMode> modes) : modes_(std::move(modes)) {}
    std::vector<DisplayMode> displayModes() override { return modes_; }

private:
    std::vector<DisplayMode> modes_;
};

// Refresh rate in whole Hz (halves up) from a mode's timings; 0 when a total is 0.
int32_t refreshRateFromTimings(uint64_t dotClock, uint32_t hTotal, uint32_t vTotal, bool interlaced,
                               bool doubleScan);

// Bits per pixel of a screen depth: a 24-bit depth is stored in 32-bit pixels.
int32_t bitsPerPixelFromDepth(int depth);

} // namespace qx7k
