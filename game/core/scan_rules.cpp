/*
 * Helpers that the cave scans call for single cells: whether a cell touches a player who can be
 * hurt, the explosion a creature's kind leads to, writing a new amoeba or expanding-wall cell with
 * its drawing started from the cell it grew out of, the active magic wall's sparkle and hum, the
 * sound checks that end a scan, and turning amoeba into diamonds or boulders. New cells are
 * written with kMovedMark added, which the top-down scan reads as "already handled in this pass".
 */
#include "game/core/scan_rules.h"

#include "game/core/cell_animation.h"
#include "game/core/explosions.h"
#include "game/core/particles.h"
#include "game/core/sound_events.h"

namespace qx7k {

bool IsNextToPlayer(const GameState& game, int x, int y) {
    // A dead or unhatched player is never next to anything.
    if (!playerCanBeHurt(game))
        return false;
    const int px = game.player.x, py = game.player.y;
    // Only the four side neighbours count: with the player at (5, 5), (4, 5) gives true and (4, 4)
    // gives false.
    return (x == px && (y == py - 1 || y == py + 1)) || (y == py && (x == px - 1 || x == px + 1));
}

void ExplodeCreatureAt(GameState& game, int x, int y) {
    // Unmarked, so a creature that already moved this pass still explodes by its kind; a code of
    // any other kind does nothing.
    const int32_t c = unmarked(game.cave.grid.code(x, y));
    if (isButterfly(c))
        ExplodeToDiamondsAt(game, x, y);
    else if (isFirefly(c))
        ExplodeToSpaceAt(game, x, y);
    else if (isStonefly(c))
        ExplodeToBouldersAt(game, x, y);
}

void growAmoebaInto(GameState& game, int fromX, int fromY, int x, int y) {
    int32_t& code = game.cave.grid.code(x, y);
    // The dirt sound only plays when amoeba eats dirt, and it plays at the source cell.
    if (code == kDirt)
        QueueSoundEvent(game, kEventDirt, fromX, fromY);
    // Marked, so the scan does not grow the new cell again in the same pass.
    code = kAmoeba + kMovedMark;
    CellRecord& cell = game.cave.grid.at(x, y);
    cell.drawX = fromX;
    cell.drawY = fromY;
    // The animation phase starts near the random frame, offset by a second draw, and the scale
    // starts at zero.
    cell.frame = game.random.next(4);
    cell.animPhase = game.random.next(3) + cell.frame - 1;
    cell.scale = 0.0;
}

void expandWallInto(GameState& game, int fromX, int fromY, int x, int y, int32_t code) {
    game.cave.grid.code(x, y) = code;
    CellRecord& cell = game.cave.grid.at(x, y);
    QueueSoundEvent(game, kEventBoulder, fromX, fromY);
    cell.drawX = fromX;
    cell.drawY = fromY;
    ResetCellAnimation(game, x, y, false);
}

void activeMagicWall(GameState& game, int x, int y) {
    if (game.player.magicWallState != MagicWallState::Active)
        return;
    // The sparkle is left to chance, while the hum is queued on each call for an active wall.
    if (effectChance(game, 10))
        spawnSparkle(game, x, y);
    QueueSoundEvent(game, kEventMagicWall, x, y);
}

void endScanSounds(GameState& game, bool amoebaSeen) {
    if (!amoebaSeen)
        StopSoundEvent(game, kEventAmoeba);
    // The expiry comes before the stop check, so a wall that expires in this scan also has its
    // loop stopped at once.
    if (game.cave.gra.magicWallTimer < 1 && game.player.magicWallState == MagicWallState::Active)
        game.player.magicWallState = MagicWallState::Expired;
    if (game.player.magicWallState != MagicWallState::Active)
        StopSoundEvent(game, kEventMagicWall);
}

void convertAmoeba(GameState& game, int x0, int x1, int yBottom, int yTop, int32_t into) {
    for (int y = yBottom; y >= yTop; --y)
        for (int x = x0; x <= x1; ++x) {
            int32_t& code = game.cave.grid.code(x, y);
            if (unmarked(code) != kAmoeba)
                continue;
            code = into;
            CellRecord& cell = game.cave.grid.at(x, y);
            // Diamonds get a random frame with a matching phase and a scale of 0.7 plus 0.6 times
            // the draw. Boulders only get a scale of 0.6 plus 0.7 times the draw.
            if (into == kDiamond) {
                cell.frame = game.random.next(4);
                cell.animPhase = cell.frame;
                cell.scale = 0.7 + 0.6 * game.random.real();
            } else {
                cell.scale = 0.6 + 0.7 * game.random.real();
            }
        }
}

} // namespace qx7k
