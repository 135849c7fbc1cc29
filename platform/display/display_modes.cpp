#include "platform/display/display_modes.h"

namespace qx7k {

int32_t refreshRateFromTimings(uint64_t dotClock, uint32_t hTotal, uint32_t vTotal, bool interlaced,
                               bool doubleScan) {
    uint64_t numerator = dotClock;
    uint64_t denominator = static_cast<uint64_t>(hTotal) * vTotal;
    if (denominator == 0)
        return 0;
    // An interlaced mode draws two fields per frame; a double-scanned one draws each line twice.
    if (interlaced)
        numerator *= 2;
    if (doubleScan)
        denominator *= 2;
    return static_cast<int32_t>((2 * numerator + denominator) / (2 * denominator));
}

int32_t bitsPerPixelFromDepth(int depth) { return depth == 24 ? 32 : depth; }

} // namespace qx7k
