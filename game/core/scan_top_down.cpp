/*
 * Applies the element rules once to the whole cave, top row first and left to right within a row.
 * run skips cells that have no rule or whose rule could not change anything, hands the rest to
 * cell(), which picks a handler from the kRules table by code, and in classic mode moves the
 * player when the scan reaches the player's cell. Handlers write each moved or new cell with
 * kMovedMark, so a later visit in the same pass only unmarks it. The amoeba, magic-wall and skip
 * flags gathered on the way are used by finish(), which ends the sounds, strips the marks that
 * remain and converts the amoeba.
 */
#include "game/core/cell_animation.h"
#include "game/core/explosions.h"
#include "game/core/particles.h"
#include "game/core/player.h"
#include "game/core/scan_rules.h"
#include "game/core/scans.h"
#include "game/core/sound_events.h"

#include <array>

namespace qx7k {
namespace {

// What the scan does with a cell, by its code.
enum class Rule : uint8_t {
    None,
    Resting,
    Falling,
    Amoeba,
    Slime,
    MagicWall,
    ExpandSideways,
    ExpandUpDown,
    ExpandAllWays,
    NextStage, // an explosion or a diamond birth goes on
    LastStage, // and ends in its element
    // A cell written earlier in this pass: it only loses its mark.
    Unmark,
    Creature,
};

// By code, marked ones included. Most cells of a cave (space, dirt, walls)
// have no rule, and the scan passes them with one look-up.
constexpr std::array<Rule, 2 * kMovedMark> kRules = [] {
    // Value-initialised, so every code that is not set below has Rule::None, the first enumerator.
    std::array<Rule, 2 * kMovedMark> rules{};
    auto set = [&rules](int32_t code, Rule rule) { rules[static_cast<std::size_t>(code)] = rule; };
    set(kBoulder, Rule::Resting);
    set(kDiamond, Rule::Resting);
    set(kFallingBoulder, Rule::Falling);
    set(kFallingDiamond, Rule::Falling);
    set(kAmoeba, Rule::Amoeba);
    set(kSlime, Rule::Slime);
    set(kMagicWall, Rule::MagicWall);
    set(kExpandingWallHorizontal, Rule::ExpandSideways);
    set(kExpandingWallVertical, Rule::ExpandUpDown);
    set(kExpandingWall, Rule::ExpandAllWays);
    // Each of the three sequences has five codes. Each pass advances a stage by one, and the fifth
    // code becomes the element. Starting at kExplodeToSpace, the cell shows stages +1 to +4 on the
    // next four passes and turns to space on the fifth.
    for (int32_t first : {kExplodeToBoulder, kExplodeToSpace, kDiamondBirth}) {
        for (int32_t stage = first; stage < first + 4; ++stage)
            set(stage, Rule::NextStage);
        set(first + 4, Rule::LastStage);
    }
    for (int32_t base : {kButterfly, kFirefly, kStonefly})
        for (int d = 0; d < 4; ++d)
            set(base + d, Rule::Creature);
    // Every marked code, a marked boulder or creature included, only gets unmarked, so nothing
    // acts twice in one pass.
    for (int32_t c = kMovedMark; c < 2 * kMovedMark; ++c)
        set(c, Rule::Unmark);
    return rules;
}();

Rule ruleOf(int32_t element) {
    // The unsigned cast sends negative codes, as well as codes past the table, to Rule::None.
    return static_cast<uint32_t>(element) < kRules.size() ? kRules[static_cast<std::size_t>(element)]
                                                          : Rule::None;
}

bool hasRule(int32_t element) { return ruleOf(element) != Rule::None; }

class TopDownScan {
public:
    explicit TopDownScan(GameState& game)
        : game_(game), grid_(game.cave.grid), particles_(game.optionOn(kOptionParticles)) {}

