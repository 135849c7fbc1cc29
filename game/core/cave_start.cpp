#include "game/core/cave_start.h"

#include "game/core/actions.h"
#include "game/core/cave_set_list.h"
#include "game/core/cave_time.h"
#include "game/core/cell_animation.h"
#include "game/core/game_texts.h"
#include "game/core/particles.h"
#include "game/core/sound_events.h"
#include "game/core/text_routines.h"
#include "game/core/timing.h"
#include "game/core/view.h"
#include "platform/keys/key_state.h"

#include <algorithm>
#include <cmath>

namespace qx7k {
namespace {

constexpr int kMaxInner = 150;
// Scan periods are kept to 0..1000 ms, 1..60 ticks a scan: a cave with an
// absurd frame time or cave delay still scans at least once a second, so its
// player is born and can die, act and give up.
constexpr uint32_t kMaxScanPeriodMs = 1000;
constexpr uint32_t kMaxTicksPerScan = kMaxScanPeriodMs * kTicksPerSecond / 1000;

int32_t capToInt32(uint32_t value) { return static_cast<int32_t>(std::min<uint32_t>(value, INT32_MAX)); }

template <typename T, typename S> void copyLevels(PerLevel<T>& to, const S (&from)[kLevelCount]) {
    for (int i = 0; i < kLevelCount; ++i)
        to[i] = static_cast<T>(from[i]);
}

// One step of the cover or uncover: turn up to k random cells of the view to
// `to`; true when the transition is complete. The cells are drawn from the
// effects generator: how many the view holds must not change the cave's draws.
bool coverStep(GameState& g, int32_t to) {
    const int columns = g.view.columns, rows = g.view.rows;
    const int cells = columns * rows;
    if (cells <= 0)
        return true;
    const int perTick = std::max(1, static_cast<int>(std::nearbyint(cells / 75.0)));
    for (int k = 0; k < perTick; ++k) {
        for (int pick = 0; pick < 101; ++pick) {
            const int x = 1 + g.effectsRandom.next(columns);
            const int y = 1 + g.effectsRandom.next(rows);
            if (g.cover(x, y) != to) {
                g.cover(x, y) = to;
                break;
            }
        }
        if (++g.coverStep >= cells + 1)
            return true;
    }
    return false;
}

void setViewCover(GameState& g, int32_t value) {
    for (int x = 1; x <= std::min(g.view.columns, 200); ++x)
        for (int y = 1; y <= std::min(g.view.rows, 200); ++y)
            g.cover(x, y) = value;
}

std::string infoLine(GameState& g) {
    std::string text;
    const std::string setName = CopyText(g.lib.CSD_GetName());
    if (!setName.empty())
        text += setName + "\r";
    // The cave loaded, which the demo picks at random.
    text += "C:" + IntToStrZeroPad(3, g.gra.loadedCave) + "/" + IntToStrZeroPad(3, g.caveCount) + ", " +
            "LEV:" + IntToStrZeroPad(1, g.gra.level + 1) + "/" + IntToStrZeroPad(1, g.gra.levelCount);
    if (g.currentParams) {
        std::string name = CaveParamsGetName(g.lib, g.currentParams);
        if (name.empty())
            name = CaveParamsGetDesc(g.lib, g.currentParams);
        text += "\r" + name;
        const std::string author = CaveParamsGetAuthor(g.lib, g.currentParams);
        const std::string date = CaveParamsGetDate(g.lib, g.currentParams);
        if (!author.empty() || !date.empty())
            text += "\r";
        text += author;
        if (!date.empty())
            text += " (" + date + ")";
    }
    return WrapText(text, 40);
}

bool blank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\r' || c == '\n'; });
}

// Every cell inside the ring is written, also those of a cave smaller than
// the ring's least size, so nothing of the previous cave stays.
void fillCells(GameState& g, const Tgra& R, CellGrid& G, MapDataHandle* map, bool preview) {
    const int width = std::max(R.innerWidth, 2) + 2;
    const int height = std::max(R.innerHeight, 2) + 2;
    const bool editing = g.state == GameStateId::Editor;
    for (int y = 1; y <= height; ++y)
        for (int x = 1; x <= width; ++x) {
            int32_t& cell = G.code(x, y);
            if (x > R.innerWidth + 2 || y > R.innerHeight + 2) {
                cell = kSpace;
                continue;
            }
            const MapCell* source = MapDataAtElement(g.lib, map, x - 1, y - 1, 0);
            uint8_t id = source ? NormalizeMapCode(source->element) : uint8_t{kLibSpace};
            if (source && source->flag != 0 && g.editorOn && !preview)
                id = kLibRandom;
            if (id == kLibInbox) {
                if (!preview) {
                    g.player.x = x;
                    g.player.y = y;
                }
                // Only the start shows the player (put there by the restart); other inboxes are empty.
                cell = preview || editing ? kPlayer : kSpace;
            } else if (id == kLibRandom) {
                cell = kRandomCell;
            } else {
                cell = MapCodeToElement(id);
            }
        }
}

// The steel ring around the cave, which also brings a cave smaller than
// 2 x 2 inside up to that size.
void drawSteelRing(GameState& g, Tgra& R, CellGrid& G, bool preview) {
    R.innerWidth = std::max(R.innerWidth, 2);
    R.innerHeight = std::max(R.innerHeight, 2);
    const int right = R.innerWidth + 3;
    const int bottom = R.innerHeight + 3;
    for (int y = 0; y <= bottom; ++y)
        for (int x : {0, right}) {
            G.code(x, y) = kSteelWall;
            if (!preview)
                ResetCellAnimation(g, x, y, false);
        }
    for (int x = 0; x <= right; ++x)
        for (int y : {0, bottom}) {
            G.code(x, y) = kSteelWall;
            if (!preview)
                ResetCellAnimation(g, x, y, false);
        }
}

void setUpStory(GameState& g, CaveParamsBlock* params) {
    g.story.text = WrapText(ReplaceUtf8Escapes(UnescapeText(CaveParamsGetStory(g.lib, params))), 35);
    const auto lines =
        g.story.text.empty() ? 0 : std::count(g.story.text.begin(), g.story.text.end(), '\r') + 1;
    g.story.position = 60.0;
    g.story.step = 1.5;
    g.story.end = 10.0 * static_cast<double>(lines) * 1.5;
}

} // namespace

