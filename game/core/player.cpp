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
int32_t codeAt(const GameState& g, int x, int y) {
    return CellGrid::inside(x, y) ? g.grid.code(x, y) : kSteelWall;
}

bool rapidMode(const GameState& g) { return g.optionOn(kOptionControlMode); }

int32_t ticksPerScan(const GameState& g) { return std::max(g.gra.ticksPerScan, 1); }

// Pushes happen only on the tick on which the scan runs in the control mode.
bool onScanTick(const GameState& g) {
    const int32_t t = ticksPerScan(g);
    return g.tickCount % t == (rapidMode(g) ? 0 : t - 1);
}

class PlayerMove {
public:
    explicit PlayerMove(GameState& game) : g(game), p(game.player) {}

    void run() {
        if (!CellGrid::inside(p.x, p.y))
            return;
        if (!p.dead) {
            const bool acting = p.moveInput[kSlotAct];
            if (!acting) {
                for (int32_t target : {kSpace, kDirt, kDiamond})
                    for (const Direction& d : kDirections)
                        enter(d, target);
                if (onScanTick(g))
                    for (const Direction& d : {kDirections[0], kDirections[1]})
                        push(d);
            } else {
                for (const Direction& d : kDirections)
                    act(d);
                if (onScanTick(g))
                    for (const Direction& d : {kDirections[0], kDirections[1]})
                        pushStanding(d);
            }
            CellRecord& cell = g.grid.at(p.x, p.y);
            cell.animPhase = 0.0;
            cell.frame = 0;
        }
        if (!p.dead)
            for (const Direction& d : kDirections)
                if (enterExit(d))
                    break;
    }

private:
    int32_t& at(const Direction& d, int distance = 1) {
        const int x = p.x + d.dx * distance, y = p.y + d.dy * distance;
        if (!CellGrid::inside(x, y)) {
            outside_ = kSteelWall;
            return outside_;
        }
        return g.grid.code(x, y);
    }

    void succeeded(const Direction& d) {
        p.lastDirection = d.code;
        ClearKeyFlags(g);
        g.rapidMoveDelay = ticksPerScan(g);
    }

    // The player's record moves one cell; the cell left behind is space.
    void step(const Direction& d) {
        const int nx = p.x + d.dx, ny = p.y + d.dy;
        SwapCells(g, p.x, p.y, nx, ny);
        g.grid.code(p.x, p.y) = kSpace;
        p.x = nx;
        p.y = ny;
        g.grid.code(p.x, p.y) = kPlayer;
    }

    void collect() {
        g.player.score += g.gra.diamondValue;
        --g.gra.diamondsNeeded;
    }

    void enter(const Direction& d, int32_t target) {
        if (!p.moveInput[d.slot] || at(d) != target)
            return;
        step(d);
        if (target == kSpace) {
            QueueSoundEvent(g, kEventStep, p.x, p.y);
        } else if (target == kDirt) {
            QueueSoundEvent(g, kEventDirt, p.x, p.y);
            SpawnParticles(g, 1, 5, 1, p.x, p.y, 10);
        } else {
            QueueSoundEvent(g, kEventCollected, p.x, p.y);
            collect();
        }
        succeeded(d);
    }

    // A boulder beside the player with space behind it and something under it
    // moves on with the push probability.
    bool canPush(const Direction& d) {
        return p.moveInput[d.slot] && at(d) == kBoulder && at(d, 2) == kSpace &&
               codeAt(g, p.x + d.dx, p.y + 1) != kSpace && g.random.real() < g.gra.pushProbability;
    }

    // The boulder's record moves one cell on, rolling; the cell it left is space.
    void moveBoulder(const Direction& d) {
        const int bx = p.x + 2 * d.dx;
        SwapCells(g, p.x + d.dx, p.y, bx, p.y);
        at(d) = kSpace;
        at(d, 2) = kBoulder;
        AddCellRoll(g, bx, p.y, d.dx);
        QueueSoundEvent(g, kEventBoulder, bx, p.y);
    }

    void push(const Direction& d) {
        if (!canPush(d))
            return;
        moveBoulder(d);
        step(d);
        succeeded(d);
    }

    void pushStanding(const Direction& d) {
        if (!canPush(d))
            return;
        moveBoulder(d);
        succeeded(d);
    }

