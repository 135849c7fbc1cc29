// The cave editor's session: entering and leaving the editor, loading a cave
// into it, the "cave changed" state, level switching, test play and storing
// the edited cave into the library. It owns the editor's globals (the tools
// with their copy buffer, the settings pages, the colour schemes, the game
// window's saved placement, the thumbnail cache and the backups of a test
// play) and answers the tools' and the settings pages' questions. The windows
// show what it holds and hand it the user's actions.
#pragma once

#include "editor/core/cave_store.h"
#include "editor/core/colour_schemes.h"
#include "editor/core/editor_tools.h"
#include "editor/core/editor_window.h"
#include "editor/core/flattening_question.h"
#include "editor/core/palette_views.h"
#include "editor/core/settings_grids.h"
#include "editor/core/settings_hooks.h"
#include "game/core/game_random.h"
#include "game/core/game_state.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qx7k::editor {

inline constexpr const char* kNoInboxOrOutbox =
    "There is no inbox and/or outbox in the cave! You must create it.";
inline constexpr const char* kQuestionCaption = "Question";

class EditorSession final : public ToolHooks, public SettingsHooks {
public:
    // FormCreate: the colour schemes are read from `schemeFile` (the program's
    // folder holds it); `writer` writes it (through a temporary file when none).
    EditorSession(GameState& game, IEditorWindow& window,
                  std::filesystem::path schemeFile = std::filesystem::path(kSchemeFileName),
                  SchemeFileWriter writer = {});
    // The palette window, once it exists, takes the place of the one given first.
    void setWindow(IEditorWindow& window) { window_ = &window; }
    IEditorWindow& window() { return *window_; }
    EditorTools& tools() { return tools_; }
    // Saving, the cave list's and the set list's operations.
    CaveStore& store() { return store_; }
    const EditorTools& tools() const { return tools_; }

    // Entering the editor from the title; leaving it for the title. Leaving
    // never saves: it is refused (false) while the cave is changed or tested.
    void WlaczEdytor();
    bool WylaczEdytor();
    // The palette window was shown: the loaded cave is on show.
    void FormShow();
    // The window manager has drawn the palette's first frame: entering placed
    // the game window beside the palette before its borders were known, so the
    // placing rule runs again with the frame as drawn.
    void paletteFramed();

    // The lists: rows are 0-based, -1 is no selection.
    int32_t setRow() const { return setRow_; }
    int32_t caveRow() const { return caveRow_; }
    // Selects a cave row without loading its cave.
    void selectCaveRow(int32_t row) {
        caveRow_ = row;
        window_->selectCave(row);
    }
    void FillSetLists();
    // Loads the cave of the selected row.
    void ZaladujEtap();
    // A row chosen by the user; ignored during a test play or while the cave is changed.
    void ListaEtapowClick(int32_t row);
    void ListaZestawowClick(int32_t row);
    // Rebuilds the set list with validation.
    void SetOdswiez1Click();
    // Selects the set of this name and format; 0 and no selection when there is none.
    int32_t WybierzZestaw(const std::string& name, CaveSetFormat format);
    // Cave n's thumbnail at the current level, made when first asked for.
    const RgbImage& caveThumbnail(int32_t cave);
    void BuildCaveThumbnail(int32_t cave);
    void FreeCaveThumbnails();

    // The "cave changed" state: ticked, the shown level's map becomes the
    // cave's one map, without objects; unticked, the map becomes objects
    // again. Ticking asks first when that would lose what differs per level;
    // false when the user said no, and false without a second question while
    // that question is open. A change of the set's values alone ticks the box
    // without touching the cave (see settingsCellEdited); ticking then still
    // turns the cave into its map, asking first.
    bool ChkZmienionyClick(bool ticked);
    // After a save that failed: the change that its untick ended is marked
    // again as it was, the cave's or the set's values alone.
    void markChangedAgain();
    // Drops every change by reading the set again.
    void BtnAnulujClick();
    void UDLevelClick(int32_t level);
    void OdswiezEtapWczytanyCaption();
    void ShowImportState();
    void ShowCaveRemarks();
    std::string GetCaveRemarks(int32_t cave) const;
    void OdswiezBufor();

    // Test play: false when refused (no inbox or exit, or not in the editor).
    bool BtnTestujClick();
    // The test's cave is over: the editor gets back the grid and record of before.
    void PowrotDoEdytoraPoTescie();
    // The grid holds an inbox and an outbox (or hidden one); otherwise the error is shown.
    bool CheckInboxOutbox();
    // The game record, and in map mode the grid, into the cave's library block and base map.
    void StoreCaveToLibrary();

    // The game's hooks.
    void applyEditorTool() { tools_.applyEditorTool(game_, *this); }
    void scrollEditorView() { tools_.scrollEditorView(game_); }
    void refreshCaveView();
    void refreshLists();
    void setLevelMaximum(int32_t maximum) { window_->setLevelMaximum(maximum); }

