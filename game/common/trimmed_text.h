// Blank trimming shared by the core's texts and the asset readers.
#pragma once

#include <string_view>

namespace qx7k {

// The text without leading and trailing white space: spaces and every control
// character.
inline std::string_view trimmedText(std::string_view text) {
    const auto blank = [](char character) { return static_cast<unsigned char>(character) <= ' '; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace qx7k
