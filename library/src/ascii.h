// Case folding for the ASCII letters only: file contents are 8-bit text, and
// letters beyond ASCII must never change with the process locale.
#pragma once

#include <string>
#include <string_view>

namespace gallmond {

constexpr char asciiLower(char character) {
    return character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a') : character;
}

constexpr bool equalsIgnoreAsciiCase(std::string_view lhs, std::string_view rhs) {
    if (lhs.size() != rhs.size())
        return false;
    for (std::size_t i = 0; i < lhs.size(); ++i)
        if (asciiLower(lhs[i]) != asciiLower(rhs[i]))
            return false;
    return true;
}

// White space as the C library's number readers skip it.
constexpr bool isCSpace(char character) {
    return character == ' ' || (character >= '\t' && character <= '\r');
}

// Where a number's digits begin: after leading white space and an optional
// sign, which sets negative.
constexpr std::size_t skipSpaceAndSign(std::string_view text, bool& negative) {
    std::size_t i = 0;
    while (i < text.size() && isCSpace(text[i]))
        ++i;
    negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    return i;
}

inline std::string asciiLowered(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = asciiLower(c);
    return out;
}

} // namespace gallmond
