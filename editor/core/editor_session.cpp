#include "editor/core/editor_session.h"

#include "editor/core/random_fill.h"
#include "game/core/cave_fields.h"
#include "game/core/cave_set_list.h"
#include "game/core/cave_start.h"
#include "game/core/sample_table.h"
#include "game/core/sound_events.h"

#include <algorithm>
#include <utility>

namespace qx7k::editor {
namespace {

bool sameShownCell(const MapCell& flat, const MapCell& level) {
    // A cell still left to the random fill stays so when flattened.
    if (leftToRandomFill(flat) && leftToRandomFill(level))
        return true;
    return leftToRandomFill(flat) == leftToRandomFill(level) && flat.element == level.element;
}

} // namespace

EditorSession::EditorSession(GameState& game, IEditorWindow& window, std::filesystem::path schemeFile,
                             SchemeFileWriter writer)
    : game_(game), window_(&window), schemes_(std::move(schemeFile), std::move(writer)) {
    schemes_.WczytajKolory();
}

void EditorSession::clearMouseButtons() {
    MouseState& m = game_.mouse;
    m.leftHeld = m.rightHeld = false;
    m.leftPressed = m.rightPressed = false;
    m.leftReleased = m.rightReleased = false;
}

void EditorSession::WlaczEdytor() {
    EditorState& e = game_.editor;
    e.ready = false;
    e.mapMode = false;
    placement_ = window_->gameWindowPlacement();
    game_.sound.pauseMusic();
    game_.cave.gra.demo = false;
    game_.machine.editorOn = true;
    game_.mouse.x = game_.mouse.y = 0;
    // Pressed and released too: a click made on the title must not become an edit.
    clearMouseButtons();
    e.cellX = e.cellY = 0;
    e.element = kSpace;
    e.viewX = e.viewY = 0;
    window_->undock();
    // The set is read again and its lists filled: long for a large set.
    const WaitCursorScope busy(game_.host);
    if (!LoadCaveSet(game_, false))
        return; // the program is closing
    FillSetLists();
    ZaladujEtap();
    game_.machine.state = GameStateId::Editor;
    window_->showPalette();
    window_->showGameWindowNormal();
    placeGameWindow();
}

void EditorSession::placeGameWindow() {
    const Rect palette = window_->paletteFrame();
    if (palette.width <= 0)
        return;
    const Rect game = window_->gameWindowFrame();
    const Rect placed = placeBesidePalette(palette, game, window_->screenWidth());
    if (placed != game)
        window_->setGameWindowFrame(placed);
}

void EditorSession::paletteFramed() {
    if (game_.machine.editorOn && game_.machine.state == GameStateId::Editor)
        placeGameWindow();
}

bool EditorSession::WylaczEdytor() {
    if (changed_ || game_.machine.testPlay)
        return false;
    window_->stopThumbnailTimer();
    game_.editor.ready = false;
    game_.editor.mapMode = false;
    game_.machine.editorOn = false;
    // ZapiszKolory: the schemes are written when the user changed them, so
    // only a change whose write failed is tried again here.
    if (const std::string message = schemes_.flush(); !message.empty())
        window_->showMessage(message);
    FillSetLists();
    window_->undock();
    window_->setGameClientSize(game_.config.screenWidth, game_.config.screenHeight);
    window_->hidePalette();
    window_->restoreGameWindowPlacement(placement_);
    if (game_.sets.selectedSet >= 0 &&
        game_.sets.selectedSet < static_cast<int32_t>(game_.sets.caveSets.size())) {
        const TZestawEtapow& entry = game_.sets.caveSets[game_.sets.selectedSet];
        game_.statsStore->loadSetStatsForProfile(entry.name, entry.format);
    }
    EnterTitleState(game_);
    return true;
}

void EditorSession::FormShow() {
    ShowImportState();
    game_.editor.ready = true;
}

void EditorSession::FillSetLists() {
    std::vector<std::string> sets;
    for (const TZestawEtapow& entry : game_.sets.caveSets)
        sets.push_back(entry.listText);
    setRow_ = game_.sets.selectedSet >= 0 && game_.sets.selectedSet < static_cast<int32_t>(sets.size())
                  ? game_.sets.selectedSet
                  : -1;
    window_->fillSetList(sets, setRow_);
    FreeCaveThumbnails();
    const int32_t caves = game_.sets.caveCount;
    if (caveRow_ >= caves)
        caveRow_ = -1;
    if (game_.cave.gra.currentCave > 0)
        caveRow_ = std::min(game_.cave.gra.currentCave, caves) - 1;
    window_->fillCaveList(caveListTexts(caves), caveRow_);
    thumbnails_.assign(static_cast<std::size_t>(caves), std::nullopt);
}

void EditorSession::ZaladujEtap() {
    EditorState& e = game_.editor;
    e.ready = false;
    e.mapMode = false;
    game_.cave.gra.currentCave = caveRow_ + 1;
    // In the editor state the start keeps every inbox of the cave, from the
    // first cave loaded on.
    game_.machine.state = GameStateId::Editor;
    RestartCave(game_, true);
    removeStrayInbox();
    stopSample(game_, kSampleFlicker);
    game_.machine.state = GameStateId::Editor;
    game_.player.bonusLifeFlash = 0;
    OdswiezEtapWczytanyCaption();
    FillSettingsGrids();
    // Only the shares: the library's list stays as it is until the cave is changed.
    ApplyRandomFillGrid(game_, settings_, *this, randomRow_, false);
    window_->settingsGridsChanged();
    changed_ = caveEdited_ = false;
    window_->showChangedState(false);
    e.ready = true;
}

void EditorSession::removeStrayInbox() {
    if (!game_.cave.currentMap)
        return;
    auto shown = [this](int32_t x, int32_t y) {
        const MapCell* cell = mapCellUnder(game_.lib, game_.cave.currentMap, x, y);
        return cell ? mapCellCode(*cell, true) : kSpace;
    };
    for (int32_t y = 1; y <= caveHeight(game_.cave.gra); ++y)
        for (int32_t x = 1; x <= caveWidth(game_.cave.gra); ++x)
            if (shown(x, y) == kPlayer)
                return;
    game_.cave.grid.code(game_.player.x, game_.player.y) = shown(game_.player.x, game_.player.y);
}

void EditorSession::ListaEtapowClick(int32_t row) {
    if (game_.machine.testPlay || changed_ || row < 0 || row >= game_.sets.caveCount) {
        window_->selectCave(caveRow_);
        return;
    }
    caveRow_ = row;
    window_->setTestButtonEnabled(false);
    ZaladujEtap();
    window_->focusCaveList();
    window_->setTestButtonEnabled(true);
}

void EditorSession::ListaZestawowClick(int32_t row) {
    // Also refused while the cave is changed: reading another set would drop the change unasked.
    if (game_.machine.testPlay || changed_ || row < 0 ||
        row >= static_cast<int32_t>(game_.sets.caveSets.size()) || row == game_.sets.selectedSet) {
        window_->selectSet(setRow_);
        return;
    }
    window_->setTestButtonEnabled(false);
    setRow_ = row;
    game_.sets.selectedSet = row;
    if (!LoadCaveSet(game_, false))
        return; // the program is closing
    game_.cave.gra.currentCave = -1;
    caveRow_ = 0;
    window_->selectCave(caveRow_);
    ListaEtapowClick(caveRow_);
    window_->focusSetList();
    window_->setTestButtonEnabled(true);
}

void EditorSession::SetOdswiez1Click() {
    if (changed_ || game_.machine.testPlay)
        return;
    if (FindCaveSets(game_, true))
        FillSetLists();
}

int32_t EditorSession::WybierzZestaw(const std::string& name, CaveSetFormat format) {
    setRow_ = findCaveSetIndex(game_.sets.caveSets, name, format);
    window_->selectSet(setRow_);
    return std::max(setRow_, 0);
}

const RgbImage& EditorSession::caveThumbnail(int32_t cave) {
    static const RgbImage kNone;
    if (cave < 1 || cave > static_cast<int32_t>(thumbnails_.size()))
        return kNone;
    if (!thumbnails_[cave - 1])
        BuildCaveThumbnail(cave);
    return *thumbnails_[cave - 1];
}

void EditorSession::BuildCaveThumbnail(int32_t cave) {
    if (cave < 1 || cave > static_cast<int32_t>(thumbnails_.size()))
        return;
    // Smaller caves get larger cells before the stretch.
    thumbnails_[cave - 1] =
        framedThumbnail(DrawCaveThumbnail(game_, cave, true), kThumbnailWidth, kThumbnailHeight);
}

void EditorSession::FreeCaveThumbnails() { std::fill(thumbnails_.begin(), thumbnails_.end(), std::nullopt); }

void EditorSession::rebuildLevel() {
    if (game_.cave.gra.currentCave < 1)
        return;
    game_.lib.CSD_AtMapData(static_cast<uint32_t>(game_.cave.gra.currentCave - 1), game_.cave.gra.level,
                            libraryFormat(selectedSetFormat(game_.sets)));
    readRandomFillView(game_);
}

// The library hands out no list of a cave's objects: what each level shows
// is compared with what the edited level shows, which the store then gives
// every level.
FlatteningLoss EditorSession::flatteningLoss() {
    FlatteningLoss loss;
    loss.level = game_.cave.gra.level;
    CaveParamsBlock* params = game_.cave.currentParams;
    if (!params || game_.cave.gra.currentCave < 1)
        return loss;
    const auto cave = static_cast<uint32_t>(game_.cave.gra.currentCave - 1);
    const uint8_t format = libraryFormat(selectedSetFormat(game_.sets));
    const auto width = static_cast<int32_t>(mapSide(params->width));
    const auto height = static_cast<int32_t>(mapSide(params->height));
    auto layer = [&](int32_t level) {
        std::vector<MapCell> cells;
        MapDataHandle* map = game_.lib.CSD_AtMapData(cave, level, format);
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                const MapCell* cell = MapDataAtElement(game_.lib, map, x, y, 0);
                cells.push_back(cell ? *cell : MapCell{});
            }
        return cells;
    };
    const auto same = [](const std::vector<MapCell>& first, const std::vector<MapCell>& second) {
        return std::equal(first.begin(), first.end(), second.begin(), second.end(), sameShownCell);
    };
    const std::vector<MapCell> edited = layer(loss.level);
    for (int32_t level = 0; level < kLevelCount; ++level) {
        if (level == loss.level)
            continue;
        const std::vector<MapCell> other = layer(level);
        if (!same(edited, other))
            loss.differingLevels.push_back(level);
        // Left to the random fill there, fixed on the edited level.
        for (std::size_t i = 0; i < other.size() && !loss.randomCellsFixed; ++i)
            loss.randomCellsFixed = other[i].flag != 0 && edited[i].flag == 0;
    }
    rebuildLevel();
    return loss;
}

