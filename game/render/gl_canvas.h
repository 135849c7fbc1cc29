// The overlay canvas in GL 1.x immediate mode, in whatever projection and
// modelview are current.
#pragma once

#include "overlay_canvas.h"
#include "texture_slots.h"

namespace qx7k {

struct ThumbnailRecord;

class GlCanvas final : public OverlayCanvas {
public:
    GlCanvas(const TextureSlots& textures, int fontSlot, const ThumbnailRecord* thumbnail = nullptr);
    ~GlCanvas() override;

    void setColour(const Rgba& colour) override;
    void glyph(int glyph, double x, double y, double halfSize) override;
    void quad(const std::array<ColouredPoint, 4>& corners) override;
    void triangle(const std::array<Point2, 3>& corners) override;
    void lineLoop(const std::vector<Point2>& points) override;
    void thumbnail(double x, double y) override;
    void pushMatrix() override;
    void popMatrix() override;
    void scale(double x, double y, double z) override;
    void translate(double x, double y, double z) override;

private:
    // Texturing is on only while glyphs or the thumbnail draw.
    void texturing(int slot);
    void untextured();

    const TextureSlots& textures_;
    int fontSlot_;
    const ThumbnailRecord* thumbnail_;
    int boundSlot_ = -1;
    Rgba colour_;
};

} // namespace qx7k
