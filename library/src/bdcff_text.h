// Values as they stand in the lines of a written BDCFF file: number texts in
// the printf forms of the format, made without the process locale, and texts
// that cannot break the line structure.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace gallmond {

// "%.*f" of the value, with "." whatever the locale ("nan", "inf" and "-inf" for
// values that are no numbers).
std::string fixedText(double value, int precision);

// The text with every control character below 0x20 (CR, LF, tab, ...) replaced
// by a blank, so a value always stays on its own line.
std::string lineSafeText(std::string_view text);

// "[name]" and "[/name]" of a section number.
std::string openingTag(uint8_t section);
std::string closingTag(uint8_t section);

} // namespace gallmond
