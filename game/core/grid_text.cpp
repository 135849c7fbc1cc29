/*
 * Maps element codes to single characters and back through one fixed table, and uses that mapping
 * to print a rectangle of the cell grid as text or to write a text picture back into it. Both
 * lookups scan the table in order and take the first match. A dumped picture loaded at the same
 * origin therefore restores every cell whose code has a character.
 */
#include "game/core/grid_text.h"

#include <array>
#include <utility>

namespace qx7k {
namespace {

// The declared size must equal the entry count: a shorter list would leave zeroed {0, '\0'}
// entries at the end, which the character checks in both lookups skip.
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
    {kExplodeToBoulder + 0, 'f'},
    {kExplodeToBoulder + 1, 'g'},
    {kExplodeToBoulder + 2, 'h'},
    {kExplodeToBoulder + 3, 'i'},
    {kExplodeToBoulder + 4, 'j'},
    {kExplodeToSpace + 0, 'k'},
    {kExplodeToSpace + 1, 'l'},
    {kExplodeToSpace + 2, 'm'},
    {kExplodeToSpace + 3, 'n'},
    {kExplodeToSpace + 4, 't'},
    {kDiamondBirth + 0, '1'},
    {kDiamondBirth + 1, '2'},
    {kDiamondBirth + 2, '3'},
    {kDiamondBirth + 3, '4'},
    {kDiamondBirth + 4, '5'},
    {kRandomCell, '?'},
}};

} // namespace

char codeToChar(int32_t code) {
    for (const auto& [c, ch] : kChars)
        if (c == code && ch)
            return ch;
    return '!';
}

int32_t charToCode(char ch) {
    for (const auto& [c, mapped] : kChars)
        if (mapped == ch && ch)
            return c;
    return -1;
}

// Returns height lines, each of width characters plus '\n'; for example, width 3 and height 2 give
// 8 characters. Cells outside the grid print '!'.
std::string dumpGrid(const CellGrid& grid, int x0, int y0, int width, int height) {
    std::string out;
    for (int y = y0; y < y0 + height; ++y) {
        for (int x = x0; x < x0 + width; ++x)
            out += CellGrid::inside(x, y) ? codeToChar(grid.code(x, y)) : '!';
        out += '\n';
    }
    return out;
}

void loadGridText(CellGrid& grid, int x0, int y0, std::string_view picture) {
    int x = x0, y = y0;
    for (char ch : picture) {
        if (ch == '\n') {
            x = x0;
            ++y;
            continue;
        }
        // Any character without a code, '!' included, still advances x, so its cell keeps its old
        // code. Cells outside the grid are skipped the same way.
        const int32_t code = charToCode(ch);
        if (code >= 0 && CellGrid::inside(x, y))
            grid.code(x, y) = code;
        ++x;
    }
}

} // namespace qx7k