bool EditorSession::ChkZmienionyClick(bool ticked) {
    if (ticked ? caveEdited_ : !changed_)
        return true;
    EditorState& e = game_.editor;
    if (ticked && e.ready) {
        // What the open question's modal loop delivers (a cell editor's commit,
        // a bar's move) waits for its answer and is refused meanwhile.
        bool refused = asking_;
        if (const std::string question = refused ? std::string() : flatteningQuestion(flatteningLoss());
            !question.empty()) {
            asking_ = true;
            refused = !window_->ask(question, kQuestionCaption);
            asking_ = false;
        }
        if (refused) {
            clearMouseButtons();
            return false;
        }
    }
    // Only a change of the cave itself has turned it into a map.
    const bool flattened = caveEdited_;
    if (!ticked)
        endedCaveEdit_ = caveEdited_;
    caveEdited_ = ticked;
    if (changed_ != ticked) {
        changed_ = ticked;
        window_->showChangedState(ticked);
    }
    if (!e.ready || !game_.cave.currentParams || (!ticked && !flattened))
        return true;
    if (ticked) {
        // The library draws every level's objects into the map; the grid holds
        // the shown level's map, which the question promised every level.
        game_.lib.CP_ConvertObjectsToMap(game_.cave.currentParams);
        storeGridMap();
        rebuildLevel();
        e.mapMode = true;
    } else {
        ConvertCaveMapToObjects(game_.lib, static_cast<uint32_t>(game_.cave.gra.currentCave - 1));
        e.mapMode = false;
        rebuildLevel();
    }
    return true;
}

