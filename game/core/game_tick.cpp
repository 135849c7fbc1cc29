/*
 * Runs one display tick of the game. GameTick polls the keys, steps the animation phase and
 * camera, then acts on the state. While playing, input is read on every tick, but MapScanStep runs
 * only on the last tick of each scan period. UpdatePlayTick then eases cell positions, runs the
 * cave clock, and handles pause, zoom and queued sounds. Function keys, status timers and the
 * sound update follow in every state, while AutoPause, AutoResume and onKeyDown are separate entry
 * points that share the pause flags and the demo's give-up flag.
 */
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
    // Example: value 3.0, target 4 and step 0.3 give 3.3, 3.6, 3.9, then exactly 4.0, never
    // overshooting.
    if (value < target)
        value = std::min(value + step, target);
    else if (value > target)
        value = std::max(value - step, target);
}

uint8_t& option(GameState& game, int index) { return game.config.options[index]; }

// Any nonzero value toggles to 0.
void toggle(GameState& game, int index) { option(game, index) = option(game, index) ? 0 : 1; }

void stopEffects(GameState& game) {
    StopAllSoundEvents(game);
    stopSample(game, kSampleFlicker);
    stopSample(game, kSampleTimeBonus);
}

void functionKeys(GameState& game) {
    const bool shift = keyDown(game, dik::kLeftShift) || keyDown(game, dik::kRightShift);
    auto pressed = [&](int number) { return keyPressed(game, dik::kF1 + number - 1); };
    if (pressed(1)) {
        if (shift) {
            stopEffects(game);
            const int six[] = {kOptionSmoothMovement, kOptionParticles,        kOptionLighting,
                               kOptionNewSounds,      kOptionBackgroundSounds, kOptionBackgroundImage};
            // Only when all six are on and the mode is 2 does the switch turn them all off and go
            // to mode 0; any mix turns all six on with mode 2.
            const bool allOn = game.config.displayMode == 2 &&
                               std::all_of(std::begin(six), std::end(six),
                                           [&](int optionIndex) { return game.optionOn(optionIndex); });
            for (int o : six)
                option(game, o) = allOn ? 0 : 1;
            SetDisplayMode(game, allOn ? 0 : 2);
            // While playing, music is paused and the background sounds start again if that option
            // is now on.
            if (game.machine.state == GameStateId::Playing) {
                game.sound.pauseMusic();
                if (game.optionOn(kOptionBackgroundSounds))
                    game.sound.startBackground();
            }
            ShowStatusMessage(game, "NEW DISPLAY SETTINGS: " + onOff(!allOn), false);
        } else {
            toggle(game, kOptionSmoothMovement);
            ShowStatusMessage(game, "SMOOTH MOVEMENT: " + onOff(game.optionOn(kOptionSmoothMovement)), false);
        }
    }
    if (pressed(2)) {
        // Cycles 0, 1, 2, 0; any mode above 2 also wraps to 0.
        SetDisplayMode(game, game.config.displayMode >= 2 ? 0 : game.config.displayMode + 1);
        // Keeps the index inside the three names even for a negative mode.
        const int mode = std::clamp(game.config.displayMode, 0, 2);
        ShowStatusMessage(game, std::string("DISPLAY MODE: ") + kDisplayModeNames[mode], false);
    }
    if (pressed(3)) {
        if (shift) {
            toggle(game, kOptionLighting);
            ShowStatusMessage(game, "LIGHTING EFFECTS: " + onOff(game.optionOn(kOptionLighting)), false);
        } else {
            toggle(game, kOptionParticles);
            ShowStatusMessage(game, "PARTICLE EFFECTS: " + onOff(game.optionOn(kOptionParticles)), false);
        }
    }
    for (int key : {4, 5}) {
        if (!pressed(key))
            continue;
        int32_t& volume = game.config.effectsVolume;
        // F4 lowers and F5 raises the effects volume in steps of 2 within 0..kMaxVolume, and the
        // sound output receives ten times that value.
        volume = key == 4 ? std::max(volume - 2, 0) : std::min(volume + 2, kMaxVolume);
        game.sound.setEffectsVolume(volume * 10);
        ShowStatusMessage(game, "SOUND VOLUME:" + MakePositionBar(volume), true);
    }
    if (pressed(6)) {
        // Running effects and the flicker and time-bonus samples stop before the sound set
        // switches.
        stopEffects(game);
        toggle(game, kOptionNewSounds);
        ShowStatusMessage(game, "NEW SOUND EFFECTS:" + onOff(game.optionOn(kOptionNewSounds)), false);
    }
    if (pressed(7)) {
        if (game.machine.state == GameStateId::Playing)
            game.sound.pauseMusic();
        toggle(game, kOptionBackgroundSounds);
        if (game.machine.state == GameStateId::Playing && game.optionOn(kOptionBackgroundSounds))
            game.sound.startBackground();
        ShowStatusMessage(game, "BACKGROUND SOUND EFFECTS:" + onOff(game.optionOn(kOptionBackgroundSounds)),
                          false);
    }
    if (pressed(8)) {
        if (shift) {
            toggle(game, kOptionBlur);
            ShowStatusMessage(
                game, "BLUR ORIGINAL 2D DISPLAY MODE (FBO ONLY):" + onOff(game.optionOn(kOptionBlur)), false);
        } else {
            toggle(game, kOptionBackgroundImage);
            ShowStatusMessage(game, "BACKGROUND IMAGE:" + onOff(game.optionOn(kOptionBackgroundImage)),
                              false);
        }
    }
}

