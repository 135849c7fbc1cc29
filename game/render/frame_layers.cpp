#include "frame_layers.h"

#include "gl_canvas.h"
#include "gl_state.h"
#include "overlay.h"
#include "overlay_layout.h"

#include <algorithm>

namespace qx7k {
namespace {

constexpr int kVignetteSlot = 14;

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

void DrawTitleBackground(const GameState& g, RenderResources& r) {
    const bool newRenderer = g.optionOn(kOptionNewRenderer);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 20, 0, 14, 0.1, 1000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3d(1, 1, 1);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    // The filters and wrap belong to the texture the tile list draws with.
    r.textures->BindTextureSlot(newRenderer ? kVignetteSlot : kSpriteSheetSlot);
    ClampWithClearBorder();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    SetWhiteMaterial();
    const double creep = PositiveMod(g.tickCount, 60) / 60.0;
    creepTexture(newRenderer ? -creep : -creep / 16);
    const GLuint tile = r.lists->list(newRenderer ? kListVignette : kListTitleSprite);
    const bool listScreen = g.menu.statisticsOpen || g.menu.setSelectOpen;
    for (int i = listScreen ? 2 : 5; i <= 14; ++i)
        for (int j = 1; j <= 20; ++j) {
            glPushMatrix();
            glTranslated(j - 0.5, i - 0.5, -10);
            glCallList(tile);
            glPopMatrix();
        }
    resetTextureMatrix();
    glDisable(GL_BLEND);
    glEnable(GL_LIGHTING);
}

void DrawCaveCover(const GameState& g, RenderResources& r) {
    // The flat cover, over every display mode's view for now (the NEW views and
    // their cover of model tiles are not part of this renderer yet).
    const ViewState& v = g.view;
    BeginFlatTiles(v, *r.textures);
    creepTexture(-(PositiveMod(g.tickCount, 20) / 20.0) / 16);
    const GLuint tile = r.lists->list(kListCoverSprite);
    const double w = g.gra.visibleWidth2, h = g.gra.visibleHeight2;
    const int32_t columns = std::min(v.columns, 200), rows = std::min(v.rows, 200);
    for (int32_t y = 1; y <= rows; ++y)
        for (int32_t x = 1; x <= columns; ++x) {
            if (g.coverMask[static_cast<std::size_t>(x) * 201 + static_cast<std::size_t>(y)] != 1)
                continue;
            glPushMatrix();
            glTranslated(x + w / 2 + 1, v.rows - 1.5 - h / 2 - y, v.oz + 1);
            glCallList(tile);
            glPopMatrix();
        }
    resetTextureMatrix();
    glDisable(GL_BLEND);
    glEnable(GL_LIGHTING);
}

void DrawOverlayLayer(GameState& g, RenderResources& r) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0, kOverlayWidth, 0, kOverlayHeight);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glNormal3f(0, 0, 1);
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
    r.textures->BindTextureSlot(g.fontSlot);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glDisable(GL_TEXTURE_2D);
    {
        GlCanvas canvas(*r.textures, g.fontSlot, &r.thumbnail);
        DrawOverlay(canvas, g);
    }
    glEnable(GL_LIGHTING);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

} // namespace qx7k