void EditorSession::markChangedAgain() {
    if (endedCaveEdit_)
        ChkZmienionyClick(true);
    else
        markSetChanged();
}

void EditorSession::markSetChanged() {
    if (changed_)
        return;
    changed_ = true;
    window_->showChangedState(true);
}

void EditorSession::BtnAnulujClick() {
    ChkZmienionyClick(false);
    if (LoadCaveSet(game_, false))
        ZaladujEtap();
}

void EditorSession::UDLevelClick(int32_t level) {
    if (game_.machine.testPlay)
        return;
    window_->stopThumbnailTimer();
    // An unchanged cave is what the library holds: storing it would still
    // rewrite its colours, and the file would change at the next save.
    if (caveEdited_)
        StoreCaveToLibrary();
    game_.cave.gra.level = std::clamp(level, 0, std::max(game_.cave.gra.levelCount, 1) - 1);
    FreeCaveThumbnails();
    window_->startThumbnailTimer();
    OdswiezEtapWczytanyCaption();
    if (!StartCave(game_, game_.cave.gra, game_.cave.grid, game_.cave.gra.currentCave, false))
        return;
    FillSettingsGrids();
}

void EditorSession::OdswiezEtapWczytanyCaption() {
    window_->setLoadedCaveLabel(loadedCaveLabel(caveRow_, game_.cave.gra.level));
    window_->setLevelPosition(game_.cave.gra.level);
}

