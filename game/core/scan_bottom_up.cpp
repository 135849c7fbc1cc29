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
    const int32_t c = unmarked(below);
    return below == kPlayer || below == kMovedMark || isButterfly(c) || isFirefly(c);
}

bool isFallingObject(int32_t element) { return element == kFallingBoulder || element == kFallingDiamond; }

// What the scan does with a cell, by its code.
enum class Rule : uint8_t {
    None,
    Resting, // a boulder or diamond at rest
    Object,  // a falling one
    Creature,
    MagicWall,
    ExpandSideways,
    Amoeba,
};

// By code, marked ones included. Every cell without a rule is passed with one
// look-up.
constexpr std::array<Rule, 2 * kMovedMark> kRules = [] {
    std::array<Rule, 2 * kMovedMark> rules{};
    auto set = [&rules](int32_t code, Rule rule) { rules[static_cast<std::size_t>(code)] = rule; };
    set(kBoulder, Rule::Resting);
    set(kDiamond, Rule::Resting);
    for (int32_t c :
         std::initializer_list<int32_t>{kFallingBoulder, kFallingDiamond, kFallingBoulder + kMovedMark})
        set(c, Rule::Object);
    set(kMagicWall, Rule::MagicWall);
    set(kExpandingWallHorizontal, Rule::ExpandSideways);
    set(kAmoeba, Rule::Amoeba);
    set(kAmoeba + kMovedMark, Rule::Amoeba);
    for (int32_t base :
         std::initializer_list<int32_t>{kButterfly, kFirefly, kButterfly + kMovedMark, kFirefly + kMovedMark})
        for (int d = 0; d < 4; ++d)
            set(base + d, Rule::Creature);
    return rules;
}();

Rule ruleOf(int32_t element) {
    return static_cast<uint32_t>(element) < kRules.size() ? kRules[static_cast<std::size_t>(element)]
                                                          : Rule::None;
}

// A resting boulder or diamond does anything but sparkle only on these: it
// falls into space, passes slime, rolls off a boulder, a diamond or a wall.
// Neither a magic wall nor anything marked moves it.
bool restingMayMove(int32_t below) {
    return below == kSpace || below == kSlime || below == kBoulder || below == kDiamond || below == kWall;
}

// A cell's code after the scan: unmarked, and an explosion or a diamond birth
// one stage on. Without branches, so that whole rows are done a few cells at once.
int32_t afterScan(int32_t code) {
    const int32_t c = unmarked(code);
    const bool stage =
        (c >= kExplodeToSpace && c < kExplodeToSpace + 4) || (c >= kDiamondBirth && c < kDiamondBirth + 4);
    return c == kExplodeToSpace + 4 ? kSpace : c == kDiamondBirth + 4 ? kDiamond : c + (stage ? 1 : 0);
}

class BottomUpScan {
public:
    explicit BottomUpScan(GameState& game)
        : game_(game), grid_(game.cave.grid), particles_(game.optionOn(kOptionParticles)) {
        const int level = std::clamp(game_.cave.gra.level, 0, kLevelCount - 1);
        slimeChance_ =
            clampToInt(std::nearbyint(static_cast<double>(game_.cave.gra.slimePermeability[level])));
        amoebaChance_ = clampToInt(std::trunc(game_.cave.gra.amoebaSlowGrowth));
    }

    void run() {
        // No rule changes the cave's size.
        const int end = caveWidth(game_.cave.gra);
        for (int y = caveHeight(game_.cave.gra); y >= 2; --y) {
            const int32_t* row = &code(0, y);
            const int32_t* below = &code(0, y + 1);
            int x = 1;
            while (x <= end) {
                Rule rule = Rule::None;
                while (x <= end && ((rule = ruleOf(row[x])) == Rule::None ||
                                    (rule == Rule::Resting && staysIdle(row[x], below[x]))))
                    ++x;
                if (x > end)
                    break;
                cell(x, y, rule);
                if (skipNext_) {
                    skipNext_ = false;
                    ++x;
                }
                ++x;
            }
        }
        finish();
    }

private:
    int32_t& code(int x, int y) { return grid_.code(x, y); }
    bool hatching() const { return game_.player.hatching(); }
    // 1 in odds; always for odds <= 1.
    bool chance(int32_t odds) { return game_.random.next(odds) == 0; }
    // effectChance without its call when particles are off: no draw then either.
    bool effect(int32_t odds) { return particles_ && effectChance(game_, odds); }
    // A boulder at rest, or a diamond while it cannot sparkle, on what it does
    // nothing on: passed like a cell without a rule.
    bool staysIdle(int32_t element, int32_t under) const {
        return (element == kBoulder || !particles_) && !restingMayMove(under);
    }

    bool hasNeighbour(int x, int y, int32_t what) {
        return code(x - 1, y) == what || code(x, y - 1) == what || code(x + 1, y) == what ||
               code(x, y + 1) == what;
    }

