/*
 * Builds the overlay's filled shapes from the canvas's one quad primitive; the two-tone and panel
 * boxes are two rectangles, outer first, so the inner one is drawn over it.
 */
#include "overlay_canvas.h"

namespace qx7k {

void fillRect(OverlayCanvas& canvas, double x1, double y1, double x2, double y2, const Rgba& colour) {
    fillVerticalGradient(canvas, x1, y1, x2, y2, colour, colour);
}

void fillVerticalGradient(OverlayCanvas& canvas, double x1, double y1, double x2, double y2,
                          const Rgba& bottom, const Rgba& top) {
    // Both corners at y1 take `bottom` and both at y2 take `top`.
    canvas.quad({{{x1, y1, bottom}, {x2, y1, bottom}, {x2, y2, top}, {x1, y2, top}}});
}

void DrawTwoToneBox(OverlayCanvas& canvas, const Rgba& outer, const Rgba& inner, double inset, double x1,
                    double y1, double x2, double y2) {
    fillRect(canvas, x1, y1, x2, y2, outer);
    fillRect(canvas, x1 + inset, y1 + inset, x2 - inset, y2 - inset, inner);
}

void DrawPanelBox(OverlayCanvas& canvas, double x1, double y1, double x2, double y2, double inset) {
    DrawTwoToneBox(canvas, {1, 1, 1, 0.4}, {0, 0, 0, 0.7}, inset, x1, y1, x2, y2);
}

} // namespace qx7k
