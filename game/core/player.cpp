#include "game/core/player.h"

#include "game/core/actions.h"
#include "game/core/cave_start.h"
#include "game/core/cell_animation.h"
#include "game/core/sound_events.h"

#include <array>
#include <cmath>

namespace qx7k {
namespace {

struct Direction {
    int slot;
    int action;
    int dx, dy;
    MoveDirection code;
};

// The order in which moves are tried.
constexpr std::array<Direction, 4> kDirections = {{
    {kSlotRight, kActionRight, 1, 0, MoveDirection::Right},
    {kSlotLeft, kActionLeft, -1, 0, MoveDirection::Left},
    {kSlotUp, kActionUp, 0, -1, MoveDirection::Up},
    {kSlotDown, kActionDown, 0, 1, MoveDirection::Down},
}};

PlayerPose walkingPose(Facing facing) {
    return facing == Facing::Right ? PlayerPose::WalkingRight : PlayerPose::WalkingLeft;
}

// Outside the grid counts as steel wall, so a player on the ring's edge never
// reads past it.
int32_t codeAt(const GameState& game, int x, int y) {
    return CellGrid::inside(x, y) ? game.cave.grid.code(x, y) : kSteelWall;
}

bool rapidMode(const GameState& game) { return game.optionOn(kOptionControlMode); }

int32_t ticksPerScan(const GameState& game) { return std::max(game.cave.gra.ticksPerScan, 1); }

// Pushes happen only on the tick on which the scan runs in the control mode.
bool onScanTick(const GameState& game) {
    const int32_t t = ticksPerScan(game);
    return game.machine.tickCount % t == (rapidMode(game) ? 0 : t - 1);
}

class PlayerMove {
public:
    explicit PlayerMove(GameState& game) : game_(game), player_(game.player) {}

    void run() {
        if (!CellGrid::inside(player_.x, player_.y))
            return;
        if (!player_.dead) {
            const bool acting = player_.moveInput[kSlotAct];
            if (!acting) {
                for (int32_t target : {kSpace, kDirt, kDiamond})
                    for (const Direction& d : kDirections)
                        enter(d, target);
                if (onScanTick(game_))
                    for (const Direction& d : {kDirections[0], kDirections[1]})
                        push(d);
            } else {
                for (const Direction& d : kDirections)
                    act(d);
                if (onScanTick(game_))
                    for (const Direction& d : {kDirections[0], kDirections[1]})
                        pushStanding(d);
            }
            CellRecord& cell = game_.cave.grid.at(player_.x, player_.y);
            cell.animPhase = 0.0;
            cell.frame = 0;
        }
        if (!player_.dead)
            for (const Direction& d : kDirections)
                if (enterExit(d))
                    break;
    }

private:
    int32_t& at(const Direction& direction, int distance = 1) {
        const int x = player_.x + direction.dx * distance, y = player_.y + direction.dy * distance;
        if (!CellGrid::inside(x, y)) {
            outside_ = kSteelWall;
            return outside_;
        }
        return game_.cave.grid.code(x, y);
    }

    void succeeded(const Direction& direction) {
        player_.lastDirection = direction.code;
        ClearKeyFlags(game_);
        game_.machine.rapidMoveDelay = ticksPerScan(game_);
    }

    // The player's record moves one cell; the cell left behind is space.
    void step(const Direction& direction) {
        const int nx = player_.x + direction.dx, ny = player_.y + direction.dy;
        SwapCells(game_.cave, player_.x, player_.y, nx, ny);
        game_.cave.grid.code(player_.x, player_.y) = kSpace;
        player_.x = nx;
        player_.y = ny;
        game_.cave.grid.code(player_.x, player_.y) = kPlayer;
    }

    void collect() {
        game_.player.score += game_.cave.gra.diamondValue;
        --game_.cave.gra.diamondsNeeded;
    }