void CopyCaveParams(const CaveParamsBlock& P, Tgra& R) {
    const int level = std::clamp(R.level, 0, kLevelCount - 1);
    R.innerWidth = static_cast<int32_t>(P.width) - 2;
    R.innerHeight = static_cast<int32_t>(P.height) - 2;
    R.visibleLeft = static_cast<int32_t>(P.visibleX1) - 2;
    R.visibleTop = static_cast<int32_t>(P.visibleY1) - 2;
    R.visibleRight = static_cast<int32_t>(P.visibleX2) - 2;
    R.visibleBottom = static_cast<int32_t>(P.visibleY2) - 2;
    R.visibleWidth2 = R.visibleRight + 1 - R.visibleLeft - 2;
    R.visibleHeight2 = R.visibleBottom + 1 - R.visibleTop - 2;
    R.diamondsNeeded = static_cast<int32_t>(std::min<uint32_t>(P.diamondsRequired[level], 999));
    R.diamondValue = static_cast<int32_t>(std::clamp<uint32_t>(P.diamondValue, 1, 99));
    R.extraDiamondValue = static_cast<int32_t>(std::clamp<uint32_t>(P.extraDiamondValue, 1, 99));
    R.magicWallTimer = static_cast<int32_t>(P.magicWallTime[level]);
    R.amoebaSlowGrowth = P.amoebaGrowthSlow;
    R.amoebaFastGrowth = P.amoebaGrowthFast;
    R.amoebaTimer = static_cast<int32_t>(P.amoebaTime[level]);
    R.amoebaImmediately = P.amoebaImmediately;
    R.amoebaWaitsForHatching = P.amoebaWaitsForHatching;
    R.pushProbability = P.pushingBoulderProb1;
    R.pushProbability2 = P.pushingBoulderProb2;
    const uint32_t time = P.caveTime[level];
    R.timeLeft = time < 1 || time > 999 ? 999 : static_cast<int32_t>(time);
    R.intermission = P.intermission;
    R.initialFill = P.initialFill;
    for (int slot = 1; slot <= 9; ++slot) {
        const CaveColor& c = P.colors[slot];
        R.colors[slot - 1] = {static_cast<uint8_t>(c.red), static_cast<uint8_t>(c.green),
                              static_cast<uint8_t>(c.blue)};
    }
    R.msPerCaveSecond = P.palTiming ? 1200 : 1000;
    const uint32_t scanPeriod = std::min(P.frameTime[level], kMaxScanPeriodMs);
    R.ticksPerScan = P.oldFormat ? static_cast<int32_t>(std::clamp(P.caveDelay[level], 1u, kMaxTicksPerScan))
                                 : MsToTicks(scanPeriod);
    R.scanPeriod = static_cast<int32_t>(scanPeriod);
    R.bonusLifePoints = capToInt32(P.bonusLife);
    R.maxAmoeba = capToInt32(P.amoebaThreshold[level]);
    copyLevels(R.seeds, P.randSeed);
    copyLevels(R.caveTimes, P.caveTime);
    copyLevels(R.diamondsRequired, P.diamondsRequired);
    copyLevels(R.scanPeriods, P.frameTime);
    copyLevels(R.magicWallTimes, P.magicWallTime);
    copyLevels(R.amoebaTimes, P.amoebaTime);
    copyLevels(R.amoebaThresholds, P.amoebaThreshold);
    copyLevels(R.slimeMasks, P.slimePermeabilityC64);
    copyLevels(R.slimePermeability, P.slimePermeability);
    copyLevels(R.hatchingDelays, P.hatchingDelay);
    copyLevels(R.hatchingTimes, P.hatchingTime);
    copyLevels(R.timeValues, P.timeValue);
    R.defaultEngine = P.caveScheduling == 0;
}

