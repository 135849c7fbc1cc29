// Numbers and texts of the settings cells, read and written without the
// process locale (Qt sets it, and a German one would turn "0.25" into "0,25").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qx7k::editor {

// A whole number: blanks around it, an optional sign and decimal digits, nothing
// else ("$2A" and "4 2" are not numbers). Values beyond 64 bits saturate, so a
// clamp that follows still gives its bound.
std::optional<int64_t> parseCellInteger(std::string_view text);
// A whole number as above, kept to low..high.
std::optional<int32_t> clampedCellInteger(std::string_view text, int32_t low, int32_t high);
// A decimal number with "." (or one ",") and an optional exponent. "nan", "inf"
// and hexadecimal forms are not numbers; values beyond the double range saturate
// to the largest double of their sign, values below it become 0.
std::optional<double> parseCellFloat(std::string_view text);

std::string formatCellInteger(int64_t value);
// Up to 15 significant digits, as printf's "%.15g" in the C locale.
std::string formatCellFloat(double value);
// A share in percent with one decimal and "%" ("60.5%"); exact ties go to even.
std::string formatShare(double percent);

// The text cut to at most `limit` bytes, never inside an escape pair of
// EscapeText (a backslash and the character it escapes go together).
std::string cutEscapedText(std::string_view text, std::size_t limit);

} // namespace qx7k::editor