// A death in an intermission goes on to the next cave; every other end of a
// life or of the cave is recorded as not finished. Then the cover.
void endLifeOrCave(GameState& game) {
    const PlayerState& p = game.player;
    if (game.cave.gra.demo || p.givenUp || !game.cave.gra.intermission || p.timeBonusDone)
        game.statsStore->recordCaveResult(game.cave.gra.currentCave, game.cave.gra.level, false);
    else
        NextCave(game);
    StartCaveCover(game);
}

// Cells next to the player in the order above, below, left, right.
constexpr int kNeighbours[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};

} // namespace

std::string MakePositionBar(int32_t value) {
    // Thirteen dashes with one marker at index value / 2 (integer division): value 10 puts it at
    // index 5, and value 26 or more shows no marker.
    std::string bar(13, '-');
    const int32_t at = value / 2;
    if (at >= 0 && at < 13)
        bar[at] = static_cast<char>(0xA9);
    return bar;
}

void ShowStatusMessage(GameState& game, const std::string& text, bool shortTime) {
    game.screen.statusMessage = text;
    // In ticks, since GameTick lowers statusTime by one each tick.
    game.screen.statusTime = shortTime ? 135 : 150;
}

void SetDisplayMode(GameState& game, int32_t mode) {
    game.config.displayMode = mode;
    // Only modes 0, 1 and 2 set the renderer option; any other value leaves it as it was, and the
    // font slot still follows the option.
    if (mode == 0)
        option(game, kOptionNewRenderer) = 0;
    else if (mode == 1 || mode == 2)
        option(game, kOptionNewRenderer) = 1;
    game.screen.fontSlot = game.optionOn(kOptionNewRenderer) ? 9 : 0;
}

void UpdateCameraAndListener(GameState& game) {
    ViewState& v = game.view;
    // The editor eases the camera a fixed 0.1 cell per tick, while play eases 1/T so the camera
    // covers one cell per scan.
    const double step =
        game.machine.state == GameStateId::Editor ? 0.1 : 1.0 / std::max(game.cave.gra.ticksPerScan, 1);
    if (game.machine.state == GameStateId::Editor) {
        // With the mouse away from the window the view stays where it is.
        v.tx = game.mouse.inside ? game.editor.viewX : v.cx;
        v.ty = game.mouse.inside ? game.editor.viewY : v.cy;
    } else {
        const double px = game.player.x, py = game.player.y;
        // Dead zone: the target jumps to the player only once it leaves the middle half of the
        // view. With 20 columns and tx 10, a player at 16 moves it, but one at 15 does not.
        if (px < v.tx - v.columns / 4.0 || px > v.tx + v.columns / 4.0)
            v.tx = px;
        if (py < v.ty - v.rows / 4.0 || py > v.ty + v.rows / 4.0)
            v.ty = py;
    }
    approach(v.cx, v.tx, step);
    approach(v.cy, v.ty, step);
    const double columns = v.columns, rows = v.rows;
    const double visibleWidth = game.cave.gra.visibleWidth2 + 2;
    const double visibleHeight = game.cave.gra.visibleHeight2 + 2;
    // A cave that fits is centred; a wider one scrolls with cx, with the offset held between the
    // two limits so it stops at either end.
    if (visibleWidth <= columns)
        v.ox = columns / 2;
    else
        v.ox = std::min(std::max(columns / 2 + (visibleWidth - 2) / 2 - v.cx + 1, columns - visibleWidth / 2),
                        visibleWidth / 2);
    if (visibleHeight <= rows)
        v.oy = rows / 2;
    else
        v.oy =
            std::min(std::max(rows / 2 + v.cy - (visibleHeight - 2) / 2 - 1, rows - visibleHeight / 2 - 0.5),
                     visibleHeight / 2);
    game.sound.setListener(v.cx, -v.cy, 5);
}

