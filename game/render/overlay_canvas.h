// What the overlay and the bitmap font draw onto: coloured shapes, glyphs and
// the thumbnail under a matrix stack. The GL canvas turns these into GL calls;
// tests record them.
#pragma once

#include <array>
#include <vector>

namespace qx7k {

struct Rgba {
    double r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Rgba&) const = default;
};

inline constexpr Rgba kWhite{1, 1, 1, 1};
inline constexpr Rgba kRed{1, 0, 0, 1};

struct Point2 {
    double x = 0, y = 0;
};

struct ColouredPoint {
    double x = 0, y = 0;
    Rgba colour;
};

class OverlayCanvas {
public:
    virtual ~OverlayCanvas() = default;

    // The colour of glyphs, triangles, lines and the thumbnail that follow.
    virtual void setColour(const Rgba& colour) = 0;
    // Glyph i of the font atlas on the square (x - h, y - h) .. (x + h, y + h), h
    // the half size.
    virtual void glyph(int glyph, double x, double y, double halfSize) = 0;
    // An untextured quad, each corner with its own colour.
    virtual void quad(const std::array<ColouredPoint, 4>& corners) = 0;
    virtual void triangle(const std::array<Point2, 3>& corners) = 0;
    virtual void lineLoop(const std::vector<Point2>& points) = 0;
    // The cave thumbnail centred at (x, y).
    virtual void thumbnail(double x, double y) = 0;

    virtual void pushMatrix() = 0;
    virtual void popMatrix() = 0;
    virtual void scale(double x, double y, double z) = 0;
    virtual void translate(double x, double y, double z) = 0;
};

// A quad of one colour from (x1, y1) to (x2, y2).
void fillRect(OverlayCanvas& canvas, double x1, double y1, double x2, double y2, const Rgba& colour);
// A quad whose colour goes from `bottom` at y1 to `top` at y2.
void fillVerticalGradient(OverlayCanvas& canvas, double x1, double y1, double x2, double y2,
                          const Rgba& bottom, const Rgba& top);
// The outer rectangle in one colour and the rectangle inset by `inset` in another.
void DrawTwoToneBox(OverlayCanvas& canvas, const Rgba& outer, const Rgba& inner, double inset, double x1,
                    double y1, double x2, double y2);
// The menus' highlight box.
void DrawPanelBox(OverlayCanvas& canvas, double x1, double y1, double x2, double y2, double inset);

} // namespace qx7k
