/*
 * Draws the flat cave view with GL. When flatViewPicture gives a non-empty size, the cells are
 * first drawn into the render target's texture, and that texture is then stretched over the whole
 * window as one textured quad; otherwise the cells go straight to the bound framebuffer. The cells
 * come from planOriginalCells; each one is translated to its drawing position and drawn by calling
 * its sprite's display list. In the editor, markers and the selection are drawn on top.
 */
#include "editor_marks.h"
#include "editor_selection.h"
#include "frame_layers.h"
#include "gl_state.h"
#include "original_view_plan.h"

#include <algorithm>

namespace qx7k {

// The offscreen path is taken only when the new renderer is off, the frame-buffer option is on and
// the target is valid. An empty PictureSize tells the caller to draw directly, and a computed size
// with a zero side is turned into that empty size too.
PictureSize flatViewPicture(const GameState& game, const RenderResources& resources) {
    const RenderTarget& rt = resources.target;
    if (game.optionOn(kOptionNewRenderer) || !game.optionOn(kOptionFrameBufferObject) || !rt.valid())
        return {};
    const PictureSize picture = fboPictureSize(game.view.columns, game.view.rows, rt.screenWidth,
                                               rt.screenHeight, rt.width, rt.height);
    return picture.width > 0 && picture.height > 0 ? picture : PictureSize{};
}

void DrawCaveViewOriginal(const GameState& game, RenderResources& resources, const FrameTarget& target) {
    const ViewState& v = game.view;
    const RenderTarget& rt = resources.target;
    const PictureSize picture = flatViewPicture(game, resources);
    // Width alone is enough here, since every failing case in flatViewPicture returns a zero-size
    // picture.
    const bool fbo = picture.width > 0;
    if (fbo) {
        rt.api.bindFramebuffer(GL_FRAMEBUFFER_EXT, rt.framebuffer);
        rt.api.framebufferTexture2D(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, rt.texture,
                                    0);
        // The viewport covers only the picture's part of the larger target, so the cells land in
        // that corner.
        glViewport(0, 0, picture.width, picture.height);
        const ClearRgba c =
            frameClearColour(game.machine.state, game.screen.exitFlash, game.cave.gra.colors[0]);
        glClearColor(static_cast<GLfloat>(c.r), static_cast<GLfloat>(c.g), static_cast<GLfloat>(c.b),
                     static_cast<GLfloat>(c.a));
        // The target is far larger than the picture; what the picture never
        // reads need not be cleared at every frame.
        glEnable(GL_SCISSOR_TEST);
        // Only the rectangles listed are cleared, to the clear colour chosen from the state, the
        // exit flash and cave colour 0.
        for (const PixelRect& r : renderTargetClearRects(picture, rt.width, rt.height)) {
            glScissor(r.x, r.y, r.width, r.height);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        glDisable(GL_SCISSOR_TEST);
    }

    // glTexParameteri acts on whichever texture is bound, so the nearest filters below must follow
    // what beginFlatTiles binds.
    beginFlatTiles(v, *resources.textures);
    if (fbo) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    glLineWidth(2);

    const bool editor = game.machine.state == GameStateId::Editor;
    for (const TileDraw& t : planOriginalCells(game)) {
        glPushMatrix();
        // y is subtracted because cell rows count downwards while GL's y goes up. The drawing
        // position t.x/t.y is used, not the grid cell.
        glTranslated(v.ox + t.x, v.oy - t.y, v.oz);
        // The range check guards the list index. Cells with kNoSprite, which are kept only in the
        // editor, draw just their marker.
        if (t.sprite >= 0 && t.sprite < kSpriteListCount)
            glCallList(resources.lists->sprite[static_cast<std::size_t>(t.sprite)]);
        if (editor) {
            drawEditorMarker(game, resources, t.element, 0.5, false);
            if (t.randomCell)
                drawRandomCellLabel(game, resources, 0.5, 0.6);
        }
        glPopMatrix();
    }
    if (editor)
        DrawEditorSelection(game, resources);
    glDisable(GL_BLEND);

    if (fbo) {
        // Return to the window's framebuffer and bind the rendered texture for sampling.
        rt.api.bindFramebuffer(GL_FRAMEBUFFER_EXT, target.defaultFramebuffer);
        glBindTexture(GL_TEXTURE_2D, rt.texture);
        glClearColor(0, 0, 0, 1);
        // The picture's quad below covers every pixel of the window, unblended:
        // no colour of the window shows through it.
        glClear(GL_DEPTH_BUFFER_BIT);
        // The clamp to 1 keeps the viewport valid when the window has zero size.
        glViewport(0, 0, std::max(target.clientWidth, 1), std::max(target.clientHeight, 1));
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
        glEnable(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        // The blur option picks linear filtering for the stretched picture.
        const GLint filter = game.optionOn(kOptionBlur) ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        // The picture fills only the lower-left part of the texture. For example, a 320x240
        // picture in a 1024x1024 target gives umax 0.3125 and vmax 0.234375.
        const double umax = static_cast<double>(picture.width) / rt.width;
        const double vmax = static_cast<double>(picture.height) / rt.height;
        BeginOrtho2D(target);
        glBegin(GL_QUADS);
        // The texture's v runs opposite to the window's y: v is vmax at y 0 and 0 at y
        // clientHeight.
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
    // Lighting is left enabled on both paths.
    glEnable(GL_LIGHTING);
}

} // namespace qx7k
