/*
 * Locale-free scanners and line helpers for texts held with LF line ends. nextLine walks a text
 * line by line, and lineNumberAt and lastLineNumber map offsets to line numbers. SplitAttribute,
 * SplitText and ParseSectionTag cut a line into parts. Both integer scanners share one path,
 * signPart then digitsOf, and differ only in how they bound the 64-bit magnitude. scanFloat finds
 * the longest numeric prefix itself and hands it to std::from_chars. Every scanner writes its
 * value on every path, and writes 0 when there is no number.
 */
#include "text_scan.h"

#include "ascii.h"

#include "keywords.h"
#include "numbers.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace gallmond {
namespace {

bool isDigit(char character) { return character >= '0' && character <= '9'; }

// Leading white space and a sign; returns the rest, and whether the sign was '-'.
std::string_view signPart(std::string_view text, bool& negative) {
    return text.substr(skipSpaceAndSign(text, negative));
}

// Decimal digits into a saturating 64-bit magnitude; digits counts them.
uint64_t digitsOf(std::string_view text, std::size_t& digits) {
    constexpr uint64_t kLimit = std::numeric_limits<uint64_t>::max();
    uint64_t value = 0;
    digits = 0;
    for (; digits < text.size() && isDigit(text[digits]); ++digits) {
        const auto d = static_cast<uint64_t>(text[digits] - '0');
        // Saturates rather than wraps: value*10+d fits exactly when value is at most (max-d)/10,
        // so 25 nines give the 64-bit maximum while digits still counts all 25.
        value = value > (kLimit - d) / 10 ? kLimit : value * 10 + d;
    }
    return value;
}

// Bounds a parsed exponent to plus or minus 2^40, so that adding digit counts to it in
// decimalExponent stays far from the int64_t limits.
constexpr int64_t kExponentLimit = int64_t{1} << 40;

// The power of ten of a decimal number's first significant digit.
int64_t decimalExponent(std::string_view number) {
    int64_t exponent = 0;
    const std::size_t e = number.find_first_of("eE");
    if (e != std::string_view::npos)
        exponent = std::clamp<int64_t>(parseInt64(number.substr(e + 1)), -kExponentLimit, kExponentLimit);
    const std::string_view mantissa = number.substr(0, e);
    const std::size_t point = mantissa.find('.');
    const std::string_view whole = mantissa.substr(0, point);
    const std::size_t firstWhole = whole.find_first_not_of('0');
    if (firstWhole != std::string_view::npos)
        return exponent + static_cast<int64_t>(whole.size() - firstWhole) - 1;
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : mantissa.substr(point + 1);
    const std::size_t firstFraction = fraction.find_first_not_of('0');
    // Example: "0.005" has no significant whole digit and two zeros before the 5, giving 0-2-1=-3;
    // an all-zero fraction counts as no leading zeros.
    return exponent - static_cast<int64_t>(firstFraction == std::string_view::npos ? 0 : firstFraction) - 1;
}

} // namespace

std::string_view nextLine(std::string_view text, std::size_t& pos) {
    // A pos at or past the end is set to the end and gives an empty line, so a caller stops when
    // pos reaches the size, not on an empty line, which a blank line also gives.
    if (pos >= text.size()) {
        pos = text.size();
        return {};
    }
    const std::size_t end = text.find('\n', pos);
    std::string_view line =
        text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    pos = end == std::string_view::npos ? text.size() : end + 1;
    // Example: "a\r\nb" gives "a" with pos 3, then "b" with pos 4.
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

std::size_t lineNumberAt(std::string_view text, std::size_t pos) {
    const std::string_view before = text.substr(0, std::min(pos, text.size()));
    return 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
}

std::size_t lastLineNumber(std::string_view text) {
    // Uses the last character, so a trailing LF starts no new line: "ab\n" has 1 line.
    return text.empty() ? 0 : lineNumberAt(text, text.size() - 1);
}

bool isBlankOrTab(char character) { return character == ' ' || character == '\t'; }

std::string_view skipBlanksAndTabs(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isBlankOrTab(text[i]))
        ++i;
    return text.substr(i);
}

void SplitAttribute(std::string_view line, std::string_view& key, std::string_view& value) {
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
        key = value = {};
        return;
    }
    key = line.substr(0, equals);
    value = line.substr(equals + 1);
}

std::vector<std::string_view> SplitText(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t i = 0;
    while (true) {
        // Example with ',': "a ,  b,,c" gives "a ", "b", "" and "c", because leading blanks are
        // dropped and trailing ones kept; "a, " gives only "a".
        while (i < text.size() && isBlankOrTab(text[i]))
            ++i;
        if (i >= text.size())
            break;
        const std::size_t end = text.find(separator, i);
        pieces.push_back(text.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i));
        if (end == std::string_view::npos)
            break;
        i = end + 1;
    }
    return pieces;
}

