// Caves for the map-to-objects converter tests, drawn row by row in BDCFF map
// characters; '@' is a cell left to the random fill.
#pragma once

#include "cave_data.h"
#include "cave_objects.h"
#include "elements.h"
#include "test_support.h"

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace gallmond::test {

inline void drawBase(CaveData& cave, const std::vector<std::string>& rows) {
    cave.AtParams().width = static_cast<uint32_t>(rows.empty() ? 0 : rows[0].size());
    cave.AtParams().height = static_cast<uint32_t>(rows.size());
    for (std::size_t y = 0; y < rows.size(); ++y)
        for (std::size_t x = 0; x < rows[y].size(); ++x) {
            const char c = rows[y][x];
            cave.AtMapData().base()[cellIndex(x, y)] =
                c == '@' ? MapCell{E_DIRT, 1} : MapCell{GetCEIDFromCode(c, FF_BDCFF), 0};
        }
}

inline std::unique_ptr<CaveData> caveOf(const std::vector<std::string>& rows) {
    auto cave = std::make_unique<CaveData>(context(), 0);
    drawBase(*cave, rows);
    return cave;
}

// A w x h map of a steel frame around the given rows, each w - 2 wide.
inline std::vector<std::string> framed(const std::vector<std::string>& inside) {
    const std::size_t w = inside.empty() ? 2 : inside[0].size() + 2;
    std::vector<std::string> rows{std::string(w, 'W')};
    for (const std::string& row : inside)
        rows.push_back("W" + row + "W");
    rows.push_back(std::string(w, 'W'));
    return rows;
}

template <typename List> std::string objectLines(const List& objects) {
    std::string out;
    for (const auto& object : objects)
        out += object->Export() + "\n";
    return out;
}

// A seeded noisy map: elements drawn from the first `kinds` of a fixed list,
// some cells left to the random fill, some stretches of one element.
inline std::vector<std::string> noisyRows(uint32_t seed, std::size_t width, std::size_t height,
                                          uint32_t kinds, uint32_t randomPercent) {
    static const char kCodes[] = {'.', ' ', 'r', 'd', 'w', 'Q', 'a', 'W'};
    std::mt19937 rng(seed);
    std::vector<std::string> rows(height, std::string(width, '.'));
    for (std::string& row : rows)
        for (char& c : row) {
            c = kCodes[rng() % kinds];
            if (rng() % 100 < randomPercent)
                c = '@';
        }
    // A few straight stretches and a lattice give the searches something to find.
    const char lattice = kCodes[rng() % kinds];
    const std::size_t stepX = 2 + rng() % 3, stepY = 1 + rng() % 3;
    for (std::size_t y = rng() % 2; y < height; y += stepY)
        for (std::size_t x = rng() % 2; x < width; x += stepX)
            if (rng() % 4 != 0)
                rows[y][x] = lattice;
    for (int i = 0; i < 2; ++i) {
        const std::size_t y = rng() % height, x = rng() % width;
        for (std::size_t k = x; k < width && k < x + 5; ++k)
            rows[y][k] = kCodes[i % kinds];
    }
    return rows;
}

} // namespace gallmond::test