    // Moves the element at (x, y) to (nx, ny) as `into`, leaving a marked space.
    void move(int x, int y, int nx, int ny, int32_t into) {
        SwapCells(game_.cave, x, y, nx, ny);
        code(x, y) = kMovedMark;
        code(nx, ny) = into;
        if (nx > x)
            skipNext_ = true;
    }

    // The checks run in the engine's order, each on the code as the checks
    // before it left it; a cell is sent only to the checks its code can meet.
    void cell(int x, int y, Rule rule) {
        int32_t& c = code(x, y);
        switch (rule) {
        case Rule::None:
            return;
        case Rule::Creature:
            creatureExplosions(x, y, c, isFirefly, ExplodeToSpaceBottomUp);
            creatureExplosions(x, y, c, isButterfly, ExplodeToDiamondsBottomUp);
            creatureMoves(x, y, c, kButterfly);
            creatureMoves(x, y, c, kFirefly);
            return;
        case Rule::Resting:
            // A diamond the scan did not pass by: on what it cannot move off,
            // the checks below would find nothing to do but let it sparkle.
            if (!restingMayMove(code(x, y + 1))) {
                if (c == kDiamond && effect(80))
                    spawnSparkle(game_, x, y);
                return;
            }
            [[fallthrough]];
        case Rule::Object:
            magicWall(x, y, c);
            slime(x, y, c);
            if ((c == kFallingBoulder || c == kFallingBoulder + kMovedMark) && effect(3))
                spawnBoulderDust(game_, x, y);
            objectRules(x, y, c, kBoulder, kFallingBoulder, kEventBoulder);
            objectRules(x, y, c, kDiamond, kFallingDiamond, kEventDiamond);
            return;
        case Rule::MagicWall:
            activeMagicWall(game_, x, y);
            return;
        case Rule::ExpandSideways:
            for (int dx : {-1, 1})
                if (code(x + dx, y) == kSpace)
                    expandWallInto(game_, x, y, x + dx, y, kExpandingWallHorizontal + kMovedMark);
            return;
        case Rule::Amoeba:
            amoeba(x, y, c);
            return;
        }
    }

    // A creature under a falling object, beside amoeba or beside the voodoo
    // doll explodes (a marked one only under a falling object).
    template <typename Is, typename Explode>
    void creatureExplosions(int x, int y, int32_t& element, Is is, Explode explode) {
        if ((is(element) || is(element - kMovedMark)) && isFallingObject(code(x, y - 1)))
            explode(game_, x, y);
        if (is(element) && hasNeighbour(x, y, kAmoeba))
            explode(game_, x, y);
        if (is(element) && hasNeighbour(x, y, kVoodooDoll)) {
            explode(game_, x, y);
            if (playerCanBeHurt(game_))
                ExplodeAtPlayer(game_, kExplodeToSpace);
        }
    }

    // A falling object on a magic wall: through it as the other kind while the
    // wall is not expired and there is room, else swallowed.
    void magicWall(int x, int y, int32_t& element) {
        for (auto [from, into, sound] :
             {std::array<int32_t, 3>{kFallingBoulder, kFallingDiamond, kEventDiamond},
              std::array<int32_t, 3>{kFallingDiamond, kFallingBoulder, kEventBoulder}}) {
            if (element != from || code(x, y + 1) != kMagicWall)
                continue;
            MagicWallState& state = game_.player.magicWallState;
            if (state != MagicWallState::Expired && code(x, y + 2) == kSpace) {
                SwapCells(game_.cave, x, y, x, y + 2);
                element = kSpace;
                code(x, y + 2) = into + kMovedMark;
            } else {
                StartAbsorbAnimation(game_.cave, x, y, from, x, y, x, y + 1);
                element = kSpace;
            }
            QueueSoundEvent(game_, sound, x, y);
            if (state != MagicWallState::Expired)
                state = MagicWallState::Active;
            spawnMagicWallPass(game_, x, y);
        }
    }

    void slime(int x, int y, int32_t& element) {
        for (auto [resting, into, sound] :
             {std::array<int32_t, 3>{kBoulder, kFallingBoulder, kEventBoulder},
              std::array<int32_t, 3>{kDiamond, kFallingDiamond, kEventDiamond}}) {
            if (element != resting || code(x, y + 1) != kSlime)
                continue;
            const int32_t target = code(x, y + 2);
            if ((target != kSpace && target != kMovedMark) || !chance(slimeChance_))
                continue;
            SwapCells(game_.cave, x, y, x, y + 2);
            element = kSpace;
            code(x, y + 2) = into + kMovedMark;
            QueueSoundEvent(game_, sound, x, y);
            spawnSlimePass(game_, x, y);
        }
    }

