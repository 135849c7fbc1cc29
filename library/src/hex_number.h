// A locale-free reader of hexadecimal numbers with the rules of printf-style
// "%x": leading blanks skipped, an optional sign and "0x", then hex digits up to
// the first other character.
#pragma once

#include <cstdint>
#include <string_view>

namespace gallmond {

// Nothing readable gives 0. More digits than 32 bits hold saturate at
// 0xFFFFFFFF (before a '-' negates the value), so the result never depends on
// undefined overflow.
uint32_t readHex(std::string_view text);

} // namespace gallmond