    void act(const Direction& d) {
        if (!p.moveInput[d.slot])
            return;
        int32_t& target = at(d);
        const int tx = p.x + d.dx, ty = p.y + d.dy;
        if (target == kSpace) {
            succeeded(d);
        } else if (target == kDirt) {
            target = kSpace;
            QueueSoundEvent(g, kEventDirt, tx, ty);
            SpawnParticles(g, 1, 5, 1, tx, ty, 10);
            succeeded(d);
        } else if (target == kDiamond) {
            target = kSpace;
            QueueSoundEvent(g, kEventCollected, tx, ty);
            collect();
            succeeded(d);
        }
    }

    bool enterExit(const Direction& d) {
        const int32_t target = at(d);
        if (!p.moveInput[d.slot] || (target != kOutbox && target != kHiddenOutbox) ||
            g.gra.diamondsNeeded >= 1)
            return false;
        p.lastDirection = d.code;
        step(d);
        ClearKeyFlags(g);
        StartTimeBonus(g);
        return true;
    }

    GameState& g;
    PlayerState& p;
    int32_t outside_ = kSteelWall;
};

} // namespace

void ReadPlayerInput(GameState& g) {
    PlayerState& p = g.player;
    if (!p.inputEnabled)
        return;
    auto& held = p.heldInput;
    held[kSlotSuicide] = ActionHeld(g, kActionSuicide);
    if (rapidMode(g)) {
        if (p.anyMove) {
            held[kSlotAct] = ActionHeld(g, kActionPick);
            for (const Direction& d : kDirections)
                held[d.slot] = ActionHeld(g, d.action);
        } else {
            if (!held[kSlotAct])
                held[kSlotAct] = ActionHeld(g, kActionPick);
            for (const Direction& d : kDirections)
                if (!held[d.slot])
                    held[d.slot] = ActionPressed(g, d.action);
        }
        return;
    }
    held[kSlotAct] = ActionHeld(g, kActionPick);
    for (const Direction& d : kDirections)
        if (ActionHeld(g, d.action))
            held[d.slot] = true;
    ReleaseSeenPresses(g);
    if ((held[kSlotRight] || held[kSlotLeft]) && (held[kSlotUp] || held[kSlotDown]))
        held[kSlotUp] = held[kSlotDown] = false;
}

void ReleaseSeenPresses(GameState& g) {
    PlayerState& p = g.player;
    for (const Direction& d : kDirections)
        if (!ActionHeld(g, d.action) && p.previousInput[d.slot])
            p.heldInput[d.slot] = false;
}

void ChooseDirection(GameState& g) {
    PlayerState& p = g.player;
    if (p.dead || (rapidMode(g) && g.rapidMoveDelay > 0))
        return;
    // The same order over the table, then over the keys.
    constexpr std::array<int, 4> kOrder = {1, 0, 2, 3}; // left, right, up, down
    const Direction* chosen = nullptr;
    for (int i : kOrder)
        if (!chosen && p.heldInput[kDirections[i].slot])
            chosen = &kDirections[i];
    for (int i : kOrder)
        if (!chosen && ActionHeld(g, kDirections[i].action))
            chosen = &kDirections[i];
    if (!chosen)
        return;
    p.pushing = codeAt(g, p.x + chosen->dx, p.y + chosen->dy) != kSpace;
    p.lastDirection = chosen->code;
    if (chosen->dx != 0)
        p.facing = chosen->dx > 0 ? Facing::Right : Facing::Left;
    p.pose = walkingPose(p.facing);
}

void MovePlayer(GameState& g) { PlayerMove(g).run(); }

void IdleAnimations(GameState& g) {
    PlayerState& p = g.player;
    for (const Direction& d : kDirections)
        if (p.heldInput[d.slot])
            return;
    if (!CellGrid::inside(p.x, p.y))
        return;
    const CellRecord& cell = g.grid.at(p.x, p.y);
    if (std::nearbyint(cell.drawX * 10) != p.x * 10 || std::nearbyint(cell.drawY * 10) != p.y * 10)
        return;
    --p.idleCounter;
    if (p.idleCounter < 1 || p.pose == PlayerPose::WalkingRight || p.pose == PlayerPose::WalkingLeft) {
        GameRandom& random = g.effectsRandom;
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
    const int32_t above = codeAt(g, p.x, p.y - 1);
    p.lookingUp = above == kBoulder || above == kDiamond;
}

void ClearKeyFlags(GameState& g) {
    std::fill(g.player.moveInput.begin() + 1, g.player.moveInput.end(), false);
}

} // namespace qx7k
