// The session's settings pages and Colors page: the model filled and applied
// where the editor calls for it, the cave's colours and the colour schemes.
#include "editor/core/cave_colours.h"
#include "editor/core/editor_session.h"
#include "editor/core/flattening_question.h"
#include "editor/core/random_fill.h"
#include "editor/core/settings_fill.h"

#include <algorithm>

namespace qx7k::editor {
namespace {

// The cave's random fill is written back only after the user edited the
// Random page: writing keeps the list non-increasing, which changes a list
// loaded otherwise although nobody touched it.
bool randomPageEdited(const SettingsGrids& grids) {
    // A change to any level's seed cell counts as an edit of the Random page, since
    // ApplyRandomFillGrid reads the seeds along with the entries.
    for (int32_t level = 0; level < kLevelCount; ++level)
        if (grids.settingChanged(kFirstSeedId + level))
            return true;
    if (grids.settingChanged(kInitialFillId))
        return true;
    // Each entry is tested twice, once with the column argument -1 and once with the default, so a
    // change in either form counts as an edit.
    for (int32_t entry = 0; entry < kRandomFillEntries; ++entry)
        if (grids.settingChanged(kFirstRandomEntryId + entry, -1) ||
            grids.settingChanged(kFirstRandomEntryId + entry))
            return true;
    return false;
}

} // namespace

// The answer is caveEdited_ as markCaveChanged leaves it. A false answer means the change is
// refused, and every caller here then returns without editing.
bool EditorSession::changeAllowed() {
    markCaveChanged();
    return caveEdited_;
}

void EditorSession::FillSettingsGrids() {
    qx7k::editor::FillSettingsGrids(game_, settings_, *this);
    window_->settingsGridsChanged();
}

void EditorSession::applySettingsGrids() {
    // applying_ blocks a nested call while an apply is running. Nothing is applied unless changed_
    // is set.
    if (applying_ || !changed_)
        return;
    applying_ = true;
    // Evaluated from the cells' changed state before either apply runs.
    const bool writeRandomFill = randomPageEdited(settings_);
    ApplySettingsGrids(game_, settings_, *this);
    // randomRow_ names the entry edited last, which keeps its value while the others are made
    // non-increasing around it. The shares are computed even when the list is not written.
    ApplyRandomFillGrid(game_, settings_, *this, randomRow_, writeRandomFill);
    applying_ = false;
    window_->settingsGridsChanged();
}

void EditorSession::applyEditedGrid() {
    // The window commits a cell still being typed first, so that text reaches the grid before it
    // is applied.
    window_->commitCellEdit();
    applySettingsGrids();
}

bool EditorSession::settingsCellChangeAllowed(int32_t page) {
    // The set's values live outside the cave: its map stays as it is.
    if (page == kCaveSetPage) {
        markSetChanged();
        return true;
    }
    return changeAllowed();
}

bool EditorSession::settingsCellChangeAsks(int32_t page) {
    // As the change's own question decides, without asking.
    return page != kCaveSetPage && !caveEdited_ && game_.editor.ready && !asking_ &&
           !flatteningQuestion(flatteningLoss()).empty();
}

void EditorSession::settingsCellEdited(int32_t page, int32_t column, int32_t row, const std::string& value) {
    // An out-of-range page or a value equal to the cell's text does nothing. Retyping the same
    // text therefore neither marks the cave changed nor applies.
    if (page < 0 || page >= kSettingsPages || settings_.grid(page).cell(column, row) == value ||
        !settingsCellChangeAllowed(page))
        return;
    settings_.grid(page).setCell(column, row, value);
    applySettingsGrids();
}

bool EditorSession::StrZliczanieSelectCell(int32_t page, int32_t column, int32_t row) {
    if (!cellSelectable(settings_, page, column, row))
        return false;
    // Remembering the selected Random row lets the next apply treat that entry as the one edited.
    if (page == kRandomPage)
        randomRow_ = row;
    return true;
}

void EditorSession::settingsCheckClicked(int32_t page, int32_t column, int32_t row) {
    if (settings_.SettingKindAt(page, row, column) != kCheckSetting)
        return;
    if (settingsCellChangeAllowed(page) && toggleCheckCell(settings_, page, column, row))
        applySettingsGrids();
    // Refreshed even when the toggle was refused or did nothing, so the shown box matches the grid
    // again.
    window_->settingsGridsChanged();
}

void EditorSession::settingsSeedClicked(int32_t row, GameRandom& generator) {
    // The row is turned into a level index. For example, if firstSeedRow is 10, then row 12 is
    // level 2's seed. changeAllowed comes last, so only a real seed row can mark the cave changed.
    const int32_t seedRow = row - settings_.firstSeedRow();
    if (seedRow < 0 || seedRow >= kLevelCount || !changeAllowed())
        return;
    // The generator is wrapped as the callback rollSeed expects; rollSeed chooses the range.
    rollSeed(settings_, row, [&generator](int32_t range) { return generator.next(range); });
    applySettingsGrids();
}

std::optional<CellPlace> EditorSession::WMElementChosen(int32_t page, int32_t row, int32_t column) {
    // The choice is an edit: it is applied, and the cave written, as one.
    if (!changeAllowed()) {
        // A refused choice refills the grids, discarding what the window shows.
        FillSettingsGrids();
        return std::nullopt;
    }
    // The chosen row becomes the edited Random entry before the apply below uses randomRow_.
    const std::optional<CellPlace> selected = qx7k::editor::WMElementChosen(settings_, page, row, column);
    if (selected)
        randomRow_ = selected->row;
    applySettingsGrids();
    return selected;
}

void EditorSession::btnAutoSkopiujCaveInfoClick() { qx7k::editor::btnAutoSkopiujCaveInfoClick(game_, *this); }

void EditorSession::btnAutoPobierzCaveInfoZSetuClick() {
    if (qx7k::editor::btnAutoPobierzCaveInfoZSetuClick(game_, settings_, *this))
        window_->settingsGridsChanged();
}

void EditorSession::ShowCaveColors() {
    reloadCaveColours(game_);
    window_->caveColoursChanged();
}

void EditorSession::ShowColorVariety() {
    spreadColourVariety(game_);
    window_->caveColoursChanged();
}

void EditorSession::ColorBarChange(int tag, int position) {
    // The position is clamped to a byte. An equal value returns early, so dragging onto the
    // current value does not mark the cave changed.
    position = std::clamp(position, 0, 255);
    if (tag < 0 || tag >= kSchemeValueCount || caveColourBytes(game_.cave.gra)[tag] == position)
        return;
    // A refused change puts the bar back.
    if (changeAllowed())
        qx7k::editor::ColorBarChange(game_, tag, position);
    window_->caveColoursChanged();
}

void EditorSession::VarietyBarChange(int tag, int position) {
    position = std::clamp(position, 0, 100);
    // Only tags 0 to 2 are variety values, and they need a params block to read from and write to.
    if (!game_.cave.currentParams || tag < 0 || tag > 2 ||
        colourVarietyPosition(*game_.cave.currentParams, tag) == position)
        return;
    if (changeAllowed())
        qx7k::editor::VarietyBarChange(game_, tag, position);
    window_->caveColoursChanged();
}

void EditorSession::BtnLosujClick(GameRandom& generator) {
    if (!changeAllowed())
        return;
    qx7k::editor::BtnLosujClick(game_, generator);
    window_->caveColoursChanged();
}

void EditorSession::useScheme(int scheme) {
    const std::vector<ColourScheme>& list = schemes_.schemes();
    // The bytes are compared before changeAllowed, so picking the scheme already in use neither
    // asks nor marks the cave.
    if (scheme < 0 || static_cast<std::size_t>(scheme) >= list.size() ||
        list[static_cast<std::size_t>(scheme)].bytes == caveColourBytes(game_.cave.gra) || !changeAllowed())
        return;
    useColourScheme(game_, list[static_cast<std::size_t>(scheme)].bytes);
    window_->caveColoursChanged();
}

void EditorSession::showSchemeChange(const SchemeChange& change, int selected) {
    if (change.changed)
        window_->colourSchemesChanged(OdswiezKolory(schemes_.schemes().size(), selected).selected);
    if (!change.message.empty())
        window_->showMessage(change.message);
}

void EditorSession::addScheme(std::u16string_view name) {
    const SchemeChange change = schemes_.add(name, caveColourBytes(game_.cave.gra));
    showSchemeChange(change, change.index);
}

void EditorSession::renameScheme(int scheme, std::u16string_view name) {
    const SchemeChange change = schemes_.rename(scheme, name);
    showSchemeChange(change, change.index);
}

void EditorSession::deleteScheme(int scheme) {
    // The confirmation is asked only for a valid index.
    if (scheme < 0 || static_cast<std::size_t>(scheme) >= schemes_.schemes().size() ||
        !window_->ask(kAreYouSure, kQuestionCaption))
        return;
    // After a removal, the selection goes back to the first scheme.
    showSchemeChange(schemes_.remove(scheme), 0);
}

} // namespace qx7k::editor
