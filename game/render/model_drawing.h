// Immediate-mode drawing of loaded models, for recording into display lists.
#pragma once

#include "game/assets/model_table.h"
#include "texture_slots.h"

namespace qx7k {

// Draws every group with the entry's texture (or textureOverride when not -1):
// mipmapped filters, back faces culled, each corner's texture coordinate,
// normal and vertex sent only when its index lies inside its array.
void DrawModel(const TextureSlots& slots, const TModelEntry& entry, int textureOverride = -1);
// The same for one group; also turns colour material off. Group -1 draws nothing.
void DrawModelGroup(const TextureSlots& slots, const TModelEntry& entry, int group, int textureOverride = -1);

} // namespace qx7k
