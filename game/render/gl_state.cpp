/*
 * Helpers that put fixed-function GL into the states the cave layers share: a white front
 * material, clamped texture edges with a transparent border, the cave projection, and the
 * flat-tile set-up, which is built from the other three.
 */
#include "gl_state.h"

#include "texture_slots.h"

#include "game/core/game_state.h"

namespace qx7k {

void SetWhiteMaterial(GLfloat shininess) {
    const GLfloat white[] = {1, 1, 1, 1};
    glMaterialfv(GL_FRONT, GL_AMBIENT, white);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, white);
    glMaterialfv(GL_FRONT, GL_SPECULAR, white);
    glMaterialf(GL_FRONT, GL_SHININESS, shininess);
}

void clampWithClearBorder() {
    const GLfloat clear[] = {0, 0, 0, 0};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, clear);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
}

void loadCaveProjection(const CaveProjection& projection) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (projection.perspective) {
        glFrustum(projection.left, projection.right, projection.bottom, projection.top, projection.zNear,
                  projection.zFar);
        // Multiplied in after glFrustum, the shift moves geometry in eye space before projection,
        // so the view slides without the frustum changing.
        glTranslated(projection.shiftX, projection.shiftY, 0);
    } else {
        glOrtho(projection.left, projection.right, projection.bottom, projection.top, projection.zNear,
                projection.zFar);
    }
    // Later translations and rotations must go to the modelview, not the projection.
    glMatrixMode(GL_MODELVIEW);
}

void beginFlatTiles(const ViewState& view, const TextureSlots& textures) {
    loadCaveProjection(
        caveViewProjection(view.columns, view.rows, view.columns2, view.rows2, view.distance, 0));
    glColor3d(1, 1, 1);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    // Sprite quads face the camera; a model list may have left culling on.
    glDisable(GL_CULL_FACE);
    textures.BindTextureSlot(kSpriteSheetSlot);
    clampWithClearBorder();
    SetWhiteMaterial();
}

} // namespace qx7k
