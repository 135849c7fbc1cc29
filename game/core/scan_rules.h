// What both cave-scan engines share: neighbour tests, creature explosions, the
// amoeba and expanding-wall growth and the end-of-scan steps.
#pragma once

#include "game/core/game_state.h"

#include <array>

namespace qx7k {

struct Step {
    int dx, dy;
};
// By creature direction: 0 up, 1 right, 2 down, 3 left.
inline constexpr std::array<Step, 4> kStep = {{{0, -1}, {1, 0}, {0, 1}, {-1, 0}}};

// A creature's code is its kind's base code plus its direction; the expanding
// walls grow in these directions too.
enum class Direction : uint8_t { Up, Right, Down, Left };

inline constexpr Step step(Direction direction) { return kStep[static_cast<std::size_t>(direction)]; }
inline constexpr Direction turnedRight(Direction direction) {
    return static_cast<Direction>((static_cast<int>(direction) + 1) % 4);
}
inline constexpr Direction turnedLeft(Direction direction) {
    return static_cast<Direction>((static_cast<int>(direction) + 3) % 4);
}
inline constexpr int32_t creatureCode(int32_t base, Direction direction) {
    return base + static_cast<int32_t>(direction);
}
// The direction of a creature of a kind, from its code (unmarked).
inline constexpr Direction creatureDirection(int32_t code, int32_t base) {
    return static_cast<Direction>(code - base);
}

// Codes 1000..1999: written in this scan.
inline bool isMarked(int32_t code) { return code >= kMovedMark && code < 2 * kMovedMark; }
inline int32_t unmarked(int32_t code) { return isMarked(code) ? code - kMovedMark : code; }

// Replaces the codes of cells first..last of a row by step(code), for a step
// that keeps the codes 0..31, the plain elements most cells of a cave hold. In
// blocks of a fixed length, so the compiler does several cells at once, and a
// block of plain elements alone is passed with one test: the scans end with
// such a pass over the whole cave.
template <typename Step> inline void rewriteRowCodes(int32_t* row, int first, int last, Step step) {
    constexpr int kBlock = 8;
    constexpr uint32_t kPlainCodes = 32; // a power of two: one OR tells
    int x = first;
    for (; x + kBlock - 1 <= last; x += kBlock) {
        uint32_t bits = 0;
        for (int i = 0; i < kBlock; ++i)
            bits |= static_cast<uint32_t>(row[x + i]);
        if (bits < kPlainCodes)
            continue;
        for (int i = 0; i < kBlock; ++i)
            row[x + i] = step(row[x + i]);
    }
    for (; x <= last; ++x)
        row[x] = step(row[x]);
}

// Boulder, diamond or wall, marked or not: things roll off them.
inline bool isRounded(int32_t code) {
    const int32_t c = unmarked(code);
    return c == kBoulder || c == kDiamond || c == kWall;
}
inline bool IsRoundedAt(const PlayedCave& cave, int x, int y) { return isRounded(cave.grid.code(x, y)); }

inline bool IsCreatureAt(const PlayedCave& cave, int x, int y) {
    return isCreature(unmarked(cave.grid.code(x, y)));
}

// One of the four neighbours holds code, marked or not.
inline bool HasNeighbour(const PlayedCave& cave, int x, int y, int32_t code) {
    for (int32_t c : {cave.grid.code(x - 1, y), cave.grid.code(x + 1, y), cave.grid.code(x, y - 1),
                      cave.grid.code(x, y + 1)})
        if (c == code || c == code + kMovedMark)
            return true;
    return false;
}

// Beside a player who can be hurt (alive and hatched).
bool IsNextToPlayer(const GameState& game, int x, int y);

// The top-down engine's explosion of the creature at (x, y) by its kind.
void ExplodeCreatureAt(GameState& game, int x, int y);

// A new amoeba cell at (x, y) that grows out of (fromX, fromY).
void growAmoebaInto(GameState& game, int fromX, int fromY, int x, int y);
// A new piece of expanding wall `code` (marked) at (x, y), grown from (fromX, fromY).
void expandWallInto(GameState& game, int fromX, int fromY, int x, int y, int32_t code);

// Stops the amoeba loop when no amoeba was seen, lets an active magic wall
// expire when its time is out and stops its loop when it is not active.
void endScanSounds(GameState& game, bool amoebaSeen);
// An active magic wall now and then sparkles, and it hums.
void activeMagicWall(GameState& game, int x, int y);
// Every amoeba cell (marked or not) in columns x0..x1, rows yBottom up to yTop,
// becomes a diamond or a boulder.
void convertAmoeba(GameState& game, int x0, int x1, int yBottom, int yTop, int32_t into);

} // namespace qx7k
