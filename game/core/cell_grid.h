// The cell grid: 202 x 202 cell records, one per position of the largest cave
// with the game's steel ring, stored row by row (the order the scans walk).
#pragma once

#include "game/core/element_codes.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qx7k {

struct CellRecord {
    int32_t code = kSpace;
    double drawX = 0; // where the content is drawn, in cells
    double drawY = 0;
    int32_t absorbed = kNoAbsorbed; // element sliding into a magic wall
    double absorbStartX = 0;
    double absorbStartY = 0;
    double absorbTargetX = 0;
    double absorbTargetY = 0;
    double animPhase = 0; // displayed facing or roll, moving toward the frame value
    int32_t frame = 0;    // facing 0..3, roll counter, or a random frame
    double scale = 1.0;
};

class CellGrid {
public:
    static constexpr int kSize = 202;

    CellGrid() : cells_(kSize * kSize) {}

    CellRecord& at(int x, int y) { return cells_[static_cast<std::size_t>(y) * kSize + x]; }
    const CellRecord& at(int x, int y) const { return cells_[static_cast<std::size_t>(y) * kSize + x]; }
    int32_t& code(int x, int y) { return at(x, y).code; }
    int32_t code(int x, int y) const { return at(x, y).code; }
    static bool inside(int x, int y) { return x >= 0 && y >= 0 && x < kSize && y < kSize; }

    bool operator==(const CellGrid& other) const;

private:
    std::vector<CellRecord> cells_;
};

inline bool operator==(const CellRecord& a, const CellRecord& b) {
    return a.code == b.code && a.drawX == b.drawX && a.drawY == b.drawY && a.absorbed == b.absorbed &&
           a.absorbStartX == b.absorbStartX && a.absorbStartY == b.absorbStartY &&
           a.absorbTargetX == b.absorbTargetX && a.absorbTargetY == b.absorbTargetY &&
           a.animPhase == b.animPhase && a.frame == b.frame && a.scale == b.scale;
}

inline bool CellGrid::operator==(const CellGrid& other) const { return cells_ == other.cells_; }

} // namespace qx7k