    void enter(const Direction& direction, int32_t target) {
        if (!player_.moveInput[direction.slot] || at(direction) != target)
            return;
        step(direction);
        if (target == kSpace) {
            QueueSoundEvent(game_, kEventStep, player_.x, player_.y);
        } else if (target == kDirt) {
            QueueSoundEvent(game_, kEventDirt, player_.x, player_.y);
            spawnDigDirt(game_, player_.x, player_.y);
        } else {
            QueueSoundEvent(game_, kEventCollected, player_.x, player_.y);
            collect();
        }
        succeeded(direction);
    }

    // A boulder beside the player with space behind it and something under it
    // moves on with the push probability.
    bool canPush(const Direction& direction) {
        return player_.moveInput[direction.slot] && at(direction) == kBoulder && at(direction, 2) == kSpace &&
               codeAt(game_, player_.x + direction.dx, player_.y + 1) != kSpace &&
               game_.random.real() < game_.cave.gra.pushProbability;
    }

    // The boulder's record moves one cell on, rolling; the cell it left is space.
    void moveBoulder(const Direction& direction) {
        const int bx = player_.x + 2 * direction.dx;
        SwapCells(game_.cave, player_.x + direction.dx, player_.y, bx, player_.y);
        at(direction) = kSpace;
        at(direction, 2) = kBoulder;
        AddCellRoll(game_.cave, bx, player_.y, direction.dx);
        QueueSoundEvent(game_, kEventBoulder, bx, player_.y);
    }

    void push(const Direction& direction) {
        if (!canPush(direction))
            return;
        moveBoulder(direction);
        step(direction);
        succeeded(direction);
    }

    void pushStanding(const Direction& direction) {
        if (!canPush(direction))
            return;
        moveBoulder(direction);
        succeeded(direction);
    }

    void act(const Direction& direction) {
        if (!player_.moveInput[direction.slot])
            return;
        int32_t& target = at(direction);
        const int tx = player_.x + direction.dx, ty = player_.y + direction.dy;
        if (target == kSpace) {
            succeeded(direction);
        } else if (target == kDirt) {
            target = kSpace;
            QueueSoundEvent(game_, kEventDirt, tx, ty);
            spawnDigDirt(game_, tx, ty);
            succeeded(direction);
        } else if (target == kDiamond) {
            target = kSpace;
            QueueSoundEvent(game_, kEventCollected, tx, ty);
            collect();
            succeeded(direction);
        }
    }

    bool enterExit(const Direction& direction) {
        const int32_t target = at(direction);
        if (!player_.moveInput[direction.slot] || (target != kOutbox && target != kHiddenOutbox) ||
            game_.cave.gra.diamondsNeeded >= 1)
            return false;
        player_.lastDirection = direction.code;
        step(direction);
        ClearKeyFlags(game_);
        StartTimeBonus(game_);
        return true;
    }

