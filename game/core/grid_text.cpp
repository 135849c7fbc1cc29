#include "game/core/grid_text.h"

#include <array>
#include <utility>

namespace qx7k {
namespace {

constexpr std::array<std::pair<int32_t, char>, 47> kChars = {{
    {kSpace, ' '},
    {kBoulder, 'r'},
    {kFallingBoulder, 'R'},
    {kDiamond, 'd'},
    {kFallingDiamond, 'D'},
    {kSteelWall, 'W'},
    {kSteelWallDestructible, 'E'},
    {kWall, 'w'},
    {kDirt, '.'},
    {kPlayer, 'P'},
    {kOutbox, 'X'},
    {kHiddenOutbox, 'H'},
    {kMagicWall, 'M'},
    {kAmoeba, 'a'},
    {kSlime, 's'},
    {kVoodooDoll, 'F'},
    {kExpandingWallHorizontal, 'x'},
    {kExpandingWallVertical, 'v'},
    {kExpandingWall, 'e'},
    {kButterfly + 0, 'b'},
    {kButterfly + 1, 'B'},
    {kButterfly + 2, 'c'},
    {kButterfly + 3, 'C'},
    {kFirefly + 0, 'o'},
    {kFirefly + 1, 'O'},
    {kFirefly + 2, 'q'},
    {kFirefly + 3, 'Q'},
    {kStonefly + 0, 'y'},
    {kStonefly + 1, 'Y'},
    {kStonefly + 2, 'z'},
    {kStonefly + 3, 'Z'},
    {36, 'f'},
    {37, 'g'},
    {38, 'h'},
    {39, 'i'},
    {40, 'j'},
    {41, 'k'},
    {42, 'l'},
    {43, 'm'},
    {44, 'n'},
    {45, 't'},
    {46, '1'},
    {47, '2'},
    {48, '3'},
    {49, '4'},
    {50, '5'},
    {kRandomCell, '?'},
}};

} // namespace

char CodeToChar(int32_t code) {
    for (const auto& [c, ch] : kChars)
        if (c == code && ch)
            return ch;
    return '!';
}

int32_t CharToCode(char ch) {
    for (const auto& [c, mapped] : kChars)
        if (mapped == ch && ch)
            return c;
    return -1;
}

std::string DumpGrid(const CellGrid& grid, int x0, int y0, int w, int h) {
    std::string out;
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x)
            out += CellGrid::inside(x, y) ? CodeToChar(grid.code(x, y)) : '!';
        out += '\n';
    }
    return out;
}

void LoadGridText(CellGrid& grid, int x0, int y0, std::string_view picture) {
    int x = x0, y = y0;
    for (char ch : picture) {
        if (ch == '\n') {
            x = x0;
            ++y;
            continue;
        }
        const int32_t code = CharToCode(ch);
        if (code >= 0 && CellGrid::inside(x, y))
            grid.code(x, y) = code;
        ++x;
    }
}

} // namespace qx7k
