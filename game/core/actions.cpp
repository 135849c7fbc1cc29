#include "game/core/actions.h"

#include "platform/keys/key_state.h"

namespace qx7k {
namespace {

template <typename Test> bool eitherKey(const GameState& g, int action, Test test) {
    if (!g.keys || action < 0 || action >= kActionCount)
        return false;
    const KeyBindings& keys = g.config.keyBindings;
    for (int32_t code : {keys.primary[action], keys.alternate[action]})
        if (code > 0 && code < 256 && test(code))
            return true;
    return false;
}

} // namespace

bool KeyDown(const GameState& g, int code) { return g.keys && g.keys->down(code); }

bool KeyPressed(const GameState& g, int code) { return g.keys && g.keys->pressed(code); }

bool ActionHeld(const GameState& g, int action) {
    return eitherKey(g, action, [&](int code) { return g.keys->down(code); });
}

bool ActionPressed(const GameState& g, int action) {
    return eitherKey(g, action, [&](int code) { return g.keys->pressed(code); });
}

} // namespace qx7k
