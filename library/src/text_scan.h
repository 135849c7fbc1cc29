// Scanning the lines and values of cave-set texts: line walking, attribute
// splitting, section tags and locale-free number scanners with defined results
// for every input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace gallmond {

inline constexpr char kTagComment = ';';

// The line from pos to the next LF (or the end of the text); pos moves past the
// LF. A CR before the LF is not part of the line.
std::string_view nextLine(std::string_view text, std::size_t& pos);

// The number, from 1, of the line that holds the character at pos (LF line ends).
std::size_t lineNumberAt(std::string_view text, std::size_t pos);
// The number of the line that holds the text's last character; 0 for an empty text.
std::size_t lastLineNumber(std::string_view text);

bool isBlankOrTab(char character);
std::string_view skipBlanksAndTabs(std::string_view text);

// Splits at the first "=": nothing is trimmed; without "=" both parts are empty.
void SplitAttribute(std::string_view line, std::string_view& key, std::string_view& value);

// Pieces of a text: blanks and tabs before each piece are skipped, a piece runs
// to the next separator or the end; trailing blanks give no piece.
std::vector<std::string_view> SplitText(std::string_view text, char separator);

// The section number (0..9) of a tag line, or 10; closing is set for "[/...]".
uint8_t ParseSectionTag(std::string_view line, bool& closing);

// What a number scanner met.
enum class Scan : uint8_t {
    None,     // no number: the value is 0
    Ok,       // a number
    Overflow, // a number beyond the value's range: the value is the nearest limit
};

// "%u": leading blanks, an optional sign (a negative number wraps), digits.
Scan scanUnsigned(std::string_view text, uint32_t& value);
// "%d": leading blanks, an optional sign, digits.
Scan scanSigned(std::string_view text, int32_t& value);
// "%f": leading blanks, an optional sign, digits with an optional fraction and
// exponent. No "nan", "inf" or hexadecimal forms.
Scan scanFloat(std::string_view text, float& value);

// A flag: 1 when the value's leading number is 1 or more or its first
// character (after blanks) is t, T, y or Y. False for an empty value.
bool ReadboolFromText(std::string_view value, uint8_t& flag);

} // namespace gallmond
