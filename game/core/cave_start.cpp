/*
 * Starts, restarts and advances caves, and runs the cover and uncover transitions and the story
 * screen. StartCave takes a cave's map and parameters from the library, copies the parameters into
 * the Tgra record, fills the cell grid and draws the steel ring; a preview start writes only the
 * record and grid and leaves the player position, current handles, animations and generators
 * alone. RestartCave resets the player and, when reloading, calls StartCave, then resets the view,
 * input, particles and sounds and begins the uncover. The state then moves from Uncover to
 * PreStart when there is a story, or to Playing, and later Cover; CoverCaveStep then restarts,
 * ends the game or returns to the editor. NextCave moves on to the next cave, level or set.
 */
#include "game/core/cave_start.h"

#include "game/core/actions.h"
#include "game/core/cave_fields.h"
#include "game/core/cave_set_list.h"
#include "game/core/cave_time.h"
#include "game/core/cell_animation.h"
#include "game/core/game_texts.h"
#include "game/core/particles.h"
#include "game/core/sound_events.h"
#include "game/core/text_routines.h"
#include "game/core/timing.h"
#include "game/core/title_menus.h"
#include "game/core/view.h"
#include "platform/keys/key_state.h"

#include <algorithm>
#include <cmath>

namespace qx7k {
namespace {

// Scan periods are kept to 0..1000 ms, 1..60 ticks a scan: a cave with an
// absurd frame time or cave delay still scans at least once a second, so its
// player is born and can die, act and give up.
constexpr uint32_t kMaxScanPeriodMs = 1000;
// Equals the number of ticks in one second, so old-format cave delays are capped at one second's
// worth.
constexpr uint32_t kMaxTicksPerScan = kMaxScanPeriodMs * kTicksPerSecond / 1000;

// Values above INT32_MAX become INT32_MAX instead of wrapping to a negative number.
int32_t capToInt32(uint32_t value) { return static_cast<int32_t>(std::min<uint32_t>(value, INT32_MAX)); }

// One step of the cover or uncover: turn up to k random cells of the view to
// `to`; true when the transition is complete. The cells are drawn from the
// effects generator: how many the view holds must not change the cave's draws.
bool coverStep(GameState& game, int32_t to) {
    const int columns = game.view.columns, rows = game.view.rows;
    const int cells = columns * rows;
    if (cells <= 0)
        return true;
    // Rounded share of the view, at least 1: a 40 x 25 view of 1000 cells turns 13 cells a call.
    const int perTick = std::max(1, static_cast<int>(std::nearbyint(cells / 75.0)));
    for (int k = 0; k < perTick; ++k) {
        // Up to 101 random picks look for a cell not yet at `to`; if all of them miss, nothing
        // turns but the step still counts, and setViewCover sets any cell left when the transition
        // ends.
        for (int pick = 0; pick < 101; ++pick) {
            const int x = 1 + game.effectsRandom.next(columns);
            const int y = 1 + game.effectsRandom.next(rows);
            if (game.screen.cover(x, y) != to) {
                game.screen.cover(x, y) = to;
                break;
            }
        }
        // The counter starts at 1, so the transition completes after `cells` turns, about 1000 /
        // 13 = 77 calls in the example above.
        if (++game.screen.coverStep >= cells + 1)
            return true;
    }
    return false;
}

void setViewCover(GameState& game, int32_t value) {
    // Sets the view's cover cells from 1, at most 200 columns and 200 rows.
    for (int x = 1; x <= std::min(game.view.columns, 200); ++x)
        for (int y = 1; y <= std::min(game.view.rows, 200); ++y)
            game.screen.cover(x, y) = value;
}

// Builds the info shown at a cave start: set name, cave and level counts, then the cave's name,
// author and date, as lines split by '\r' and wrapped at 40.
std::string infoLine(GameState& game) {
    std::string text;
    const std::string setName = copyText(game.lib.CSD_GetName());
    if (!setName.empty())
        text += setName + "\r";
    // The cave loaded, which the demo picks at random.
    text += "C:" + caveNumberText(game.cave.gra.loadedCave) + "/" + caveNumberText(game.sets.caveCount) +
            ", " + "LEV:" + IntToStrZeroPad(1, game.cave.gra.level + 1) + "/" +
            IntToStrZeroPad(1, game.cave.gra.levelCount);
    if (game.cave.currentParams) {
        std::string name = CaveParamsGetName(game.lib, game.cave.currentParams);
        if (name.empty())
            name = CaveParamsGetDesc(game.lib, game.cave.currentParams);
        text += "\r" + name;
        const std::string author = CaveParamsGetAuthor(game.lib, game.cave.currentParams);
        const std::string date = CaveParamsGetDate(game.lib, game.cave.currentParams);
        // Without an author the date follows the cave's name on its line.
        if (!author.empty())
            text += "\r" + author;
        if (!date.empty())
            text += " (" + date + ")";
    }
    return WrapText(text, 40);
}

bool blank(const std::string& text) {
    // An empty string also counts as blank, so an empty info line gets no display time.
    return std::all_of(text.begin(), text.end(), [](char character) {
        return character == ' ' || character == '\r' || character == '\n';
    });
}

// Every cell inside the ring is written, also those of a cave smaller than
// the ring's least size, so nothing of the previous cave stays.
void fillCells(GameState& game, const Tgra& record, CellGrid& grid, MapDataHandle* map, bool preview) {
    // Writes the area that the ring will enclose at its least size, cells outside the cave
    // becoming space.
    const int width = std::max(record.innerWidth, 2) + 2;
    const int height = std::max(record.innerHeight, 2) + 2;
    const bool editing = game.machine.state == GameStateId::Editor;
    // Rows outside, columns inside: with several player cells, the last one in reading order sets
    // the position.
    for (int y = 1; y <= height; ++y)
        for (int x = 1; x <= width; ++x) {
            int32_t& cell = grid.code(x, y);
            if (x > caveWidth(record) || y > caveHeight(record)) {
                cell = kSpace;
                continue;
            }
            const MapCell* source = mapCellUnder(game.lib, map, x, y);
            // A missing map cell reads as space.
            const int32_t code = source ? mapCellCode(*source, game.machine.editorOn && !preview) : kSpace;
            if (code == kPlayer) {
                // In play the player cell stays empty here; RestartCave puts the player at the
                // recorded position.
                if (!preview) {
                    game.player.x = x;
                    game.player.y = y;
                }
                // Only the start shows the player (put there by the restart); other inboxes are empty.
                cell = preview || editing ? kPlayer : kSpace;
            } else {
                cell = code;
            }
        }
}

// The steel ring around the cave, which also brings a cave smaller than
// 2 x 2 inside up to that size.
void drawSteelRing(GameState& game, Tgra& record, CellGrid& grid, bool preview) {
    // Written back to the record, so the sizes used afterwards are at least 2.
    record.innerWidth = std::max(record.innerWidth, 2);
    record.innerHeight = std::max(record.innerHeight, 2);
    const int right = caveWidth(record) + 1;
    const int bottom = caveHeight(record) + 1;
    // Left and right columns, then top and bottom rows; corners are written twice.
    for (int y = 0; y <= bottom; ++y)
        for (int x : {0, right}) {
            grid.code(x, y) = kSteelWall;
            if (!preview)
                ResetCellAnimation(game, x, y, false);
        }
    for (int x = 0; x <= right; ++x)
        for (int y : {0, bottom}) {
            grid.code(x, y) = kSteelWall;
            if (!preview)
                ResetCellAnimation(game, x, y, false);
        }
}

void setUpStory(GameState& game, CaveParamsBlock* params) {
    game.screen.story.text =
        WrapText(ReplaceUtf8Escapes(UnescapeText(CaveParamsGetStory(game.lib, params))), 35);
    // Counts lines by '\r' plus one, with zero for an empty story.
    const auto lines =
        game.screen.story.text.empty()
            ? 0
            : std::count(game.screen.story.text.begin(), game.screen.story.text.end(), '\r') + 1;
    game.screen.story.position = 60.0;
    game.screen.story.step = 1.5;
    // The scroll ends 15 units per line further: a 4-line story gives 60.
    game.screen.story.end = 10.0 * static_cast<double>(lines) * 1.5;
}

} // namespace

void copyCaveParams(const CaveParamsBlock& params, Tgra& record) {
    // The per-level arrays are indexed with a level clamped to 0..kLevelCount-1.
    const int level = std::clamp(record.level, 0, kLevelCount - 1);
    readCaveValues(params, record);
    // For example visibleLeft 0 and visibleRight 39 give 38.
    record.visibleWidth2 = record.visibleRight + 1 - record.visibleLeft - 2;
    record.visibleHeight2 = record.visibleBottom + 1 - record.visibleTop - 2;
    record.diamondsNeeded = startDiamondsNeeded(params.diamondsRequired[level]);
    record.magicWallTimer = static_cast<int32_t>(params.magicWallTime[level]);
    record.amoebaTimer = static_cast<int32_t>(params.amoebaTime[level]);
    record.timeLeft = startCaveTime(params.caveTime[level]);
    // Parameter colour slots 1 to 9 go to record colours 0 to 8.
    for (int slot = 1; slot <= 9; ++slot) {
        const CaveColor& c = params.colors[slot];
        record.colors[slot - 1] = {static_cast<uint8_t>(c.red), static_cast<uint8_t>(c.green),
                                   static_cast<uint8_t>(c.blue)};
    }
    // PAL timing makes one cave second last 1200 ms instead of 1000.
    record.msPerCaveSecond = params.palTiming ? 1200 : 1000;
    setScanTiming(record, params.frameTime[level], params.oldFormat != 0, params.caveDelay[level]);
    record.maxAmoeba = capToInt32(params.amoebaThreshold[level]);
    record.defaultEngine = params.caveScheduling == 0;
}

int32_t startDiamondsNeeded(int64_t required) {
    // Outside 0..999 the count is clamped: -5 gives 0 and 1500 gives 999.
    return static_cast<int32_t>(std::clamp<int64_t>(required, 0, 999));
}

int32_t startCaveTime(int64_t seconds) {
    // Unlike the diamond count, any value outside 1..999 gives 999: 0 gives 999, not 1.
    return seconds < 1 || seconds > 999 ? 999 : static_cast<int32_t>(seconds);
}

void setScanTiming(Tgra& record, int64_t frameTimeMs, bool oldFormat, int64_t caveDelay) {
    // The old format takes ticks straight from the cave delay, clamped to 1..kMaxTicksPerScan;
    // otherwise the clamped period is converted to ticks. Both store the clamped period.
    const int64_t scanPeriod = std::clamp<int64_t>(frameTimeMs, 0, kMaxScanPeriodMs);
    record.ticksPerScan = oldFormat
                              ? static_cast<int32_t>(std::clamp<int64_t>(caveDelay, 1, kMaxTicksPerScan))
                              : MsToTicks(scanPeriod);
    record.scanPeriod = static_cast<int32_t>(scanPeriod);
}

bool StartCave(GameState& game, Tgra& record, CellGrid& grid, int32_t caveNumber, bool preview) {
    // With no caves loaded nothing is changed.
    if (game.sets.caveCount < 1)
        return false;
    // An out-of-range number starts cave 1 and sets the record's current cave to 1.
    if (caveNumber < 1 || game.sets.caveCount < caveNumber) {
        record.currentCave = 1;
        caveNumber = 1;
    }
    record.level = std::clamp(record.level, 0, kLevelCount - 1);
    const CaveSetFormat format = selectedSetFormat(game.sets);
    // The library's generator runs on from call to call: negative seeds lay the
    // cave out anew at each start, and its amoeba and slime decide anew.
    MapDataHandle* map =
        game.lib.CSD_AtMapData(static_cast<uint32_t>(caveNumber - 1), record.level, libraryFormat(format));
    CaveParamsBlock* params = game.lib.CSD_AtCaveParams(static_cast<uint32_t>(caveNumber - 1));
    // Returns before the record or the current handles change.
    if (!map || !params)
        return false;
    if (!preview) {
        game.cave.currentMap = map;
        game.cave.currentParams = params;
    }
    copyCaveParams(*params, record);
    const int level = record.level;

    if (!preview)
        game.cave.diamondsAtStart = record.diamondsNeeded;
    // An oversized cave is logged, then clamped to kMaxInner.
    if (record.innerWidth > kMaxInner || record.innerHeight > kMaxInner) {
        const std::string line = "StartCave.CaveTooLarge.Cave[" + std::to_string(caveNumber) + "].Inner[" +
                                 std::to_string(record.innerWidth) + "][" +
                                 std::to_string(record.innerHeight) + "].Clamped[" +
                                 std::to_string(kMaxInner) + "]";
        game.lib.CSD_Log(line.c_str(), 0, 1);
    }
    record.innerWidth = std::min(record.innerWidth, kMaxInner);
    record.innerHeight = std::min(record.innerHeight, kMaxInner);

    // Filled before the ring is drawn, so the ring overwrites the border cells.
    fillCells(game, record, grid, map, preview);
    if (!preview) {
        // The play generator is seeded with the level's seed only for a real start.
        game.random.seed(static_cast<uint32_t>(record.seeds[level]));
        initCaveAnimation(game, record);
    }

    // May differ from currentCave: the demo starts random caves without changing currentCave.
    record.loadedCave = caveNumber;
    drawSteelRing(game, record, grid, preview);

    if (!preview) {
        if (game.machine.editorOn) {
            readRandomFillView(game);
            game.editorHooks->editorRefreshCaveView();
        } else {
            setUpStory(game, params);
        }
        // Reseeds from the clock last, after the seeded cave setup.
        game.seedFromClock();
    }
    return true;
}

void readRandomFillView(GameState& game) {
    RandomFillView& view = game.editor.randomFill;
    view = {};
    if (!game.cave.currentMap)
        return;
    // Row by row, width times height codes; left empty when no map is current.
    view.width = std::clamp(caveWidth(game.cave.gra), 0, CellGrid::kSize);
    view.height = std::clamp(caveHeight(game.cave.gra), 0, CellGrid::kSize);
    view.codes.reserve(static_cast<std::size_t>(view.width) * static_cast<std::size_t>(view.height));
    for (int32_t y = 1; y <= view.height; ++y)
        for (int32_t x = 1; x <= view.width; ++x)
            view.codes.push_back(playLayerCode(game.lib, game.cave.currentMap, x, y, kRandomCell));
}

int32_t HatchingDelay(const Tgra& record) {
    const int level = std::clamp(record.level, 0, kLevelCount - 1);
    int64_t a;
    // The default engine counts hatching in scans; otherwise cave seconds are turned into scans,
    // rounded up.
    if (record.defaultEngine) {
        a = record.hatchingDelays[level];
    } else {
        // Any part of a further scan counts as a whole one.
        const int64_t period = std::max(record.scanPeriod, 1);
        const int64_t ms = static_cast<int64_t>(record.hatchingTimes[level]) * record.msPerCaveSecond;
        // For example 2 s at 1000 ms per second and a 120 ms scan period: 2000 / 120 is 16 with 80
        // left, so 17.
        a = ms / period + (ms % period > 0 ? 1 : 0);
    }
    // Clamped so the addition cannot overflow; an odd count gets 3 and an even one 4, so the
    // result is always even and at least 4: 17 gives 20, 16 gives 20.
    a = std::clamp<int64_t>(a, 0, INT32_MAX - 4);
    return static_cast<int32_t>(a % 2 ? a + 3 : a + 4);
}

void RestartCave(GameState& game, bool reload) {
    PlayerState& p = game.player;
    p.dead = false;
    p.timeBonusDone = false;
    p.exitOpen = false;
    // A flash of 30 or more runs on.
    if (p.bonusLifeFlash < 30)
        p.bonusLifeFlash = 0;
    p.magicWallState = MagicWallState::Dormant;
    game.machine.blink = 1;
    p.inputEnabled = false;
    p.inputFresh = false;
    p.givenUp = false;
    game.cave.caveClockRunning = false;

    if (reload) {
        // The demo picks a random cave at each reload; std::max keeps the range positive.
        const int32_t cave = game.cave.gra.demo
                                 ? 1 + game.random.next(std::max<int32_t>(game.sets.caveCount, 1))
                                 : game.cave.gra.currentCave;
        if (!StartCave(game, game.cave.gra, game.cave.grid, cave, false)) {
            // The library handed out no cave: the title, rather than a cave left from before.
            const std::string line = "RestartCave.NoCave[" + std::to_string(cave) + "]";
            game.lib.CSD_Log(line.c_str(), 0, 1);
            // A failed start goes to the title instead of playing a cave left from before.
            EnterTitleState(game);
            return;
        }
    }
    // Also covers restarts without a reload, where the time may have run out.
    if (game.cave.gra.timeLeft < 1)
        game.cave.gra.timeLeft = 999;
    game.cave.gra.caveSecondAccumulator = 0;
    game.cave.caveClockUnits = 0;
    game.cave.gra.amoebaHold = !game.cave.gra.amoebaImmediately;
    p.hatchingCounter = HatchingDelay(game.cave.gra);

    game.view.zoom = game.view.defaultZoom;
    ComputeViewSize(game, false);
    ComputeViewCells(game);
    p.facing = Facing::Right;
    p.lastDirection = MoveDirection::Right;
    game.machine.paused = false;
    game.host.refreshCaption();

    // The player is clamped into the cave and placed there, so a cave without a player cell still
    // gets one.
    p.x = std::clamp(p.x, 1, caveWidth(game.cave.gra));
    p.y = std::clamp(p.y, 1, caveHeight(game.cave.gra));
    game.cave.grid.code(p.x, p.y) = kPlayer;

    // Intermissions that grant their life at the start do so here, with a flash of 30 that the
    // reset above keeps.
    if (game.cave.gra.intermission && game.cave.currentParams &&
        game.cave.currentParams->intermissionInstantLife) {
        p.bonusLifeFlash = 30;
        addLife(p, game.cave.gra.maxLives);
    }
    p.heldInput.fill(false);
    p.moveInput.fill(false);
    p.previousInput.fill(false);
    game.screen.exitFlash = 0;
    game.host.loadRecolouredTexture(1, "obrazki.tga", 0);

    // Draw and absorb positions start at each cell's own place.
    for (int x = 1; x <= caveWidth(game.cave.gra); ++x)
        for (int y = 1; y <= caveHeight(game.cave.gra); ++y) {
            CellRecord& cell = game.cave.grid.at(x, y);
            cell.drawX = cell.absorbStartX = cell.absorbTargetX = x;
            cell.drawY = cell.absorbStartY = cell.absorbTargetY = y;
            cell.absorbed = kNoAbsorbed;
        }

    StartCaveUncover(game);
    clearParticles(game.screen);
    for (SoundEventSlot& slot : game.soundEvents)
        slot.pending = 0;
    game.machine.rapidMoveDelay = 0;
    if (!game.machine.editorOn && game.optionOn(kOptionBackgroundSounds))
        game.sound.startBackground();
    game.cave.caveResult.timeAtStart = game.cave.gra.timeLeft;
    game.cave.caveResult.scoreAtStart = game.player.score;

    // Shown in play, or in the editor only while test-playing; a blank line gets no display time.
    if (game.optionOn(kOptionShowCaveNames) && (!game.machine.editorOn || game.machine.testPlay)) {
        game.screen.infoLine = infoLine(game);
        game.screen.infoTime = blank(game.screen.infoLine) ? 0 : 1800;
    }
}

void StartGame(GameState& game, bool demo) {
    game.sound.pauseMusic();
    game.cave.gra.demo = demo;
    game.player.score = 0;
    game.player.bonusLifeFlash = 0;
    // The demo plays with one life.
    game.player.lives = demo ? 1 : game.cave.gra.livesAtStart;
    if (demo)
        clearDemoWalk(game.menu);
    game.view.cx = game.view.cy = game.view.tx = game.view.ty = 0;
    RestartCave(game, true);
    // Read after RestartCave has started the cave.
    game.player.nextBonusScore = game.cave.gra.bonusLifePoints;
}

void NextCave(GameState& game) {
    if (game.machine.editorOn)
        return;
    PlayerState& p = game.player;
    // A completed intermission may reward a life, but only if the player did not die.
    if (game.cave.gra.intermission && game.cave.currentParams &&
        game.cave.currentParams->intermissionRewardLife && !p.dead) {
        p.bonusLifeFlash = 30;
        addLife(p, game.cave.gra.maxLives);
    }
    game.cave.caveResult.scoreAtEnd = p.score;
    game.statsStore->recordCaveResult(game.cave.gra.currentCave, game.cave.gra.level, !p.dead);
    ++game.cave.gra.currentCave;
    if (game.cave.gra.currentCave <= game.sets.caveCount)
        return;
    // Past the last cave: the next set when that option is on, otherwise the next level, capped at
    // levelCount - 1.
    game.cave.gra.currentCave = 1;
    if (game.optionOn(kOptionSetsSucceed) && !game.sets.caveSets.empty()) {
        ++game.sets.selectedSet;
        if (game.sets.selectedSet >= static_cast<int32_t>(game.sets.caveSets.size())) {
            game.sets.selectedSet = 0;
            // The level goes up only when the set list wraps to its first entry.
            game.cave.gra.level = std::min(game.cave.gra.level + 1, game.cave.gra.levelCount - 1);
        }
        // LoadCaveSet resets the level if it exceeds the new set's level count; statistics follow
        // only a successful load.
        if (LoadCaveSet(game, false)) {
            const TZestawEtapow& entry = game.sets.caveSets[game.sets.selectedSet];
            game.statsStore->loadSetStatsForProfile(entry.name, entry.format);
        }
    } else {
        game.cave.gra.level = std::min(game.cave.gra.level + 1, game.cave.gra.levelCount - 1);
    }
}

void EndGame(GameState& game) { EnterTitleState(game); }

void EnterTitleState(GameState& game) {
    game.machine.state = GameStateId::Title;
    readCaveSetTexts(game);
    game.menu.credits.ticksPerCharacter = 10;
    // The credits text starts with 21 spaces.
    game.menu.credits.text = std::string(21, ' ') + std::string(kCreditsText);
    game.menu.credits.window.clear();
    game.menu.credits.position = 0;
    // Colours are cleared before the texture is recoloured.
    game.cave.gra.colors.fill(Rgb{});
    game.host.loadRecolouredTexture(1, "obrazki.tga", 0);
    game.menu.titleIdle = 0;
    game.sound.startTitleMusic();
    game.menu.editorRefusedTime = 0;
    game.machine.paused = false;
    game.host.refreshCaption();
    if (game.menu.statisticsOpen)
        game.host.makeThumbnailTexture();
    game.seedFromClock();
}

void StartCaveUncover(GameState& game) {
    // The mask is cleared and the view fully covered; the step counter starts at 1, which
    // coverStep relies on.
    std::fill(game.screen.coverMask.begin(), game.screen.coverMask.end(), 0);
    setViewCover(game, 1);
    game.screen.coverStep = 1;
    game.machine.state = GameStateId::Uncover;
    playSample(game, kSampleFlicker);
}

void UncoverCaveStep(GameState& game) {
    if (game.machine.state != GameStateId::Uncover || !coverStep(game, 0))
        return;
    setViewCover(game, 0);
    // PreStart only when the cave has story text.
    game.machine.state = game.screen.story.text.empty() ? GameStateId::Playing : GameStateId::PreStart;
    stopSample(game, kSampleFlicker);
}

void StartCaveCover(GameState& game) {
    // The cave clock stops; the view is not reset, so covering starts from the uncovered view.
    game.cave.caveClockRunning = false;
    std::fill(game.screen.coverMask.begin(), game.screen.coverMask.end(), 0);
    game.screen.coverStep = 1;
    game.machine.state = GameStateId::Cover;
    playSample(game, kSampleFlicker);
    game.screen.infoTime = 0;
}

void CoverCaveStep(GameState& game) {
    if (game.machine.state != GameStateId::Cover || !coverStep(game, 1))
        return;
    // The player is drawn back on its cell and faces right, as at a fresh start.
    game.cave.grid.code(game.player.x, game.player.y) = kPlayer;
    game.machine.animationPhase = 1;
    game.player.facing = Facing::Right;
    setViewCover(game, 1);
    stopSample(game, kSampleFlicker);
    if (game.machine.editorOn)
        game.editorHooks->editorReturnAfterTest();
    else if (game.cave.gra.demo || game.player.lives <= 0 || game.player.givenUp)
        game.machine.state = GameStateId::EndOfGame;
    else
        RestartCave(game, true);
}

void PreStartStep(GameState& game) {
    // The demo's walk never presses a key to leave the story.
    if (game.cave.gra.demo) {
        game.machine.state = GameStateId::Playing;
        return;
    }
    // Pick starts play; Title also starts it but marks the player as given up, so the cover that
    // follows ends the game.
    if (actionHeld(game, kActionPick))
        game.machine.state = GameStateId::Playing;
    if (actionPressed(game, kActionTitle)) {
        game.machine.state = GameStateId::Playing;
        game.player.givenUp = true;
    }
    // The story scrolls 0.2 a call; Up only moves it back above 60, 1.5 net, and Down adds 1.5.
    game.screen.story.position += 0.2;
    if (actionHeld(game, kActionUp) && game.screen.story.position > 60)
        game.screen.story.position -= 0.2 + 1.5;
    if (actionHeld(game, kActionDown))
        game.screen.story.position += 1.5;
    // After the end plus 440 the scroll restarts from 60.
    if (game.screen.story.position > game.screen.story.end + 440)
        game.screen.story.position = 60;
}

void StartTimeBonus(GameState& game) {
    game.cave.caveResult.timeLeft = game.cave.gra.timeLeft;
    // Diamonds needed at start minus those still needed: 12 at start and 0 left give 12.
    game.cave.caveResult.diamondsCollected = game.cave.diamondsAtStart - game.cave.gra.diamondsNeeded;
    game.machine.rapidMoveDelay = game.cave.gra.ticksPerScan;
    game.machine.state = GameStateId::TimeBonus;
}

} // namespace qx7k
