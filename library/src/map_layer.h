// One 200 x 200 layer of map cells, row by row: cell (x, y) at y * 200 + x.
#pragma once

#include <gallmond/gallmond.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace gallmond {

inline constexpr std::size_t kMapSize = GALLMOND_MAP_SIZE;

using MapLayer = std::array<MapCell, kMapSize * kMapSize>;

constexpr std::size_t cellIndex(std::size_t x, std::size_t y) { return y * kMapSize + x; }

// What a cleared layer of a cave holds: `inside` in its width x height corner,
// `outside` everywhere else.
struct LayerClear {
    MapCell inside;
    MapCell outside;
    uint32_t width = 0;
    uint32_t height = 0;

    void fill(MapLayer& layer) const {
        for (uint32_t y = 0; y < kMapSize; ++y) {
            MapCell* row = layer.data() + cellIndex(0, y);
            const uint32_t filled = y < height ? width : 0;
            std::fill(row, row + filled, inside);
            std::fill(row + filled, row + kMapSize, outside);
        }
    }
};

} // namespace gallmond
