#include "editor_marks.h"

#include "bitmap_font.h"
#include "gl_canvas.h"
#include "gl_state.h"
#include "original_view_plan.h"

namespace qx7k {
namespace {

// Coloured text over the cell: colour material on for the glyphs only.
void cellText(const GameState& g, const RenderResources& r, const char* text, int align, double x, double y,
              double size, const Rgba& colour, double z, double stretch) {
    glPushMatrix();
    glTranslated(0, 0, z);
    glEnable(GL_COLOR_MATERIAL);
    glNormal3f(0, 0, 1);
    {
        GlCanvas canvas(*r.textures, g.fontSlot);
        canvas.setColour(colour);
        glScaled(1, stretch, 1);
        PrintText(canvas, text, align, x, y, size);
    }
    glColor3d(1, 1, 1);
    glDisable(GL_COLOR_MATERIAL);
    glPopMatrix();
}

} // namespace

void drawEditorMarker(const GameState& g, const RenderResources& r, int32_t e, double z, bool newView) {
    EditorMarker marker = editorMarkerFor(e);
    if (marker.list) {
        glPushMatrix();
        if (newView) {
            SetWhiteMaterial();
            // The cross is drawn unturned over the models (it looks the same).
            if (e == kSteelWallDestructible)
                marker.rotation = 0;
        }
        // The marker lines take the current colour, not a texel.
        TextureSlots::UnbindTexture();
        glRotated(marker.rotation, 0, 0, 1);
        glCallList(r.lists->list(marker.list));
        if (marker.twice) {
            glRotated(90, 0, 0, 1);
            glCallList(r.lists->list(marker.list));
        }
        glPopMatrix();
    } else if (marker.text) {
        cellText(g, r, marker.text, kAlignCentre, 0, 0, marker.textSize, kRed, z, 2.4);
    }
}

void drawRandomCellLabel(const GameState& g, const RenderResources& r, double z, double alpha) {
    if (g.optionOn(kOptionEditorLabels))
        cellText(g, r, "?", kAlignLeft, -0.2, 0.2, 0.3, {1, 1, 1, alpha}, z, 1);
}

} // namespace qx7k
