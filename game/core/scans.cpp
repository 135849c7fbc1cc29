#include "game/core/scans.h"

namespace qx7k {

// The element rules come with the scan engines.
void ScanCaveTopDown(GameState&) {}
void ScanCaveBottomUp(GameState&) {}

} // namespace qx7k
