#include "game/core/scan_rules.h"

#include "game/core/cell_animation.h"
#include "game/core/explosions.h"
#include "game/core/particles.h"
#include "game/core/sound_events.h"

namespace qx7k {

bool IsNextToPlayer(const GameState& g, int x, int y) {
    if (!PlayerCanBeHurt(g))
        return false;
    const int px = g.player.x, py = g.player.y;
    return (x == px && (y == py - 1 || y == py + 1)) || (y == py && (x == px - 1 || x == px + 1));
}

void ExplodeCreatureAt(GameState& g, int x, int y) {
    const int32_t c = Unmarked(g.grid.code(x, y));
    if (IsButterfly(c))
        ExplodeToDiamondsAt(g, x, y);
    else if (IsFirefly(c))
        ExplodeToSpaceAt(g, x, y);
    else if (IsStonefly(c))
        ExplodeToBouldersAt(g, x, y);
}

void GrowAmoebaInto(GameState& g, int fromX, int fromY, int x, int y) {
    int32_t& code = g.grid.code(x, y);
    if (code == kDirt)
        QueueSoundEvent(g, kEventDirt, fromX, fromY);
    code = kAmoeba + kMovedMark;
    CellRecord& cell = g.grid.at(x, y);
    cell.drawX = fromX;
    cell.drawY = fromY;
    cell.frame = g.random.next(4);
    cell.animPhase = g.random.next(3) + cell.frame - 1;
    cell.scale = 0.0;
}

void ExpandWallInto(GameState& g, int fromX, int fromY, int x, int y, int32_t code) {
    g.grid.code(x, y) = code;
    CellRecord& cell = g.grid.at(x, y);
    QueueSoundEvent(g, kEventBoulder, fromX, fromY);
    cell.drawX = fromX;
    cell.drawY = fromY;
    ResetCellAnimation(g, x, y, false);
}

void ActiveMagicWall(GameState& g, int x, int y) {
    if (g.player.magicWallState != MagicWallState::Active)
        return;
    if (EffectChance(g, 10))
        SpawnSparkle(g, x, y);
    QueueSoundEvent(g, kEventMagicWall, x, y);
}

void EndScanSounds(GameState& g, bool amoebaSeen) {
    if (!amoebaSeen)
        StopSoundEvent(g, kEventAmoeba);
    if (g.gra.magicWallTimer < 1 && g.player.magicWallState == MagicWallState::Active)
        g.player.magicWallState = MagicWallState::Expired;
    if (g.player.magicWallState != MagicWallState::Active)
        StopSoundEvent(g, kEventMagicWall);
}

void ConvertAmoeba(GameState& g, int x0, int x1, int yBottom, int yTop, int32_t into) {
    for (int y = yBottom; y >= yTop; --y)
        for (int x = x0; x <= x1; ++x) {
            int32_t& code = g.grid.code(x, y);
            if (Unmarked(code) != kAmoeba)
                continue;
            code = into;
            CellRecord& cell = g.grid.at(x, y);
            if (into == kDiamond) {
                cell.frame = g.random.next(4);
                cell.animPhase = cell.frame;
                cell.scale = 0.7 + 0.6 * g.random.real();
            } else {
                cell.scale = 0.6 + 0.7 * g.random.real();
            }
        }
}

} // namespace qx7k
