// One 200 x 200 layer of map cells, row by row: cell (x, y) at y * 200 + x.
#pragma once

#include <gallmond/gallmond.h>

#include <array>
#include <cstddef>

namespace gallmond {

inline constexpr std::size_t kMapSize = GALLMOND_MAP_SIZE;

using MapLayer = std::array<MapCell, kMapSize * kMapSize>;

constexpr std::size_t cellIndex(std::size_t x, std::size_t y) { return y * kMapSize + x; }

} // namespace gallmond
