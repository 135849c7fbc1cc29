/*
 * Draws the NEW 3D cave view in one pass. It loads the cave projection and a lit, blended state,
 * and sets repeat wrapping on the textures that scroll. It then draws the optional background
 * image and the bonus-life flash as quads behind the cells, and finally each planned cell at its
 * grid position with its model and, in the editor, its markers. The background sits at oz - 1.5
 * and the flash at oz - 1, both behind the cells at oz.
 */
#include "editor_marks.h"
#include "editor_selection.h"
#include "frame_layers.h"
#include "gl_state.h"
#include "model_cells.h"
#include "overlay_layout.h"

#include <cmath>

namespace qx7k {
namespace {

constexpr int kFlashSlot = 12;
constexpr int kBackgroundSlot = 16;
// Model entries whose textures move under them.
constexpr int kMovingTextureModels[] = {kObjDiamond, kObjAmoeba, kObjFirefly};

// The quad behind the whole cave, counter-clockwise, facing the camera.
void caveQuad(const GameState& game, double z, double repeats) {
    const ViewState& v = game.view;
    // Rows run down in y; example: ox 0 and visibleWidth2 20 give x from 0.5 to 22.5.
    const double x0 = v.ox + 0.5, x1 = v.ox + game.cave.gra.visibleWidth2 + 2.5;
    const double y0 = v.oy - (game.cave.gra.visibleHeight2 + 2.5), y1 = v.oy - 0.5;
    glNormal3f(0, 0, 1);
    glBegin(GL_QUADS);
    // Texture coordinates run from 0 to repeats, so repeats 3 tiles the texture three times, which
    // needs REPEAT wrapping.
    glTexCoord2d(0, 0);
    glVertex3d(x0, y0, z);
    glTexCoord2d(repeats, 0);
    glVertex3d(x1, y0, z);
    glTexCoord2d(repeats, repeats);
    glVertex3d(x1, y1, z);
    glTexCoord2d(0, repeats);
    glVertex3d(x0, y1, z);
    glEnd();
}

void backgroundImage(const GameState& game, const RenderResources& resources) {
    const auto c = backgroundImageColour(game.screen.exitFlash, game.cave.gra.colors[0]);
    const GLfloat colour[] = {static_cast<GLfloat>(c[0]), static_cast<GLfloat>(c[1]),
                              static_cast<GLfloat>(c[2]), 1};
    // backgroundImageColour lifts an all-dark colour by 0.1 a channel, so this material never goes
    // fully black.
    glMaterialfv(GL_FRONT, GL_AMBIENT, colour);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, colour);
    glMaterialfv(GL_FRONT, GL_SPECULAR, colour);
    glMaterialf(GL_FRONT, GL_SHININESS, 10);
    resources.textures->BindTextureSlot(kBackgroundSlot);
    clampWithClearBorder();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    caveQuad(game, game.view.oz - 1.5, 1);
    glColor4d(1, 1, 1, 1);
    glDisable(GL_COLOR_MATERIAL);
}

void bonusLifeFlash(const GameState& game, const RenderResources& resources) {
    const int32_t t = game.machine.tickCount;
    glEnable(GL_COLOR_MATERIAL);
    // With colour material on, this colour drives the material; alpha swings between 0.6 and 1.0,
    // one cycle about every 188 ticks.
    glColor4d(1, 1, 1, 0.8 + 0.2 * std::sin(t / 30.0));
    resources.textures->BindTextureSlot(kFlashSlot);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    // Scrolls the flash texture: at tick 55 the s offset is 55 / 110 = 0.5, and the turn gains one
    // degree every 50 ticks.
    glTranslated(positiveMod(t, 110) / 110.0, -positiveMod(t, 150) / 150.0, 0);
    glRotated(t / 50.0, 0, 0, 1);
    glMatrixMode(GL_MODELVIEW);
    caveQuad(game, game.view.oz - 1, 3);
    // Reset so the cell textures drawn next are not scrolled.
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glColor4d(1, 1, 1, 1);
    glDisable(GL_COLOR_MATERIAL);
}

} // namespace

void DrawCaveView3D(const GameState& game, RenderResources& resources) {
    const ViewState& v = game.view;
    loadCaveProjection(
        caveViewProjection(v.columns, v.rows, v.columns2, v.rows2, v.distance, caveDisplayMode(game)));
    glColor3d(1, 1, 1);
    glDisable(GL_COLOR_MATERIAL);
    glEnable(GL_LIGHTING);
    glEnable(GL_BLEND);
    // The model lists turn culling of back faces on; every flat quad here is
    // counter-clockwise, so none of them is lost to it.
    glDisable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    SetWhiteMaterial();
    SetAmbientLight(0.2, 0.2, 0.2);
    // REPEAT lets these textures' moving coordinates run past 0..1 and wrap.
    if (resources.models)
        for (int entry : kMovingTextureModels) {
            resources.textures->BindTextureSlot(
                resources.models->entries[static_cast<std::size_t>(entry)].textureSlot);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        }

    if (game.optionOn(kOptionBackgroundImage))
        backgroundImage(game, resources);
    if (game.player.bonusLifeFlash > 0)
        bonusLifeFlash(game, resources);

    // Fraction of the current scan in [0, 1), shared by every cell's explosion animation.
    const double q = scanProgress(game.machine.tickCount, game.cave.gra.ticksPerScan);
    glLineWidth(3);
    const bool editor = game.machine.state == GameStateId::Editor;
    for (const ModelCellDraw& c : planNewCells(game)) {
        glPushMatrix();
        // Rows go down the screen, hence oy - y.
        glTranslated(v.ox + c.cell.x, v.oy - c.cell.y, v.oz);
        if (c.u != kNoModel && c.u != kModelRandomCell) {
            glPushMatrix();
            // Editor markers are drawn outside this push, so they are not turned with the model.
            glRotated(c.facing * 90, 0, 0, -1);
            drawCellModel(game, resources, c, q);
            glPopMatrix();
        }
        if (editor) {
            drawEditorMarker(game, resources, c.cell.element, 0.6, true);
            if (c.cell.randomCell)
                drawRandomCellLabel(game, resources, 0.6, 0.7);
        }
        glPopMatrix();
    }
    if (editor)
        DrawEditorSelection(game, resources);
    glDisable(GL_BLEND);
    glEnable(GL_LIGHTING);
}

} // namespace qx7k
