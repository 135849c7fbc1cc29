#include "bitmap_font.h"
#include "frame_layers.h"
#include "gl_canvas.h"
#include "gl_state.h"
#include "original_view_plan.h"

#include <algorithm>

namespace qx7k {
namespace {

void editorMarks(const GameState& g, const RenderResources& r, const TileDraw& t) {
    const EditorMarker marker = EditorMarkerFor(t.element);
    glPushMatrix();
    if (marker.list) {
        // The marker lines take the current colour, not a texel of the sheet.
        TextureSlots::UnbindTexture();
        glRotated(marker.rotation, 0, 0, 1);
        glCallList(r.lists->list(marker.list));
        if (marker.twice) {
            glRotated(90, 0, 0, 1);
            glCallList(r.lists->list(marker.list));
        }
    } else if (marker.text) {
        glTranslated(0, 0, 0.5);
        glEnable(GL_COLOR_MATERIAL);
        GlCanvas canvas(*r.textures, g.fontSlot);
        canvas.setColour(kRed);
        glScaled(1, 2.4, 1);
        PrintText(canvas, marker.text, kAlignCentre, 0, 0, marker.textSize);
        glColor3d(1, 1, 1);
        glDisable(GL_COLOR_MATERIAL);
    }
    glPopMatrix();
    glPushMatrix();
    if (t.randomCell && g.optionOn(kOptionEditorLabels)) {
        glTranslated(0, 0, 0.5);
        glEnable(GL_COLOR_MATERIAL);
        GlCanvas canvas(*r.textures, g.fontSlot);
        canvas.setColour({1, 1, 1, 0.6});
        PrintText(canvas, "?", kAlignLeft, -0.2, 0.2, 0.3);
        glColor3d(1, 1, 1);
        glDisable(GL_COLOR_MATERIAL);
    }
    glPopMatrix();
}

} // namespace

void DrawCaveViewOriginal(GameState& g, RenderResources& r, const FrameTarget& target) {
    const ViewState& v = g.view;
    const RenderTarget& rt = r.target;
    PictureSize picture;
    bool fbo = g.optionOn(kOptionFrameBufferObject) && rt.valid();
    if (fbo) {
        picture = FboPictureSize(v.columns, v.rows, rt.screenWidth, rt.screenHeight, rt.width, rt.height);
        fbo = picture.width > 0 && picture.height > 0;
    }
    if (fbo) {
        rt.api.bindFramebuffer(GL_FRAMEBUFFER_EXT, rt.framebuffer);
        rt.api.framebufferTexture2D(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, rt.texture,
                                    0);
        glViewport(0, 0, picture.width, picture.height);
        const ClearRgba c = FrameClearColour(g.state, g.exitFlash, g.gra.colors[0]);
        glClearColor(static_cast<GLfloat>(c.r), static_cast<GLfloat>(c.g), static_cast<GLfloat>(c.b),
                     static_cast<GLfloat>(c.a));
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    BeginFlatTiles(v, *r.textures);
    if (fbo) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    glLineWidth(2);

    const bool editor = g.state == kStateEditor;
    for (const TileDraw& t : PlanOriginalCells(g)) {
        glPushMatrix();
        glTranslated(v.ox + t.x, v.oy - t.y, v.oz);
        if (t.sprite >= 0 && t.sprite < kSpriteListCount)
            glCallList(r.lists->sprite[static_cast<std::size_t>(t.sprite)]);
        if (editor)
            editorMarks(g, r, t);
        glPopMatrix();
    }
    glDisable(GL_BLEND);

    if (fbo) {
        rt.api.bindFramebuffer(GL_FRAMEBUFFER_EXT, target.defaultFramebuffer);
        glBindTexture(GL_TEXTURE_2D, rt.texture);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glViewport(0, 0, std::max(target.clientWidth, 1), std::max(target.clientHeight, 1));
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
        glEnable(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        const GLint filter = g.optionOn(kOptionBlur) ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        const double umax = static_cast<double>(picture.width) / rt.width;
        const double vmax = static_cast<double>(picture.height) / rt.height;
        BeginOrtho2D(target);
        glBegin(GL_QUADS);
        glTexCoord2d(0, vmax);
        glVertex2d(0, 0);
        glTexCoord2d(0, 0);
        glVertex2d(0, target.clientHeight);
        glTexCoord2d(umax, 0);
        glVertex2d(target.clientWidth, target.clientHeight);
        glTexCoord2d(umax, vmax);
        glVertex2d(target.clientWidth, 0);
        glEnd();
        EndOrtho2D();
    }
    glEnable(GL_LIGHTING);
}

} // namespace qx7k