uint8_t ParseSectionTag(std::string_view line, bool& closing) {
    std::string_view rest = skipBlanksAndTabs(line);
    // A line that is no tag gives SectionNames.size() as its not-a-tag result.
    if (rest.empty() || rest[0] != '[')
        return static_cast<uint8_t>(SectionNames.size());
    rest.remove_prefix(1);
    if (!rest.empty() && rest[0] == '/') {
        // closing is only ever set, never cleared, so the caller starts it false; it stays set
        // when a "[/" line then lacks its ']'.
        closing = true;
        rest.remove_prefix(1);
    }
    const std::size_t end = rest.find(']');
    if (end == std::string_view::npos)
        return static_cast<uint8_t>(SectionNames.size());
    return sectionNumber(rest.substr(0, end));
}

// Blanks, a sign and digits: false when there are no digits.
bool signedMagnitude(std::string_view text, bool& negative, uint64_t& magnitude) {
    std::size_t digits;
    magnitude = digitsOf(signPart(text, negative), digits);
    return digits > 0;
}

Scan scanUnsigned(std::string_view text, uint32_t& value) {
    bool negative;
    uint64_t magnitude;
    if (!signedMagnitude(text, negative, magnitude)) {
        value = 0;
        return Scan::None;
    }
    const bool overflow = magnitude > std::numeric_limits<uint32_t>::max();
    const uint32_t bounded =
        overflow ? std::numeric_limits<uint32_t>::max() : static_cast<uint32_t>(magnitude);
    // Example: "-1" gives 0u-1 = 4294967295 with Ok; a magnitude beyond 32 bits is bounded to the
    // maximum before the sign is applied.
    value = negative ? 0u - bounded : bounded;
    return overflow ? Scan::Overflow : Scan::Ok;
}

Scan scanSigned(std::string_view text, int32_t& value) {
    bool negative;
    uint64_t magnitude;
    if (!signedMagnitude(text, negative, magnitude)) {
        value = 0;
        return Scan::None;
    }
    constexpr uint64_t kMaxPositive = std::numeric_limits<int32_t>::max();
    if (negative) {
        const bool overflow = magnitude > kMaxPositive + 1;
        // A magnitude of 2147483648 has no positive int32_t, so the negative limit is set directly
        // instead of by negating; a larger magnitude also lands there, as Overflow.
        value = overflow || magnitude == kMaxPositive + 1 ? std::numeric_limits<int32_t>::min()
                                                          : -static_cast<int32_t>(magnitude);
        return overflow ? Scan::Overflow : Scan::Ok;
    }
    const bool overflow = magnitude > kMaxPositive;
    value = overflow ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(magnitude);
    return overflow ? Scan::Overflow : Scan::Ok;
}

Scan scanFloat(std::string_view text, float& value) {
    bool negative;
    const std::string_view rest = signPart(text, negative);
    // The longest prefix of the form digits [. digits] [e [sign] digits].
    std::size_t i = 0;
    std::size_t mantissaDigits = 0;
    while (i < rest.size() && isDigit(rest[i]))
        ++i, ++mantissaDigits;
    if (i < rest.size() && rest[i] == '.') {
        ++i;
        while (i < rest.size() && isDigit(rest[i]))
            ++i, ++mantissaDigits;
    }
    if (mantissaDigits == 0) {
        value = 0;
        return Scan::None;
    }
    // The exponent joins the number only when at least one digit follows it: "1e", "1e+" and "1ex"
    // all scan as 1.
    if (i < rest.size() && (rest[i] == 'e' || rest[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < rest.size() && (rest[j] == '+' || rest[j] == '-'))
            ++j;
        if (j < rest.size() && isDigit(rest[j])) {
            while (j < rest.size() && isDigit(rest[j]))
                ++j;
            i = j;
        }
    }
    double parsed = 0;
    const std::string_view number = rest.substr(0, i);
    const auto result = std::from_chars(number.data(), number.data() + number.size(), parsed);
    bool overflow = false;
    // from_chars reports too large and too small alike, so decimalExponent tells them apart:
    // "1e400" gives 400 and saturates, "1e-400" gives -400 and scans as 0 with Ok.
    if (result.ec == std::errc::result_out_of_range) {
        // Out of the double range: a large magnitude saturates, a tiny one is 0.
        overflow = decimalExponent(number) > 0;
        parsed = overflow ? DBL_MAX : 0.0;
    } else if (result.ec != std::errc()) {
        parsed = 0;
    }
    // A double in range but beyond float is cut to FLT_MAX and counts as Overflow; the sign comes
    // afterwards, so "-1e39" gives -FLT_MAX.
    if (parsed > FLT_MAX) {
        overflow = true;
        parsed = FLT_MAX;
    }
    value = static_cast<float>(negative ? -parsed : parsed);
    return overflow ? Scan::Overflow : Scan::Ok;
}

bool ReadboolFromText(std::string_view value, uint8_t& flag) {
    std::size_t i = 0;
    while (i < value.size() && value[i] == ' ')
        ++i;
    // Only spaces are skipped here, not tabs; a value of spaces alone is not empty and gives true
    // with flag 0.
    if (value.empty())
        return false;
    const std::string_view rest = value.substr(i);
    const char first = rest.empty() ? '\0' : rest[0];
    int32_t number;
    // The scan result is ignored because no number leaves 0: "true" counts by its first letter,
    // "2" gives 1, and "0", "-1" and "no" give 0.
    scanSigned(rest, number);
    flag = number >= 1 || first == 't' || first == 'T' || first == 'y' || first == 'Y' ? 1 : 0;
    return true;
}

} // namespace gallmond
