#include "game/core/explosions.h"

#include "game/core/cell_animation.h"
#include "game/core/particles.h"
#include "game/core/sound_events.h"

#include <algorithm>
#include <cstdlib>

namespace qx7k {
namespace {

enum class Look { Plain, Varied };

// The nine cells around (x, y), row by row from the top left; steel wall stays.
void explodeCells(GameState& g, int x, int y, int32_t code, Look look) {
    for (int cy = y - 1; cy <= y + 1; ++cy)
        for (int cx = x - 1; cx <= x + 1; ++cx) {
            if (!CellGrid::inside(cx, cy))
                continue;
            if (g.grid.code(cx, cy) == kSteelWall)
                continue;
            g.grid.code(cx, cy) = code;
            CellRecord& cell = g.grid.at(cx, cy);
            cell.drawX = x;
            cell.drawY = y;
            ResetCellAnimation(g, cx, cy, look == Look::Varied);
            if (look == Look::Varied)
                cell.scale = 0.7 + 0.6 * g.random.real();
        }
}

bool playerWithin(const GameState& g, int x, int y) {
    return std::abs(g.player.x - x) <= 1 && std::abs(g.player.y - y) <= 1;
}

// A creature's explosion: cells, particles, the player caught in it, the sound.
void explodeCreature(GameState& g, int x, int y, int32_t code, Look look, int colour, int32_t playerKind) {
    explodeCells(g, x, y, code, look);
    SpawnParticles(g, colour, 9, 3, x, y, 10);
    if (playerWithin(g, x, y) && PlayerCanBeHurt(g))
        ExplodeAtPlayer(g, playerKind);
    QueueSoundEvent(g, kEventExplosion, x, y);
}

} // namespace

void ExplodeAtPlayer(GameState& g, int32_t kind) {
    PlayerState& p = g.player;
    if (kind != 0) {
        if (!g.oldFormatCave() && kind == kExplodeToSpace)
            kind = kExplodeToSpace + 1 + kMovedMark;
        explodeCells(g, p.x, p.y, kind, Look::Plain);
        SpawnParticles(g, 3, 9, 3, p.x, p.y, 10);
        QueueSoundEvent(g, kEventExplosion, p.x, p.y);
    }
    p.dead = true;
    p.lives = std::max(p.lives - 1, 0);
    p.deathDelay = 10;
}

void ExplodeToDiamondsAt(GameState& g, int x, int y) {
    explodeCreature(g, x, y, kDiamondBirth + 1 + kMovedMark, Look::Varied, 3, 0);
}

void ExplodeToSpaceAt(GameState& g, int x, int y) {
    explodeCreature(g, x, y, kExplodeToSpace + 1 + kMovedMark, Look::Plain, 3, 0);
}

void ExplodeToBouldersAt(GameState& g, int x, int y) {
    explodeCreature(g, x, y, kExplodeToBoulder + 1 + kMovedMark, Look::Varied, 7, 0);
}

void ExplodeToDiamondsBottomUp(GameState& g, int x, int y) {
    explodeCreature(g, x, y, kDiamondBirth, Look::Varied, 3, kDiamondBirth);
}

void ExplodeToSpaceBottomUp(GameState& g, int x, int y) {
    explodeCreature(g, x, y, kExplodeToSpace, Look::Plain, 3, kExplodeToSpace);
}

} // namespace qx7k
