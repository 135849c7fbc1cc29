/*
 * Draws the planned editor selection as one wire cube per cell. The cubes use the plan's flat
 * colour, sit in the cave view's space and are scaled by the plan's pulse. Enabling colour
 * material and unbinding the texture let glColor alone colour the lines; the colour is reset to
 * white afterwards.
 */
#include "editor_selection.h"

#include "display_list_entries.h"
#include "editor_selection_plan.h"
#include "gl_state.h"

namespace qx7k {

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
        // The cell's y is subtracted from oy, as for particles, so larger y lies lower.
        glTranslated(view.ox + cell.x, view.oy - cell.y, view.oz);
        glScaled(selection.scale, selection.scale, selection.scale);
        glCallList(cube);
        glPopMatrix();
    }
    glColor4d(1, 1, 1, 1);
    glDisable(GL_COLOR_MATERIAL);
}

} // namespace qx7k
