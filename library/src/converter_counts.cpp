/*
 * Fills the CoverageCounts suffix-sum tables: entry (x, y) counts the matching cells in columns
 * x..width-1 of rows y..height-1.
 */
#include "converter_counts.h"

namespace gallmond {

template <typename Member>
void CoverageCounts::fillRows(Table& table, const WorkArea& area, int32_t y1, int32_t y2, Member member) {
    // Rows are filled bottom up because each row adds the row below it, so row y2 + 1 must already
    // be right; rows above y1 are left stale.
    for (int32_t y = y2; y >= y1; --y) {
        uint32_t row = 0;
        uint32_t* line = &table[static_cast<std::size_t>(y) * stride_];
        const uint32_t* below = line + stride_;
        for (int32_t x = area.width - 1; x >= 0; --x) {
            row += member(area.at(x, y)) ? 1u : 0u;
            line[x] = row + below[x];
        }
    }
}

namespace {

bool toCover(MapCell cell) { return cell.element != 0 && cell.flag != 0; }
bool notToCover(MapCell cell) { return !toCover(cell); }

} // namespace

void CoverageCounts::build(const WorkArea& area) {
    // One extra column and one extra row stay zero, so sum can read x2 + 1 and y2 + 1 at the
    // area's far edges.
    stride_ = area.width + 1;
    const std::size_t size = static_cast<std::size_t>(stride_) * (area.height + 1);
    // Only elements that have a to-cover cell now get good and covered tables, and refreshRows
    // relies on its element being one of them.
    std::array<bool, 256> present{};
    for (int32_t y = 0; y < area.height; ++y)
        for (int32_t x = 0; x < area.width; ++x)
            if (const MapCell cell = area.at(x, y); toCover(cell))
                present[cell.element] = true;
    notToCover_.assign(size, 0);
    fillRows(notToCover_, area, 0, area.height - 1, notToCover);
    for (std::size_t e = 0; e < present.size(); ++e) {
        if (!present[e])
            continue;
        const auto element = static_cast<CEID>(e);
        good_[e].assign(size, 0);
        covered_[e].assign(size, 0);
        fillRows(good_[e], area, 0, area.height - 1,
                 [element](MapCell cell) { return toCover(cell) && cell.element == element; });
        fillRows(covered_[e], area, 0, area.height - 1,
                 [element](MapCell cell) { return !toCover(cell) && cell.element == element; });
    }
}

// After an object of the element, only the not-to-cover table and that element's two tables change
// in these rows, because the object's exception cells get their content back.
void CoverageCounts::refreshRows(const WorkArea& area, CEID element, int32_t y1, int32_t y2) {
    fillRows(notToCover_, area, y1, y2, notToCover);
    fillRows(good_[element], area, y1, y2,
             [element](MapCell cell) { return toCover(cell) && cell.element == element; });
    fillRows(covered_[element], area, y1, y2,
             [element](MapCell cell) { return !toCover(cell) && cell.element == element; });
}

} // namespace gallmond