bool StartCave(GameState& g, Tgra& R, CellGrid& G, int32_t n, bool preview) {
    if (g.caveCount < 1)
        return false;
    if (n < 1 || g.caveCount < n) {
        R.currentCave = 1;
        n = 1;
    }
    R.level = std::clamp(R.level, 0, kLevelCount - 1);
    const CaveSetFormat format = g.selectedSet >= 0 && g.selectedSet < static_cast<int32_t>(g.caveSets.size())
                                     ? g.caveSets[g.selectedSet].format
                                     : CaveSetFormat::BDCFF;
    // The library starts its own generator afresh from the cave and the level
    // when it hands out the map, so the map's random parts and the amoeba and
    // slime of the play are the same at every start of this cave and level.
    MapDataHandle* map = g.lib.CSD_AtMapData(static_cast<uint32_t>(n - 1), R.level, LibraryFormat(format));
    CaveParamsBlock* P = g.lib.CSD_AtCaveParams(static_cast<uint32_t>(n - 1));
    if (!map || !P)
        return false;
    if (!preview) {
        g.currentMap = map;
        g.currentParams = P;
    }
    CopyCaveParams(*P, R);
    const int level = R.level;

    if (!preview)
        g.diamondsAtStart = R.diamondsNeeded;
    if (R.innerWidth > kMaxInner || R.innerHeight > kMaxInner) {
        const std::string line = "StartCave.CaveTooLarge.Cave[" + std::to_string(n) + "].Inner[" +
                                 std::to_string(R.innerWidth) + "][" + std::to_string(R.innerHeight) +
                                 "].Clamped[" + std::to_string(kMaxInner) + "]";
        g.lib.CSD_Log(line.c_str(), 0, 1);
    }
    R.innerWidth = std::min(R.innerWidth, kMaxInner);
    R.innerHeight = std::min(R.innerHeight, kMaxInner);

    fillCells(g, R, G, map, preview);
    if (!preview) {
        g.random.seed(static_cast<uint32_t>(R.seeds[level]));
        initCaveAnimation(g, R);
    }

    R.loadedCave = n;
    drawSteelRing(g, R, G, preview);

    if (!preview) {
        if (g.editorOn)
            g.host.editorRefreshCaveView();
        else
            setUpStory(g, P);
        g.seedFromClock();
    }
    return true;
}

int32_t HatchingDelay(const Tgra& R) {
    const int level = std::clamp(R.level, 0, kLevelCount - 1);
    int64_t a;
    if (R.defaultEngine) {
        a = R.hatchingDelays[level];
    } else {
        // Any part of a further scan counts as a whole one.
        const int64_t period = std::max(R.scanPeriod, 1);
        const int64_t ms = static_cast<int64_t>(R.hatchingTimes[level]) * R.msPerCaveSecond;
        a = ms / period + (ms % period > 0 ? 1 : 0);
    }
    a = std::clamp<int64_t>(a, 0, INT32_MAX - 4);
    return static_cast<int32_t>(a % 2 ? a + 3 : a + 4);
}

