/*
 * Parses hexadecimal text into a 32-bit value: hexDigit maps one character to 0..15 or -1, and
 * readHex lets skipSpaceAndSign handle blanks and the sign, steps over a 0x prefix, accumulates
 * digits with saturation and negates modulo 2^32 when the sign was minus.
 */
#include "hex_number.h"

#include "ascii.h"

namespace gallmond {
namespace {

int hexDigit(char character) {
    if (character >= '0' && character <= '9')
        return character - '0';
    if (character >= 'a' && character <= 'f')
        return character - 'a' + 10;
    if (character >= 'A' && character <= 'F')
        return character - 'A' + 10;
    return -1;
}

} // namespace

uint32_t readHex(std::string_view text) {
    bool negative;
    std::size_t i = skipSpaceAndSign(text, negative);
    // The prefix is skipped only when a digit follows, so "0xg" reads as the single digit 0.
    if (i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
        hexDigit(text[i + 2]) >= 0)
        i += 2;
    uint64_t value = 0;
    for (; i < text.size() && hexDigit(text[i]) >= 0; ++i) {
        value = value * 16 + static_cast<uint64_t>(hexDigit(text[i]));
        if (value > 0xFFFFFFFFu)
            value = 0xFFFFFFFFu + uint64_t{1}; // stays saturated whatever follows
    }
    const uint32_t magnitude = value > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(value);
    // Example: "-1" gives 0xFFFFFFFF.
    return negative ? 0u - magnitude : magnitude;
}

} // namespace gallmond
