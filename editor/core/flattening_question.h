// The question asked before a cave's objects become one map for every level:
// what the user would lose, in the levels as the player knows them (1..5).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qx7k::editor {

struct FlatteningLoss {
    int32_t level = 0;                    // the level being edited, from 0
    std::vector<int32_t> differingLevels; // the other levels whose map differs from it, from 0
    bool randomCellsFixed = false;        // cells left to the random fill on another level, fixed on this one
    bool operator==(const FlatteningLoss&) const = default;
};

// Empty when nothing would be lost: no question is asked then.
std::string flatteningQuestion(const FlatteningLoss& loss);

} // namespace qx7k::editor
