// The remarks that a cave and the cave set keep, one list per kind, and the
// rules they share: a list never holds the same text twice, and a file carries
// each text once.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace gallmond {

enum RemarkKind : int8_t { RK_Original = 0, RK_Import = 1, RK_Validate = 2, RK_Custom = 3 };
inline constexpr uint8_t RemarkType_MAX = 4;
inline constexpr const char* kRemarkKindNames[RemarkType_MAX] = {"original", "import", "validate", "custom"};

// The texts of one kind in the order they came, each once. Reading a file
// raises the same remarks again every time, and a set is saved by writing
// and reading it back: a text already held is not added again.
class RemarkList {
public:
    // False when the list already holds the text.
    bool add(std::string_view text);
    void Clear();
    const std::vector<std::string>& texts() const { return texts_; }

private:
    std::vector<std::string> texts_;
    // Hash of a text -> its position, so a long list is searched quickly.
    std::unordered_multimap<std::size_t, std::size_t> positions_;
};

using RemarkLists = std::array<RemarkList, RemarkType_MAX>;

// The "Remark=" values to write, kinds in order and each list in its order:
// each value once, since a file does not carry the kind and every line reads
// back into one list.
std::vector<std::string> remarkValuesToWrite(const RemarkLists& lists);

} // namespace gallmond