void UpdatePlayTick(GameState& game) {
    // Fades by 0.17 per tick, so a flash of 1 is gone after 6 ticks.
    if (game.screen.exitFlash > 0)
        game.screen.exitFlash = std::max(game.screen.exitFlash - 0.17, 0.0);
    if (game.cave.caveClockRunning) {
        // Exact: a tick is 1000/60 ms, so the units are ms x 60.
        game.cave.caveClockUnits += 1000;
        // A cave second is msPerCaveSecond × kTicksPerSecond units, and only that much is
        // subtracted, so the remainder carries into the next second and no part of a tick is lost,
        // also with 1200 ms seconds.
        const int64_t second =
            static_cast<int64_t>(std::max(game.cave.gra.msPerCaveSecond, 1)) * kTicksPerSecond;
        if (game.cave.caveClockUnits >= second) {
            game.cave.caveClockUnits -= second;
            TickCaveSecond(game);
        }
        // The elapsed part of the current cave second, as units divided by kTicksPerSecond.
        game.cave.gra.caveSecondAccumulator = static_cast<double>(game.cave.caveClockUnits) / kTicksPerSecond;
    }
    const int width = caveWidth(game.cave.gra);
    const int height = caveHeight(game.cave.gra);
    const bool smooth = game.optionOn(kOptionSmoothMovement);
    const double s = 1.0 / std::max(game.cave.gra.ticksPerScan, 1);
    for (int y = 1; y <= height; ++y)
        for (int x = 1; x <= width; ++x) {
            CellRecord& cell = game.cave.grid.at(x, y);
            // Without smooth movement every cell snaps to its place and frame, and any absorb ends
            // at once.
            if (!smooth) {
                cell.drawX = x;
                cell.drawY = y;
                cell.animPhase = cell.frame;
                cell.absorbed = kNoAbsorbed;
                continue;
            }
            // Each coordinate moves 1/T per tick, so a cell that moved one place in a scan arrives
            // as the next scan runs.
            approach(cell.drawX, x, s);
            approach(cell.drawY, y, s);
            approach(cell.animPhase, cell.frame, s);
            if (cell.absorbed != kNoAbsorbed) {
                approach(cell.absorbStartX, cell.absorbTargetX, s);
                approach(cell.absorbStartY, cell.absorbTargetY, s);
                // approach lands exactly on the target, so this equality is met once both axes
                // arrive, and that ends the absorb.
                if (cell.absorbStartX == cell.absorbTargetX && cell.absorbStartY == cell.absorbTargetY)
                    cell.absorbed = kNoAbsorbed;
            }
        }
    if (game.machine.state == GameStateId::Playing && actionPressed(game, kActionPause)) {
        game.machine.paused = !game.machine.paused;
        // Unpausing restarts the cave clock only once hatching is over.
        game.cave.caveClockRunning = !game.machine.paused && !game.player.hatching();
        game.host.refreshCaption();
    }
    // Zoom in, zoom out and the default can all apply in one tick; the default is applied last and
    // wins.
    const int zoom = game.view.zoom;
    bool zoomed = false;
    if (actionHeld(game, kActionZoomIn)) {
        game.view.zoom = zoom - 1;
        zoomed = true;
    }
    if (actionHeld(game, kActionZoomOut)) {
        game.view.zoom = game.view.zoom + 1;
        zoomed = true;
    }
    if (actionHeld(game, kActionZoomDefault)) {
        game.view.zoom = 22;
        zoomed = true;
    }
    if (zoomed && game.view.clientWidth >= 1 && game.view.clientHeight >= 1) {
        ComputeViewSize(game, true);
        ComputeViewCells(game);
    }
    if (game.machine.state != GameStateId::Editor)
        PlayQueuedSounds(game);
    if (game.player.inputEnabled) {
        // A press that this tick's scan has acted on is not copied back: with a
        // scan on every tick, the next one would move the player a second cell.
        if (game.machine.state == GameStateId::Playing && !game.cave.gra.demo)
            releaseSeenPresses(game);
        game.player.moveInput = game.player.heldInput;
    }
    if (game.machine.state == GameStateId::Playing && !game.machine.paused) {
        if (!game.optionOn(kOptionControlMode)) {
            ChooseDirection(game);
        } else {
            // In this control mode the tick itself chooses a direction and moves the player, after
            // counting rapidMoveDelay down.
            if (game.machine.rapidMoveDelay > 0)
                --game.machine.rapidMoveDelay;
            const int32_t scanTicks = std::max(game.cave.gra.ticksPerScan, 1);
            // Only ticks in the first three quarters of a scan period move the player. With T = 8,
            // residues 0..6 pass and 7, the scan tick, does not; with T = 1, (3*1)/4 is 0 and
            // every tick passes.
            if (game.machine.rapidMoveDelay < 1 &&
                game.machine.tickCount % scanTicks <= (3 * scanTicks) / 4) {
                ChooseDirection(game);
                MovePlayer(game);
            }
        }
    }
}