    // Falling, rolling and landing of boulders (or diamonds), in the engine's order.
    void objectRules(int x, int y, int32_t& element, int32_t resting, int32_t falling, int sound) {
        if (resting == kDiamond && element == kDiamond && effect(80))
            spawnSparkle(game_, x, y);
        if ((element == resting || element == falling) && code(x, y + 1) == kSpace) {
            if (element == resting)
                QueueSoundEvent(game_, sound, x, y);
            move(x, y, x, y + 1, falling + kMovedMark);
        }
        for (int dx : {-1, 1}) {
            const int32_t below = code(x, y + 1);
            if (element == resting && (below == kBoulder || below == kDiamond || below == kWall) &&
                code(x + dx, y) == kSpace && code(x + dx, y + 1) == kSpace) {
                move(x, y, x + dx, y, falling + kMovedMark);
                AddCellRoll(game_.cave, x + dx, y, dx);
            }
        }
        const int32_t below = code(x, y + 1);
        const bool lands = below != kSpace && !fallsOnInto(below);
        const bool onHatchingPlayer = below == kPlayer && hatching();
        for (bool stops : {lands, onHatchingPlayer})
            if (element == falling && stops) {
                element = resting + kMovedMark;
                QueueSoundEvent(game_, sound, x, y);
                if (resting == kBoulder)
                    spawnLandingDust(game_, x, y);
            }
    }

    // Butterflies try the right turn, then straight on, else turn left in
    // place; fireflies the other way round.
    void creatureMoves(int x, int y, int32_t& element, int32_t base) {
        const bool butterfly = base == kButterfly;
        auto freeAt = [&](Direction direction) {
            const Step s = step(direction);
            return code(x + s.dx, y + s.dy) == kSpace;
        };
        for (Direction d : {Direction::Up, Direction::Right, Direction::Down, Direction::Left}) {
            if (element != creatureCode(base, d))
                continue;
            const Direction first = butterfly ? turnedRight(d) : turnedLeft(d);
            const Direction inPlace = butterfly ? turnedLeft(d) : turnedRight(d);
            if (freeAt(first))
                creatureMove(x, y, base, first, d);
            else if (freeAt(d))
                creatureMove(x, y, base, d, d);
            if (element == creatureCode(base, d) && !freeAt(d))
                element = creatureCode(base, inPlace) + kMovedMark;
        }
    }

    void creatureMove(int x, int y, int32_t base, Direction direction, Direction from) {
        const Step s = step(direction);
        const int nx = x + s.dx, ny = y + s.dy;
        move(x, y, nx, ny, creatureCode(base, direction) + kMovedMark);
        CellRecord& moved = grid_.at(nx, ny);
        if (base == kFirefly) {
            AddCellRoll(game_.cave, nx, ny, -1);
            return;
        }
        moved.frame = static_cast<int32_t>(direction);
        // Only a butterfly facing left corrects its drawn turn.
        if (from == Direction::Left && direction == Direction::Up && moved.animPhase >= 2.5 &&
            moved.animPhase <= 3.5)
            moved.animPhase -= 4;
        else if (from == Direction::Left && direction == Direction::Left && moved.animPhase >= -0.5 &&
                 moved.animPhase <= 0.5)
            moved.animPhase += 4;
    }

    void amoeba(int x, int y, int32_t& element) {
        if (element != kAmoeba && element != kAmoeba + kMovedMark)
            return;
        QueueSoundEvent(game_, kEventAmoeba, x, y);
        seen_ = true;
        ++count_;
        for (int32_t n : {code(x + 1, y), code(x - 1, y), code(x, y + 1), code(x, y - 1)})
            if (n == kSpace || n == kDirt || n == kMovedMark)
                enclosed_ = false;
        if (element != kAmoeba)
            return;
        // Left, right, below, above, each with its own chance.
        for (Step s : {Step{-1, 0}, Step{1, 0}, Step{0, 1}, Step{0, -1}}) {
            const int32_t target = code(x + s.dx, y + s.dy);
            if ((target != kSpace && target != kDirt) || !chance(amoebaChance_))
                continue;
            growAmoebaInto(game_, x, y, x + s.dx, y + s.dy);
            if (s.dx > 0)
                skipNext_ = true;
        }
    }

    void finish() {
        endScanSounds(game_, seen_);
        const int width = game_.cave.gra.innerWidth, height = game_.cave.gra.innerHeight;
        // Row 1 too: a creature or an explosion can reach it where the cave has
        // no steel border.
        for (int y = height + 2; y >= 1; --y)
            rewriteRowCodes(&code(0, y), 1, width + 2, afterScan);
        if (enclosed_ && seen_)
            convertAmoeba(game_, 1, width + 2, height + 2, 1, kDiamond);
        if (count_ >= game_.cave.gra.maxAmoeba)
            convertAmoeba(game_, 1, width + 2, height + 2, 1, kBoulder);
        if (!game_.optionOn(kOptionControlMode))
            MovePlayer(game_);
    }

    GameState& game_;
    CellGrid& grid_;
    const bool particles_;
    int32_t slimeChance_ = 1;
    int32_t amoebaChance_ = 1;
    bool enclosed_ = true;
    bool seen_ = false;
    int32_t count_ = 0;
    bool skipNext_ = false;
};

} // namespace

void ScanCaveBottomUp(GameState& game) { BottomUpScan(game).run(); }

} // namespace qx7k
