// The Windows-1250 code page of the library's 8-bit texts, without Qt, so that
// headless code can check what a typed text can hold.
#pragma once

#include <algorithm>
#include <array>
#include <optional>

namespace qx7k {

// Characters of the bytes 0x80..0xFF; the five bytes that Windows-1250 leaves
// unassigned stand for the control characters of the same number.
inline constexpr std::array<char16_t, 128> kCp1250HighHalf{{
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021, 0x0088, 0x2030, 0x0160, 0x2039, 0x015A,
    0x0164, 0x017D, 0x0179, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6,
    0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, 0x00B0, 0x00B1, 0x02DB, 0x0142,
    0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, 0x0154,
    0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD,
    0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA,
    0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, 0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4,
    0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
}};

constexpr char16_t cp1250Char(unsigned char byte) {
    return byte < 0x80 ? char16_t(byte) : kCp1250HighHalf[byte - 0x80];
}

// The byte of a UTF-16 unit, or nothing when Windows-1250 has no byte for it
// (surrogates never have one).
constexpr std::optional<unsigned char> cp1250Byte(char16_t unit) {
    if (unit < 0x80)
        return static_cast<unsigned char>(unit);
    const auto* found = std::find(kCp1250HighHalf.begin(), kCp1250HighHalf.end(), unit);
    if (found == kCp1250HighHalf.end())
        return std::nullopt;
    return static_cast<unsigned char>(0x80 + (found - kCp1250HighHalf.begin()));
}

// The upper-case partner of a letter, by Unicode's case pairs of Latin-1 and
// Latin Extended-A, which hold every letter of the code page; any other byte
// (and a letter whose partner the code page lacks) stays as it is.
constexpr unsigned char cp1250Upper(unsigned char byte) {
    const char16_t c = cp1250Char(byte);
    char16_t upper = c;
    if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
        upper = static_cast<char16_t>(c - 0x20);
    else if ((c >= 0x0100 && c <= 0x0137) || (c >= 0x014A && c <= 0x0177))
        upper = static_cast<char16_t>(c & ~1u); // capitals on the even points
    else if (((c >= 0x0139 && c <= 0x0148) || (c >= 0x0179 && c <= 0x017E)) && c % 2 == 0)
        upper = static_cast<char16_t>(c - 1); // capitals on the odd points
    return cp1250Byte(upper).value_or(byte);
}

} // namespace qx7k
