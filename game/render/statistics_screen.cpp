/*
 * Draws the statistics screen: a scrolling cave list on the left, then the set, cave and per-level
 * figures under a 0.6 horizontal scale, with a warning box when the cave has changed since the
 * last game. Per-cave flags are read from the cave library once and kept in a StatsFlagCache. The
 * cache is emptied whenever the set-load counter moves, so marks never outlive a reload. Caves or
 * levels the profile lacks show a default never-played entry.
 */
#include "statistics_screen.h"

#include "bitmap_font.h"
#include "overlay.h"
#include "overlay_layout.h"

#include "game/core/profiles.h"
#include "game/core/text_routines.h"

namespace qx7k {
namespace {

// Bit 0x80 marks an entry as computed, so a cave with none of the four flags is not looked up
// again; the low four bits are the flags themselves.
constexpr uint8_t kFlagsFilled = 0x80;
constexpr uint8_t kFlagIntermission = 1;
constexpr uint8_t kFlagSameOnAllLevels = 2;
constexpr uint8_t kFlagImportDirty = 4;
constexpr uint8_t kFlagCaveDirty = 8;

constexpr Rgba kHeadingBlue{0.6, 0.7, 1, 1};
constexpr Rgba kGrey{0.7, 0.7, 0.7, 1};
constexpr Rgba kDimmed{0.5, 0.5, 0.5, 1};
constexpr Rgba kFinishedGreen{0.3, 1, 0.3, 1};
constexpr Rgba kArrowColour{0.7, 0.8, 1, 0.7};
constexpr int kVisibleRows = 24;

const LevelStats kNeverPlayed{};

// A cave or level the statistics do not have shows as never played.
const LevelStats& levelOf(const ProfileStats& profileStats, int32_t cave, int32_t level) {
    const CaveStats* stats = findCaveStats(profileStats, cave);
    // The level is 0-based and checked against kStatsLevelCount; cave numbers here are 1-based.
    if (!stats || level < 0 || level >= kStatsLevelCount)
        return kNeverPlayed;
    return stats->levels[static_cast<std::size_t>(level)];
}

Rgba playColour(const LevelStats& stats, const Rgba& never) {
    // Finished outranks played; any other shade takes the caller's never-played colour, dimmed in
    // the list and grey in the level columns.
    switch (shadeOf(stats)) {
    case LevelShade::Finished:
        return kFinishedGreen;
    case LevelShade::Played:
        return kWhite;
    default:
        return never;
    }
}

void caveRows(OverlayCanvas& canvas, const GameState& game, StatsFlagCache& cache, int32_t rows) {
    const int32_t selected = game.cave.gra.currentCave;
    // The selected cave is 1-based, while k and cave are 0-based row indices.
    const int32_t first = statsFirstRow(selected, rows);
    for (int32_t k = 0; k < kVisibleRows && first + k < rows; ++k) {
        const int32_t cave = first + k;
        // Row k sits 15 units below the previous one, starting at y = 420: k = 23 lands at 75,
        // just above the lower arrow at 66.
        const double y = 420 - 15.0 * k;
        const CaveRowFlags flags = statsCaveFlags(game, cache, cave);
        std::string text = caveNumberText(cave + 1);
        if (flags.intermission)
            text += static_cast<char>(kDiamondChar);
        if (flags.sameOnAllLevels)
            text += '=';
        Rgba colour = playColour(levelOf(game.profiles, cave + 1, game.cave.gra.level), kDimmed);
        if (cave + 1 == selected) {
            DrawPanelBox(canvas, 20, y - 8, 85, y + 9, 2);
            colour.a = pulsingAlpha(game.machine.tickCount);
        }
        if (flags.importDirty || flags.caveDirty) {
            canvas.setColour(kRed);
            PrintText(canvas, "X", kAlignLeft, 28, y, 4);
        }
        canvas.setColour(colour);
        PrintText(canvas, text, kAlignLeft, 36, y, 4.7);
    }
    canvas.setColour(kArrowColour);
    // Arrows show only when rows are hidden above or below. For example, 30 rows with cave 20
    // selected give first = min(8, 30 - 24) = 6, and 6 + 24 is not below 30, so only the upper
    // arrow appears.
    if (first > 0)
        canvas.triangle({{{40.5, 430}, {50.5, 430}, {45.5, 435}}});
    if (first + kVisibleRows < rows)
        canvas.triangle({{{50.5, 66}, {40.5, 66}, {45.5, 61}}});
}

void setAndCaveTexts(OverlayCanvas& canvas, const GameState& game, const CaveRowFlags& flags) {
    const auto setCount = static_cast<int32_t>(game.sets.caveSets.size());
    // selectedSet may be -1 or past the list; the file-name line and import warning are then left
    // out, but the set texts still draw.
    const bool setKnown = game.sets.selectedSet >= 0 && game.sets.selectedSet < setCount;
    canvas.setColour(kWhite);
    PrintText(canvas, "PROFILE: " + game.profiles.profile, kAlignCentre, 340, 428, 5);
    canvas.setColour(kHeadingBlue);
    PrintText(canvas, "CAVE SET", kAlignCentre, 340, 410, 6);
    if (setKnown) {
        const TZestawEtapow& entry = game.sets.caveSets[static_cast<std::size_t>(game.sets.selectedSet)];
        if (entry.state == CaveSetState::ImportDirty) {
            canvas.setColour(kRed);
            PrintText(canvas, "Import dirty!", kAlignCentre, 340, 398, 4);
        }
        canvas.setColour(kGrey);
        // selectedSet is 0-based, so the third of five sets reads (3/5).
        PrintTextFit(canvas,
                     caveSetFileName(entry) + " (" + std::to_string(game.sets.selectedSet + 1) + "/" +
                         std::to_string(setCount) + ")",
                     376, kAlignCentre, 340, 385, 5, 3.6);
    }
    drawSetTexts(canvas, game.sets, 370, WrapText(game.sets.setTexts.description, 46, 4));

    canvas.setColour(kHeadingBlue);
    PrintText(canvas, "CAVE", kAlignCentre, 340, 305, 6);
    std::string dirt;
    if (flags.importDirty)
        dirt = "Import dirty!";
    if (flags.caveDirty)
        dirt += std::string(dirt.empty() ? "" : " ") + "Cave dirty!";
    if (!dirt.empty()) {
        canvas.setColour(kRed);
        PrintText(canvas, dirt, kAlignCentre, 340, 295, 4);
    }
    canvas.setColour(kWhite);
    PrintText(canvas,
              caveNumberText(game.cave.gra.currentCave) + "/" + caveNumberText(game.sets.caveCount) + "/" +
                  std::to_string(game.cave.gra.level + 1),
              kAlignCentre, 340, 285, 5);
    // currentCave is 1-based and the library takes a 0-based index; outside 0..caveCount-1 no
    // params are fetched, and the name and description are skipped.
    const int32_t cave = game.cave.gra.currentCave - 1;
    CaveParamsBlock* params = cave >= 0 && cave < static_cast<int32_t>(game.sets.caveCount)
                                  ? game.lib.CSD_AtCaveParams(static_cast<uint32_t>(cave))
                                  : nullptr;
    if (params) {
        PrintText(canvas, TruncateText(CaveParamsGetName(game.lib, params), 39), kAlignCentre, 340, 240, 5);
        canvas.setColour(kGrey);
        PrintText(canvas, WrapText(CaveParamsGetDesc(game.lib, params), 46, 5), kAlignCentre, 340, 225, 4);
    }
    if (game.optionOn(kOptionNoTimeLimit)) {
        canvas.setColour(kRed);
        PrintTextFit(canvas, "TIME IS TURNED OFF IN OPTIONS. HIGH SCORES WON'T BE SAVED!", 376, kAlignCentre,
                     340, 175, 5, 3);
    }
}

// Six characters of the values' size, side by side.
constexpr double kLevelColumnWidth = 60;

// Each level gets a 60-wide column whose right edge is x = 290 + 60 i; the labels end at 220, left
// of the first column.
void levelColumns(OverlayCanvas& canvas, const GameState& game) {
    static constexpr const char* kLabels[6] = {"LEVEL", "TIME", "DIAMONDS", "SCORE", "PLAYED", "FINISHED"};
    canvas.setColour(kHeadingBlue);
    for (int row = 0; row < 6; ++row)
        PrintText(canvas, kLabels[row], kAlignRight, 220, 160 - 20.0 * row, 4.7);
    const int32_t levels = std::min(game.cave.gra.levelCount, kStatsLevelCount);
    for (int32_t i = 0; i < levels; ++i) {
        const LevelStats& l = levelOf(game.profiles, game.cave.gra.currentCave, i);
        const double x = 290 + kLevelColumnWidth * i;
        Rgba colour = playColour(l, kGrey);
        if (i == game.cave.gra.level) {
            DrawPanelBox(canvas, 240 + kLevelColumnWidth * i, 50, 300 + kLevelColumnWidth * i, 170, 2);
            colour.a = pulsingAlpha(game.machine.tickCount);
        }
        canvas.setColour(colour);
        const int64_t values[6] = {i + 1, l.bestTime, l.bestDiamonds, l.bestScore, l.played, l.finished};
        // The largest best score the rules allow has seven digits: it is drawn
        // smaller to stay inside its column.
        for (int row = 0; row < 6; ++row)
            PrintTextFit(canvas, std::to_string(values[row]), kLevelColumnWidth, kAlignRight, x,
                         160 - 20.0 * row, 5, 4);
    }
}

} // namespace

CaveRowFlags statsCaveFlags(const GameState& game, StatsFlagCache& cache, int32_t caveIndex) {
    // A moved load counter resizes the cache to the new cave count, with every entry unfilled.
    if (cache.setLoad != game.sets.caveSetLoads) {
        cache.setLoad = game.sets.caveSetLoads;
        cache.entries.assign(game.sets.caveCount, 0);
    }
    // Out-of-range indices, including the -1 from currentCave 0, give all flags false without
    // touching the cache.
    if (caveIndex < 0 || static_cast<std::size_t>(caveIndex) >= cache.entries.size() ||
        caveIndex >= static_cast<int32_t>(game.sets.caveCount))
        return {};
    uint8_t& cached = cache.entries[static_cast<std::size_t>(caveIndex)];
    if (!(cached & kFlagsFilled)) {
        uint8_t flags = kFlagsFilled;
        // With no params from the library, the entry is still marked filled, so it stays all false
        // until the next set load.
        if (const CaveParamsBlock* p = game.lib.CSD_AtCaveParams(static_cast<uint32_t>(caveIndex))) {
            flags |= p->intermission ? kFlagIntermission : 0;
            flags |= p->sameOnAllLevels ? kFlagSameOnAllLevels : 0;
            flags |= p->importDirty ? kFlagImportDirty : 0;
            flags |= p->caveDirty ? kFlagCaveDirty : 0;
        }
        cached = flags;
    }
    return {(cached & kFlagIntermission) != 0, (cached & kFlagSameOnAllLevels) != 0,
            (cached & kFlagImportDirty) != 0, (cached & kFlagCaveDirty) != 0};
}

void DrawStatisticsScreen(OverlayCanvas& canvas, const GameState& game, StatsFlagCache& cache) {
    const auto known = static_cast<int32_t>(game.profiles.caves.size());
    // The list length is the profile's cave count, or the set's when the profile knows none.
    const int32_t rows = known > 0 ? known : static_cast<int32_t>(game.sets.caveCount);
    canvas.setColour(kWhite);
    canvas.thumbnail(285, 280);
    PrintText(canvas, "CAVES", kAlignLeft, 27, 450, 4.7);
    caveRows(canvas, game, cache, rows);

    const CaveRowFlags current = statsCaveFlags(game, cache, game.cave.gra.currentCave - 1);
    // Everything up to popMatrix is squeezed to 0.6 in x, so x = 340 in these units lands at 204
    // on the 336-wide overlay, under the STATISTICS heading.
    canvas.pushMatrix();
    canvas.scale(0.6, 1, 1);
    setAndCaveTexts(canvas, game, current);
    levelColumns(canvas, game);
    if (caveChangedSinceLastGame(game.profiles, game.cave.gra.currentCave)) {
        // Drawn after the level columns so it lies over their area.
        DrawTwoToneBox(canvas, {1, 0.5, 0.5, 0.3}, {0.4, 0, 0, 0.4}, 2, 240, 50, 540, 170);
        canvas.setColour(kWhite);
        PrintText(canvas,
                  WrapText("WARNING!\rTHE CAVE HAS BEEN CHANGED SINCE LAST GAME.\r"
                           "STATISTICS WILL BE ERASED AFTER STARTING THE GAME!",
                           23, 7),
                  kAlignLeft, 260, 145, 6);
    }
    canvas.popMatrix();

    canvas.setColour(kWhite);
    PrintText(canvas, "ESC: RETURN TO TITLE", kAlignCentre, 168, 24, 5);
    PrintText(canvas, "STATISTICS", kAlignCentre, 204, 450, 7);
}

} // namespace qx7k
