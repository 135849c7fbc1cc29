// Positions and fades of the overlay's moving parts.
#pragma once

#include <cstdint>

namespace qx7k {

// Left edge of the message line of length L at countdown c: it slides in over
// the first 15 ticks of 150 and out over the last 15.
int32_t messageLineX(int32_t length, int32_t countdown);
// Opacity of the info box at countdown c (from 1800).
double infoBoxFade(int32_t countdown);
// First options row shown for highlight position p (six rows shown).
double optionsScroll(double position, int32_t rowCount);
// First statistics row shown for the selected cave (1-based), 24 rows shown.
int32_t statsFirstRow(int32_t selectedCave, int32_t count);
// First cave-set row shown for the selected entry (0-based), 18 rows shown.
int32_t caveSetFirstRow(int32_t selected, int32_t count);

// The title's key hint: its height factor and alpha at tick t.
struct HintPlacement {
    double factor = 0;
    double alpha = 0;
};
HintPlacement titleHintPlacement(int32_t tick);
// Which of the ten hints shows at tick t.
int32_t titleHintIndex(int32_t tick);

// Alpha of the selected menu row, pulsing with the tick.
double pulsingAlpha(int32_t tick);

// Mathematical modulo: never negative for a positive divisor.
inline int32_t positiveMod(int32_t value, int32_t divisor) {
    const int32_t r = value % divisor;
    return r < 0 ? r + divisor : r;
}

} // namespace qx7k