    void run() {
        // Classic mode moves the player inside the scan. Otherwise the scan leaves the player
        // alone.
        const bool classic = !game_.optionOn(kOptionControlMode);
        // No rule changes the cave's size.
        const int end = caveWidth(game_.cave.gra);
        const int bottom = caveHeight(game_.cave.gra);
        for (int y = 1; y <= bottom; ++y) {
            // The rows are read through pointers into the grid, so codes that a rule wrote earlier
            // in the row, or in the row below, are seen when the scan reaches them.
            const int32_t* row = &code(0, y);
            const int32_t* below = &code(0, y + 1);
            int x = 1;
            while (x <= end) {
                // Only a rule or the player's move can change anything, so
                // the cells before the next of either are passed in one go.
                const int player = game_.player.x;
                // When the player stands later on this row, the skip loop must halt at the
                // player's cell even if that cell has no rule, so that MovePlayer runs there.
                const int stop =
                    classic && y == game_.player.y && player >= x && player <= end ? player : end + 1;
                while (x < stop && (!hasRule(row[x]) || staysIdle(row[x], below[x])))
                    ++x;
                // Nothing is left on the row that needs a rule.
                if (x > end)
                    break;
                cell(x, y);
                // The player moves after the rule of the cell the scan stopped at. In classic mode
                // that cell is the player's own.
                if (classic && x == game_.player.x && y == game_.player.y)
                    MovePlayer(game_);
                // Set only after amoeba grows right. The new cell at x + 1 is passed without any
                // rule, so it stays marked until finish.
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
    // effectChance without its call when particles are off: no draw then either.
    bool effect(int32_t odds) { return particles_ && effectChance(game_, odds); }

    // A boulder at rest, or a diamond while it cannot sparkle, on what it can
    // neither fall into nor roll off: its rule would do nothing. Most boulders
    // and diamonds of a cave rest so.
    bool staysIdle(int32_t element, int32_t under) const {
        // A diamond only counts as idle with particles off, because otherwise resting() may make
        // it sparkle. With anything other than space or a rounded cell below, neither a fall nor a
        // roll can happen.
        return (element == kBoulder || (element == kDiamond && !particles_)) && under != kSpace &&
               !isRounded(under);
    }

    void cell(int x, int y) {
        int32_t& c = code(x, y);
        switch (ruleOf(c)) {
        case Rule::None:
            return;
        case Rule::Resting:
            resting(x, y, c);
            return;
        case Rule::Falling:
            falling(x, y, c);
            return;
        case Rule::Amoeba:
            amoeba(x, y);
            return;
        case Rule::Slime:
            slime(x, y);
            return;
        case Rule::MagicWall:
            activeMagicWall(game_, x, y);
            return;
        case Rule::ExpandSideways:
            expand(x, y, c, {Direction::Left, Direction::Right});
            return;
        case Rule::ExpandUpDown:
            expand(x, y, c, {Direction::Up, Direction::Down});
            return;
        case Rule::ExpandAllWays:
            expand(x, y, c, {Direction::Left, Direction::Right, Direction::Up, Direction::Down});
            return;
        case Rule::NextStage:
            // Advances the stage in place, unmarked. The scan has already passed this cell, so it
            // is not advanced twice.
            ++c;
            return;
        case Rule::LastStage:
            // Any LastStage code that is not the end of the boulder or space sequence ends a
            // diamond birth.
            c = c == kExplodeToBoulder + 4 ? kBoulder : c == kExplodeToSpace + 4 ? kSpace : kDiamond;
            return;
        case Rule::Unmark:
            c -= kMovedMark;
            return;
        case Rule::Creature:
            creature(x, y, c);
            return;
        }
    }

    // Rolls the object off what is under it, left first; fallingElement is the code it keeps
    // falling with. False when neither side is free.
    bool roll(int x, int y, int32_t fallingElement, int sound) {
        // Left is tried first. Rolling needs both the side cell and the cell below it to be plain,
        // unmarked space.
        for (int dx : {-1, 1})
            if (code(x + dx, y) == kSpace && code(x + dx, y + 1) == kSpace) {
                QueueSoundEvent(game_, sound, x, y);
                SwapCells(game_.cave, x, y, x + dx, y);
                // The codes are written after SwapCells, whatever it carried, and the object is
                // marked so it does not move again this pass.
                code(x + dx, y) = fallingElement + kMovedMark;
                AddCellRoll(game_.cave, x + dx, y, dx);
                code(x, y) = kSpace;
                return true;
            }
        return false;
    }

    void resting(int x, int y, int32_t element) {
        const bool boulder = element == kBoulder;
        // Only diamonds sparkle here, and only with particles on, at odds of 80.
        if (!boulder && effect(80))
            spawnSparkle(game_, x, y);
        if (code(x, y + 1) == kSpace) {
            SwapCells(game_.cave, x, y, x, y + 1);
            code(x, y + 1) = (boulder ? kFallingBoulder : kFallingDiamond) + kMovedMark;
            code(x, y) = kSpace;
        } else if (IsRoundedAt(game_.cave, x, y + 1)) {
            roll(x, y, boulder ? kFallingBoulder : kFallingDiamond, boulder ? kEventBoulder : kEventDiamond);
        }
    }

    void falling(int x, int y, int32_t element) {
        const bool boulder = element == kFallingBoulder;
        const int sound = boulder ? kEventBoulder : kEventDiamond;
        if (boulder && effect(3))
            spawnBoulderDust(game_, x, y);
        const int32_t below = code(x, y + 1);
        if (below == kSpace) {
            SwapCells(game_.cave, x, y, x, y + 1);
            code(x, y + 1) = element + kMovedMark;
            code(x, y) = kSpace;
            return;
        }
        // Only an unmarked magic wall below counts.
        if (below == kMagicWall) {
            throughMagicWall(x, y, element);
            return;
        }
        if (IsCreatureAt(game_.cave, x, y + 1)) {
            // No landing follows: the cell is left to the explosion.
            ExplodeCreatureAt(game_, x, y + 1);
            return;
        }
        if (IsRoundedAt(game_.cave, x, y + 1) && roll(x, y, element, sound))
            return;
        // Landing: the object turns back into its resting kind, unmarked, and a boulder also
        // raises dust.
        QueueSoundEvent(game_, sound, x, y);
        code(x, y) = boulder ? kBoulder : kDiamond;
        if (boulder)
            spawnLandingDust(game_, x, y);
    }

    // A falling object wakes a dormant wall; an active wall turns it into the
    // other kind two cells lower when there is room, else swallows it.
    void throughMagicWall(int x, int y, int32_t element) {
        // The same sound plays for both kinds and every wall state.
        QueueSoundEvent(game_, kEventDiamond, x, y);
        MagicWallState& state = game_.player.magicWallState;
        if (state == MagicWallState::Dormant) {
            state = MagicWallState::Active;
            // Whether the wall converts amoeba is a cave parameter, and currentParams may be null.
            // The flag is only used in finish().
            if (game_.cave.currentParams && game_.cave.currentParams->magicWallConvertsAmoeba)
                convertsAmoebaNow_ = true;
        }
        // The converted object lands in the cell under the wall, two cells below, as the other
        // falling kind and marked. A full cell there, or a wall that is not active, means the
        // object is absorbed instead.
        if (state == MagicWallState::Active && code(x, y + 2) == kSpace) {
            SwapCells(game_.cave, x, y, x, y + 2);
            code(x, y + 2) = (element == kFallingBoulder ? kFallingDiamond : kFallingBoulder) + kMovedMark;
        } else {
            StartAbsorbAnimation(game_.cave, x, y, element, x, y, x, y + 1);
        }
        spawnMagicWallPass(game_, x, y);
        code(x, y) = kSpace;
    }

    void creature(int x, int y, int32_t element) {
        // Any creature that is not a butterfly or a firefly is taken for a stonefly.
        const int32_t base = isButterfly(element) ? kButterfly : isFirefly(element) ? kFirefly : kStonefly;
        // A voodoo doll beside the creature takes the player with it, if the player can be hurt.
        if (HasNeighbour(game_.cave, x, y, kVoodooDoll)) {
            ExplodeCreatureAt(game_, x, y);
            if (playerCanBeHurt(game_))
                ExplodeAtPlayer(game_, kExplodeToSpace);
            return;
        }
        if (IsNextToPlayer(game_, x, y) || HasNeighbour(game_.cave, x, y, kAmoeba)) {
            ExplodeCreatureAt(game_, x, y);
            return;
        }
        const Direction d = creatureDirection(element, base);
        const bool firefly = base == kFirefly;
        // Fireflies try a left turn first and butterflies and stoneflies a right turn, then each
        // tries straight ahead. If both cells are blocked, the creature turns in place the other
        // way. Example: a butterfly facing Up tries Right, then Up, and when both are blocked it
        // ends facing Left without moving.
        const Direction first = firefly ? turnedLeft(d) : turnedRight(d);
        const Direction inPlace = firefly ? turnedRight(d) : turnedLeft(d);
        for (Direction n : {first, d}) {
            const int nx = x + step(n).dx, ny = y + step(n).dy;
            const int32_t target = code(nx, ny);
            if (target != kSpace && target != kSpace + kMovedMark)
                continue;
            // The new direction is set on the old cell before SwapCells, marked so that the
            // creature does not move again this pass.
            code(x, y) = creatureCode(base, n) + kMovedMark;
            face(x, y, n, firefly);
            SwapCells(game_.cave, x, y, nx, ny);
            return;
        }
        code(x, y) = creatureCode(base, inPlace) + kMovedMark;
    }

    // The drawn turn takes the short way round.
    void face(int x, int y, Direction direction, bool firefly) {
        // Fireflies are drawn turning by a roll instead of a facing frame.
        if (firefly) {
            AddCellRoll(game_.cave, x, y, -1);
            return;
        }
        CellRecord& cell = grid_.at(x, y);
        cell.frame = static_cast<int32_t>(direction);
        // Turning to Up (0) from a phase near 3 drops the phase by 4 to about -1, so the drawing
        // moves one step to 0 instead of three steps back. Turning to Left (3) from near 0 raises
        // the phase to about 4 in the same way.
        if (direction == Direction::Up && cell.animPhase >= 2.5 && cell.animPhase <= 3.5)
            cell.animPhase -= 4;
        else if (direction == Direction::Left && cell.animPhase >= -0.5 && cell.animPhase <= 0.5)
            cell.animPhase += 4;
    }

    void amoeba(int x, int y) {
        QueueSoundEvent(game_, kEventAmoeba, x, y);
        seen_ = true;
        // Every unmarked amoeba cell counts toward maxAmoeba, whether it has room or not. Cells
        // grown in this pass are marked, so they do not count.
        ++count_;
        bool room = false;
        // Room means at least one unmarked space or dirt cell among the four neighbours.
        for (int32_t n : {code(x + 1, y), code(x - 1, y), code(x, y + 1), code(x, y - 1)})
            room = room || n == kSpace || n == kDirt;
        if (!room)
            return;
        enclosed_ = false;
        // The hold costs the first amoeba with room its growth. Clearing it here also lets
        // finish() go on to the conversions.
        if (game_.cave.gra.amoebaHold) {
            game_.cave.gra.amoebaHold = false;
            return;
        }
        // An amoeba timer below 1 asks the parameters for the fast rate.
        const uint8_t fast = game_.cave.gra.amoebaTimer < 1 ? 1 : 0;
        if (!CaveParamsAmoebaMoves(game_.lib, game_.cave.currentParams, fast))
            return;
        // Left, right, below, above.
        constexpr std::array<Step, 4> kGrowth = {{{-1, 0}, {1, 0}, {0, 1}, {0, -1}}};
        // Only the one randomly drawn neighbour can be grown into, even though room was checked on
        // all four.
        const int r = game_.random.next(4);
        const int tx = x + kGrowth[static_cast<std::size_t>(r)].dx;
        const int ty = y + kGrowth[static_cast<std::size_t>(r)].dy;
        const int32_t target = code(tx, ty);
        if (target != kSpace && target != kDirt)
            return;
        growAmoebaInto(game_, x, y, tx, ty);
        // r == 1 is the cell to the right, the next one the scan reaches.
        if (r == 1)
            skipNext_ = true;
    }

    void slime(int x, int y) {
        if (!CaveParamsSlimeLetsThrough(game_.lib, game_.cave.currentParams, game_.cave.gra.level))
            return;
        // A boulder is checked first, then a diamond. Once a boulder has passed through, the cell
        // above is space, so the diamond check fails in the same call.
        for (auto [resting, falling, sound] :
             {std::array<int32_t, 3>{kBoulder, kFallingBoulder, kEventBoulder},
              std::array<int32_t, 3>{kDiamond, kFallingDiamond, kEventDiamond}})
            if (code(x, y - 1) == resting && code(x, y + 1) == kSpace) {
                SwapCells(game_.cave, x, y - 1, x, y + 1);
                code(x, y - 1) = kSpace;
                code(x, y + 1) = falling + kMovedMark;
                QueueSoundEvent(game_, sound, x, y);
                spawnSlimePass(game_, x, y - 1);
            }
    }

    void expand(int x, int y, int32_t element, std::initializer_list<Direction> directions) {
        for (Direction n : directions) {
            const int nx = x + step(n).dx;
            const int ny = y + step(n).dy;
            // The wall grows only into unmarked space, and the new piece is marked, so it does not
            // grow again this pass.
            if (code(nx, ny) == kSpace)
                expandWallInto(game_, x, y, nx, ny, element + kMovedMark);
        }
    }

    void finish() {
        endScanSounds(game_, seen_);
        // Marks that are left, such as cells skipped after rightward amoeba growth or cells below
        // the last rule, are stripped here over the rows and columns of the border as well.
        const int width = game_.cave.gra.innerWidth, height = game_.cave.gra.innerHeight;
        for (int y = 1; y <= height + 2; ++y)
            rewriteRowCodes(&code(0, y), 1, width + 2, [](int32_t element) { return unmarked(element); });
        // A hold that is still set means no amoeba had room this pass, so nothing is converted.
        if (game_.cave.gra.amoebaHold)
            return;
        // Enclosure, or the wall waking with conversion on, turns the amoeba into diamonds first.
        // In that case the boulder conversion below finds no amoeba left.
        if ((enclosed_ && seen_) || convertsAmoebaNow_)
            convertAmoeba(game_, 0, width + 3, height + 3, 1, kDiamond);
        if (count_ >= game_.cave.gra.maxAmoeba)
            convertAmoeba(game_, 0, width + 3, height + 3, 1, kBoulder);
    }

    GameState& game_;
    CellGrid& grid_;
    const bool particles_;
    // Stays true only if no amoeba cell had room.
    bool enclosed_ = true;
    bool seen_ = false;
    int32_t count_ = 0;
    bool convertsAmoebaNow_ = false;
    // Set by amoeba() and read once by run() for the next cell.
    bool skipNext_ = false;
};

} // namespace

// A fresh scan object is made for each call, so every flag starts reset.
void ScanCaveTopDown(GameState& game) { TopDownScan(game).run(); }

} // namespace qx7k
