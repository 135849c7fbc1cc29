#include "game/core/game_state.h"

#include <chrono>

namespace qx7k {

GameState::GameState(const LibraryApi& library, IHost& hostWindow, IGameSound& soundOutput)
    : lib(library), host(hostWindow), sound(soundOutput), coverMask(kCoverSide * kCoverSide, 0) {}

void GameState::seedFromClock() {
    if (clockSeed) {
        random.seed(clockSeed());
        return;
    }
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    random.seed(static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()));
}

} // namespace qx7k
