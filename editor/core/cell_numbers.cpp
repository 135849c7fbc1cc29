/*
 * Reads and writes the settings cells' numbers with std::from_chars and std::to_chars, which
 * ignore the process locale. Whole numbers are trimmed, lose one sign and are checked to be all
 * digits; then they are read as an unsigned magnitude, so values past 64 bits saturate instead of
 * failing. Decimals take the same path, accept one decimal comma, and tell an out-of-range result
 * apart as overflow or underflow by where its leading digit stands. cutEscapedText walks the text
 * one escape pair or one byte at a time, so a cut never splits a pair.
 */
#include "editor/core/cell_numbers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <system_error>

namespace qx7k::editor {
namespace {

bool blank(char character) {
    return character == ' ' || character == '\t' || character == '\r' || character == '\n';
}
bool digit(char character) { return character >= '0' && character <= '9'; }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Splits off one leading sign; "+" is allowed (from_chars refuses it), a
// second sign is not.
std::string_view unsignedPart(std::string_view text, bool& negative) {
    negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    return text;
}

// The power of ten of the leading significant digit of an out-of-range
// decimal, to tell an overflow from an underflow.
int64_t decimalMagnitude(std::string_view mantissa, int64_t exponent) {
    // The result is compared with 0: positive means overflow. For "123" with exponent 400 it is 3
    // + 400 = 403. For "0.00012" with exponent -400 it is -400 - 3 = -403. A mantissa of only
    // zeros gives the lowest value, so it counts as underflow.
    const std::size_t point = mantissa.find('.');
    const std::string_view whole = mantissa.substr(0, point);
    const std::size_t firstWhole = whole.find_first_not_of('0');
    if (firstWhole != std::string_view::npos)
        return static_cast<int64_t>(whole.size() - firstWhole) + exponent;
    if (point == std::string_view::npos)
        return std::numeric_limits<int64_t>::min();
    const std::string_view fraction = mantissa.substr(point + 1);
    const std::size_t firstFraction = fraction.find_first_not_of('0');
    if (firstFraction == std::string_view::npos)
        return std::numeric_limits<int64_t>::min();
    return exponent - static_cast<int64_t>(firstFraction);
}

} // namespace

std::optional<int64_t> parseCellInteger(std::string_view text) {
    bool negative = false;
    const std::string_view digits = unsignedPart(trimmed(text), negative);
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), digit))
        return std::nullopt;
    uint64_t magnitude = 0;
    // The magnitude is read unsigned so that 2^63 still fits, because that is the size of the
    // lowest int64.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    constexpr uint64_t kMaxPositive = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    // A negative number may reach one past the largest positive. More than 20 digits makes
    // from_chars itself report out of range, and that result saturates too.
    if (error == std::errc::result_out_of_range || magnitude > kMaxPositive + (negative ? 1 : 0))
        return negative ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    if (negative)
        return magnitude == kMaxPositive + 1 ? std::numeric_limits<int64_t>::min()
                                             : -static_cast<int64_t>(magnitude);
    return static_cast<int64_t>(magnitude);
}

std::optional<int32_t> clampedCellInteger(std::string_view text, int32_t low, int32_t high) {
    const std::optional<int64_t> number = parseCellInteger(text);
    if (!number)
        return std::nullopt;
    // The clamp is done in 64 bits before narrowing. So "99999999999" with high 100 gives 100
    // rather than a wrapped value.
    return static_cast<int32_t>(std::clamp<int64_t>(*number, low, high));
}

std::optional<double> parseCellFloat(std::string_view text) {
    bool negative = false;
    // The body is a copy because the decimal comma is replaced in place.
    std::string body(unsignedPart(trimmed(text), negative));
    // A decimal comma, as the user's own locale may write it, reads as a point.
    if (std::count(body.begin(), body.end(), ',') == 1 && body.find('.') == std::string::npos)
        std::replace(body.begin(), body.end(), ',', '.');
    // Only the characters of a plain decimal: from_chars would take "nan" and "inf".
    const bool plain = std::all_of(body.begin(), body.end(), [](char character) {
        return digit(character) || character == '.' || character == 'e' || character == 'E' ||
               character == '+' || character == '-';
    });
    // The first character must be a digit, or a point followed by a digit. So ".5" passes, while
    // ".", "e5" and "--5" (whose body starts with '-') do not.
    if (body.empty() || !plain || !digit(body.front() == '.' && body.size() > 1 ? body[1] : body.front()))
        return std::nullopt;
    double value = 0;
    const char* first = body.data();
    const char* last = body.data() + body.size();
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    // Text that is not fully consumed, such as "1e", is refused.
    if (end != last || (error != std::errc() && error != std::errc::result_out_of_range))
        return std::nullopt;
    if (error == std::errc::result_out_of_range) {
        const std::size_t e = body.find_first_of("eE");
        int64_t exponent = 0;
        if (e != std::string::npos) {
            // The exponent is read again because from_chars gives no value when out of range. It
            // is clamped to ±2^40 so that adding the digit count cannot overflow.
            const std::optional<int64_t> parsed = parseCellInteger(std::string_view(body).substr(e + 1));
            if (!parsed)
                return std::nullopt;
            exponent = std::clamp<int64_t>(*parsed, -(int64_t{1} << 40), int64_t{1} << 40);
        }
        // Without an exponent, substr(0, npos) takes the whole body: 400 plain digits give a
        // magnitude of 400, which counts as overflow.
        const bool overflow = decimalMagnitude(std::string_view(body).substr(0, e), exponent) > 0;
        value = overflow ? std::numeric_limits<double>::max() : 0.0;
    }
    // The sign is applied only after this check, so "-0" and a negative underflow give +0.0, not
    // -0.0.
    if (value == 0)
        return 0.0;
    return negative ? -value : value;
}

std::string formatCellInteger(int64_t value) {
    // Twenty characters hold any int64 with its sign.
    std::array<char, 24> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

std::string formatCellFloat(double value) {
    std::array<char, 40> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::general, 15);
    return std::string(buffer.data(), result.ptr);
}

std::string formatShare(double percent) {
    std::array<char, 40> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), percent, std::chars_format::fixed, 1);
    return std::string(buffer.data(), result.ptr) + "%";
}

// For the bytes a, b, backslash, n with limit 3, end moves 0→1→2. The pair at 2 would end at 4 >
// 3, so the result is "ab".
std::string cutEscapedText(std::string_view text, std::size_t limit) {
    std::size_t end = 0;
    while (end < text.size()) {
        const bool pair = text[end] == '\\' && end + 1 < text.size() &&
                          (text[end + 1] == 'n' || text[end + 1] == '"' || text[end + 1] == '\\');
        const std::size_t next = end + (pair ? 2 : 1);
        if (next > limit)
            break;
        end = next;
    }
    return std::string(text.substr(0, end));
}

} // namespace qx7k::editor
