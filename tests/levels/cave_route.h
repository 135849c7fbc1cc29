// Plays a cave through the game tick as a player at the keyboard would: a
// scripted route of moves, one scan per step, checked as it goes.
//
// A route is a text of steps, each optionally followed by a repeat count:
//   R L U D   move one cell right, left, up or down (the player must move there)
//   r l u d   act towards that side without moving (pick held; the player stays)
//   > <       push a boulder right or left: held until the player has moved
//   .         one scan without any key
// Blanks are ignored, so a route can be written in readable groups.
#pragma once

#include "game/core/game_state.h"
#include "platform/keys/key_state.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

namespace qx7k::test {

// The route with one token per step: repeat counts written out, blanks dropped.
std::string expandRoute(std::string_view route);

class CaveRoute {
public:
    CaveRoute(GameState& game, KeyStateTable& keys);

    // Starts a game on cave n (1-based) and the level (0-based) and ticks until the
    // player is born and takes input.
    testing::AssertionResult start(int32_t cave, int32_t level);
    // Plays the route; stops at the first step that does not do what it says.
    testing::AssertionResult play(std::string_view route);
    // One step: a single token of the route (repeat counts are the caller's).
    testing::AssertionResult step(char token);
    // Ticks through the time bonus that entering the exit started.
    testing::AssertionResult takeTimeBonus();
    // The cave as text, with the values a failing route needs to be read.
    std::string describe() const;

    int32_t scans() const { return scans_; }
    // Writes the cave after every step (for looking at a route).
    std::ostream* trace = nullptr;

private:
    void tick();
    // Holds the keys over the scan that comes next, then lets them go.
    void scanHolding(std::initializer_list<int> actions);
    int key(int action) const;

    GameState& game_;
    KeyStateTable& keys_;
    int32_t scans_ = 0;
    int32_t lastBlink_ = 0;
};

} // namespace qx7k::test
