// The bitmap font: code page 1250 characters to glyphs of the 8 x 16 atlas,
// and the text routines that lay glyphs out in rows.
#pragma once

#include "game/common/font_glyphs.h"
#include "overlay_canvas.h"

#include <string>
#include <string_view>

namespace qx7k {

// Glyph of the atlas, or -1 for a character that draws nothing (it still advances).
int CharToGlyph(unsigned char character);

enum TextAlign : int { kAlignLeft = 0, kAlignCentre = 1, kAlignRight = 2 };

// Length of the longest CR-separated line (an LF counts as a character).
int LongestLineLength(std::string_view text);
// 1 + the number of CRs.
int CountTextLines(std::string_view text);
// A text longer than maxLength: its first maxLength - 3 characters and "...",
// maxLength characters in all.
std::string TruncateText(std::string_view text, int maxLength);

// How wide the line is drawn at glyph half size halfSize: each character takes
// twice that (LF excepted), whether its glyph draws anything or not.
double lineWidth(std::string_view line, double halfSize);
// Breaks the text into CR-separated lines none of which is drawn wider than
// width at half size halfSize: a line that would grow wider breaks at its last
// blank (which becomes the CR), else in front of the character that does not
// fit. LFs are dropped. With a line limit n > 0 a text that needs more lines
// keeps n and ends with a line "..." (as much of it as fits). Empty when no
// character fits in the width.
std::string wrapTextToWidth(std::string_view text, double width, double halfSize, int lineLimit = 0);

// Glyph half size h (halfSize) drawn at the origin: each character moves 2h to
// the right (LF excepted), CR goes back to the line start and 2h down. Centred
// texts start at x - h (L - 1), right-aligned ones at x - 2h (L - 1), L the
// longest line.
void PrintText(OverlayCanvas& canvas, std::string_view text, int align, double x, double y, double halfSize);

// The half size PrintTextFit draws with: halfSize lowered by steps of 0.2 while
// the text is wider than width and the size is above the minimum.
double fitTextSize(std::string_view text, double width, double halfSize, double minimum);
// PrintText at the fitted size; a text that still does not fit is cut.
void PrintTextFit(OverlayCanvas& canvas, std::string_view text, double width, int align, double x, double y,
                  double halfSize, double minimum);

// Fade factor of a line at height y in a window from `bottom` to `top` with
// fade bands of height `band`.
double fadeFactor(double y, double band, double top, double bottom);

struct FadedTextStyle {
    int align = kAlignLeft;
    double lineSpacing = 1; // lines move 2h x lineSpacing down
    Rgba colour;
    double band = 0, top = 0, bottom = 0;
};
// PrintText with every line's alpha scaled by its fade factor; lines with
// factor 0 are not drawn.
void PrintTextFaded(OverlayCanvas& canvas, std::string_view text, const FadedTextStyle& style,
                    double halfSize, double y, double x);

} // namespace qx7k
