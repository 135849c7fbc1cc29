#include "editor/core/typed_name.h"

#include "editor/core/set_file_names.h"
#include "game/common/cp1250.h"

#include <utility>

namespace qx7k::editor {
namespace {

bool isBlank(char16_t unit) { return unit == u' ' || (unit >= u'\t' && unit <= u'\r'); }

// C0, DEL and C1: the C1 ones include the five bytes Windows-1250 leaves unassigned.
bool isControl(char16_t unit) { return unit < 0x20 || (unit >= 0x7F && unit <= 0x9F); }

bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The character at `unit` as the user can find it in what was typed: a
// message's 8-bit text cannot hold it, so its code point and its place. No
// surrogate pair can stand before it (it has no byte either), so the place
// is the unit's.
std::string characterAt(std::u16string_view typed, std::size_t unit) {
    char32_t code = typed[unit];
    if (isHighSurrogate(typed[unit]) && unit + 1 < typed.size() && isLowSurrogate(typed[unit + 1]))
        code = 0x10000 + ((code - 0xD800) << 10) + (typed[unit + 1] - 0xDC00);
    constexpr const char* kDigits = "0123456789ABCDEF";
    std::string hex;
    for (; code != 0 || hex.size() < 4; code >>= 4)
        hex.insert(hex.begin(), kDigits[code & 0xF]);
    return "U+" + hex + " (character " + std::to_string(unit + 1) + ")";
}

// What refuses a typed `what` ("name", "text") for the character at `unit`.
std::string unsavableCharacter(const char* what, std::u16string_view typed, std::size_t unit) {
    return std::string("The ") + what +
           " contains a character that cannot be saved: " + characterAt(typed, unit) + ".";
}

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
        if (isControl(typed[i])) {
            result.refusal = "The name must not contain control characters.";
            return result;
        }
        const auto byte = cp1250Byte(typed[i]);
        if (!byte) {
            result.refusal = unsavableCharacter("name", typed, i);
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
    if (name.find_first_of("/\\") != std::string::npos || name.find("..") != std::string::npos ||
        name.front() == '.')
        result.refusal = "The name must not contain / \\ or .., nor begin with a dot.";
    else if (setFileNameOf(name).size() > kMaxFileNameBytes)
        result.refusal = "The name is too long.";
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
    for (std::size_t i = 0; i < typed.size(); ++i) {
        const auto byte = cp1250Byte(typed[i]);
        if (!byte) {
            result.refusal = unsavableCharacter("text", typed, i);
            result.bytes.clear();
            return result;
        }
        result.bytes += static_cast<char>(*byte);
    }
    return result;
}

} // namespace qx7k::editor
