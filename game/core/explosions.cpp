/*
 * Turns a cell's neighbourhood into explosion stages. explodeCells writes a stage code over the
 * three-by-three block. explodeCreature adds the particle ring, the sound, and the player caught
 * within one cell. The five public entry points pick the stage, look and colour for each engine,
 * and ExplodeAtPlayer also marks the player dead and takes a life.
 */
#include "game/core/explosions.h"

#include "game/core/cell_animation.h"
#include "game/core/particles.h"
#include "game/core/sound_events.h"

#include <algorithm>
#include <cstdlib>

namespace qx7k {
namespace {

// Varied also gives each cell a random scale in [0.7, 1.3), drawn from the rule generator rather
// than effectsRandom.
enum class Look { Plain, Varied };

// The nine cells around (x, y), row by row from the top left; steel wall stays.
void explodeCells(GameState& game, int x, int y, int32_t code, Look look) {
    for (int cy = y - 1; cy <= y + 1; ++cy)
        for (int cx = x - 1; cx <= x + 1; ++cx) {
            if (!CellGrid::inside(cx, cy))
                continue;
            if (game.cave.grid.code(cx, cy) == kSteelWall)
                continue;
            game.cave.grid.code(cx, cy) = code;
            CellRecord& cell = game.cave.grid.at(cx, cy);
            // Every cell starts drawn at the centre, so with smooth movement UpdatePlayTick slides
            // each piece out to its own place by 1/T per tick.
            cell.drawX = x;
            cell.drawY = y;
            ResetCellAnimation(game, cx, cy, look == Look::Varied);
            if (look == Look::Varied)
                cell.scale = 0.7 + 0.6 * game.random.real();
        }
}

bool playerWithin(const GameState& game, int x, int y) {
    // Diagonals count: a player at (5, 5) is caught by an explosion at (6, 4).
    return std::abs(game.player.x - x) <= 1 && std::abs(game.player.y - y) <= 1;
}

// A creature's explosion: cells, particles, the player caught in it, the sound.
void explodeCreature(GameState& game, int x, int y, int32_t code, Look look, ParticleColour colour,
                     int32_t playerKind) {
    explodeCells(game, x, y, code, look);
    spawnExplosionRing(game, colour, x, y);
    if (playerWithin(game, x, y) && playerCanBeHurt(game))
        ExplodeAtPlayer(game, playerKind);
    QueueSoundEvent(game, kEventExplosion, x, y);
}

} // namespace

void ExplodeAtPlayer(GameState& game, int32_t kind) {
    PlayerState& p = game.player;
    if (kind != 0) {
        // In top-down caves the plain space kind is written one stage on with kMovedMark added, as
        // ExplodeToSpaceAt writes it.
        if (!game.oldFormatCave() && kind == kExplodeToSpace)
            kind = kExplodeToSpace + 1 + kMovedMark;
        explodeCells(game, p.x, p.y, kind, Look::Plain);
        spawnExplosionRing(game, ParticleColour::Colour3, p.x, p.y);
        QueueSoundEvent(game, kEventExplosion, p.x, p.y);
    }
    p.dead = true;
    // Lives stop at 0, and MapScanStep counts deathDelay down once per scan before the life can
    // end.
    p.lives = std::max(p.lives - 1, 0);
    p.deathDelay = 10;
}

void ExplodeToDiamondsAt(GameState& game, int x, int y) {
    explodeCreature(game, x, y, kDiamondBirth + 1 + kMovedMark, Look::Varied, ParticleColour::Colour3, 0);
}

void ExplodeToSpaceAt(GameState& game, int x, int y) {
    explodeCreature(game, x, y, kExplodeToSpace + 1 + kMovedMark, Look::Plain, ParticleColour::Colour3, 0);
}

void ExplodeToBouldersAt(GameState& game, int x, int y) {
    explodeCreature(game, x, y, kExplodeToBoulder + 1 + kMovedMark, Look::Varied, ParticleColour::Extra2, 0);
}

void ExplodeToDiamondsBottomUp(GameState& game, int x, int y) {
    explodeCreature(game, x, y, kDiamondBirth, Look::Varied, ParticleColour::Colour3, kDiamondBirth);
}

void ExplodeToSpaceBottomUp(GameState& game, int x, int y) {
    explodeCreature(game, x, y, kExplodeToSpace, Look::Plain, ParticleColour::Colour3, kExplodeToSpace);
}

} // namespace qx7k
