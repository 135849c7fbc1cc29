// Names the user types into the editor's dialogs, checked before they become
// 8-bit texts of files and the library.
#pragma once

#include <string>
#include <string_view>

namespace qx7k::editor {

// The trimmed name as Windows-1250 bytes, or the message that refuses it.
struct TypedName {
    std::string bytes;
    std::string refusal;
    bool accepted() const { return refusal.empty(); }
};

// Trims ASCII blanks at both ends; refuses an empty name, control characters
// and characters without a Windows-1250 byte.
TypedName checkTypedName(std::u16string_view typed);

} // namespace qx7k::editor
