/*
 * Answers key and action queries from the keys the state last polled; when no keys are attached,
 * every query is false.
 */
#include "game/core/actions.h"

#include "platform/keys/key_state.h"

namespace qx7k {
namespace {

// An action matches when either bound code lies in 1..255 and passes the test. The codes 0 and -1,
// codes above 255, and actions outside 0..99 never match.
template <typename Test> bool eitherKey(const GameState& game, int action, Test test) {
    if (!game.keys || action < 0 || action >= kActionCount)
        return false;
    const KeyBindings& keys = game.config.keyBindings;
    for (int32_t code : {keys.primary[action], keys.alternate[action]})
        if (code > 0 && code < 256 && test(code))
            return true;
    return false;
}

} // namespace

bool keyDown(const GameState& game, int code) { return game.keys && game.keys->down(code); }

bool keyPressed(const GameState& game, int code) { return game.keys && game.keys->pressed(code); }

bool actionHeld(const GameState& game, int action) {
    return eitherKey(game, action, [&](int code) { return game.keys->down(code); });
}

bool actionPressed(const GameState& game, int action) {
    return eitherKey(game, action, [&](int code) { return game.keys->pressed(code); });
}

} // namespace qx7k
