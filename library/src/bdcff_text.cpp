/*
 * Renders values for written BDCFF lines: fixed-point numbers come from std::to_chars, which never
 * consults the locale; control characters are blanked; and section tags are built from the section
 * name table.
 */
#include "bdcff_text.h"

#include "keywords.h"

#include <array>
#include <charconv>
#include <cmath>

namespace gallmond {

std::string fixedText(double value, int precision) {
    if (std::isnan(value))
        return std::signbit(value) ? "-nan" : "nan";
    // The longest double in fixed form has 309 digits before the point.
    std::array<char, 400> buffer;
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, precision);
    return std::string(buffer.data(), result.ptr);
}

std::string lineSafeText(std::string_view text) {
    std::string out(text);
    // The cast to unsigned char keeps bytes from 0x80 up, such as UTF-8 sequences, out of the
    // test; as signed chars they would be negative and would be blanked.
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20)
            c = ' ';
    return out;
}

std::string openingTag(uint8_t section) {
    return "[" + std::string(keywordName(SectionNames, section)) + "]";
}

std::string closingTag(uint8_t section) {
    return "[/" + std::string(keywordName(SectionNames, section)) + "]";
}

} // namespace gallmond
