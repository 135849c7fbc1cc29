/*
 * Sets up projection and GL state for the layers around the cave: the creeping title background,
 * the particles, the cover tiles and the overlay texts and menus. What to draw comes from
 * cave_effects_plan and frame_math; these functions only turn it into GL calls. Before returning,
 * each layer puts back what it changed that later layers rely on, such as the texture matrix,
 * depth test, blending and lighting.
 */
#include "frame_layers.h"

#include "cave_effects_plan.h"
#include "gl_canvas.h"
#include "gl_state.h"
#include "model_cells.h"
#include "new_view_plan.h"
#include "overlay.h"
#include "overlay_layout.h"

namespace qx7k {
namespace {

// Same slot number that display_lists uses for the vignette quad.
constexpr int kVignetteSlot = 14;
// The steel texture the flat cover tile model is drawn with.
constexpr int kCoverTileSlot = 6;

// Shifts every texture lookup by v in t through the texture matrix. resetTextureMatrix must
// follow, or every later list keeps the offset.
void creepTexture(double v) {
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glTranslated(0, v, 0);
    glMatrixMode(GL_MODELVIEW);
}

void resetTextureMatrix() {
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}

} // namespace

void DrawTitleBackground(const GameState& game, RenderResources& resources) {
    const bool newRenderer = game.optionOn(kOptionNewRenderer);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The view is 20 by 14 units, one per tile. The tiles at z -10 lie inside the 0.1 to 1000
    // depth range.
    glOrtho(0, 20, 0, 14, 0.1, 1000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3d(1, 1, 1);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    // The tiles lie side by side in one plane and nothing later tests against
    // them: the depth test would pass everywhere and only cost its reads and writes.
    glDisable(GL_DEPTH_TEST);
    // The filters and wrap belong to the texture the tile list draws with.
    resources.textures->BindTextureSlot(newRenderer ? kVignetteSlot : kSpriteSheetSlot);
    clampWithClearBorder();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    SetWhiteMaterial();
    // The creep repeats every 60 ticks. Tick 75 gives 15 / 60 = 0.25, so the vignette moves a
    // quarter of its texture, and the sprite sheet moves one sixteenth of that.
    const double creep = positiveMod(game.machine.tickCount, 60) / 60.0;
    creepTexture(newRenderer ? -creep : -creep / 16);
    const GLuint tile = resources.lists->list(newRenderer ? kListVignette : kListTitleSprite);
    const bool listScreen = game.menu.statisticsOpen || game.menu.setSelectOpen;
    // List screens start at row 2 and other screens at row 5, which leaves the bottom 1 or 4 of
    // the 14 rows bare.
    for (int i = listScreen ? 2 : 5; i <= 14; ++i)
        for (int j = 1; j <= 20; ++j) {
            glPushMatrix();
            glTranslated(j - 0.5, i - 0.5, -10);
            glCallList(tile);
            glPopMatrix();
        }
    // The texture matrix is reset and depth test and lighting are switched back on, so the cave
    // layers drawn after this start from the usual state.
    resetTextureMatrix();
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_LIGHTING);
}

void DrawParticles(const GameState& game, const RenderResources& resources) {
    // All attributes are saved, so the blend, depth mask, culling, fog and lighting changes made
    // here are undone by glPopAttrib.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glEnable(GL_COLOR_MATERIAL);
    glDisable(GL_LIGHTING);
    glPolygonMode(GL_FRONT, GL_FILL);
    glEnable(GL_BLEND);
    // With depth writes off, particles are still hidden by the cave but do not hide one another.
    glDepthMask(GL_FALSE);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    glDisable(GL_FOG);
    glMaterialf(GL_FRONT, GL_SHININESS, 1);
    for (const ParticleDraw& p : particlesToDraw(game)) {
        // The blend is chosen per particle: additive for spinning particles, ordinary alpha
        // blending for the rest.
        glBlendFunc(GL_SRC_ALPHA, p.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        resources.textures->BindTextureSlot(p.texture);
        glColor4d(p.colour[0], p.colour[1], p.colour[2], p.colour[3]);
        DrawBillboard(p.x, p.y, p.z, p.size, p.angle, resources.billboard);
    }
    TextureSlots::UnbindTexture();
    glPopAttrib();
}

void DrawCaveCover(const GameState& game, RenderResources& resources) {
    const ViewState& v = game.view;
    // Mode 0 draws flat sprite tiles with the flat tile setup. Other modes use the cave projection
    // with lit, flattened steel models.
    const int32_t mode = caveDisplayMode(game);
    // The creep repeats every 20 ticks. Tick 45 gives 5 / 20 = 0.25.
    const double creep = positiveMod(game.machine.tickCount, 20) / 20.0;
    GLuint tile = 0;
    if (mode == 0) {
        beginFlatTiles(v, *resources.textures);
        creepTexture(-creep / 16);
        tile = resources.lists->list(kListCoverSprite);
    } else {
        loadCaveProjection(caveViewProjection(v.columns, v.rows, v.columns2, v.rows2, v.distance, mode));
        glColor3d(1, 1, 1);
        glDisable(GL_COLOR_MATERIAL);
        glEnable(GL_BLEND);
        glEnable(GL_LIGHTING);
        resources.textures->BindTextureSlot(kCoverTileSlot);
        const GLfloat clear[] = {0, 0, 0, 0};
        // The border colour is set to transparent black, and both axes wrap with REPEAT so the
        // crept texture tiles.
        glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, clear);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        creepTexture(-creep);
        SetAmbientLight(0.2, 0.2, 0.2);
        setCaveMaterial(game, {false, 2, 3, 90, 1});
        tile = resources.lists->list(kListCoverTile);
    }
    // Both modes place the tile of each covered cell at the same position from coverTilePosition.
    for (const ScreenCell& c : coveredCells(game)) {
        const auto p = coverTilePosition(game, c.x, c.y);
        glPushMatrix();
        glTranslated(p[0], p[1], p[2]);
        glCallList(tile);
        glPopMatrix();
    }
    // The texture matrix is reset before returning, or the creep would carry into every later
    // layer.
    resetTextureMatrix();
    glDisable(GL_BLEND);
    glEnable(GL_LIGHTING);
}

void drawOverlayLayer(const GameState& game, RenderResources& resources) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0, kOverlayWidth, 0, kOverlayHeight);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glNormal3f(0, 0, 1);
    // The material colours are zeroed. With lighting off and colour material on, the glColor set
    // by the canvas decides what shows.
    const GLfloat none[] = {0, 0, 0, 0};
    glMaterialf(GL_FRONT, GL_SHININESS, 0);
    glMaterialfv(GL_FRONT, GL_AMBIENT, none);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, none);
    glMaterialfv(GL_FRONT, GL_SPECULAR, none);
    glDisable(GL_FOG);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
    glPolygonMode(GL_FRONT, GL_FILL);
    // Model lists leave back-face culling on; no overlay quad may vanish by it.
    glDisable(GL_CULL_FACE);
    // The filters are set on the font texture while it is bound, and then 2D texturing is disabled
    // at the start of the overlay.
    resources.textures->BindTextureSlot(game.screen.fontSlot);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glDisable(GL_TEXTURE_2D);
    {
        // The canvas lives in its own block, so it is gone before depth test, lighting and
        // blending are restored.
        GlCanvas canvas(*resources.textures, game.screen.fontSlot, &resources.thumbnail);
        DrawOverlay(canvas, game, resources.statsFlags);
    }
    glEnable(GL_LIGHTING);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

} // namespace qx7k
