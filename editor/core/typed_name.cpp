/*
 * Turns text typed into the editor's dialogs into Windows-1250 bytes or a refusal message.
 * checkTypedName trims and checks a name, checkTypedFileName adds file-name rules on top of it,
 * checkTypedText converts free text untrimmed, and typedFormOf maps stored bytes back to editable
 * text. Every refused result leaves its bytes empty.
 */
#include "editor/core/typed_name.h"

#include "editor/core/set_file_names.h"
#include "game/common/cp1250.h"
#include "game/common/unsavable_character.h"

#include <utility>

namespace qx7k::editor {
namespace {

// Space and the controls from tab through carriage return (0x09–0x0D) count as blanks for
// trimming.
bool isBlank(char16_t unit) { return unit == u' ' || (unit >= u'\t' && unit <= u'\r'); }

// C0, DEL and C1: the C1 ones include the five bytes Windows-1250 leaves unassigned.
bool isControl(char16_t unit) { return unit < 0x20 || (unit >= 0x7F && unit <= 0x9F); }

} // namespace

TypedName checkTypedName(std::u16string_view typed) {
    std::size_t first = 0, end = typed.size();
    while (first < end && isBlank(typed[first]))
        ++first;
    while (end > first && isBlank(typed[end - 1]))
        --end;
    TypedName result;
    if (first == end) {
        result.refusal = "Please enter a name.";
        return result;
    }
    std::string bytes;
    for (std::size_t i = first; i < end; ++i) {
        // Control characters are refused before the byte lookup, so one that has a Windows-1250
        // byte still gets this message instead of being stored.
        if (isControl(typed[i])) {
            result.refusal = "The name must not contain control characters.";
            return result;
        }
        const auto byte = cp1250Byte(typed[i]);
        if (!byte) {
            // i indexes the untrimmed input, so the message places the character where the user
            // typed it.
            result.refusal = unsavableCharacterMessage("name", typed, i);
            return result;
        }
        bytes += static_cast<char>(*byte);
    }
    result.bytes = std::move(bytes);
    return result;
}

TypedName checkTypedFileName(std::u16string_view typed) {
    TypedName result = checkTypedName(typed);
    if (!result.accepted())
        return result;
    const std::string& name = result.bytes;
    // front() cannot fail here because an accepted name has at least one byte; "a.b" passes, while
    // "a..b" and ".a" are refused.
    if (name.find_first_of("/\\") != std::string::npos || name.find("..") != std::string::npos ||
        name.front() == '.')
        result.refusal = "The name must not contain / \\ or .., nor begin with a dot.";
    else if (setFileNameOf(name).size() > kMaxFileNameBytes)
        result.refusal = "The name is too long.";
    // The bytes of a name refused by these file checks are dropped so that no caller can use them.
    if (!result.accepted())
        result.bytes.clear();
    return result;
}

std::u16string typedFormOf(std::string_view bytes) {
    std::u16string text;
    for (const char byte : bytes)
        text += cp1250Char(static_cast<unsigned char>(byte));
    return text;
}

TypedName checkTypedText(std::u16string_view typed) {
    TypedName result;
    // appendCp1250Bytes gives the index of the first unit without a byte, or npos when all
    // converted; an empty text is accepted.
    if (const std::size_t unsavable = appendCp1250Bytes(typed, result.bytes);
        unsavable != std::u16string_view::npos) {
        result.refusal = unsavableCharacterMessage("text", typed, unsavable);
        result.bytes.clear();
    }
    return result;
}

} // namespace qx7k::editor
