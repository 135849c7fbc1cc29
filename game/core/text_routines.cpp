/*
 * Small text and number helpers: zero-padded numbers, three-digit cave numbers, a running mean, an
 * escape and unescape pair for quotes, backslashes and CR-LF breaks, replacement of escaped byte
 * sequences by ASCII text, vector normalisation and line wrapping. The wrapping marks breaks with
 * '\r' and cuts at a line limit with an ellipsis.
 */
#include "game/core/text_routines.h"

#include <cmath>
#include <string>

namespace qx7k {

std::string IntToStrZeroPad(uint8_t width, int64_t value) {
    std::string text = std::to_string(value);
    if (width == 0)
        return text;
    // Short text is padded and long text keeps its last width characters: with width 3, 7 gives
    // "007" and 12345 gives "345".
    if (text.size() < width)
        text.insert(0, width - text.size(), '0');
    if (text.size() > width)
        text.erase(0, text.size() - width);
    return text;
}

std::string caveNumberText(int64_t number) {
    const std::string text = std::to_string(number);
    // Numbers under three digits are padded to three: 7 gives "007", while 1234 stays "1234".
    return text.size() < 3 ? IntToStrZeroPad(3, number) : text;
}

// Example: count 3, mean 2 and x 6 give (6 + 6) / 4 = 3.
double RunningMean(int32_t count, double x, double mean) { return (count * mean + x) / (count + 1.0); }

std::string EscapeText(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (c == '"') {
            out += "\\\"";
        } else if (c == '\r' && next == '\n') {
            out += "\\n";
            ++i;
        } else if (c == '\\' && (next == 'n' || next == '"' || next == '\\')) {
            out += "\\\\";
        } else {
            out += c;
        }
    }
    return out;
}

std::string UnescapeText(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (c == '\\' && next == '"') {
            out += '"';
            ++i;
        } else if (c == '\\' && next == 'n') {
            // \n always turns back into CR-LF, matching EscapeText.
            out += "\r\n";
            ++i;
        } else if (c == '\\' && next == '\\') {
            out += '\\';
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

std::string ReplaceUtf8Escapes(std::string_view text) {
    struct Replacement {
        std::string_view escape;
        std::string_view by;
    };
    // Each entry swaps an escaped byte sequence, written as backslash-octal text, for a plain
    // ASCII string.
    static constexpr Replacement kReplacements[] = {
        {"\\342\\200\\176", "'"},   {"\\342\\200\\177", "'"},  {"\\342\\200\\230", "'"},
        {"\\342\\200\\231", "'"},   {"\\342\\200\\232", ","},  {"\\342\\200\\233", "'"},
        {"\\342\\200\\234", "\""},  {"\\342\\200\\235", "\""}, {"\\342\\200\\041", "-"},
        {"\\342\\200\\174", "-"},   {"\\342\\200\\220", "-"},  {"\\342\\200\\223", "-"},
        {"\\342\\200\\224", "-"},   {"\\342\\200\\225", "-"},  {"\\342\\200\\042", "-"},
        {"\\342\\200\\246", "..."},
    };
    std::string out(text);
    // The search goes on after the inserted text, so a replacement is never scanned again.
    for (const Replacement& r : kReplacements)
        for (std::size_t at = out.find(r.escape); at != std::string::npos;
             at = out.find(r.escape, at + r.by.size()))
            out.replace(at, r.escape.size(), r.by);
    return out;
}

void NormalizeVector3(std::array<float, 3>& vector) {
    float length = std::sqrt(vector[0] * vector[0] + vector[1] * vector[1] + vector[2] * vector[2]);
    // A zero vector stays zero instead of being divided by zero.
    if (length == 0)
        length = 1;
    for (float& component : vector)
        component /= length;
}

std::string WrapText(std::string_view text, int width, int lineLimit) {
    // Text that fits, or a width under 1, is returned unchanged.
    if (width < 1 || static_cast<int>(text.size()) <= width)
        return std::string(text);
    // A line counts as full once it holds width characters.
    const auto full = [width](std::string_view line) { return static_cast<int>(line.size()) >= width; };
    return breakLines(text, full, lineLimit, "...");
}

std::string breakLines(std::string_view text, const std::function<bool(std::string_view)>& full,
                       int lineLimit, std::string_view ellipsis) {
    std::string out;
    std::size_t lineStart = 0;
    int lines = 1;
    for (char c : text) {
        // LF is dropped and CR alone marks a line break, both in the input and in the output.
        if (c == '\n')
            continue;
        out += c;
        if (c == '\r') {
            lineStart = out.size();
            ++lines;
            continue;
        }
        if (!full(std::string_view(out).substr(lineStart)))
            continue;
        // The last blank on the current line becomes the break. Without one, a break goes in
        // before the last character: with width 5, "abcdefg" gives "abcd\re" and then the wrap
        // goes on from 'e'.
        const std::size_t blank = out.rfind(' ');
        std::size_t next;
        if (blank != std::string::npos && blank >= lineStart) {
            out[blank] = '\r';
            next = blank + 1;
        } else {
            out.insert(out.size() - 1, 1, '\r');
            next = out.size() - 1;
        }
        // A lineLimit of 0 or less means no limit. Otherwise, when a break would open line
        // lineLimit + 1, the text is cut at that break and the ellipsis is added.
        if (++lines > lineLimit && lineLimit > 0) {
            out.erase(next);
            out += ellipsis;
            break;
        }
        lineStart = next;
    }
    return out;
}

} // namespace qx7k
