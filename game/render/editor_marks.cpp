#include "editor_marks.h"

#include "bitmap_font.h"
#include "display_list_entries.h"
#include "editor_selection_plan.h"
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

void DrawEditorSelection(const GameState& game, const RenderResources& resources) {
    const EditorSelection selection = planEditorSelection(game);
    const ViewState& view = game.view;
    glEnable(GL_COLOR_MATERIAL);
    TextureSlots::UnbindTexture();
    glColor4d(selection.colour.r, selection.colour.g, selection.colour.b, selection.colour.a);
    glDisable(GL_BLEND);
    const GLuint cube = resources.lists->list(kListWireCube);
    for (const CellPoint& cell : selection.cells) {
        glPushMatrix();
        glTranslated(view.ox + cell.x, view.oy - cell.y, view.oz);
        glScaled(selection.scale, selection.scale, selection.scale);
        glCallList(cube);
        glPopMatrix();
    }
    glColor4d(1, 1, 1, 1);
    glDisable(GL_COLOR_MATERIAL);
}

} // namespace qx7k
