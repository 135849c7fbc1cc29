/*
 * Runs the title screen one tick at a time. TitleMenuInput scrolls the credits, turns held keys
 * into a repeating fire flag and passes the tick to one screen handler: set selection, options or
 * the main menu. The handlers share the TitleMenuState flags that open and close the screens, and
 * games start through startGame. demoWalk is the demo player's input, and it keeps its plan and
 * stuck count in the menu state from one scan to the next.
 */
#include "game/core/title_menus.h"

#include "game/common/ascii_case.h"
#include "game/core/actions.h"
#include "game/core/cave_set_list.h"
#include "game/core/cave_start.h"
#include "game/core/game_tick.h"
#include "game/core/player.h"
#include "game/core/sound_events.h"
#include "game/core/text_routines.h"
#include "platform/keys/dik_codes.h"
#include "platform/keys/key_state.h"

#include <algorithm>

namespace qx7k {
namespace {

// The key codes of 0..9 and A..Z, in that order.
constexpr std::pair<char, int> kSearchKeys[] = {
    {'0', 11}, {'1', 2},  {'2', 3},  {'3', 4},  {'4', 5},  {'5', 6},  {'6', 7},  {'7', 8},  {'8', 9},
    {'9', 10}, {'A', 30}, {'B', 48}, {'C', 46}, {'D', 32}, {'E', 18}, {'F', 33}, {'G', 34}, {'H', 35},
    {'I', 23}, {'J', 36}, {'K', 37}, {'L', 38}, {'M', 50}, {'N', 49}, {'O', 24}, {'P', 25}, {'Q', 16},
    {'R', 19}, {'S', 31}, {'T', 20}, {'U', 22}, {'V', 47}, {'W', 17}, {'X', 45}, {'Y', 21}, {'Z', 44},
};

bool anyKeyHeld(const GameState& game) {
    // Any held code from 2 to 211 counts as a key for the fire repeat.
    for (int code = 2; code <= 211; ++code)
        if (keyDown(game, code))
            return true;
    return false;
}

// A game or the demo starts only on a set that has caves.
void startGame(GameState& game, bool demo) {
    if (game.sets.caveCount < 1)
        return;
    StartGame(game, demo);
}

void refreshThumbnail(GameState& game) {
    // Rebuilt only while statistics are open; opening them builds one anyway.
    if (game.menu.statisticsOpen)
        game.host.makeThumbnailTexture();
}

// Wraps to the opposite end rather than by remainder: with 50 caves, 45 + 10 gives cave 1 and 3 -
// 10 gives cave 50.
int32_t wrapCave(int32_t cave, int32_t count) {
    if (cave > count)
        return 1;
    if (cave < 1)
        return count;
    return cave;
}

// The next or previous cave-set entry, wrapping at both ends, and its loading.
void moveSelection(GameState& game, int32_t delta) {
    const auto count = static_cast<int32_t>(game.sets.caveSets.size());
    if (count == 0)
        return;
    int32_t next = game.sets.selectedSet + delta;
    if (next >= count)
        next = 0;
    if (next < 0)
        next = count - 1;
    game.sets.selectedSet = next;
    ReloadCaveSet(game);
}

void caveAndLevelChoice(GameState& game) {
    Tgra& t = game.cave.gra;
    const int32_t count = game.sets.caveCount;
    // At most one cave or level step per call, tried in this order; caves run from 1 to the cave
    // count, levels from 0 to levelCount - 1. The set step below is separate and can come in the
    // same call.
    bool changed = true;
    if (actionHeld(game, kActionNextCave))
        t.currentCave = wrapCave(t.currentCave + 1, count);
    else if (actionHeld(game, kActionPreviousCave))
        t.currentCave = wrapCave(t.currentCave - 1, count);
    else if (actionHeld(game, kActionNextCaveFast))
        t.currentCave = wrapCave(t.currentCave + 10, count);
    else if (actionHeld(game, kActionPreviousCaveFast))
        t.currentCave = wrapCave(t.currentCave - 10, count);
    else if (actionHeld(game, kActionNextLevel))
        t.level = t.level + 1 >= t.levelCount ? 0 : t.level + 1;
    else if (actionHeld(game, kActionPreviousLevel))
        t.level = t.level - 1 < 0 ? t.levelCount - 1 : t.level - 1;
    else
        changed = false;
    if (changed)
        refreshThumbnail(game);
    if (actionHeld(game, kActionNextSet))
        moveSelection(game, 1);
    else if (actionHeld(game, kActionPreviousSet))
        moveSelection(game, -1);
}

void mainMenu(GameState& game) {
    TitleMenuState& m = game.menu;
    // Returns even when the set has no caves and nothing starts, so the rest of the menu does not
    // react in that tick.
    if (actionPressed(game, kActionGameStart) || actionPressed(game, kActionPick)) {
        startGame(game, false);
        return;
    }
    // Cave and level keys act only on fire ticks, whether statistics are open or not.
    if (m.fire)
        caveAndLevelChoice(game);
    // With statistics closed, idle ticks count towards the demo, Escape pauses the music and asks
    // the host to close, and the options, statistics and editor keys work.
    if (!m.statisticsOpen) {
        ++game.menu.titleIdle;
        if (keyPressed(game, dik::kEscape)) {
            game.sound.pauseMusic();
            game.host.requestClose();
        }
        if (actionPressed(game, kActionOptionsScreen))
            m.optionsOpen = true;
        if (actionPressed(game, kActionStatisticsScreen)) {
            m.statisticsOpen = true;
            game.host.makeThumbnailTexture();
        }
        if (actionPressed(game, kActionEditor)) {
            // In full screen no editor opens; editorRefusedTime is set to 100 ticks instead, and
            // TitleMenuInput counts it down.
            if (game.config.fullScreen)
                game.menu.editorRefusedTime = 100;
            else
                game.editorHooks->openEditor();
        }
    }
    if (actionPressed(game, kActionSetSelectScreen)) {
        // Remembered so that leaving set selection can reopen statistics.
        m.statisticsWasOpen = m.statisticsOpen;
        m.statisticsOpen = false;
        m.setSelectOpen = true;
    }
    // 2000 idle ticks is about 33 seconds at 60 ticks per second. The count grows only while
    // statistics are closed.
    if (game.menu.titleIdle >= 2000 || actionPressed(game, kActionDemo)) {
        startGame(game, true);
        return;
    }
    // This check comes after the block above, so an Escape that closes statistics does not also
    // close the program.
    if (m.statisticsOpen) {
        game.menu.titleIdle = 0;
        if (keyPressed(game, dik::kEscape))
            m.statisticsOpen = false;
    }
}

void setSelection(GameState& game) {
    TitleMenuState& m = game.menu;
    if (actionPressed(game, kActionGameStart) || actionPressed(game, kActionPick) ||
        keyPressed(game, dik::kEscape)) {
        m.setSelectOpen = false;
        if (m.statisticsWasOpen) {
            m.statisticsOpen = true;
            game.host.makeThumbnailTexture();
        }
        return;
    }
    const auto count = static_cast<int32_t>(game.sets.caveSets.size());
    if (m.fire && count > 0) {
        if (actionHeld(game, kActionNextSet) || actionHeld(game, kActionNextCave)) {
            moveSelection(game, 1);
        } else if (actionHeld(game, kActionPreviousSet) || actionHeld(game, kActionPreviousCave)) {
            moveSelection(game, -1);
        } else if (actionHeld(game, kActionNextCaveFast)) {
            // Ten-step jumps wrap to the first or last entry, not by remainder: with 25 sets, 20 +
            // 10 selects 0.
            game.sets.selectedSet = game.sets.selectedSet + 10 >= count ? 0 : game.sets.selectedSet + 10;
            ReloadCaveSet(game);
        } else if (actionHeld(game, kActionPreviousCaveFast)) {
            game.sets.selectedSet = game.sets.selectedSet - 10 < 0 ? count - 1 : game.sets.selectedSet - 10;
            ReloadCaveSet(game);
        }
    }
    // Holding the search action with a digit or letter key selects the next set whose name starts
    // with that character, compared in upper case; the first held key in kSearchKeys wins.
    if (actionHeld(game, kActionFastSearch)) {
        char wanted = 0;
        for (const auto& [character, code] : kSearchKeys)
            if (keyDown(game, code)) {
                wanted = character;
                break;
            }
        if (!wanted) {
            // No search key held clears the repeat, so the next letter acts at once.
            ResetMenuState(game.menu);
        } else if (m.fire && count > 0) {
            // The search starts one past the current entry and ends on it, so repeated presses
            // cycle through the matches: with 5 sets and entry 3 selected it checks 4, 0, 1, 2, 3.
            // Without a match the selection stays, but the set is still reloaded.
            for (int32_t i = 1; i <= count; ++i) {
                const int32_t at = (game.sets.selectedSet + i) % count;
                const std::string& name = game.sets.caveSets[at].name;
                if (!name.empty() && asciiUpper(name[0]) == wanted) {
                    game.sets.selectedSet = at;
                    break;
                }
            }
            ReloadCaveSet(game);
        }
    }
}

void stepVolume(int32_t& volume, int delta) { volume = std::clamp(volume + delta, 0, kMaxVolume); }

void optionsMenu(GameState& game) {
    TitleMenuState& m = game.menu;
    // Zeroed each tick, so the demo cannot start from the options screen.
    game.menu.titleIdle = 0;
    if (keyPressed(game, dik::kEscape)) {
        m.optionsOpen = false;
        return;
    }
    // Runs every tick, before the fire check, moving the smoothed row 1/11 of the way to the
    // chosen row: from 0 towards row 1 it reads 0.0909, then 0.1736.
    m.smoothedRow = RunningMean(10, m.optionsRow, m.smoothedRow);
    if (!m.fire)
        return;
    if (actionHeld(game, kActionMenuDown))
        m.optionsRow = m.optionsRow >= 14 ? 0 : m.optionsRow + 1;
    if (actionHeld(game, kActionMenuUp))
        m.optionsRow = m.optionsRow <= 0 ? 14 : m.optionsRow - 1;
    const bool right = actionHeld(game, kActionMenuRight);
    const bool left = actionHeld(game, kActionMenuLeft);
    const bool toggleHeld = actionHeld(game, kActionMenuToggle);
    // Right and the toggle key raise a value and left lowers it; for on/off options any of the
    // three flips the option. Rows wrap from 14 to 0 and back.
    const bool up = right || toggleHeld;
    const bool any = up || left;
    auto toggle = [&](int option) {
        if (any)
            game.config.options[option] = game.config.options[option] ? 0 : 1;
    };
    switch (m.optionsRow) {
    case 0:
        // Display modes cycle through 0, 1 and 2.
        if (up)
            SetDisplayMode(game, game.config.displayMode >= 2 ? 0 : game.config.displayMode + 1);
        else if (left)
            SetDisplayMode(game, game.config.displayMode <= 0 ? 2 : game.config.displayMode - 1);
        break;
    case 1:
        toggle(kOptionSmoothMovement);
        break;
    case 2:
        toggle(kOptionParticles);
        break;
    case 3:
        toggle(kOptionLighting);
        break;
    case 4:
        toggle(kOptionBackgroundImage);
        break;
    case 5:
        toggle(kOptionBlur);
        break;
    case 6:
        toggle(kOptionShowCaveNames);
        break;
    case 7:
        if (any) {
            // Volumes move in steps of 2 within 0 to kMaxVolume. The effects and music volumes go
            // to the sound system times 10, the effects one with a dirt sample; the background
            // volume is only stored.
            stepVolume(game.config.effectsVolume, up ? 2 : -2);
            game.sound.setEffectsVolume(game.config.effectsVolume * 10);
            playSample(game, kSampleDirt);
        }
        break;
    case 8:
        if (any) {
            stepVolume(game.config.musicVolume, up ? 2 : -2);
            game.sound.setStreamVolume(game.config.musicVolume * 10);
        }
        break;
    case 9:
        if (any)
            stepVolume(game.config.backgroundVolume, up ? 2 : -2);
        break;
    case 10:
        toggle(kOptionNewSounds);
        break;
    case 11:
        toggle(kOptionBackgroundSounds);
        break;
    case 12:
        toggle(kOptionSetsSucceed);
        break;
    case 13:
        toggle(kOptionNoTimeLimit);
        break;
    case 14:
        toggle(kOptionControlMode);
        break;
    default:
        break;
    }
}

// Cells the demo player may walk into: space, diamond or dirt.
bool open(const GameState& game, int x, int y) {
    // Every other cell code counts as blocked.
    const int32_t c = game.cave.grid.code(x, y);
    return c == kSpace || c == kDiamond || c == kDirt;
}

} // namespace

void ResetMenuState(TitleMenuState& menu) {
    menu.repeatCounter = 0;
    menu.repeating = false;
    menu.fire = false;
}

void TitleMenuInput(GameState& game) {
    CreditsScroller& c = game.menu.credits;
    // The credits advance one character every ticksPerCharacter ticks; a zero or negative rate
    // holds them still.
    if (c.ticksPerCharacter > 0 && game.machine.tickCount % c.ticksPerCharacter == 0)
        ++c.position;
    // The scroll restarts at 1 once it is more than 25 characters past the end. Before that, the
    // 23-character window shows a shrinking tail and then nothing.
    if (c.position > static_cast<int32_t>(c.text.size()) + 25)
        c.position = 1;
    c.window =
        c.position < static_cast<int32_t>(c.text.size()) ? c.text.substr(c.position, 23) : std::string();
    if (game.menu.editorRefusedTime > 0)
        --game.menu.editorRefusedTime;
    TitleMenuState& m = game.menu;
    // Fire comes on the first tick a key is held, again 23 ticks later, then every fourth tick
    // while any key stays held. Releasing every key resets the repeat.
    if (!anyKeyHeld(game)) {
        ResetMenuState(game.menu);
    } else {
        m.fire = false;
        if (m.repeatCounter > 0) {
            --m.repeatCounter;
        } else if (!m.repeating) {
            m.repeating = true;
            m.repeatCounter = 22;
            m.fire = true;
        } else {
            m.repeatCounter = 3;
            m.fire = true;
        }
    }
    // Only one screen handles each tick: set selection before options before the main menu.
    if (m.setSelectOpen)
        setSelection(game);
    else if (m.optionsOpen)
        optionsMenu(game);
    else
        mainMenu(game);
}

void clearDemoWalk(TitleMenuState& menu) {
    menu.walkMode = WalkMode::Random;
    menu.walkDirection = 0;
    menu.walkSteps = 0;
    menu.lastX = menu.lastY = 0;
    menu.stuck = 0;
}

void demoWalk(GameState& game) {
    PlayerState& p = game.player;
    TitleMenuState& m = game.menu;
    const int32_t scanTicks = std::max(game.cave.gra.ticksPerScan, 1);
    // Decides once per scan, every ticksPerScan ticks (at least 1), and not while the player is
    // dead.
    if (game.machine.tickCount % scanTicks != 0 || p.dead)
        return;
    --m.walkSteps;
    const bool moved = p.x != m.lastX || p.y != m.lastY;
    // stuck counts unmoved scans outside hatching; the 100th sets givenUp, and any move zeroes the
    // count.
    if (!moved) {
        // A player still hatching cannot move: that is no sign of being stuck.
        if (!p.hatching() && ++m.stuck > 99)
            p.givenUp = true;
        // With a direction set, an unmoved scan costs three steps instead of one, so a blocked
        // plan ends sooner.
        if (m.walkDirection != 0)
            m.walkSteps -= 2;
    } else {
        m.stuck = 0;
    }
    if (m.walkSteps < 1) {
        // When the steps run out, a new plan is drawn: on random.next(4) == 0 a wall follow with a
        // random side, direction and length, otherwise a random walk whose direction may be 0,
        // which holds no key.
        if (game.random.next(4) == 0) {
            m.walkMode = game.random.next(2) == 0 ? WalkMode::WallOnTheRight : WalkMode::WallOnTheLeft;
            m.walkDirection = 1 + game.random.next(4);
            m.walkSteps = 4 + game.random.next(20);
        } else {
            m.walkMode = WalkMode::Random;
            m.walkDirection = game.random.next(5);
            m.walkSteps = 1 + game.random.next(15);
        }
    }
    const int x = p.x, y = p.y;
    auto o = [&](int dx, int dy) { return open(game, x + dx, y + dy); };
    enum { Right = 1, Left = 2, Up = 3, Down = 4 };
    int& d = m.walkDirection;
    // First turn towards the wall side if that cell is open; else turn away if the cell ahead is
    // blocked; else go on. Right's right-hand side is Down (y + 1), and Up's is Right (x + 1).
    if (m.walkMode == WalkMode::WallOnTheRight) {
        if (d == Right)
            d = o(0, 1) ? Down : !o(1, 0) ? Up : Right;
        else if (d == Left)
            d = o(0, -1) ? Up : !o(-1, 0) ? Down : Left;
        else if (d == Up)
            d = o(1, 0) ? Right : !o(0, -1) ? Left : Up;
        else if (d == Down)
            d = o(-1, 0) ? Left : !o(0, 1) ? Right : Down;
        // If the side cell, the cell ahead and the diagonal between them are all open, no wall is
        // near, so the walk goes random with the direction just chosen.
        const bool free = (d == Right && o(0, 1) && o(1, 0) && o(1, 1)) ||
                          (d == Left && o(0, -1) && o(-1, 0) && o(-1, -1)) ||
                          (d == Up && o(0, -1) && o(1, 0) && o(1, -1)) ||
                          (d == Down && o(0, 1) && o(-1, 0) && o(-1, 1));
        if (free)
            m.walkMode = WalkMode::Random;
    } else if (m.walkMode == WalkMode::WallOnTheLeft) {
        if (d == Right)
            d = o(0, -1) ? Up : !o(1, 0) ? Down : Right;
        else if (d == Left)
            d = o(0, 1) ? Down : !o(-1, 0) ? Up : Left;
        else if (d == Up)
            d = o(-1, 0) ? Left : !o(0, -1) ? Right : Up;
        else if (d == Down)
            d = o(1, 0) ? Right : !o(0, 1) ? Left : Down;
        const bool free = (d == Right && o(0, -1) && o(1, 0) && o(1, -1)) ||
                          (d == Left && o(0, 1) && o(-1, 0) && o(-1, 1)) ||
                          (d == Up && o(0, -1) && o(-1, 0) && o(-1, -1)) ||
                          (d == Down && o(0, 1) && o(1, 0) && o(1, 1));
        if (free)
            m.walkMode = WalkMode::Random;
    }
    // All five slots are cleared each scan and at most one direction slot is set; index 0 of
    // kSlots is never read, because direction 0 holds nothing.
    for (int slot : {kSlotAct, kSlotRight, kSlotLeft, kSlotUp, kSlotDown})
        p.heldInput[slot] = false;
    constexpr int kSlots[] = {0, kSlotRight, kSlotLeft, kSlotUp, kSlotDown};
    if (d >= 1 && d <= 4)
        p.heldInput[kSlots[d]] = true;
    m.lastX = p.x;
    m.lastY = p.y;
}

} // namespace qx7k
