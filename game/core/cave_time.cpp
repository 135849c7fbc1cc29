#include "game/core/cave_time.h"

#include "game/core/cave_start.h"
#include "game/core/sound_events.h"

#include <algorithm>

namespace qx7k {
namespace {

// The clock of the last seconds rises in pitch as they run out.
int clockFrequency(int32_t secondsLeft) { return 27050 - 500 * secondsLeft; }

int32_t levelValue(const GameState& g, const PerLevel<int32_t>& values) {
    return values[static_cast<std::size_t>(std::clamp(g.gra.level, 0, kLevelCount - 1))];
}

} // namespace

void OpenExit(GameState& g) {
    g.player.exitOpen = true;
    g.gra.diamondValue = g.gra.extraDiamondValue;
    g.exitFlash = 1.0;
    PlaySample(g, kSampleFlash);
}

void TimeBonusStep(GameState& g) {
    Tgra& t = g.gra;
    const int32_t left = t.timeLeft;
    // Nothing is left to count when the exit was reached as the time ran out.
    if (left > 0) {
        const int32_t step = left <= 150 ? 1 : 50;
        t.timeLeft = left - step;
        g.player.score += static_cast<int64_t>(step) * levelValue(g, t.timeValues);
        PlaySample(g, kSampleTimeBonus, t.timeLeft * 125 + 3000);
        if (t.timeLeft == 1 || t.timeLeft == 9)
            PlaySample(g, kSampleClock, clockFrequency(t.timeLeft));
    }
    if (t.timeLeft > 0)
        return;
    g.player.timeBonusDone = true;
    if (!t.demo)
        NextCave(g);
    // The count's loop stops in the demo too, or it would sound on for ever.
    StopSample(g, kSampleTimeBonus);
    StartCaveCover(g);
    g.sound.pauseMusic();
}

void TickCaveSecond(GameState& g) {
    if (g.state != GameStateId::Playing)
        return;
    PlayerState& p = g.player;
    Tgra& t = g.gra;
    const bool hatching = p.hatching();
    if (!hatching) {
        if (t.timeLeft > 0 && !p.dead && !p.givenUp && !g.optionOn(kOptionNoTimeLimit))
            --t.timeLeft;
        if (t.timeLeft >= 1 && t.timeLeft <= 9 && !p.dead && !p.givenUp)
            PlaySample(g, kSampleClock, clockFrequency(t.timeLeft));
    }
    if (!t.amoebaHold && !(t.amoebaWaitsForHatching && hatching) && t.amoebaTimer > 0 && !p.givenUp)
        --t.amoebaTimer;
    const bool wallWaits = g.currentParams && g.currentParams->magicWallWaitsForHatching;
    if (p.magicWallState == MagicWallState::Active && !(hatching && wallWaits))
        --t.magicWallTimer;
}

void CheckBonusLife(GameState& g) {
    PlayerState& p = g.player;
    // Without points per life the threshold would never move on.
    if (g.gra.bonusLifePoints <= 0 || p.score < p.nextBonusScore)
        return;
    p.nextBonusScore += g.gra.bonusLifePoints;
    p.bonusLifeFlash = 30;
    AddLife(p, kMaxLives);
}

} // namespace qx7k
