// ASCII case folding, the same whatever the locale: bytes outside A..Z and
// a..z stay as they are.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qx7k {

constexpr char asciiUpper(char letter) {
    return letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
}
constexpr char asciiLower(char letter) {
    return letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a') : letter;
}

inline std::string asciiUpper(std::string text) {
    for (char& c : text)
        c = asciiUpper(c);
    return text;
}

constexpr bool equalsIgnoreAsciiCase(std::string_view left, std::string_view right) {
    if (left.size() != right.size())
        return false;
    for (std::size_t i = 0; i < left.size(); ++i)
        if (asciiLower(left[i]) != asciiLower(right[i]))
            return false;
    return true;
}

} // namespace qx7k