void EditorSession::ShowImportState() {
    window_->setImportState(importStateText(game_.lib.CSD_IsImportDirty() != 0));
}

void EditorSession::ShowCaveRemarks() {
    window_->showRemarks(caveRemarksText(game_.lib, game_.cave.currentParams));
}

std::string EditorSession::GetCaveRemarks(int32_t cave) const {
    if (cave < 1)
        return {};
    return caveRemarksText(game_.lib, game_.lib.CSD_AtCaveParams(static_cast<uint32_t>(cave - 1)));
}

void EditorSession::OdswiezBufor() {
    const CopyBuffer& buffer = tools_.copyBuffer();
    window_->showCopyBuffer(buffer.sizeText(), buffer.valid());
}

void EditorSession::refreshCaveView() {
    // A set being loaded has no cave yet: the load shows its cave right after.
    if (!game_.cave.currentParams)
        return;
    ShowCaveColors();
    ShowColorVariety();
    FillSettingsGrids();
    ShowCaveRemarks();
}

void EditorSession::refreshLists() {
    ShowImportState();
    if (game_.machine.editorOn)
        FillSetLists();
}

bool EditorSession::offerOldSetConversion() { return store_.ConvertOldSetRandoms(); }

void EditorSession::StoreCaveToLibrary() {
    CaveParamsBlock* params = game_.cave.currentParams;
    if (!params)
        return;
    const Tgra& record = game_.cave.gra;
    storeCaveValues(record, *params);
    for (int slot = 1; slot <= 9; ++slot) {
        CaveColor& c = params->colors[slot];
        const Rgb& from = record.colors[slot - 1];
        c.red = from.r;
        c.green = from.g;
        c.blue = from.b;
        c.id = GALLMOND_CCID_CUSTOM;
        game_.lib.G_MatchPredefinedCaveColor(&c);
    }
    // The border takes the background's colour.
    CaveColor& border = params->colors[0];
    border.red = params->colors[1].red;
    border.green = params->colors[1].green;
    border.blue = params->colors[1].blue;
    border.id = params->colors[1].id;
    game_.lib.G_MatchPredefinedCaveColor(&border);
    // Outside map mode the cave's objects stay its map.
    if (game_.editor.mapMode)
        storeGridMap();
}

void EditorSession::storeGridMap() {
    if (!game_.cave.currentMap)
        return;
    const Tgra& record = game_.cave.gra;
    for (int32_t y = 1; y <= caveHeight(record); ++y)
        for (int32_t x = 1; x <= caveWidth(record); ++x) {
            const int32_t code = game_.cave.grid.code(x, y);
            if (code == kRandomCell)
                game_.lib.MD_ClearElement(game_.cave.currentMap, x - 1, y - 1, kBaseLayer);
            else
                game_.lib.MD_SetElement(game_.cave.currentMap, x - 1, y - 1, ElementToMapCode(code),
                                        kBaseLayer);
        }
}

} // namespace qx7k::editor
