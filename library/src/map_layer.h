// One 200 x 200 layer of map cells, row by row: cell (x, y) at y * 200 + x.
#pragma once

#include <gallmond/gallmond.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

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

    // One row of each kind is filled cell by cell and copied to the others:
    // copying whole rows is several times faster than filling two-byte cells.
    void fill(MapLayer& layer) const {
        const uint32_t rows = std::min<uint32_t>(height, kMapSize);
        const uint32_t filled = std::min<uint32_t>(width, kMapSize);
        MapCell* const cells = layer.data();
        for (uint32_t y = 0; y < kMapSize; ++y) {
            MapCell* row = cells + cellIndex(0, y);
            if (y == 0 || y == rows) {
                const uint32_t inRow = y < rows ? filled : 0;
                std::fill(row, row + inRow, inside);
                std::fill(row + inRow, row + kMapSize, outside);
            } else {
                std::copy_n(cells + cellIndex(0, y < rows ? 0 : rows), kMapSize, row);
            }
        }
    }
};

// A cave's layer, made when first used: a cave that is read but never built,
// drawn or shown costs no layer, so the caves of a set cost memory by what they
// hold. Once made, the cells keep their address for the layer's life (cell
// pointers handed out stay valid).
class LazyLayer {
public:
    explicit LazyLayer(const LayerClear& clear) : pending_(clear) {}

    // The cells; made on first use as the last clear left them.
    MapLayer& cells() const {
        if (!cells_) {
            auto made = std::make_unique_for_overwrite<MapLayer>();
            pending_.fill(*made);
            cells_ = std::move(made);
        }
        return *cells_;
    }
    // Every cell as the clear says: at once when the cells are made, else once
    // they are.
    void clear(const LayerClear& clear) {
        if (cells_)
            clear.fill(*cells_);
        else
            pending_ = clear;
    }
    // This layer's cells become the source's, made or not.
    void assign(const LazyLayer& source) {
        if (source.cells_)
            cells() = *source.cells_;
        else
            clear(source.pending_);
    }
    bool made() const { return cells_ != nullptr; }

private:
    mutable std::unique_ptr<MapLayer> cells_;
    LayerClear pending_;
};

} // namespace gallmond