void RestartCave(GameState& g, bool reload) {
    PlayerState& p = g.player;
    p.dead = false;
    p.timeBonusDone = false;
    p.exitOpen = false;
    if (p.bonusLifeFlash < 30)
        p.bonusLifeFlash = 0;
    p.magicWallState = MagicWallState::Dormant;
    g.blink = 1;
    p.inputEnabled = false;
    p.givenUp = false;
    g.caveClockRunning = false;

    if (reload) {
        const int32_t cave =
            g.gra.demo ? 1 + g.random.next(std::max<int32_t>(g.caveCount, 1)) : g.gra.currentCave;
        if (!StartCave(g, g.gra, g.grid, cave, false)) {
            // The library handed out no cave: the title, rather than a cave left from before.
            const std::string line = "RestartCave.NoCave[" + std::to_string(cave) + "]";
            g.lib.CSD_Log(line.c_str(), 0, 1);
            EnterTitleState(g);
            return;
        }
    }
    if (g.gra.timeLeft < 1)
        g.gra.timeLeft = 999;
    g.gra.caveSecondAccumulator = 0;
    g.caveClockUnits = 0;
    g.gra.amoebaHold = !g.gra.amoebaImmediately;
    p.hatchingCounter = HatchingDelay(g.gra);

    g.view.zoom = g.view.defaultZoom;
    ComputeViewSize(g, false);
    ComputeViewCells(g);
    p.facing = Facing::Right;
    p.lastDirection = MoveDirection::Right;
    g.paused = false;
    g.host.refreshCaption();

    p.x = std::clamp(p.x, 1, g.gra.innerWidth + 2);
    p.y = std::clamp(p.y, 1, g.gra.innerHeight + 2);
    g.grid.code(p.x, p.y) = kPlayer;

    if (g.gra.intermission && g.currentParams && g.currentParams->intermissionInstantLife) {
        p.bonusLifeFlash = 30;
        AddLife(p, g.gra.maxLives);
    }
    p.heldInput.fill(false);
    p.moveInput.fill(false);
    p.previousInput.fill(false);
    g.exitFlash = 0;
    g.host.loadRecolouredTexture(1, "obrazki.tga", 0);

    for (int x = 1; x <= g.gra.innerWidth + 2; ++x)
        for (int y = 1; y <= g.gra.innerHeight + 2; ++y) {
            CellRecord& cell = g.grid.at(x, y);
            cell.drawX = cell.absorbStartX = cell.absorbTargetX = x;
            cell.drawY = cell.absorbStartY = cell.absorbTargetY = y;
            cell.absorbed = kNoAbsorbed;
        }

    StartCaveUncover(g);
    if (g.keys)
        g.keys->clearSnapshots();
    ClearParticles(g);
    for (SoundEventSlot& slot : g.soundEvents)
        slot.pending = 0;
    g.rapidMoveDelay = 0;
    if (!g.editorOn && g.optionOn(kOptionBackgroundSounds))
        g.sound.startBackground();
    g.caveResult.timeAtStart = g.gra.timeLeft;
    g.caveResult.scoreAtStart = g.player.score;

    if (g.optionOn(kOptionShowCaveNames) && (!g.editorOn || g.testPlay)) {
        g.infoLine = infoLine(g);
        g.infoTime = blank(g.infoLine) ? 0 : 1800;
    }
}

void StartGame(GameState& g, bool demo) {
    g.sound.pauseMusic();
    g.gra.demo = demo;
    g.player.score = 0;
    g.player.bonusLifeFlash = 0;
    g.player.lives = demo ? 1 : g.gra.livesAtStart;
    g.view.cx = g.view.cy = g.view.tx = g.view.ty = 0;
    RestartCave(g, true);
    g.player.nextBonusScore = g.gra.bonusLifePoints;
}

