// The cell grid: 202 x 202 cells, one per position of the largest cave with
// the game's steel ring, stored row by row (the order the scans walk). The
// element codes lie apart from the drawing records, so the scans, which read
// mostly codes, walk a small array.
#pragma once

#include "game/core/element_codes.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace qx7k {

// What a cell draws with besides its element code.
struct CellRecord {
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

    CellGrid() : codes_(kSize * kSize, kSpace), cells_(kSize * kSize) {}

    CellRecord& at(int x, int y) { return cells_[index(x, y)]; }
    const CellRecord& at(int x, int y) const { return cells_[index(x, y)]; }
    int32_t& code(int x, int y) { return codes_[index(x, y)]; }
    int32_t code(int x, int y) const { return codes_[index(x, y)]; }
    static bool inside(int x, int y) { return x >= 0 && y >= 0 && x < kSize && y < kSize; }

    // Code and record of one cell moved to the other's place and back.
    void swap(int x1, int y1, int x2, int y2) {
        std::swap(codes_[index(x1, y1)], codes_[index(x2, y2)]);
        std::swap(cells_[index(x1, y1)], cells_[index(x2, y2)]);
    }
    // Code and record of (x, y) made those of (fromX, fromY) of `from`.
    void copyCell(int x, int y, const CellGrid& from, int fromX, int fromY) {
        codes_[index(x, y)] = from.codes_[index(fromX, fromY)];
        cells_[index(x, y)] = from.cells_[index(fromX, fromY)];
    }

    bool operator==(const CellGrid& other) const;

private:
    static std::size_t index(int x, int y) { return static_cast<std::size_t>(y) * kSize + x; }

    std::vector<int32_t> codes_;
    std::vector<CellRecord> cells_;
};

inline bool operator==(const CellRecord& left, const CellRecord& right) {
    return left.drawX == right.drawX && left.drawY == right.drawY && left.absorbed == right.absorbed &&
           left.absorbStartX == right.absorbStartX && left.absorbStartY == right.absorbStartY &&
           left.absorbTargetX == right.absorbTargetX && left.absorbTargetY == right.absorbTargetY &&
           left.animPhase == right.animPhase && left.frame == right.frame && left.scale == right.scale;
}

inline bool CellGrid::operator==(const CellGrid& other) const {
    return codes_ == other.codes_ && cells_ == other.cells_;
}

} // namespace qx7k