void MapScanStep(GameState& game) {
    PlayerState& p = game.player;
    if (p.moveInput[kSlotSuicide] && !p.dead) {
        // Kind 0 leaves the cells as they are. A deathDelay of 0 lets this same scan end the life,
        // because the held suicide slot also meets the lifeOver test below.
        ExplodeAtPlayer(game, 0);
        p.deathDelay = 0;
    }
    p.anyMove = (p.heldInput[kSlotAct] || p.heldInput[kSlotRight] || p.heldInput[kSlotLeft] ||
                 p.heldInput[kSlotUp] || p.heldInput[kSlotDown])
                    ? 1
                    : 0;
    if (game.machine.state == GameStateId::Playing) {
        p.previousInput = p.moveInput;
        const int32_t above = game.cave.grid.code(p.x, p.y - 1);
        // A boulder or diamond still falling in the cell above kills the player before the engines
        // scan.
        if ((above == kFallingBoulder || above == kFallingDiamond) && playerCanBeHurt(game))
            ExplodeAtPlayer(game, kExplodeToSpace);
        if (game.oldFormatCave()) {
            // Every explosion at the player is guarded, so a player between two
            // creatures dies once, and never while hatching. Butterflies first.
            for (const bool butterflies : {true, false})
                for (const auto& d : kNeighbours) {
                    const int32_t c = game.cave.grid.code(p.x + d[0], p.y + d[1]);
                    if ((butterflies ? isButterfly(c) : isFirefly(c)) && playerCanBeHurt(game))
                        ExplodeAtPlayer(game, butterflies ? kDiamondBirth : kExplodeToSpace);
                }
            ScanCaveBottomUp(game);
        } else {
            ScanCaveTopDown(game);
        }
    }
    // playerCanBeHurt keeps this from firing again on later scans while timeLeft stays at 0.
    if (game.cave.gra.timeLeft <= 0 && playerCanBeHurt(game))
        ExplodeAtPlayer(game, kExplodeToSpace);
    if (game.cave.gra.diamondsNeeded == 0 && !p.exitOpen)
        OpenExit(game);
    if (p.bonusLifeFlash > 0)
        --p.bonusLifeFlash;
    if (!p.hatching() && !p.inputEnabled) {
        // The keys held now count as pressed for the player's input, not as a
        // new press of the pause or a function key.
        p.inputEnabled = true;
        p.inputFresh = true;
    }
    // The counter drops after the input check above, so input is enabled on the scan after it
    // reaches 0; the flash sample plays as it reaches 3.
    if (p.hatchingCounter > 0 && --p.hatchingCounter == 3)
        playSampleAt(game, kSampleFlash, p.x, p.y);
    // After hatching, a longer info display is cut to 15 ticks.
    if (!p.hatching() && game.screen.infoTime > 15)
        game.screen.infoTime = 15;
    checkBonusLife(game);
    if (p.deathDelay > 0)
        --p.deathDelay;
    if (!game.machine.paused)
        game.cave.caveClockRunning = true;
    // A dead player's life ends once deathDelay is 0 and suicide or act is held, or as soon as the
    // delay runs out in a demo or with editorOn set.
    const bool lifeOver =
        p.dead &&
        (p.moveInput[kSlotSuicide] || p.moveInput[kSlotAct] || game.cave.gra.demo || game.machine.editorOn) &&
        p.deathDelay == 0;
    if (lifeOver || p.timeBonusDone || p.givenUp)
        endLifeOrCave(game);
    // Toggles between 0 and 1 once per scan.
    game.machine.blink = game.machine.blink == 0 ? 1 : 0;
}

