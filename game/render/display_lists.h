// The display lists compiled once at start-up: sprite quads, models, model
// parts, the explosion quad, editor markers and the wire cube.
#pragma once

#include "display_list_entries.h"
#include "game/assets/model_table.h"
#include "gl_api.h"
#include "texture_slots.h"

#include <array>
#include <cstdint>

namespace qx7k {

inline constexpr int kSpriteListCount = 200;

struct DisplayLists {
    // 0 and 1: the client size (kept by the frame); 9..38: list names.
    std::array<int32_t, kDisplayListEntryCount> entries{};
    std::array<GLuint, kSpriteListCount> sprite{};

    GLuint list(int entry) const { return static_cast<GLuint>(entries.at(static_cast<std::size_t>(entry))); }
};

// A quad in the z = 0 plane, corners (-halfSize, -halfSize) to (halfSize,
// halfSize), textured with cell cellIndex of the sprite sheet.
void BuildSpriteQuad(const TextureSlots& slots, int cellIndex, double halfSize);
// The same with the whole vignette texture (slot 14).
void BuildVignetteQuad(const TextureSlots& slots, double halfSize);

// Builds every list; the models come from the model table in entry order.
void BuildDisplayLists(DisplayLists& lists, const TextureSlots& slots, const ModelTable& models);

} // namespace qx7k