void NextCave(GameState& g) {
    if (g.editorOn)
        return;
    PlayerState& p = g.player;
    if (g.gra.intermission && g.currentParams && g.currentParams->intermissionRewardLife && !p.dead) {
        p.bonusLifeFlash = 30;
        AddLife(p, g.gra.maxLives);
    }
    g.caveResult.scoreAtEnd = p.score;
    g.host.recordCaveResult(g.gra.currentCave, g.gra.level, !p.dead);
    ++g.gra.currentCave;
    if (g.gra.currentCave <= g.caveCount)
        return;
    g.gra.currentCave = 1;
    if (g.optionOn(kOptionSetsSucceed) && !g.caveSets.empty()) {
        ++g.selectedSet;
        if (g.selectedSet >= static_cast<int32_t>(g.caveSets.size())) {
            g.selectedSet = 0;
            g.gra.level = std::min(g.gra.level + 1, g.gra.levelCount - 1);
        }
        if (LoadCaveSet(g, false)) {
            const TZestawEtapow& entry = g.caveSets[g.selectedSet];
            g.host.loadSetStatsForProfile(entry.name, entry.format);
        }
    } else {
        g.gra.level = std::min(g.gra.level + 1, g.gra.levelCount - 1);
    }
}

void EndGame(GameState& g) { EnterTitleState(g); }

void EnterTitleState(GameState& g) {
    g.state = GameStateId::Title;
    g.credits.ticksPerCharacter = 10;
    g.credits.text = std::string(21, ' ') + std::string(kCreditsText);
    g.credits.window.clear();
    g.credits.position = 0;
    g.gra.colors.fill(Rgb{});
    g.host.loadRecolouredTexture(1, "obrazki.tga", 0);
    g.titleIdle = 0;
    g.sound.startTitleMusic();
    g.editorRefusedTime = 0;
    g.paused = false;
    g.host.refreshCaption();
    if (g.host.statisticsScreenOpen())
        g.host.makeThumbnailTexture();
    g.seedFromClock();
}

void StartCaveUncover(GameState& g) {
    std::fill(g.coverMask.begin(), g.coverMask.end(), 0);
    setViewCover(g, 1);
    g.coverStep = 1;
    g.state = GameStateId::Uncover;
    PlaySample(g, kSampleFlicker);
}

void UncoverCaveStep(GameState& g) {
    if (g.state != GameStateId::Uncover || !coverStep(g, 0))
        return;
    setViewCover(g, 0);
    g.state = g.story.text.empty() ? GameStateId::Playing : GameStateId::PreStart;
    StopSample(g, kSampleFlicker);
}

void StartCaveCover(GameState& g) {
    g.caveClockRunning = false;
    std::fill(g.coverMask.begin(), g.coverMask.end(), 0);
    g.coverStep = 1;
    g.state = GameStateId::Cover;
    PlaySample(g, kSampleFlicker);
    g.infoTime = 0;
}

void CoverCaveStep(GameState& g) {
    if (g.state != GameStateId::Cover || !coverStep(g, 1))
        return;
    g.grid.code(g.player.x, g.player.y) = kPlayer;
    g.animationPhase = 1;
    g.player.facing = Facing::Right;
    setViewCover(g, 1);
    StopSample(g, kSampleFlicker);
    if (g.editorOn)
        g.host.editorReturnAfterTest();
    else if (g.gra.demo || g.player.lives <= 0 || g.player.givenUp)
        g.state = GameStateId::EndOfGame;
    else
        RestartCave(g, true);
}

void PreStartStep(GameState& g) {
    // The demo's walk never presses a key to leave the story.
    if (g.gra.demo) {
        g.state = GameStateId::Playing;
        return;
    }
    if (ActionHeld(g, kActionPick))
        g.state = GameStateId::Playing;
    if (ActionPressed(g, kActionTitle)) {
        g.state = GameStateId::Playing;
        g.player.givenUp = true;
    }
    g.story.position += 0.2;
    if (ActionHeld(g, kActionUp) && g.story.position > 60)
        g.story.position -= 0.2 + 1.5;
    if (ActionHeld(g, kActionDown))
        g.story.position += 1.5;
    if (g.story.position > g.story.end + 440)
        g.story.position = 60;
}

void StartTimeBonus(GameState& g) {
    g.caveResult.timeLeft = g.gra.timeLeft;
    g.caveResult.diamondsCollected = g.diamondsAtStart - g.gra.diamondsNeeded;
    g.rapidMoveDelay = g.gra.ticksPerScan;
    g.state = GameStateId::TimeBonus;
}

} // namespace qx7k
