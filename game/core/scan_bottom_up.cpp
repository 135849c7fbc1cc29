#include "game/core/cell_animation.h"
#include "game/core/explosions.h"
#include "game/core/particles.h"
#include "game/core/player.h"
#include "game/core/scan_rules.h"
#include "game/core/scans.h"
#include "game/core/sound_events.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace qx7k {
namespace {

int32_t clampToInt(double value) {
    if (!(value > std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (!(value < std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

// Neither a falling boulder nor a falling diamond stops on these: the player
// (the scan step's check kills it), a cell just left, and the creatures.
bool fallsOnInto(int32_t below) {
    const int32_t c = Unmarked(below);
    return below == kPlayer || below == kMovedMark || IsButterfly(c) || IsFirefly(c);
}

bool isFallingObject(int32_t c) { return c == kFallingBoulder || c == kFallingDiamond; }

class BottomUpScan {
public:
    explicit BottomUpScan(GameState& game) : g(game), grid_(game.grid) {
        const int level = std::clamp(g.gra.level, 0, kLevelCount - 1);
        slimeChance_ = clampToInt(std::nearbyint(static_cast<double>(g.gra.slimePermeability[level])));
        amoebaChance_ = clampToInt(std::trunc(g.gra.amoebaSlowGrowth));
    }

    void run() {
        for (int y = g.gra.innerHeight + 2; y >= 2; --y)
            for (int x = 1; x <= g.gra.innerWidth + 2; ++x) {
                cell(x, y);
                if (skipNext_) {
                    skipNext_ = false;
                    ++x;
                }
            }
        finish();
    }

private:
    int32_t& code(int x, int y) { return grid_.code(x, y); }
    bool hatching() const { return g.player.hatching(); }
    // 1 in n; always for n <= 1.
    bool chance(int32_t n) { return g.random.next(n) == 0; }

    bool hasNeighbour(int x, int y, int32_t what) {
        return code(x - 1, y) == what || code(x, y - 1) == what || code(x + 1, y) == what ||
               code(x, y + 1) == what;
    }

    // Moves the element at (x, y) to (nx, ny) as `into`, leaving a marked space.
    void move(int x, int y, int nx, int ny, int32_t into) {
        SwapCells(g, x, y, nx, ny);
        code(x, y) = kMovedMark;
        code(nx, ny) = into;
        if (nx > x)
            skipNext_ = true;
    }

    // The checks run in the engine's order, each on the code as the checks
    // before it left it; a cell is sent only to the checks its code can meet.
    void cell(int x, int y) {
        int32_t& c = code(x, y);
        const int32_t first = Unmarked(c);
        if (IsFirefly(first) || IsButterfly(first)) {
            creatureExplosions(x, y, c, IsFirefly, ExplodeToSpaceBottomUp);
            creatureExplosions(x, y, c, IsButterfly, ExplodeToDiamondsBottomUp);
            creatureMoves(x, y, c, kButterfly);
            creatureMoves(x, y, c, kFirefly);
            return;
        }
        switch (c) {
        case kBoulder:
        case kDiamond:
        case kFallingBoulder:
        case kFallingDiamond:
        case kFallingBoulder + kMovedMark:
            magicWall(x, y, c);
            slime(x, y, c);
            if ((c == kFallingBoulder || c == kFallingBoulder + kMovedMark) && EffectChance(g, 3))
                SpawnBoulderDust(g, x, y);
            objectRules(x, y, c, kBoulder, kFallingBoulder, kEventBoulder);
            objectRules(x, y, c, kDiamond, kFallingDiamond, kEventDiamond);
            return;
        case kMagicWall:
            ActiveMagicWall(g, x, y);
            return;
        case kExpandingWallHorizontal:
            for (int dx : {-1, 1})
                if (code(x + dx, y) == kSpace)
                    ExpandWallInto(g, x, y, x + dx, y, kExpandingWallHorizontal + kMovedMark);
            return;
        case kAmoeba:
        case kAmoeba + kMovedMark:
            amoeba(x, y, c);
            return;
        default:
            return;
        }
    }

    // A creature under a falling object, beside amoeba or beside the voodoo
    // doll explodes (a marked one only under a falling object).
    template <typename Is, typename Explode>
    void creatureExplosions(int x, int y, int32_t& c, Is is, Explode explode) {
        if ((is(c) || is(c - kMovedMark)) && isFallingObject(code(x, y - 1)))
            explode(g, x, y);
        if (is(c) && hasNeighbour(x, y, kAmoeba))
            explode(g, x, y);
        if (is(c) && hasNeighbour(x, y, kVoodooDoll)) {
            explode(g, x, y);
            if (PlayerCanBeHurt(g))
                ExplodeAtPlayer(g, kExplodeToSpace);
        }
    }

    // A falling object on a magic wall: through it as the other kind while the
    // wall is not expired and there is room, else swallowed.
    void magicWall(int x, int y, int32_t& c) {
        for (auto [from, into, sound] :
             {std::array<int32_t, 3>{kFallingBoulder, kFallingDiamond, kEventDiamond},
              std::array<int32_t, 3>{kFallingDiamond, kFallingBoulder, kEventBoulder}}) {
            if (c != from || code(x, y + 1) != kMagicWall)
                continue;
            MagicWallState& state = g.player.magicWallState;
            if (state != MagicWallState::Expired && code(x, y + 2) == kSpace) {
                SwapCells(g, x, y, x, y + 2);
                c = kSpace;
                code(x, y + 2) = into + kMovedMark;
            } else {
                StartAbsorbAnimation(g, x, y, from, x, y, x, y + 1);
                c = kSpace;
            }
            QueueSoundEvent(g, sound, x, y);
            if (state != MagicWallState::Expired)
                state = MagicWallState::Active;
            SpawnMagicWallPass(g, x, y);
        }
    }

    void slime(int x, int y, int32_t& c) {
        for (auto [resting, into, sound] :
             {std::array<int32_t, 3>{kBoulder, kFallingBoulder, kEventBoulder},
              std::array<int32_t, 3>{kDiamond, kFallingDiamond, kEventDiamond}}) {
            if (c != resting || code(x, y + 1) != kSlime)
                continue;
            const int32_t target = code(x, y + 2);
            if ((target != kSpace && target != kMovedMark) || !chance(slimeChance_))
                continue;
            SwapCells(g, x, y, x, y + 2);
            c = kSpace;
            code(x, y + 2) = into + kMovedMark;
            QueueSoundEvent(g, sound, x, y);
            SpawnSlimePass(g, x, y);
        }
    }

    // Falling, rolling and landing of boulders (or diamonds), in the engine's order.
    void objectRules(int x, int y, int32_t& c, int32_t resting, int32_t falling, int sound) {
        if (resting == kDiamond && c == kDiamond && EffectChance(g, 80))
            SpawnSparkle(g, x, y);
        if ((c == resting || c == falling) && code(x, y + 1) == kSpace) {
            if (c == resting)
                QueueSoundEvent(g, sound, x, y);
            move(x, y, x, y + 1, falling + kMovedMark);
        }
        for (int dx : {-1, 1}) {
            const int32_t below = code(x, y + 1);
            if (c == resting && (below == kBoulder || below == kDiamond || below == kWall) &&
                code(x + dx, y) == kSpace && code(x + dx, y + 1) == kSpace) {
                move(x, y, x + dx, y, falling + kMovedMark);
                AddCellRoll(g, x + dx, y, dx);
            }
        }
        const int32_t below = code(x, y + 1);
        const bool lands = below != kSpace && !fallsOnInto(below);
        const bool onHatchingPlayer = below == kPlayer && hatching();
        for (bool stops : {lands, onHatchingPlayer})
            if (c == falling && stops) {
                c = resting + kMovedMark;
                QueueSoundEvent(g, sound, x, y);
                if (resting == kBoulder)
                    SpawnLandingDust(g, x, y);
            }
    }

    // Butterflies try the right turn, then straight on, else turn left in
    // place; fireflies the other way round.
    void creatureMoves(int x, int y, int32_t& c, int32_t base) {
        const bool butterfly = base == kButterfly;
        auto freeAt = [&](int n) {
            const Step s = kStep[static_cast<std::size_t>(n)];
            return code(x + s.dx, y + s.dy) == kSpace;
        };
        for (int d = 0; d < 4; ++d) {
            if (c != base + d)
                continue;
            const int first = butterfly ? (d + 1) % 4 : (d + 3) % 4;
            const int inPlace = butterfly ? (d + 3) % 4 : (d + 1) % 4;
            if (freeAt(first))
                creatureMove(x, y, base, first, d);
            else if (freeAt(d))
                creatureMove(x, y, base, d, d);
            if (c == base + d && !freeAt(d))
                c = base + inPlace + kMovedMark;
        }
    }

    void creatureMove(int x, int y, int32_t base, int n, int from) {
        const Step s = kStep[static_cast<std::size_t>(n)];
        const int nx = x + s.dx, ny = y + s.dy;
        move(x, y, nx, ny, base + n + kMovedMark);
        CellRecord& moved = grid_.at(nx, ny);
        if (base == kFirefly) {
            AddCellRoll(g, nx, ny, -1);
            return;
        }
        moved.frame = n;
        // Only a butterfly facing left corrects its drawn turn.
        if (from == 3 && n == 0 && moved.animPhase >= 2.5 && moved.animPhase <= 3.5)
            moved.animPhase -= 4;
        else if (from == 3 && n == 3 && moved.animPhase >= -0.5 && moved.animPhase <= 0.5)
            moved.animPhase += 4;
    }

    void amoeba(int x, int y, int32_t& c) {
        if (c != kAmoeba && c != kAmoeba + kMovedMark)
            return;
        QueueSoundEvent(g, kEventAmoeba, x, y);
        seen_ = true;
        ++count_;
        for (int32_t n : {code(x + 1, y), code(x - 1, y), code(x, y + 1), code(x, y - 1)})
            if (n == kSpace || n == kDirt || n == kMovedMark)
                enclosed_ = false;
        if (c != kAmoeba)
            return;
        // Left, right, below, above, each with its own chance.
        for (Step s : {Step{-1, 0}, Step{1, 0}, Step{0, 1}, Step{0, -1}}) {
            const int32_t target = code(x + s.dx, y + s.dy);
            if ((target != kSpace && target != kDirt) || !chance(amoebaChance_))
                continue;
            GrowAmoebaInto(g, x, y, x + s.dx, y + s.dy);
            if (s.dx > 0)
                skipNext_ = true;
        }
    }

    void finish() {
        EndScanSounds(g, seen_);
        const int width = g.gra.innerWidth, height = g.gra.innerHeight;
        // Row 1 too: a creature or an explosion can reach it where the cave has
        // no steel border.
        for (int y = height + 2; y >= 1; --y)
            for (int x = 1; x <= width + 2; ++x) {
                int32_t& c = code(x, y);
                c = Unmarked(c);
                if (c == kExplodeToSpace + 4)
                    c = kSpace;
                else if (c >= kExplodeToSpace && c < kExplodeToSpace + 4)
                    ++c;
                else if (c == kDiamondBirth + 4)
                    c = kDiamond;
                else if (c >= kDiamondBirth && c < kDiamondBirth + 4)
                    ++c;
            }
        if (enclosed_ && seen_)
            ConvertAmoeba(g, 1, width + 2, height + 2, 1, kDiamond);
        if (count_ >= g.gra.maxAmoeba)
            ConvertAmoeba(g, 1, width + 2, height + 2, 1, kBoulder);
        if (!g.optionOn(kOptionControlMode))
            MovePlayer(g);
    }

    GameState& g;
    CellGrid& grid_;
    int32_t slimeChance_ = 1;
    int32_t amoebaChance_ = 1;
    bool enclosed_ = true;
    bool seen_ = false;
    int32_t count_ = 0;
    bool skipNext_ = false;
};

} // namespace

void ScanCaveBottomUp(GameState& g) { BottomUpScan(g).run(); }

} // namespace qx7k
