// Small pieces of GL state that several layers set the same way.
#pragma once

#include "frame_math.h"
#include "gl_api.h"

namespace qx7k {

class TextureSlots;
struct ViewState;

// Front material ambient, diffuse and specular (1, 1, 1, 1).
void SetWhiteMaterial(GLfloat shininess = 1);
// Wrap S and T CLAMP with a transparent border, for the bound texture.
void clampWithClearBorder();
// Loads the cave view's projection and makes the modelview current again.
void loadCaveProjection(const CaveProjection& projection);
// The flat tiles' set-up: glOrtho (0, C, 0, R) over the frame's modelview,
// white, unlit, blended, not culled, the sprite sheet bound and clamped.
void beginFlatTiles(const ViewState& view, const TextureSlots& textures);

} // namespace qx7k
