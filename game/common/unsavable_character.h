// Typed texts (UTF-16, as a window hands them over) checked against the
// Windows-1250 code page of the 8-bit texts the files and the library keep,
// and the refusal that names a character the code page cannot hold.
#pragma once

#include "game/common/cp1250.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace qx7k {

// Appends the Windows-1250 bytes of `typed` to `bytes`, up to the first unit
// that has none; that unit's place, or npos when every unit has a byte.
inline std::size_t appendCp1250Bytes(std::u16string_view typed, std::string& bytes) {
    for (std::size_t i = 0; i < typed.size(); ++i) {
        const auto byte = cp1250Byte(typed[i]);
        if (!byte)
            return i;
        bytes += static_cast<char>(*byte);
    }
    return std::u16string_view::npos;
}

// The character at `unit` as the user can find it in what was typed: a
// message's 8-bit text cannot hold it, so its code point and its place. No
// surrogate pair can stand before it (it has no byte either), so the place
// is the unit's.
inline std::string typedCharacterName(std::u16string_view typed, std::size_t unit) {
    const auto highSurrogate = [](char16_t value) { return value >= 0xD800 && value <= 0xDBFF; };
    const auto lowSurrogate = [](char16_t value) { return value >= 0xDC00 && value <= 0xDFFF; };
    char32_t code = typed[unit];
    if (highSurrogate(typed[unit]) && unit + 1 < typed.size() && lowSurrogate(typed[unit + 1]))
        code = 0x10000 + ((code - 0xD800) << 10) + (typed[unit + 1] - 0xDC00);
    constexpr const char* kDigits = "0123456789ABCDEF";
    std::string hex;
    for (; code != 0 || hex.size() < 4; code >>= 4)
        hex.insert(hex.begin(), kDigits[code & 0xF]);
    return "U+" + hex + " (character " + std::to_string(unit + 1) + ")";
}

// What refuses a typed `what` ("name", "text") for the character at `unit`.
inline std::string unsavableCharacterMessage(const char* what, std::u16string_view typed, std::size_t unit) {
    return std::string("The ") + what +
           " contains a character that cannot be saved: " + typedCharacterName(typed, unit) + ".";
}

} // namespace qx7k
