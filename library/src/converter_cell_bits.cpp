/*
 * Mirrors the work map as row bitsets of to-cover cells, with per-element bitsets of covered and
 * of to-cover cells that are allocated on the element's first bit, and a byte code per cell. After
 * build, refresh must be called for every cell that changes: it moves the cell's bits from the
 * state kept in seen_ to the current one.
 */
#include "converter_cell_bits.h"

#include "elements.h"

namespace gallmond {

void CellStateBits::set(Bits& bits, int32_t x, bool on) {
    const uint64_t mask = uint64_t{1} << (x % 64);
    if (on)
        bits[static_cast<std::size_t>(x / 64)] |= mask;
    else
        bits[static_cast<std::size_t>(x / 64)] &= ~mask;
}

void CellStateBits::mark(std::array<std::vector<Bits>, 256>& byElement, MapCell cell, int32_t x, int32_t y,
                         bool on) {
    std::vector<Bits>& rows = byElement[cell.element];
    if (rows.empty()) {
        // Clearing a bit of an element that has no rows has nothing to undo.
        if (!on)
            return;
        rows.assign(kMapSize, Bits{});
    }
    set(rows[static_cast<std::size_t>(y)], x, on);
}

void CellStateBits::build(const WorkArea& area) {
    // seen_ starts all blocked, so each refresh in the loop below only sets bits.
    seen_.assign(kMapSize * kMapSize, MapCell{0, 0});
    codes_.assign(kMapSize * kMapSize, 0);
    toCover_.assign(kMapSize, Bits{});
    for (auto& rows : coveredBy_)
        rows.clear();
    for (auto& rows : toCoverOf_)
        rows.clear();
    for (int32_t y = 0; y < area.height; ++y)
        for (int32_t x = 0; x < area.width; ++x)
            refresh(area, x, y);
}

void CellStateBits::refresh(const WorkArea& area, int32_t x, int32_t y) {
    MapCell& seen = seen_[cellIndex(static_cast<std::size_t>(x), static_cast<std::size_t>(y))];
    const MapCell now = area.at(x, y);
    auto covered = [](MapCell cell) { return cell.element != 0 && cell.flag == 0; };
    auto toCover = [](MapCell cell) { return cell.element != 0 && cell.flag != 0; };
    // The remembered state is cleared before the new one is set, so a cell that changed element
    // leaves no stale bit in the old element's rows.
    if (covered(seen))
        mark(coveredBy_, seen, x, y, false);
    if (toCover(seen))
        mark(toCoverOf_, seen, x, y, false);
    if (covered(now))
        mark(coveredBy_, now, x, y, true);
    if (toCover(now))
        mark(toCoverOf_, now, x, y, true);
    set(toCover_[static_cast<std::size_t>(y)], x, toCover(now));
    codes_[cellIndex(static_cast<std::size_t>(x), static_cast<std::size_t>(y))] =
        static_cast<uint8_t>((now.element < kElementCount ? now.element : 0x7F) | (toCover(now) ? 0x80 : 0));
    seen = now;
}

CellStateBits::Bits CellStateBits::shifted(const Bits& cells, int32_t from) {
    Bits out{};
    const std::size_t words = static_cast<std::size_t>(from) / 64;
    const unsigned bits = static_cast<unsigned>(from) % 64;
    // Bit k of the result is bit from + k of the input. For from 70, words is 1 and bits is 6, so
    // out[0] = cells[1] >> 6 | cells[2] << 58; testing bits != 0 keeps every shift below 64.
    for (std::size_t w = 0; w + words < cells.size(); ++w) {
        out[w] = cells[w + words] >> bits;
        if (bits != 0 && w + words + 1 < cells.size())
            out[w] |= cells[w + words + 1] << (64 - bits);
    }
    return out;
}

CellStateBits::Bits CellStateBits::open(CEID element, int32_t y, int32_t from) const {
    const auto row = static_cast<std::size_t>(y);
    Bits cells = toCover_[row];
    // Any to-cover cell, good or exception, or a cell covered with this element: every cell that
    // cellFit does not reject.
    if (!coveredBy_[element].empty())
        for (std::size_t w = 0; w < cells.size(); ++w)
            cells[w] |= coveredBy_[element][row][w];
    return shifted(cells, from);
}

CellStateBits::Bits CellStateBits::good(CEID element, int32_t y, int32_t from) const {
    if (toCoverOf_[element].empty())
        return Bits{};
    return shifted(toCoverOf_[element][static_cast<std::size_t>(y)], from);
}

} // namespace gallmond
