/*
 * Holds the out-of-line parts of the shared game object: names for the state machine's states and
 * the clock seeding of the rule generator.
 */
#include "game/core/game_state.h"

#include <chrono>
#include <ostream>

namespace qx7k {

std::ostream& operator<<(std::ostream& out, GameStateId state) {
    switch (state) {
    case GameStateId::Title:
        return out << "title";
    case GameStateId::Uncover:
        return out << "uncover";
    case GameStateId::PreStart:
        return out << "pre-start";
    case GameStateId::Playing:
        return out << "playing";
    case GameStateId::TimeBonus:
        return out << "time bonus";
    case GameStateId::Cover:
        return out << "cover";
    case GameStateId::EndOfGame:
        return out << "end of game";
    case GameStateId::Editor:
        return out << "editor";
    }
    // Reached only by values outside the named states, which print as their number.
    return out << "state " << static_cast<int32_t>(state);
}

GameState::GameState(const LibraryApi& library, IHost& hostWindow, IGameSound& soundOutput)
    : lib(library), host(hostWindow), sound(soundOutput) {}

void GameState::seedFromClock() {
    // A set clockSeed replaces the clock, so the seed can be fixed.
    if (clockSeed) {
        random.seed(clockSeed());
        return;
    }
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // The steady clock's milliseconds, cut to their low 32 bits.
    random.seed(static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()));
}

} // namespace qx7k
