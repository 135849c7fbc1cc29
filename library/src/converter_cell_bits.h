// The work map's cell states as row bitsets, so that a search can pick out at
// once every step whose cell is open to a candidate.
#pragma once

#include "converter_candidate.h"

#include <array>
#include <cstdint>
#include <vector>

namespace gallmond {

class CellStateBits {
public:
    // Bit k stands for the cell k columns right of a given one.
    using Bits = std::array<uint64_t, (kMapSize + 63) / 64>;

    void build(const WorkArea& area);
    // The cell (x, y) may have changed since.
    void refresh(const WorkArea& area, int32_t x, int32_t y);
    // Cells (from + k, y) that a candidate of the element may draw on.
    Bits open(CEID element, int32_t y, int32_t from) const;
    // Cells (from + k, y) of the element still to be covered.
    Bits good(CEID element, int32_t y, int32_t from) const;

    // Each cell in one byte, row by row as in a layer: the element (127 for an
    // id beyond the table) and 128 when the cell is still to be covered.
    const uint8_t* codes() const { return codes_.data(); }
    // How a cell of this code fits an element of the table.
    static CellFit codeFit(uint8_t code, CEID element) {
        const uint8_t own = code & 0x7F;
        if (own == 0)
            return CellFit::Rejected;
        if (code & 0x80)
            return own == element ? CellFit::Good : CellFit::Exception;
        return own == element ? CellFit::Overlap : CellFit::Rejected;
    }

private:
    static void set(Bits& bits, int32_t x, bool on);
    static Bits shifted(const Bits& bits, int32_t from);
    static void mark(std::array<std::vector<Bits>, 256>& byElement, MapCell cell, int32_t x, int32_t y,
                     bool on);

    std::vector<MapCell> seen_; // the cells the bits stand for
    std::vector<uint8_t> codes_;
    std::vector<Bits> toCover_;
    std::array<std::vector<Bits>, 256> coveredBy_;
    std::array<std::vector<Bits>, 256> toCoverOf_;
};

// Calls visit(bit) for every set bit, in ascending order.
template <typename F> void forEachBit(const CellStateBits::Bits& bits, F visit) {
    for (std::size_t w = 0; w < bits.size(); ++w)
        for (uint64_t word = bits[w]; word != 0; word &= word - 1)
            visit(static_cast<int32_t>(w * 64 + static_cast<std::size_t>(__builtin_ctzll(word))));
}

} // namespace gallmond
