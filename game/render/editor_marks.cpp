#include "editor_marks.h"

#include "bitmap_font.h"
#include "gl_canvas.h"
#include "gl_state.h"
#include "original_view_plan.h"

namespace qx7k {
namespace {

// Coloured text over the cell: colour material on for the glyphs only.
void cellText(const GameState& game, const RenderResources& resources, const char* text, int align, double x,
              double y, double size, const Rgba& colour, double z, double stretch) {
    glPushMatrix();
    glTranslated(0, 0, z);
    glEnable(GL_COLOR_MATERIAL);
    glNormal3f(0, 0, 1);
    {
        GlCanvas canvas(*resources.textures, game.screen.fontSlot);
        canvas.setColour(colour);
        glScaled(1, stretch, 1);
        PrintText(canvas, text, align, x, y, size);
    }
    glColor3d(1, 1, 1);
    glDisable(GL_COLOR_MATERIAL);
    glPopMatrix();
}

} // namespace

void drawEditorMarker(const GameState& game, const RenderResources& resources, int32_t element, double z,
                      bool newView) {
    EditorMarker marker = editorMarkerFor(element);
    if (marker.list) {
        glPushMatrix();
        if (newView) {
            SetWhiteMaterial();
            // The cross is drawn unturned over the models (it looks the same).
            if (element == kSteelWallDestructible)
                marker.rotation = 0;
        }
        // The marker lines take the current colour, not a texel.
        TextureSlots::UnbindTexture();
        glRotated(marker.rotation, 0, 0, 1);
        glCallList(resources.lists->list(marker.list));
        if (marker.twice) {
            glRotated(90, 0, 0, 1);
            glCallList(resources.lists->list(marker.list));
        }
        glPopMatrix();
    } else if (marker.text) {
        cellText(game, resources, marker.text, kAlignCentre, 0, 0, marker.textSize, kRed, z, 2.4);
    }
}

void drawRandomCellLabel(const GameState& game, const RenderResources& resources, double z, double alpha) {
    if (game.optionOn(kOptionEditorLabels))
        cellText(game, resources, "?", kAlignLeft, -0.2, 0.2, 0.3, {1, 1, 1, alpha}, z, 1);
}

} // namespace qx7k
