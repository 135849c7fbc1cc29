#include "game/core/cave_time.h"

#include "game/core/cave_start.h"
#include "game/core/sound_events.h"

#include <algorithm>

namespace qx7k {
namespace {

// The clock of the last seconds rises in pitch as they run out.
int clockFrequency(int32_t secondsLeft) { return 27050 - 500 * secondsLeft; }

int32_t levelValue(const GameState& game, const PerLevel<int32_t>& values) {
    return values[static_cast<std::size_t>(std::clamp(game.cave.gra.level, 0, kLevelCount - 1))];
}

} // namespace

void OpenExit(GameState& game) {
    game.player.exitOpen = true;
    game.cave.gra.diamondValue = game.cave.gra.extraDiamondValue;
    game.screen.exitFlash = 1.0;
    playSample(game, kSampleFlash);
}

void TimeBonusStep(GameState& game) {
    Tgra& t = game.cave.gra;
    const int32_t left = t.timeLeft;
    // Nothing is left to count when the exit was reached as the time ran out.
    if (left > 0) {
        const int32_t step = left <= 150 ? 1 : 50;
        t.timeLeft = left - step;
        game.player.score += static_cast<int64_t>(step) * levelValue(game, t.timeValues);
        playSample(game, kSampleTimeBonus, t.timeLeft * 125 + 3000);
        if (t.timeLeft == 1 || t.timeLeft == 9)
            playSample(game, kSampleClock, clockFrequency(t.timeLeft));
    }
    if (t.timeLeft > 0)
        return;
    game.player.timeBonusDone = true;
    if (!t.demo)
        NextCave(game);
    // The count's loop stops in the demo too, or it would sound on for ever.
    stopSample(game, kSampleTimeBonus);
    StartCaveCover(game);
    game.sound.pauseMusic();
}

void TickCaveSecond(GameState& game) {
    if (game.machine.state != GameStateId::Playing)
        return;
    PlayerState& p = game.player;
    Tgra& t = game.cave.gra;
    const bool hatching = p.hatching();
    if (!hatching) {
        if (t.timeLeft > 0 && !p.dead && !p.givenUp && !game.optionOn(kOptionNoTimeLimit))
            --t.timeLeft;
        if (t.timeLeft >= 1 && t.timeLeft <= 9 && !p.dead && !p.givenUp)
            playSample(game, kSampleClock, clockFrequency(t.timeLeft));
    }
    if (!t.amoebaHold && !(t.amoebaWaitsForHatching && hatching) && t.amoebaTimer > 0 && !p.givenUp)
        --t.amoebaTimer;
    const bool wallWaits = game.cave.currentParams && game.cave.currentParams->magicWallWaitsForHatching;
    if (p.magicWallState == MagicWallState::Active && !(hatching && wallWaits))
        --t.magicWallTimer;
}

void checkBonusLife(GameState& game) {
    PlayerState& p = game.player;
    // Without points per life the threshold would never move on.
    if (game.cave.gra.bonusLifePoints <= 0 || p.score < p.nextBonusScore)
        return;
    p.nextBonusScore += game.cave.gra.bonusLifePoints;
    p.bonusLifeFlash = 30;
    addLife(p, kMaxLives);
}

} // namespace qx7k
