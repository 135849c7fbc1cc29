/*
 * RemarkList keeps each text once by indexing positions by hash. remarkValuesToWrite merges every
 * kind through one fresh list, so a text held under two kinds is written once.
 */
#include "remarks.h"

#include "bdcff_text.h"

#include <functional>

namespace gallmond {

bool RemarkList::add(std::string_view text) {
    const std::size_t hash = std::hash<std::string_view>{}(text);
    // Texts sharing a hash are compared in full, so a hash collision never drops a different
    // remark.
    const auto [first, last] = positions_.equal_range(hash);
    for (auto it = first; it != last; ++it)
        if (texts_[it->second] == text)
            return false;
    positions_.emplace(hash, texts_.size());
    texts_.emplace_back(text);
    return true;
}

void RemarkList::Clear() {
    texts_.clear();
    positions_.clear();
}

std::vector<std::string> remarkValuesToWrite(const RemarkLists& lists) {
    RemarkList values;
    for (const RemarkList& list : lists)
        for (const std::string& remark : list.texts())
            values.add(lineSafeText(remark));
    return values.texts();
}

} // namespace gallmond
