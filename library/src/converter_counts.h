// Counts of work-map cell states over any rectangle in constant time, for the
// pruned rectangle searches. The tables are suffix sums, so rows below a
// changed row stay valid: after an object is placed only its rows are redone,
// and queries never reach above the row the scan has come to.
#pragma once

#include "converter_candidate.h"

#include <array>
#include <cstdint>
#include <vector>

namespace gallmond {

class CoverageCounts {
public:
    // Tables for every element that has a to-cover cell now.
    void build(const WorkArea& area);
    // Rows y1..y2 changed by an object of the element.
    void refreshRows(const WorkArea& area, CEID element, int32_t y1, int32_t y2);

    // Over x1..x2 by y1..y2, inside the area. Cells of the element still to cover:
    uint32_t good(CEID element, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
        return sum(good_[element], x1, y1, x2, y2);
    }
    // Cells a candidate of the element may not draw on.
    uint32_t rejected(CEID element, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
        return sum(notToCover_, x1, y1, x2, y2) - sum(covered_[element], x1, y1, x2, y2);
    }

private:
    using Table = std::vector<uint32_t>;

    uint32_t sum(const Table& table, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
        const auto at = [&](int32_t x, int32_t y) {
            return table[static_cast<std::size_t>(y) * stride_ + x];
        };
        return at(x1, y1) - at(x2 + 1, y1) - at(x1, y2 + 1) + at(x2 + 1, y2 + 1);
    }
    template <typename Member>
    void fillRows(Table& table, const WorkArea& area, int32_t y1, int32_t y2, Member member);

    int32_t stride_ = 0;
    Table notToCover_;
    std::array<Table, 256> good_;
    std::array<Table, 256> covered_;
};

} // namespace gallmond
