/*
 * Lays text out in glyphs of fixed advance: each character except LF moves 2h right, and CR starts
 * a new line. lineWidth measures with the same advance that PrintText draws with, so
 * wrapTextToWidth and PrintTextFit agree with what ends up on screen.
 */
#include "bitmap_font.h"

#include "game/core/text_routines.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace qx7k {
namespace {

double advanceOf(char character, double halfSize) { return character == '\n' ? 0 : 2 * halfSize; }

// Every line starts from the longest line's offset, so shorter lines of a centred text are not
// centred themselves. Example: longest 5, h 4, x 100 gives a start of 84.
double alignedStart(std::string_view text, int align, double x, double halfSize) {
    const int longest = LongestLineLength(text);
    if (align == kAlignCentre)
        return x - halfSize * (longest - 1);
    if (align == kAlignRight)
        return x - 2 * halfSize * (longest - 1);
    return x;
}

} // namespace

int CharToGlyph(unsigned char character) { return kFontGlyphs[character]; }

int LongestLineLength(std::string_view text) {
    int longest = 0, current = 0;
    for (char c : text) {
        if (c == '\r') {
            current = 0;
            continue;
        }
        longest = std::max(longest, ++current);
    }
    return longest;
}

int CountTextLines(std::string_view text) {
    return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\r'));
}

std::string TruncateText(std::string_view text, int maxLength) {
    // Example: "Boulder" with maxLength 5 gives "Bo...", with 2 gives "..", and with 7 or more
    // stays whole; a negative length counts as 0.
    if (static_cast<int>(text.size()) <= std::max(maxLength, 0))
        return std::string(text);
    if (maxLength < 3)
        return std::string(static_cast<std::size_t>(std::max(maxLength, 0)), '.');
    return std::string(text.substr(0, static_cast<std::size_t>(maxLength - 3))) + "...";
}

double lineWidth(std::string_view line, double halfSize) {
    double width = 0;
    for (char c : line)
        width += advanceOf(c, halfSize);
    return width;
}

std::string wrapTextToWidth(std::string_view text, double width, double halfSize, int lineLimit) {
    // Sums of exact multiples may land a hair above a width they fill exactly.
    constexpr double kEpsilon = 1e-9;
    const auto fits = [width, halfSize](std::string_view line) {
        return lineWidth(line, halfSize) <= width + kEpsilon;
    };
    // A width too narrow for a blank holds no character, so the result is empty; after that, the
    // ellipsis is shortened until it fits.
    if (!fits(" "))
        return {};
    std::string dots = "...";
    while (!fits(dots))
        dots.pop_back();
    return breakLines(
        text, [&fits](std::string_view line) { return !fits(line); }, lineLimit, dots);
}

void PrintText(OverlayCanvas& canvas, std::string_view text, int align, double x, double y, double halfSize) {
    const double lineStart = alignedStart(text, align, x, halfSize);
    double cx = lineStart, cy = y;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\r') {
            cx = lineStart;
            cy -= 2 * halfSize;
            continue;
        }
        if (c == '\n')
            continue;
        const int g = CharToGlyph(c);
        if (g >= 0 && g != kNeverDrawnGlyph)
            canvas.glyph(g, cx, cy, halfSize);
        cx += advanceOf(ch, halfSize);
    }
}

double fitTextSize(std::string_view text, double width, double halfSize, double minimum) {
    // Each step from the start size, not a running sum: 0.2 is inexact and a sum
    // of them drifts below the minimum.
    const double length = static_cast<double>(text.size());
    constexpr double kEpsilon = 1e-9;
    double size = halfSize;
    // Example: 10 characters in width 80, half size 5, minimum 3: sizes 5 to 4.2 are too wide, and
    // 4.0 fits 80 / 8 = 10 characters. The size can end up to one step below the minimum.
    for (int step = 1; size > minimum + kEpsilon && width / (2 * size) < length; ++step)
        size = halfSize - 0.2 * step;
    return size;
}

void PrintTextFit(OverlayCanvas& canvas, std::string_view text, double width, int align, double x, double y,
                  double halfSize, double minimum) {
    const double size = fitTextSize(text, width, halfSize, minimum);
    const double fits = width / (2 * size);
    // fits is truncated, so a text still too wide keeps as many characters as the width holds, the
    // last three of them dots.
    if (fits < static_cast<double>(text.size())) {
        const std::string cut = TruncateText(text, static_cast<int>(std::trunc(fits)));
        PrintText(canvas, cut, align, x, y, size);
        return;
    }
    PrintText(canvas, text, align, x, y, size);
}

double fadeFactor(double y, double band, double top, double bottom) {
    if (y < bottom || y > top)
        return 0;
    // Example: bottom 0, top 100, band 10: y 5 gives 0.5, y 97 gives 0.3 and y 50 gives 1.
    if (band > 0 && y < bottom + band)
        return (y - bottom) / band;
    if (band > 0 && y > top - band)
        return (top - y) / band;
    return 1;
}

void PrintTextFaded(OverlayCanvas& canvas, std::string_view text, const FadedTextStyle& style,
                    double halfSize, double y, double x) {
    const double lineStart = alignedStart(text, style.align, x, halfSize);
    double cx = lineStart, cy = y;
    // The colour is set once per line, before its first glyph, because a line's alpha depends only
    // on its height.
    double factor = fadeFactor(cy, style.band, style.top, style.bottom);
    Rgba colour = style.colour;
    colour.a = style.colour.a * factor;
    canvas.setColour(colour);
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\r') {
            cx = lineStart;
            cy -= 2 * halfSize * style.lineSpacing;
            factor = fadeFactor(cy, style.band, style.top, style.bottom);
            colour.a = style.colour.a * factor;
            canvas.setColour(colour);
            continue;
        }
        if (c == '\n')
            continue;
        const int g = CharToGlyph(c);
        // Lines that are not drawn still advance, so later lines keep their places.
        if (g >= 0 && g != kNeverDrawnGlyph && factor > 0)
            canvas.glyph(g, cx, cy, halfSize);
        cx += advanceOf(ch, halfSize);
    }
}

} // namespace qx7k
