#include "game/core/game_tick.h"

#include "game/core/actions.h"
#include "game/core/cave_start.h"
#include "game/core/player.h"
#include "game/core/scans.h"
#include "game/core/sound_events.h"
#include "game/core/timing.h"
#include "game/core/title_menus.h"
#include "game/core/view.h"
#include "platform/keys/dik_codes.h"
#include "platform/keys/key_state.h"

#include <algorithm>
#include <cmath>

namespace qx7k {
namespace {

constexpr const char* kCaption = "Kavrix! 3D";
constexpr const char* kDisplayModeNames[] = {"ORIGINAL", "NEW 2D", "NEW 3D"};

std::string onOff(bool on) { return on ? "ON" : "OFF"; }

// Moves value toward target by step, stopping on it.
void approach(double& value, double target, double step) {
    if (value < target)
        value = std::min(value + step, target);
    else if (value > target)
        value = std::max(value - step, target);
}

uint8_t& option(GameState& g, int index) { return g.config.options[index]; }

void toggle(GameState& g, int index) { option(g, index) = option(g, index) ? 0 : 1; }

void stopEffects(GameState& g) {
    StopAllSoundEvents(g);
    StopSample(g, kSampleFlicker);
    StopSample(g, kSampleTimeBonus);
}

void functionKeys(GameState& g) {
    const bool shift = KeyDown(g, dik::kLeftShift) || KeyDown(g, dik::kRightShift);
    auto pressed = [&](int n) { return KeyPressed(g, dik::kF1 + n - 1); };
    if (pressed(1)) {
        if (shift) {
            stopEffects(g);
            const int six[] = {kOptionSmoothMovement, kOptionParticles,        kOptionLighting,
                               kOptionNewSounds,      kOptionBackgroundSounds, kOptionBackgroundImage};
            const bool allOn = g.config.displayMode == 2 && std::all_of(std::begin(six), std::end(six),
                                                                        [&](int o) { return g.optionOn(o); });
            for (int o : six)
                option(g, o) = allOn ? 0 : 1;
            SetDisplayMode(g, allOn ? 0 : 2);
            if (g.state == GameStateId::Playing) {
                g.sound.pauseMusic();
                if (g.optionOn(kOptionBackgroundSounds))
                    g.sound.startBackground();
            }
            ShowStatusMessage(g, "NEW DISPLAY SETTINGS: " + onOff(!allOn), false);
        } else {
            toggle(g, kOptionSmoothMovement);
            ShowStatusMessage(g, "SMOOTH MOVEMENT: " + onOff(g.optionOn(kOptionSmoothMovement)), false);
        }
    }
    if (pressed(2)) {
        SetDisplayMode(g, g.config.displayMode >= 2 ? 0 : g.config.displayMode + 1);
        const int mode = std::clamp(g.config.displayMode, 0, 2);
        ShowStatusMessage(g, std::string("DISPLAY MODE: ") + kDisplayModeNames[mode], false);
    }
    if (pressed(3)) {
        if (shift) {
            toggle(g, kOptionLighting);
            ShowStatusMessage(g, "LIGHTING EFFECTS: " + onOff(g.optionOn(kOptionLighting)), false);
        } else {
            toggle(g, kOptionParticles);
            ShowStatusMessage(g, "PARTICLE EFFECTS: " + onOff(g.optionOn(kOptionParticles)), false);
        }
    }
    for (int key : {4, 5}) {
        if (!pressed(key))
            continue;
        int32_t& volume = g.config.effectsVolume;
        volume = key == 4 ? std::max(volume - 2, 0) : std::min(volume + 2, kMaxVolume);
        g.sound.setEffectsVolume(volume * 10);
        ShowStatusMessage(g, "SOUND VOLUME:" + MakePositionBar(volume), true);
    }
    if (pressed(6)) {
        stopEffects(g);
        toggle(g, kOptionNewSounds);
        ShowStatusMessage(g, "NEW SOUND EFFECTS:" + onOff(g.optionOn(kOptionNewSounds)), false);
    }
    if (pressed(7)) {
        if (g.state == GameStateId::Playing)
            g.sound.pauseMusic();
        toggle(g, kOptionBackgroundSounds);
        if (g.state == GameStateId::Playing && g.optionOn(kOptionBackgroundSounds))
            g.sound.startBackground();
        ShowStatusMessage(g, "BACKGROUND SOUND EFFECTS:" + onOff(g.optionOn(kOptionBackgroundSounds)), false);
    }
    if (pressed(8)) {
        if (shift) {
            toggle(g, kOptionBlur);
            ShowStatusMessage(g, "BLUR ORIGINAL 2D DISPLAY MODE (FBO ONLY):" + onOff(g.optionOn(kOptionBlur)),
                              false);
        } else {
            toggle(g, kOptionBackgroundImage);
            ShowStatusMessage(g, "BACKGROUND IMAGE:" + onOff(g.optionOn(kOptionBackgroundImage)), false);
        }
    }
}

// A death in an intermission goes on to the next cave; every other end of a
// life or of the cave is recorded as not finished. Then the cover.
void endLifeOrCave(GameState& g) {
    const PlayerState& p = g.player;
    if (g.gra.demo || p.givenUp || !g.gra.intermission || p.timeBonusDone)
        g.host.recordCaveResult(g.gra.currentCave, g.gra.level, false);
    else
        NextCave(g);
    StartCaveCover(g);
}

// Cells next to the player in the order above, below, left, right.
constexpr int kNeighbours[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};

} // namespace

std::string MakePositionBar(int32_t value) {
    std::string bar(13, '-');
    const int32_t at = value / 2;
    if (at >= 0 && at < 13)
        bar[at] = static_cast<char>(0xA9);
    return bar;
}

void ShowStatusMessage(GameState& g, const std::string& text, bool shortTime) {
    g.statusMessage = text;
    g.statusTime = shortTime ? 135 : 150;
}

void SetDisplayMode(GameState& g, int32_t mode) {
    g.config.displayMode = mode;
    if (mode == 0)
        option(g, kOptionNewRenderer) = 0;
    else if (mode == 1 || mode == 2)
        option(g, kOptionNewRenderer) = 1;
    g.fontSlot = g.optionOn(kOptionNewRenderer) ? 9 : 0;
}

void UpdateCameraAndListener(GameState& g) {
    ViewState& v = g.view;
    const double step = g.state == GameStateId::Editor ? 0.1 : 1.0 / std::max(g.gra.ticksPerScan, 1);
    if (g.state == GameStateId::Editor) {
        // With the mouse away from the window the view stays where it is.
        v.tx = g.mouse.inside ? g.editor.viewX : v.cx;
        v.ty = g.mouse.inside ? g.editor.viewY : v.cy;
    } else {
        const double px = g.player.x, py = g.player.y;
        if (px < v.tx - v.columns / 4.0 || px > v.tx + v.columns / 4.0)
            v.tx = px;
        if (py < v.ty - v.rows / 4.0 || py > v.ty + v.rows / 4.0)
            v.ty = py;
    }
    approach(v.cx, v.tx, step);
    approach(v.cy, v.ty, step);
    const double C = v.columns, R = v.rows;
    const double Wv = g.gra.visibleWidth2 + 2;
    const double Hv = g.gra.visibleHeight2 + 2;
    if (Wv <= C)
        v.ox = C / 2;
    else
        v.ox = std::min(std::max(C / 2 + (Wv - 2) / 2 - v.cx + 1, C - Wv / 2), Wv / 2);
    if (Hv <= R)
        v.oy = R / 2;
    else
        v.oy = std::min(std::max(R / 2 + v.cy - (Hv - 2) / 2 - 1, R - Hv / 2 - 0.5), Hv / 2);
    g.sound.setListener(v.cx, -v.cy, 5);
}

void UpdatePlayTick(GameState& g) {
    if (g.exitFlash > 0)
        g.exitFlash = std::max(g.exitFlash - 0.17, 0.0);
    if (g.caveClockRunning) {
        // Exact: a tick is 1000/60 ms, so the units are ms x 60.
        g.caveClockUnits += 1000;
        const int64_t second = static_cast<int64_t>(std::max(g.gra.msPerCaveSecond, 1)) * kTicksPerSecond;
        if (g.caveClockUnits >= second) {
            g.caveClockUnits -= second;
            TickCaveSecond(g);
        }
        g.gra.caveSecondAccumulator = static_cast<double>(g.caveClockUnits) / kTicksPerSecond;
    }
    const int width = g.gra.innerWidth + 2;
    const int height = g.gra.innerHeight + 2;
    const bool smooth = g.optionOn(kOptionSmoothMovement);
    const double s = 1.0 / std::max(g.gra.ticksPerScan, 1);
    for (int y = 1; y <= height; ++y)
        for (int x = 1; x <= width; ++x) {
            CellRecord& cell = g.grid.at(x, y);
            if (!smooth) {
                cell.drawX = x;
                cell.drawY = y;
                cell.animPhase = cell.frame;
                cell.absorbed = kNoAbsorbed;
                continue;
            }
            approach(cell.drawX, x, s);
            approach(cell.drawY, y, s);
            approach(cell.animPhase, cell.frame, s);
            if (cell.absorbed != kNoAbsorbed) {
                approach(cell.absorbStartX, cell.absorbTargetX, s);
                approach(cell.absorbStartY, cell.absorbTargetY, s);
                if (cell.absorbStartX == cell.absorbTargetX && cell.absorbStartY == cell.absorbTargetY)
                    cell.absorbed = kNoAbsorbed;
            }
        }
    if (g.state == GameStateId::Playing && ActionPressed(g, kActionPause)) {
        g.paused = !g.paused;
        g.caveClockRunning = !g.paused && !g.player.hatching();
        g.host.refreshCaption();
    }
    const int zoom = g.view.zoom;
    bool zoomed = false;
    if (ActionHeld(g, kActionZoomIn)) {
        g.view.zoom = zoom - 1;
        zoomed = true;
    }
    if (ActionHeld(g, kActionZoomOut)) {
        g.view.zoom = g.view.zoom + 1;
        zoomed = true;
    }
    if (ActionHeld(g, kActionZoomDefault)) {
        g.view.zoom = 22;
        zoomed = true;
    }
    if (zoomed && g.view.clientWidth >= 1 && g.view.clientHeight >= 1) {
        ComputeViewSize(g, true);
        ComputeViewCells(g);
    }
    if (g.state != GameStateId::Editor)
        PlayQueuedSounds(g);
    if (g.player.inputEnabled) {
        // A press that this tick's scan has acted on is not copied back: with a
        // scan on every tick, the next one would move the player a second cell.
        if (g.state == GameStateId::Playing && !g.gra.demo && !g.optionOn(kOptionControlMode))
            ReleaseSeenPresses(g);
        g.player.moveInput = g.player.heldInput;
    }
    if (g.state == GameStateId::Playing && !g.paused) {
        if (!g.optionOn(kOptionControlMode)) {
            ChooseDirection(g);
        } else {
            if (g.rapidMoveDelay > 0)
                --g.rapidMoveDelay;
            const int32_t T = std::max(g.gra.ticksPerScan, 1);
            if (g.rapidMoveDelay < 1 && g.tickCount % T <= (3 * T) / 4) {
                ChooseDirection(g);
                MovePlayer(g);
            }
        }
    }
}

void MapScanStep(GameState& g) {
    PlayerState& p = g.player;
    if (p.moveInput[kSlotSuicide] && !p.dead) {
        ExplodeAtPlayer(g, 0);
        p.deathDelay = 0;
    }
    p.anyMove = (p.heldInput[kSlotAct] || p.heldInput[kSlotRight] || p.heldInput[kSlotLeft] ||
                 p.heldInput[kSlotUp] || p.heldInput[kSlotDown])
                    ? 1
                    : 0;
    if (g.state == GameStateId::Playing) {
        p.previousInput = p.moveInput;
        const int32_t above = g.grid.code(p.x, p.y - 1);
        if ((above == kFallingBoulder || above == kFallingDiamond) && PlayerCanBeHurt(g))
            ExplodeAtPlayer(g, kExplodeToSpace);
        if (g.oldFormatCave()) {
            // Every explosion at the player is guarded, so a player between two
            // creatures dies once, and never while hatching. Butterflies first.
            for (const bool butterflies : {true, false})
                for (const auto& d : kNeighbours) {
                    const int32_t c = g.grid.code(p.x + d[0], p.y + d[1]);
                    if ((butterflies ? IsButterfly(c) : IsFirefly(c)) && PlayerCanBeHurt(g))
                        ExplodeAtPlayer(g, butterflies ? kDiamondBirth : kExplodeToSpace);
                }
            ScanCaveBottomUp(g);
        } else {
            ScanCaveTopDown(g);
        }
    }
    if (g.gra.timeLeft <= 0 && PlayerCanBeHurt(g))
        ExplodeAtPlayer(g, kExplodeToSpace);
    if (g.gra.diamondsNeeded == 0 && !p.exitOpen)
        OpenExit(g);
    if (p.bonusLifeFlash > 0)
        --p.bonusLifeFlash;
    if (!p.hatching() && !p.inputEnabled) {
        p.inputEnabled = true;
        if (g.keys)
            g.keys->clearSnapshots();
    }
    if (p.hatchingCounter > 0 && --p.hatchingCounter == 3)
        PlaySampleAt(g, kSampleFlash, p.x, p.y);
    if (!p.hatching() && g.infoTime > 15)
        g.infoTime = 15;
    CheckBonusLife(g);
    if (p.deathDelay > 0)
        --p.deathDelay;
    if (!g.paused)
        g.caveClockRunning = true;
    const bool lifeOver = p.dead &&
                          (p.moveInput[kSlotSuicide] || p.moveInput[kSlotAct] || g.gra.demo || g.editorOn) &&
                          p.deathDelay == 0;
    if (lifeOver || p.timeBonusDone || p.givenUp)
        endLifeOrCave(g);
    g.blink = g.blink == 0 ? 1 : 0;
}

void GameTick(GameState& g) {
    if (g.keys)
        g.keys->poll();
    ++g.tickCount;
    if (g.tickCount % 3 == 0)
        g.animationPhase = g.animationPhase >= 7 ? 0 : g.animationPhase + 1;
    UpdateCameraAndListener(g);
    const int32_t T = std::max(g.gra.ticksPerScan, 1);
    switch (g.state) {
    case GameStateId::Title:
        TitleMenuInput(g);
        break;
    case GameStateId::Uncover:
        UncoverCaveStep(g);
        break;
    case GameStateId::PreStart:
        PreStartStep(g);
        break;
    case GameStateId::Playing:
        if (g.gra.demo)
            DemoWalk(g);
        else
            ReadPlayerInput(g);
        if (g.tickCount % T == T - 1) {
            IdleAnimations(g);
            if (!g.paused)
                MapScanStep(g);
        }
        UpdatePlayTick(g);
        if (g.optionOn(kOptionParticles))
            UpdateParticles(g);
        if (ActionPressed(g, kActionTitle))
            g.player.givenUp = true;
        // Acted on at once, not at the next scan: the scans of a slow cave are
        // far apart, and a paused cave runs none.
        if (g.player.givenUp && g.state == GameStateId::Playing)
            endLifeOrCave(g);
        break;
    case GameStateId::TimeBonus:
        StopAllSoundEvents(g);
        UpdatePlayTick(g);
        TimeBonusStep(g);
        break;
    case GameStateId::Cover:
        StopAllSoundEvents(g);
        CoverCaveStep(g);
        break;
    case GameStateId::EndOfGame:
        EndGame(g);
        break;
    case GameStateId::Editor:
        UpdatePlayTick(g);
        g.host.editorScrollView();
        break;
    default:
        break;
    }
    functionKeys(g);
    if (g.statusTime > 0)
        --g.statusTime;
    if (g.infoTime > 0 && (g.state == GameStateId::Playing || g.story.text.empty()))
        --g.infoTime;
    g.sound.update();
    if (g.state == GameStateId::Editor)
        g.host.editorApplyTool();
}

void AutoPause(GameState& g) {
    if (g.state != GameStateId::Playing || g.paused)
        return;
    g.paused = true;
    g.caveClockRunning = false;
    g.autoPaused = true;
    g.host.refreshCaption();
}

void AutoResume(GameState& g) {
    if (!g.config.resume || g.state != GameStateId::Playing || !g.paused || !g.autoPaused)
        return;
    g.autoPaused = false;
    g.paused = false;
    g.caveClockRunning = !g.player.hatching();
    g.host.refreshCaption();
}

std::string PauseCaption(const GameState& g) {
    return g.paused ? std::string("[PAUSE] ") + " " + kCaption : std::string(kCaption);
}

void OnKeyDown(GameState& g) {
    // Any key ends the demo, also before its player walks: the cover that
    // follows the play leads back to the title.
    const bool inCave = g.state == GameStateId::Uncover || g.state == GameStateId::PreStart ||
                        g.state == GameStateId::Playing;
    if (g.gra.demo && inCave)
        g.player.givenUp = true;
    if (g.state == GameStateId::Title)
        g.titleIdle = 0;
}

} // namespace qx7k
