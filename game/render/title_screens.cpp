/*
 * Draws the title overlay, its options and cave-set selection screens, and the set, cave and level
 * lines, and supplies the option rows' labels and values and the rotating key hints.
 * drawTitleOverlay is the entry point. It shades and frames the lower panel, draws whichever
 * screen the menu state has open, and hands the statistics screen to DrawStatisticsScreen along
 * with the caller's flag cache. With no screen open it draws the logo page, and it finishes with
 * the scrolling credits line. Several screens draw under an x-only scale, so their x coordinates
 * are in scaled units. For example, 280 under scale 0.6 lands on the panel centre 168 used by
 * unscaled text.
 */
#include "bitmap_font.h"
#include "overlay.h"
#include "overlay_layout.h"

#include "game/core/actions.h"
#include "game/core/game_tick.h"
#include "game/core/text_routines.h"

#include <algorithm>
#include <cmath>

namespace qx7k {
namespace {

// The product's name as a two-line logo, its maker and the older game's credit.
constexpr const char* kLogoFirstPart = "KAV";
constexpr const char* kLogoSecondPart = "RIX";
constexpr const char* kMakerName = "VORNHELM";
constexpr const char* kCreditLine = "THE CAVE DIGGERS OF THE 80S";

constexpr Rgba kSetInfoBlue{0.2, 0.5, 1, 1};
constexpr Rgba kHeadingBlue{0.6, 0.7, 1, 1};
constexpr Rgba kGrey{0.7, 0.7, 0.7, 1};
constexpr Rgba kArrowColour{0.7, 0.8, 1, 0.7};
constexpr Rgba kFrameColour{0.9, 0.9, 0.94, 1};

// The cave-set screen's list box, in its x-scaled coordinates; the set's texts are
// centred under it and the description is kept within its width.
constexpr double kSetListLeft = 20;
constexpr double kSetListRight = 540;
constexpr double kSetTextCentre = 340;
// The description width is twice the smaller distance from the centre to a list edge, so centred
// text stays inside the box: 2 * min(540 - 340, 340 - 20) = 2 * 200 = 400.
constexpr double kSetDescriptionWidth =
    2 * std::min(kSetListRight - kSetTextCentre, kSetTextCentre - kSetListLeft);

struct Hint {
    const char* format;
    int first;
    int second; // -1: one key
};
// Each format's '%s' placeholders are filled in order with the primary key names of first and then
// second.
constexpr Hint kHints[10] = {
    {"PRESS '%s' FOR OPTIONS", kActionOptionsScreen, -1},
    {"PRESS '%s' FOR STATISTICS", kActionStatisticsScreen, -1},
    {"PRESS '%s' FOR CAVE SET SELECTION", kActionSetSelectScreen, -1},
    {"PRESS '%s' FOR CAVE EDITOR", kActionEditor, -1},
    {"'%s'/'%s': SELECT CAVE", kActionPreviousCave, kActionNextCave},
    {"'%s'/'%s': SELECT CAVE (FAST)", kActionPreviousCaveFast, kActionNextCaveFast},
    {"'%s'/'%s': SELECT LEVEL", kActionPreviousLevel, kActionNextLevel},
    {"'%s'/'%s': SELECT CAVE SET", kActionPreviousSet, kActionNextSet},
    {"PRESS '%s' FOR DEMO", kActionDemo, -1},
    {"PRESS '%s' TO PLAY", kActionGameStart, -1},
};

// Rows of the options menu and the configuration option each shows (-1: the
// row shows something else).
struct OptionRow {
    const char* label;
    int option;
};
// The array is sized by kOptionRowCount, so its entries must stay in the same order as the row
// indices that optionRowValue switches on.
constexpr OptionRow kOptionRows[kOptionRowCount] = {
    {"(F2) DISPLAY MODE: ", -1},
    {"(F1) SMOOTH MOVEMENT: ", kOptionSmoothMovement},
    {"(F3) PARTICLE EFFECTS: ", kOptionParticles},
    {"(SHIFT+F3) LIGHTING EFFECTS: ", kOptionLighting},
    {"(F8) BACKGROUND IMAGE:", kOptionBackgroundImage},
    {"(SHIFT+F8) BLUR ORIGINAL 2D DISPLAY MODE (FBO ONLY):", kOptionBlur},
    {"SHOW CAVE NAMES:", kOptionShowCaveNames},
    {"(F4/F5) SOUND VOLUME:", -1},
    {"MUSIC VOLUME:", -1},
    {"BACKGROUND SOUND VOLUME:", -1},
    {"(F6) NEW SOUND EFFECTS:", kOptionNewSounds},
    {"(F7) BACKGROUND SOUND EFFECTS:", kOptionBackgroundSounds},
    {"CAVE SETS SUCCEEDING:", kOptionSetsSucceed},
    {"DISABLE TIME LIMIT:", kOptionNoTimeLimit},
    {"CONTROL MODE:", -1},
};

// Draws up to two small triangles between left and right. The upper one has its base at topBase
// and its tip 5 units above it. The lower one has its base at bottomBase and its tip 5 units below
// it.
void arrows(OverlayCanvas& canvas, bool above, bool below, double left, double right, double topBase,
            double bottomBase) {
    const double middle = (left + right) / 2;
    canvas.setColour(kArrowColour);
    if (above)
        canvas.triangle({{{left, topBase}, {right, topBase}, {middle, topBase + 5}}});
    if (below)
        canvas.triangle({{{right, bottomBase}, {left, bottomBase}, {middle, bottomBase - 5}}});
}

void drawShadingAndFrame(OverlayCanvas& canvas, const TitleMenuState& menu, double frameBottom) {
    // With a screen open, the whole panel below 480 is darkened: 0.95 alpha at both ends and 0.8
    // in the middle. On the plain title page, only a top band and a band just above the frame
    // bottom fade in.
    const bool anyScreen = menu.optionsOpen || menu.statisticsOpen || menu.setSelectOpen;
    const Rgba clear{0, 0, 0, 0};
    if (anyScreen) {
        const double middle = (frameBottom + 480) / 2;
        fillVerticalGradient(canvas, 0, frameBottom, kOverlayWidth, middle, {0, 0, 0, 0.95}, {0, 0, 0, 0.8});
        fillVerticalGradient(canvas, 0, middle, kOverlayWidth, 480, {0, 0, 0, 0.8}, {0, 0, 0, 0.95});
    } else {
        fillVerticalGradient(canvas, 0, 380, kOverlayWidth, 480, clear, {0, 0, 0, 0.8});
        fillVerticalGradient(canvas, 0, frameBottom, kOverlayWidth, frameBottom + 100, {0, 0, 0, 0.8}, clear);
    }
    // Four bars form the frame from x -1 to 337: 10-unit bars along the bottom (frameBottom) and
    // the top (470..480), and 6-unit side bars.
    fillRect(canvas, -1, frameBottom, 337, frameBottom + 10, kFrameColour);
    fillRect(canvas, -1, 470, 337, 480, kFrameColour);
    fillRect(canvas, -1, frameBottom, 5, 480, kFrameColour);
    fillRect(canvas, 331, frameBottom, 337, 480, kFrameColour);
}

void drawTitlePage(OverlayCanvas& canvas, const GameState& game) {
    canvas.setColour(kWhite);
    canvas.pushMatrix();
    canvas.scale(0.8, 2.5, 1);
    PrintText(canvas, "3D", kAlignLeft, 340, 100, 18);
    canvas.popMatrix();
    canvas.pushMatrix();
    canvas.scale(1, 3, 1);
    PrintText(canvas, kLogoFirstPart, kAlignLeft, 40, 120, 19);
    PrintText(canvas, kLogoSecondPart, kAlignLeft, 50, 80, 19);
    canvas.popMatrix();
    canvas.setColour({1, 1, 1, 0.8});
    PrintText(canvas, kMakerName, kAlignCentre, 168, 455, 9);
    PrintText(canvas, "PRESENTS:", kAlignCentre, 168, 440, 5);

    // The hint's alpha and vertical position both come from the tick count, so the text fades and
    // moves without any state of its own. Its y is hint.factor * 150 + 90.
    const HintPlacement hint = titleHintPlacement(game.machine.tickCount);
    canvas.setColour({1, 1, 1, hint.alpha});
    canvas.pushMatrix();
    canvas.scale(0.6, 1, 1);
    // The fit width of 520 is in units scaled by 0.6, which is about 312 on screen, and x 280
    // becomes the panel centre 168.
    PrintTextFit(canvas, titleHintText(game, titleHintIndex(game.machine.tickCount)), 520, kAlignCentre, 280,
                 hint.factor * 150 + 90, 5, 3.5);
    canvas.popMatrix();
}

void drawSetLines(OverlayCanvas& canvas, const GameState& game) {
    canvas.setColour(kWhite);
    PrintText(canvas, "ORIGINAL GAME BY", kAlignCentre, 168, 120, 6);
    PrintText(canvas, kCreditLine, kAlignCentre, 168, 104, 6);
    const auto count = static_cast<int32_t>(game.sets.caveSets.size());
    canvas.setColour(kSetInfoBlue);
    PrintTextFit(
        canvas, "CAVE SET: (" + std::to_string(game.sets.selectedSet + 1) + "/" + std::to_string(count) + ")",
        316, kAlignLeft, 20, 80, 7.4, 6.5);
    // The file name line is skipped when selectedSet is outside the list, for example -1 with no
    // sets. The counter line above is still printed.
    if (game.sets.selectedSet >= 0 && game.sets.selectedSet < count) {
        const TZestawEtapow& entry = game.sets.caveSets[static_cast<std::size_t>(game.sets.selectedSet)];
        canvas.setColour(entry.state == CaveSetState::ImportDirty ? kRed : kSetInfoBlue);
        PrintTextFit(canvas, caveSetFileName(entry), 316, kAlignLeft, 20, 64, 6, 4);
    }
    canvas.setColour(kSetInfoBlue);
    PrintText(canvas,
              "CAVE: " + caveNumberText(game.cave.gra.currentCave) + "/" +
                  caveNumberText(game.sets.caveCount),
              kAlignLeft, 20, 48, 8);
    PrintText(canvas,
              "LEVEL: " + std::to_string(game.cave.gra.level + 1) + "/" +
                  std::to_string(game.cave.gra.levelCount),
              kAlignLeft, 20, 32, 6);
}

} // namespace

std::string optionRowLabel(int row) {
    // Out-of-range rows give an empty label, so callers can iterate without checking bounds.
    return row >= 0 && row < kOptionRowCount ? kOptionRows[row].label : "";
}

std::string optionRowValue(const GameState& game, int row) {
    if (row < 0 || row >= kOptionRowCount)
        return "";
    const ConfigRecord& c = game.config;
    switch (row) {
    case kOptionRowDisplayMode: {
        static constexpr const char* kModes[] = {"ORIGINAL", "NEW 2D", "NEW 3D"};
        // A display mode outside 0..2 shows as an empty value instead of indexing past kModes.
        return c.displayMode >= 0 && c.displayMode <= 2 ? kModes[c.displayMode] : "";
    }
    case kOptionRowEffectsVolume:
        return MakePositionBar(c.effectsVolume);
    case kOptionRowMusicVolume:
        return MakePositionBar(c.musicVolume);
    case kOptionRowBackgroundVolume:
        return MakePositionBar(c.backgroundVolume);
    case kOptionRowControlMode:
        return game.optionOn(kOptionControlMode) ? "RAPID" : "CLASSIC (DURING MAP SCAN)";
    default:
        // Rows without a case of their own are on/off options, and they read the option number
        // stored with the row in kOptionRows.
        return game.optionOn(kOptionRows[row].option) ? "ON" : "OFF";
    }
}

std::string titleHintText(const GameState& game, int index) {
    // The index is wrapped through positiveMod over the ten hints, so a tick-derived index that
    // keeps growing cycles through them all.
    const Hint& hint = kHints[positiveMod(index, 10)];
    std::string out;
    const std::string names[2] = {primaryKeyName(game, hint.first),
                                  hint.second >= 0 ? primaryKeyName(game, hint.second) : std::string()};
    int next = 0;
    for (const char* p = hint.format; *p; ++p) {
        if (p[0] == '%' && p[1] == 's') {
            // More than two placeholders would all reuse the second name. For a one-key hint the
            // second name is empty.
            out += names[next < 2 ? next : 1];
            ++next;
            // Skips the 's' as well. A '%' that is not followed by 's' is copied through
            // unchanged.
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

void drawSetTexts(OverlayCanvas& canvas, const CaveSets& sets, double nameY, std::string_view description) {
    canvas.setColour(kWhite);
    // Name and author lines are cut to 39 characters. The description is printed as given, so the
    // caller must pre-wrap it.
    PrintText(canvas, TruncateText(sets.setTexts.name, 39), kAlignCentre, kSetTextCentre, nameY, 5);
    canvas.setColour(kGrey);
    PrintText(canvas, TruncateText(authorWithDate(sets.setTexts.author, sets.setTexts.date), 39),
              kAlignCentre, kSetTextCentre, nameY - 15, 4);
    PrintText(canvas, description, kAlignCentre, kSetTextCentre, nameY - 30, 4);
}

void drawOptionsScreen(OverlayCanvas& canvas, const GameState& game) {
    const double position = game.menu.smoothedRow;
    const double first = optionsScroll(position, kOptionRowCount);
    // smoothedRow can be fractional while the cursor glides, so the panel box moves smoothly. It
    // stays 45 units per row below 420, measured from the scroll position.
    const double cursorY = 420 - 45 * (position - first);
    DrawPanelBox(canvas, 20, cursorY - 29, 316, cursorY + 12, 2);
    for (int row = 0; row < kOptionRowCount; ++row) {
        // Only rows whose rounded offset from the scroll position is 0..5 are drawn, so six rows
        // are visible. For example, with first = 2 only rows 2..7 appear, and row 4 sits at y 420
        // - 90 = 330.
        const int shown = static_cast<int>(std::nearbyint(row - first));
        if (shown < 0 || shown >= 6)
            continue;
        const double y = 420 - 45 * (row - first);
        canvas.setColour({1, 1, 1, row == game.menu.optionsRow ? pulsingAlpha(game.machine.tickCount) : 0.5});
        canvas.pushMatrix();
        canvas.scale(0.7, 1, 1);
        // Text is drawn under an x scale of 0.7, so x is divided by 0.7 to land at 40 and 296 on
        // screen.
        PrintTextFit(canvas, optionRowLabel(row), 387, kAlignLeft, 40 / 0.7, y, 5, 3.5);
        PrintTextFit(canvas, optionRowValue(game, row), 387, kAlignRight, 296 / 0.7, y - 14, 7, 5);
        canvas.popMatrix();
    }
    canvas.setColour(kWhite);
    PrintText(canvas, "ESC: RETURN TO TITLE", kAlignCentre, 168, 150, 5);
    PrintText(canvas, "OPTIONS", kAlignCentre, 168, 450, 9);
}

void DrawCaveSetSelection(OverlayCanvas& canvas, const GameState& game) {
    const auto count = static_cast<int32_t>(game.sets.caveSets.size());
    const int32_t selected = game.sets.selectedSet;
    // Up to 18 rows are listed from caveSetFirstRow, 15 units apart from y 420, so the last row
    // sits at 165.
    const int32_t first = caveSetFirstRow(selected, count);
    canvas.pushMatrix();
    canvas.scale(0.6, 1, 1);
    for (int32_t k = 0; k < 18 && first + k < count; ++k) {
        const int32_t i = first + k;
        const TZestawEtapow& entry = game.sets.caveSets[static_cast<std::size_t>(i)];
        const double y = 420 - 15.0 * k;
        if (i == selected)
            DrawPanelBox(canvas, kSetListLeft, y - 8, kSetListRight, y + 9, 2);
        if (entry.state == CaveSetState::ImportDirty) {
            canvas.setColour(kRed);
            PrintText(canvas, "X", kAlignLeft, 28, y, 4);
        }
        // Sets that are not yet validated are drawn grey; an import-dirty set also gets a red X
        // before its name.
        canvas.setColour(entry.state == CaveSetState::NotValidated ? Rgba{0.5, 0.5, 0.5, 1} : kWhite);
        PrintTextFit(canvas, caveSetFileName(entry), 490, kAlignLeft, 36, y, 4.7, 4.1);
    }
    // The up arrow shows when rows are hidden above, and the down arrow when more than 18 rows
    // remain. For example, with 25 sets and first = 7, rows 7..24 fill the list and only the up
    // arrow is drawn.
    arrows(canvas, first > 0, first + 18 < count, 0, 30, 430, 156);

    canvas.setColour(kHeadingBlue);
    PrintText(canvas,
              "SELECTED CAVE SET (" + std::to_string(selected + 1) + "/" + std::to_string(count) + ")",
              kAlignCentre, kSetTextCentre, 140, 6);
    if (selected >= 0 && selected < count &&
        game.sets.caveSets[static_cast<std::size_t>(selected)].state == CaveSetState::ImportDirty) {
        canvas.setColour(kRed);
        PrintText(canvas, "Import dirty!", kAlignCentre, kSetTextCentre, 128, 4);
    }
    // The description is wrapped to the list box width computed in kSetDescriptionWidth, and drawn
    // under the same 0.6 scale as the list.
    drawSetTexts(canvas, game.sets, 115,
                 wrapTextToWidth(game.sets.setTexts.description, kSetDescriptionWidth, 4, 4));
    canvas.popMatrix();

    canvas.setColour(kWhite);
    PrintText(canvas, "ESC: RETURN TO TITLE", kAlignCentre, 168, 24, 5);
    PrintText(canvas, "CAVE SET SELECTION", kAlignCentre, 168, 450, 7);
}

void drawTitleOverlay(OverlayCanvas& canvas, const GameState& game, StatsFlagCache& statsFlags) {
    const TitleMenuState& menu = game.menu;
    const bool listScreen = menu.statisticsOpen || menu.setSelectOpen;
    const bool anyScreen = listScreen || menu.optionsOpen;
    // The frame bottom is 32 for the statistics and set-selection lists, which need the height,
    // and 130 otherwise.
    drawShadingAndFrame(canvas, menu, listScreen ? 32 : 130);
    if (menu.optionsOpen)
        drawOptionsScreen(canvas, game);
    // Statistics take precedence if both list screens are flagged. Options are checked on their
    // own.
    if (menu.statisticsOpen)
        DrawStatisticsScreen(canvas, game, statsFlags);
    else if (menu.setSelectOpen)
        DrawCaveSetSelection(canvas, game);
    if (!anyScreen)
        drawTitlePage(canvas, game);
    if (game.menu.editorRefusedTime > 0) {
        canvas.setColour(kRed);
        PrintText(canvas, "There is no cave editor\r\nin full screen mode!", kAlignLeft, 10, 430, 6.5);
    }
    // The set, cave and level lines share the lower panel with the list screens, so they are only
    // drawn when neither list is open.
    if (!listScreen)
        drawSetLines(canvas, game);
    // The period is clamped to at least 1, so a zero ticksPerCharacter cannot divide by zero.
    const int32_t period = std::max<int32_t>(game.menu.credits.ticksPerCharacter, 1);
    canvas.setColour(kWhite);
    // Within each period, the credits slide left by up to 16 units. For example, with period 4 and
    // tick 10, 10 mod 4 = 2 gives an x of -16 * 2 / 4 = -8.
    PrintText(canvas, game.menu.credits.window, kAlignLeft,
              -16.0 * positiveMod(game.machine.tickCount, period) / period, 10, 8);
}

} // namespace qx7k
