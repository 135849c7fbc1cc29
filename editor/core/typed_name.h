// Names the user types into the editor's dialogs, checked before they become
// 8-bit texts of files and the library.
#pragma once

#include <cstddef>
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
// and characters without a Windows-1250 byte (the refusal names the first
// such character by its code point and place).
TypedName checkTypedName(std::u16string_view typed);

// A name that becomes a file's name in its folder (a cave set's): checked as
// above, and also refused with path separators, "..", a leading dot, or a
// file name (UTF-8) of more than kMaxFileNameBytes bytes (the folder's limit
// of 255 leaves room for " (999).bd" and the writer's temporary suffix).
inline constexpr std::size_t kMaxFileNameBytes = 200;
TypedName checkTypedFileName(std::u16string_view typed);

// A free text (an author, a web address, a description, a settings cell) as
// Windows-1250 bytes, untrimmed; refused only for a character without a byte,
// named as a name's is.
TypedName checkTypedText(std::u16string_view typed);

// An 8-bit text as a dialog shows it to be edited.
std::u16string typedFormOf(std::string_view bytes);

} // namespace qx7k::editor
