// Test play: the cave as it stands in the grid, played in the game's own
// states, and the editor back with the grid and game record of before.
#include "editor/core/editor_session.h"

#include "game/core/cave_start.h"
#include "game/core/cell_animation.h"

#include <algorithm>

namespace qx7k::editor {

bool EditorSession::CheckInboxOutbox() {
    const int32_t width = caveWidth(game_.cave.gra), height = caveHeight(game_.cave.gra);
    bool inbox = false, exit = false;
    for (int32_t y = 1; y <= height && !(inbox && exit); ++y)
        for (int32_t x = 1; x <= width; ++x) {
            const int32_t code = game_.cave.grid.code(x, y);
            inbox = inbox || code == kPlayer;
            exit = exit || code == kOutbox || code == kHiddenOutbox;
        }
    if (inbox && exit)
        return true;
    game_.host.showError(kNoInboxOrOutbox);
    return false;
}

bool EditorSession::BtnTestujClick() {
    if (!game_.machine.editorOn || game_.machine.testPlay || game_.machine.state != GameStateId::Editor)
        return false;
    // A value still being typed into a settings grid is part of the cave tested.
    applyEditedGrid();
    if (!CheckInboxOutbox())
        return false;
    game_.machine.testPlay = true;
    if (gridBackup_)
        *gridBackup_ = game_.cave.grid;
    else
        gridBackup_ = std::make_unique<CellGrid>(game_.cave.grid);
    recordBackup_ = game_.cave.gra;

    Tgra& record = game_.cave.gra;
    PlayerState& p = game_.player;
    record.demo = false;
    p.score = 0;
    p.bonusLifeFlash = 0;
    p.lives = 1;
    bool startFound = false;
    for (int32_t y = 1; y <= caveHeight(record); ++y)
        for (int32_t x = 1; x <= caveWidth(record); ++x) {
            int32_t& code = game_.cave.grid.code(x, y);
            if (code == kRandomCell) {
                code = playLayerCode(game_.lib, game_.cave.currentMap, x, y, kSpace);
                InitCellAnimation(game_, x, y);
            }
            if (code != kPlayer)
                continue;
            // The last inbox starts the player; in the game the others would be
            // space, not an obstacle the scans cannot see. The backup keeps them.
            if (startFound)
                game_.cave.grid.code(p.x, p.y) = kSpace;
            p.x = x;
            p.y = y;
            startFound = true;
        }

    // The current level's values as a cave start takes them, typed values included.
    const int level = std::clamp(record.level, 0, kLevelCount - 1);
    record.diamondsNeeded = startDiamondsNeeded(record.diamondsRequired[level]);
    game_.cave.diamondsAtStart = record.diamondsNeeded;
    const CaveParamsBlock* params = game_.cave.currentParams;
    setScanTiming(record, record.scanPeriods[level], game_.oldFormatCave(),
                  params ? params->caveDelay[level] : 1);
    record.timeLeft = startCaveTime(record.caveTimes[level]);
    record.maxAmoeba = record.amoebaThresholds[level];
    record.amoebaTimer = record.amoebaTimes[level];
    record.magicWallTimer = record.magicWallTimes[level];

    RestartCave(game_, false);
    p.nextBonusScore = record.bonusLifePoints;
    if (game_.optionOn(kOptionBackgroundSounds))
        game_.sound.startBackground();
    window_->focusGameWindow();
    window_->setPaletteUsable(false);
    return true;
}

void EditorSession::PowrotDoEdytoraPoTescie() {
    PlayerState& p = game_.player;
    const bool tested = game_.machine.testPlay;
    if (tested) {
        game_.cave.grid = *gridBackup_;
        // The record as before the test: the play's running values go, and
        // nothing is written into the library for an unchanged cave.
        game_.cave.gra = recordBackup_;
    }
    std::fill(p.moveInput.begin() + 1, p.moveInput.end(), false);
    std::fill(p.heldInput.begin() + 1, p.heldInput.end(), false);
    std::fill(p.previousInput.begin() + 1, p.previousInput.end(), false);
    for (int32_t y = 2; y < caveHeight(game_.cave.gra); ++y)
        for (int32_t x = 2; x < caveWidth(game_.cave.gra); ++x)
            if (game_.cave.grid.code(x, y) == kPlayer) {
                p.x = x;
                p.y = y;
            }
    p.bonusLifeFlash = 0;
    if (game_.optionOn(kOptionBackgroundSounds))
        game_.sound.pauseMusic();
    // Clicks made during the test must not become edits.
    clearMouseButtons();
    game_.machine.state = GameStateId::Editor;
    game_.machine.testPlay = false;
    // A changed cave's cells go into the record put back; they may switch the level.
    if (tested)
        applySettingsGrids();
    window_->setPaletteUsable(true);
}

} // namespace qx7k::editor
