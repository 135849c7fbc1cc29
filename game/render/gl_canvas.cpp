/*
 * Implements the overlay canvas with GL 1.x immediate-mode calls and keeps two pieces of state
 * between calls: the texture slot this canvas last bound and the colour last set. Glyphs and the
 * thumbnail bind their texture through texturing, which skips a rebind of the same slot. The
 * untextured shapes first call untextured, which turns 2D texturing off. quad changes the GL
 * colour at each corner and then restores the remembered colour, so later shapes keep the colour
 * given to setColour.
 */
#include "gl_canvas.h"

#include "render_frame.h"

#include "game/assets/texture_table.h"

namespace qx7k {

GlCanvas::GlCanvas(const TextureSlots& textures, int fontSlot, const ThumbnailRecord* thumbnail)
    : textures_(textures), fontSlot_(fontSlot), thumbnail_(thumbnail) {}

// Leaves 2D texturing off once the canvas is gone, if a glyph or the thumbnail left it on.
GlCanvas::~GlCanvas() { untextured(); }

void GlCanvas::texturing(int slot) {
    // boundSlot_ records only what this canvas bound, so the skip is right only while nothing else
    // rebinds textures between its calls.
    if (boundSlot_ == slot)
        return;
    textures_.BindTextureSlot(slot);
    boundSlot_ = slot;
}

void GlCanvas::untextured() {
    if (boundSlot_ < 0)
        return;
    glDisable(GL_TEXTURE_2D);
    boundSlot_ = -1;
}

void GlCanvas::setColour(const Rgba& colour) {
    colour_ = colour;
    glColor4d(colour.r, colour.g, colour.b, colour.a);
}

void GlCanvas::glyph(int glyph, double x, double y, double halfSize) {
    texturing(fontSlot_);
    const SheetCell cell = sheetCellTexCoords(glyph);
    glBegin(GL_QUADS);
    glTexCoord2d(cell.u0, cell.v0);
    glVertex2d(x - halfSize, y - halfSize);
    glTexCoord2d(cell.u1, cell.v0);
    glVertex2d(x + halfSize, y - halfSize);
    glTexCoord2d(cell.u1, cell.v1);
    glVertex2d(x + halfSize, y + halfSize);
    glTexCoord2d(cell.u0, cell.v1);
    glVertex2d(x - halfSize, y + halfSize);
    glEnd();
}

void GlCanvas::quad(const std::array<ColouredPoint, 4>& corners) {
    untextured();
    glBegin(GL_QUADS);
    for (const ColouredPoint& p : corners) {
        glColor4d(p.colour.r, p.colour.g, p.colour.b, p.colour.a);
        glVertex2d(p.x, p.y);
    }
    glEnd();
    // The last corner's glColor4d replaced the caller's colour; triangle and lineLoop draw in
    // whatever colour is current, so it is put back here.
    setColour(colour_);
}

void GlCanvas::triangle(const std::array<Point2, 3>& corners) {
    untextured();
    glBegin(GL_TRIANGLES);
    for (const Point2& p : corners)
        glVertex2d(p.x, p.y);
    glEnd();
}

void GlCanvas::lineLoop(const std::vector<Point2>& points) {
    untextured();
    glBegin(GL_LINE_LOOP);
    for (const Point2& p : points)
        glVertex2d(p.x, p.y);
    glEnd();
}

void GlCanvas::thumbnail(double x, double y) {
    // A missing record, or a zero or negative fitted width or height, draws nothing.
    if (!thumbnail_ || thumbnail_->fittedWidth <= 0 || thumbnail_->fittedHeight <= 0)
        return;
    texturing(kThumbnailSlot);
    // Example: fittedWidth 100 and fittedHeight 50 give half sizes 45 and 45, a 90 by 90 quad
    // centred on (x, y), textured from 0 up to extentU and extentV.
    const double hw = 0.45 * thumbnail_->fittedWidth;
    const double hh = 0.9 * thumbnail_->fittedHeight;
    const double u = thumbnail_->extentU, v = thumbnail_->extentV;
    glBegin(GL_QUADS);
    glNormal3f(0, 0, 1);
    glTexCoord2d(0, 0);
    glVertex2d(x - hw, y - hh);
    glTexCoord2d(u, 0);
    glVertex2d(x + hw, y - hh);
    glTexCoord2d(u, v);
    glVertex2d(x + hw, y + hh);
    glTexCoord2d(0, v);
    glVertex2d(x - hw, y + hh);
    glEnd();
}

void GlCanvas::pushMatrix() { glPushMatrix(); }
void GlCanvas::popMatrix() { glPopMatrix(); }
void GlCanvas::scale(double x, double y, double z) { glScaled(x, y, z); }
void GlCanvas::translate(double x, double y, double z) { glTranslated(x, y, z); }

} // namespace qx7k
