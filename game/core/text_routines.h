// Small text and number routines shared by the game and the editor.
#pragma once

#include "game/common/trimmed_text.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace qx7k {

// The decimal text of value, padded with "0" to width characters; a longer
// number keeps its last width digits. Width 0 gives the plain text.
std::string IntToStrZeroPad(uint8_t width, int64_t value);
// A cave number or count as the screens show it: three digits, more when it
// has more (a set holds up to 1,000 caves), never cut to its last three.
std::string caveNumberText(int64_t number);

// (count x mean + x) / (count + 1).
double RunningMean(int32_t count, double x, double mean);

// A double quote becomes \" and CR LF becomes \n. A backslash that would be read
// as the start of such a pair is doubled, so UnescapeText gives the text back.
std::string EscapeText(std::string_view text);
// \" becomes a double quote, \n becomes CR LF and \\ a backslash.
std::string UnescapeText(std::string_view text);

// The escaped punctuation that some story texts carry, as plain 8-bit text.
std::string ReplaceUtf8Escapes(std::string_view text);

// Divides the vector by its length; a zero vector stays.
void NormalizeVector3(std::array<float, 3>& vector);

// Breaks a text longer than width into lines ended by CR at blanks; with a line
// limit n > 0 the text ends with a line "..." after n lines.
std::string WrapText(std::string_view text, int width, int lineLimit = 0);

// The wrapping itself, LFs dropped: whenever `full` says so of the line so far
// (the text since the last CR), the line's last blank becomes a CR, else a CR goes
// in front of the character just added. With a line limit n > 0 the break that
// would start line n + 1 ends the text with the line `ellipsis`.
std::string breakLines(std::string_view text, const std::function<bool(std::string_view)>& full,
                       int lineLimit, std::string_view ellipsis);

} // namespace qx7k
