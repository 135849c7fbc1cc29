/*
 * Turns countdowns and ticks into the overlay's positions, fades and scroll offsets; each function
 * is plain arithmetic with no state kept between calls.
 */
#include "overlay_layout.h"

#include "frame_math.h"

#include <algorithm>
#include <cmath>

namespace qx7k {

int32_t messageLineX(int32_t length, int32_t countdown) {
    const double width = 8.0 * length;
    // With L = 10 at c = 150: 0 - 80 + 8 = -72, off the left edge; at c = 135: 80 - 80 + 8 = 8,
    // the resting x.
    if (countdown >= 135)
        return roundHalfEven(width * (150 - countdown) / 15) - 8 * length + 8;
    if (countdown <= 15)
        return roundHalfEven(width * countdown / 15) - 8 * length + 8;
    return 8;
}

double infoBoxFade(int32_t countdown) {
    if (countdown <= 25)
        return countdown / 25.0;
    if (countdown <= 1784)
        return 1;
    return (1800 - countdown) / 15.0;
}

double optionsScroll(double position, int32_t rowCount) {
    return std::min(std::max(0.0, position - 2), static_cast<double>(std::max(rowCount - 6, 0)));
}

int32_t statsFirstRow(int32_t selectedCave, int32_t count) {
    const int32_t first = selectedCave <= 13 ? 0 : selectedCave - 12;
    return std::max(0, std::min(first, count - 24));
}

int32_t caveSetFirstRow(int32_t selected, int32_t count) {
    const int32_t first = selected < 10 ? 0 : selected - 9;
    return std::max(0, std::min(first, count - 18));
}

HintPlacement titleHintPlacement(int32_t tick) {
    const double f = positiveMod(tick, 150) / 150.0;
    HintPlacement p;
    // Over the first tenth of each 150-tick cycle the factor rises from 0.4 to 0.5, then holds,
    // then rises to 0.6 in the last tenth; alpha is 1 only at 0.5.
    p.factor = f < 0.1 ? f + 0.4 : f <= 0.9 ? 0.5 : f - 0.4;
    p.alpha = 1 - 10 * std::fabs(p.factor - 0.5);
    return p;
}

int32_t titleHintIndex(int32_t tick) { return positiveMod(tick / 150, 10); }

double pulsingAlpha(int32_t tick) { return 0.9 + 0.1 * std::sin(tick / 10.0); }

} // namespace qx7k