    // The settings pages. The window writes what the user types into the cells.
    SettingsGrids& settings() { return settings_; }
    const SettingsGrids& settings() const { return settings_; }
    // Every cell from the game record, the cave and the set.
    void FillSettingsGrids();
    // ApplySettingsGrids and ApplyRandomFillGrid: the cells changed since the
    // fill into the record, the cave and the set. Only a changed cave or set
    // has such cells (every edit marks it), so nothing runs for an unchanged one.
    void applySettingsGrids();
    // Leaving a grid, or the game window taking the focus: the value being
    // typed is handed over to its cell.
    void applyEditedGrid();
    // A value about to be handed over to a cell of the page, other than the
    // cell holds: one of the set's values (the "Cave set" page) marks the set
    // changed and never asks; one of the cave's marks the cave changed, asking
    // first when that loses what its levels differ in. False when the user
    // said no: the cell keeps its value.
    bool settingsCellChangeAllowed(int32_t page);
    // Whether that asks: a value of the cave while the cave is unchanged and
    // its levels differ.
    bool settingsCellChangeAsks(int32_t page);
    // The value handed over: unless the cell holds it already, or the change
    // is refused, it goes into the cell and the cells are applied.
    void settingsCellEdited(int32_t page, int32_t column, int32_t row, const std::string& value);
    // StrZliczanieSelectCell: false for a cell that cannot be selected. The
    // Random page's selected row tells which entry was edited last.
    bool StrZliczanieSelectCell(int32_t page, int32_t column, int32_t row);
    // A click on a check box cell toggles it and applies.
    void settingsCheckClicked(int32_t page, int32_t column, int32_t row);
    // The "?" of a seed cell: a random seed from `generator`, applied.
    void settingsSeedClicked(int32_t row, GameRandom& generator);
    // The element picker wrote its choice into (column, row) of the page; the
    // cell the selection moves to, if it moves.
    std::optional<CellPlace> WMElementChosen(int32_t page, int32_t row, int32_t column);
    void btnAutoSkopiujCaveInfoClick();
    void btnAutoPobierzCaveInfoZSetuClick();

    // The Colors page: the cave's nine colours and variety, and the schemes.
    // A change of the cave's colours or variety marks the cave changed first;
    // refused, nothing changes and the bars show the cave again.
    const ColourSchemeList& colourSchemes() const { return schemes_; }
    // The cave view recoloured, the bars shown again.
    void ShowCaveColors();
    // The cells' sizes drawn again from the level's seed, the bars shown again.
    void ShowColorVariety();
    void ColorBarChange(int tag, int position);
    void VarietyBarChange(int tag, int position);
    // "Random": nine colours from `generator`.
    void BtnLosujClick(GameRandom& generator);
    // "Use": the scheme's colours become the cave's.
    void useScheme(int scheme);
    // The name dialog's name: a refusal or a failed write is shown.
    void addScheme(std::u16string_view name);
    void renameScheme(int scheme, std::u16string_view name);
    // Asks first.
    void deleteScheme(int scheme);

    // ToolHooks
    bool conversionDialogOpen() const override { return window_->conversionDialogOpen(); }
    bool offerOldSetConversion() override;
    // Something is changed and not saved: the cave, or the set's values alone.
    bool caveChanged() const { return changed_; }
    // The cave itself is marked changed (its objects are one map).
    bool caveEdited() const override { return caveEdited_; }
    // A refused change clears the mouse's buttons, so the stroke ends; a tool
    // finding caveEdited() still false after this call drops its stroke.
    // Also the settings pages' hook.
    void markCaveChanged() override { ChkZmienionyClick(true); }
    void copyBufferChanged() override { OdswiezBufor(); }
    void showCount(const Count& count) override {
        count_ = count;
        window_->showCount(count);
    }

    // SettingsHooks
    bool askQuestion(const std::string& text) override { return window_->ask(text, kQuestionCaption); }
    void switchLevel() override { UDLevelClick(game_.cave.gra.level); }
    void refreshLevelDisplay() override { OdswiezEtapWczytanyCaption(); }
    void fillCountGrid() override { window_->showCount(count_); }

    const WindowPlacement& savedPlacement() const { return placement_; }

private:
    // Rebuilds the play layer of the loaded cave at the current level.
    void rebuildLevel();
    // The grid's cells into the base map: a random cell left to the random fill.
    void storeGridMap();
    // What editing the shown level as one map for all levels would lose:
    // other levels that show a different map, cells drawn at random anew.
    FlatteningLoss flatteningLoss();
    // Without an inbox in the cave a restart leaves one at the old player start.
    void removeStrayInbox();
    void placeGameWindow();
    void clearMouseButtons();
    // Marks the cave changed before an edit; false when the user refused.
    bool changeAllowed();
    // Ticks the changed state for a change of the set's values, the cave left as it is.
    void markSetChanged();
    // A scheme operation's outcome: the list shown again, a message shown.
    void showSchemeChange(const SchemeChange& change, int selected);

    GameState& game_;
    IEditorWindow* window_;
    EditorTools tools_;
    SettingsGrids settings_;
    ColourSchemeList schemes_;
    Count count_;
    // The Random page's selected row; -1 none.
    int32_t randomRow_ = -1;
    // Applying can switch the level, which fills the grids again.
    bool applying_ = false;
    WindowPlacement placement_;
    std::vector<std::optional<RgbImage>> thumbnails_;
    std::unique_ptr<CellGrid> gridBackup_;
    Tgra recordBackup_;
    bool changed_ = false;
    bool caveEdited_ = false;
    // What the last untick ended: the cave's change (true) or the set's alone.
    bool endedCaveEdit_ = false;
    // The flattening question is open: one edit asks once, whatever reaches here meanwhile.
    bool asking_ = false;
    int32_t setRow_ = -1;
    int32_t caveRow_ = -1;
    CaveStore store_{game_, *this};
};

} // namespace qx7k::editor