    GameState& game_;
    PlayerState& player_;
    int32_t outside_ = kSteelWall;
};

// A slot read by the scan alone: a short press must stay set until a scan has
// seen it, whichever tick of the scan interval it falls on. Set while its key
// is held; otherwise cleared once the scan's copy holds it. A new press is not
// the one an earlier scan saw, so the copy's slot no longer counts for it.
// Pressed this tick, or held when the player's input was enabled.
bool playerPressed(const GameState& game, int action) {
    return actionPressed(game, action) || (game.player.inputFresh && actionHeld(game, action));
}

// Once the scan's copy holds the slot's press, the slot clears unless its key is held.
void releaseIfSeen(GameState& game, int slot, int action) {
    PlayerState& p = game.player;
    if (!actionHeld(game, action) && p.previousInput[slot])
        p.heldInput[slot] = false;
}

void readUntilScanned(GameState& game, int slot, int action) {
    PlayerState& p = game.player;
    if (playerPressed(game, action))
        p.previousInput[slot] = false;
    if (actionHeld(game, action))
        p.heldInput[slot] = true;
    releaseIfSeen(game, slot, action);
}

// The slots that the scan alone reads: the suicide, and in the classic
// control mode the act and the moves too (the rapid mode moves on any tick).
template <typename Visit> void forEachScanSlot(const GameState& game, Visit visit) {
    visit(kSlotSuicide, kActionSuicide);
    if (rapidMode(game))
        return;
    visit(kSlotAct, kActionPick);
    for (const Direction& d : kDirections)
        visit(d.slot, d.action);
}

} // namespace

void ReadPlayerInput(GameState& game) {
    PlayerState& p = game.player;
    if (!p.inputEnabled)
        return;
    auto& held = p.heldInput;
    forEachScanSlot(game, [&](int slot, int action) { readUntilScanned(game, slot, action); });
    if (rapidMode(game)) {
        if (p.anyMove) {
            held[kSlotAct] = actionHeld(game, kActionPick);
            for (const Direction& d : kDirections)
                held[d.slot] = actionHeld(game, d.action);
        } else {
            if (!held[kSlotAct])
                held[kSlotAct] = actionHeld(game, kActionPick);
            for (const Direction& d : kDirections)
                if (!held[d.slot])
                    held[d.slot] = playerPressed(game, d.action);
        }
    } else if ((held[kSlotRight] || held[kSlotLeft]) && (held[kSlotUp] || held[kSlotDown])) {
        held[kSlotUp] = held[kSlotDown] = false;
    }
    p.inputFresh = false;
}

void releaseSeenPresses(GameState& game) {
    forEachScanSlot(game, [&](int slot, int action) { releaseIfSeen(game, slot, action); });
}

void ChooseDirection(GameState& game) {
    PlayerState& p = game.player;
    if (p.dead || (rapidMode(game) && game.machine.rapidMoveDelay > 0))
        return;
    // The same order over the table, then over the keys.
    constexpr std::array<int, 4> kOrder = {1, 0, 2, 3}; // left, right, up, down
    const Direction* chosen = nullptr;
    for (int i : kOrder)
        if (!chosen && p.heldInput[kDirections[i].slot])
            chosen = &kDirections[i];
    for (int i : kOrder)
        if (!chosen && actionHeld(game, kDirections[i].action))
            chosen = &kDirections[i];
    if (!chosen)
        return;
    p.pushing = codeAt(game, p.x + chosen->dx, p.y + chosen->dy) != kSpace;
    p.lastDirection = chosen->code;
    if (chosen->dx != 0)
        p.facing = chosen->dx > 0 ? Facing::Right : Facing::Left;
    p.pose = walkingPose(p.facing);
}

void MovePlayer(GameState& game) { PlayerMove(game).run(); }

void IdleAnimations(GameState& game) {
    PlayerState& p = game.player;
    for (const Direction& d : kDirections)
        if (p.heldInput[d.slot])
            return;
    if (!CellGrid::inside(p.x, p.y))
        return;
    const CellRecord& cell = game.cave.grid.at(p.x, p.y);
    if (std::nearbyint(cell.drawX * 10) != p.x * 10 || std::nearbyint(cell.drawY * 10) != p.y * 10)
        return;
    --p.idleCounter;
    if (p.idleCounter < 1 || p.pose == PlayerPose::WalkingRight || p.pose == PlayerPose::WalkingLeft) {
        GameRandom& random = game.effectsRandom;
        const int r = random.next(40);
        p.pose = PlayerPose::Standing;
        if (r == 1) {
            p.pose = PlayerPose::Idle3;
            p.idleCounter = 1;
        } else if (r == 2) {
            p.pose = PlayerPose::Idle4;
            p.idleCounter = 3 + random.next(10);
        } else if (r == 3) {
            p.pose = PlayerPose::Idle5;
            p.idleCounter = 1;
        } else if (r == 4) {
            p.pose = PlayerPose::Idle6;
            p.idleCounter = 5 + random.next(10);
        }
    }
    const int32_t above = codeAt(game, p.x, p.y - 1);
    p.lookingUp = above == kBoulder || above == kDiamond;
}

void ClearKeyFlags(GameState& game) {
    std::fill(game.player.moveInput.begin() + 1, game.player.moveInput.end(), false);
}

} // namespace qx7k