void GameTick(GameState& game) {
    if (game.keys)
        game.keys->poll();
    ++game.machine.tickCount;
    // Every third tick steps the phase through 0..7, so a full cycle takes 24 ticks.
    if (game.machine.tickCount % 3 == 0)
        game.machine.animationPhase = game.machine.animationPhase >= 7 ? 0 : game.machine.animationPhase + 1;
    UpdateCameraAndListener(game);
    const int32_t scanTicks = std::max(game.cave.gra.ticksPerScan, 1);
    switch (game.machine.state) {
    case GameStateId::Title:
        TitleMenuInput(game);
        break;
    case GameStateId::Uncover:
        UncoverCaveStep(game);
        break;
    case GameStateId::PreStart:
        PreStartStep(game);
        break;
    case GameStateId::Playing:
        if (game.cave.gra.demo)
            demoWalk(game);
        else
            ReadPlayerInput(game);
        // The scan runs on the last tick of each period; with T = 4 that is at tickCount 3, 7, 11
        // and so on. Idle animations run even while paused, but the scan does not.
        if (game.machine.tickCount % scanTicks == scanTicks - 1) {
            IdleAnimations(game);
            if (!game.machine.paused)
                MapScanStep(game);
        }
        // Runs after the scan, so cells ease from their new places on this same tick.
        UpdatePlayTick(game);
        if (game.optionOn(kOptionParticles))
            UpdateParticles(game);
        // The scan step ends the life (a paused cave runs none, so a give-up
        // waits for the unpause), as it does the demo's on any key.
        if (actionPressed(game, kActionTitle))
            game.player.givenUp = true;
        break;
    case GameStateId::TimeBonus:
        // Sound events are silenced on every tick of the time bonus and of the cover.
        StopAllSoundEvents(game);
        UpdatePlayTick(game);
        TimeBonusStep(game);
        break;
    case GameStateId::Cover:
        StopAllSoundEvents(game);
        CoverCaveStep(game);
        break;
    case GameStateId::EndOfGame:
        EndGame(game);
        break;
    case GameStateId::Editor:
        UpdatePlayTick(game);
        game.editorHooks->editorScrollView();
        break;
    default:
        break;
    }
    // Function keys work in every state, after that state's own step.
    functionKeys(game);
    if (game.screen.statusTime > 0)
        --game.screen.statusTime;
    // The info line counts down while playing, and in other states only when no story text is set.
    if (game.screen.infoTime > 0 &&
        (game.machine.state == GameStateId::Playing || game.screen.story.text.empty()))
        --game.screen.infoTime;
    game.sound.update();
    if (game.machine.state == GameStateId::Editor)
        game.editorHooks->editorApplyTool();
}

void AutoPause(GameState& game) {
    if (game.machine.state != GameStateId::Playing || game.machine.paused)
        return;
    game.machine.paused = true;
    game.cave.caveClockRunning = false;
    game.machine.autoPaused = true;
    game.host.refreshCaption();
}

void AutoResume(GameState& game) {
    // A pause from the pause key does not set autoPaused, and nothing resumes unless config.resume
    // is set.
    if (!game.config.resume || game.machine.state != GameStateId::Playing || !game.machine.paused ||
        !game.machine.autoPaused)
        return;
    game.machine.autoPaused = false;
    game.machine.paused = false;
    // The clock stays stopped while the player hatches.
    game.cave.caveClockRunning = !game.player.hatching();
    game.host.refreshCaption();
}

std::string pauseCaption(const GameState& game) {
    return game.machine.paused ? std::string("[PAUSE] ") + " " + kCaption : std::string(kCaption);
}

void onKeyDown(GameState& game) {
    // Any key ends the demo, also before its player walks: the cover that
    // follows the play leads back to the title.
    const bool inCave = game.machine.state == GameStateId::Uncover ||
                        game.machine.state == GameStateId::PreStart ||
                        game.machine.state == GameStateId::Playing;
    if (game.cave.gra.demo && inCave)
        game.player.givenUp = true;
    // Any key on the title resets the idle count that starts the demo.
    if (game.machine.state == GameStateId::Title)
        game.menu.titleIdle = 0;
}

} // namespace qx7k
