// The settings pages of the editor as plain grids of texts: the table of
// settings (which cell shows which value), the cells, and what a click or a
// chosen element does to them. The windows show these grids as they are.
#pragma once

#include "editor/core/typed_name.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qx7k::editor {

// SettingKindAt also answers kValueSetting where no setting is.
enum SettingKind : int32_t { kValueSetting = 0, kCheckSetting = 1, kTextSetting = 2 };
enum SettingsPage : int32_t { kCaveSetPage = 0, kGeneralPage = 1, kRandomPage = 2, kLevelsPage = 3 };
inline constexpr int kSettingsPages = 4;
// Shown blank and never selectable: a value cell that no setting is bound to.
inline constexpr std::string_view kUnusedCell = "$%^";

struct TSettingEntry {
    int32_t id;
    int32_t page;
    int32_t row;
    int32_t column; // value column from 0: the text is in grid column column + 1
    int32_t kind;
};

struct SettingPlace {
    int32_t page = -1;
    int32_t column = -1;
    int32_t row = -1;
    bool operator==(const SettingPlace&) const = default;
};

struct CellPlace {
    int32_t column = 0;
    int32_t row = 0;
    bool operator==(const CellPlace&) const = default;
};

// One page: row 0 and column 0 are the fixed headers and labels.
class SettingsGrid {
public:
    SettingsGrid(std::string title, int32_t columns);
    const std::string& title() const { return title_; }
    int32_t columnCount() const { return columns_; }
    int32_t rowCount() const { return rows_; }
    // "" outside the grid.
    const std::string& cell(int32_t column, int32_t row) const;
    // Ignored outside the grid.
    void setCell(int32_t column, int32_t row, std::string text);
    void addRow();
    bool unusedCell(int32_t column, int32_t row) const { return cell(column, row) == kUnusedCell; }
    bool operator==(const SettingsGrid&) const = default;

private:
    bool inside(int32_t column, int32_t row) const;

    std::string title_;
    int32_t columns_;
    int32_t rows_ = 2;
    std::vector<std::string> cells_; // row by row
};

// The working copy of a cave's random fill: row 0 the initial fill (its share
// only), rows 1..26 the entries 0..25.
struct TRandomFillRow {
    uint8_t element = 1; // library id
    int32_t probability = 0;
    double share = 0; // percent
};
inline constexpr int kRandomFillEntries = 26;
struct RandomFillCopy {
    std::array<TRandomFillRow, kRandomFillEntries + 1> rows{};
    int32_t lastUsed = -1; // the last entry with a probability, -1 for none
    TRandomFillRow& entry(int index) { return rows[static_cast<std::size_t>(index) + 1]; }
    const TRandomFillRow& entry(int index) const { return rows[static_cast<std::size_t>(index) + 1]; }
};

// The four pages with every setting registered and every value cell unused
// until the first fill.
class SettingsGrids {
public:
    SettingsGrids();

    void AddSetting(int32_t id, int32_t page, const std::string& label, int32_t column, int32_t kind);
    SettingPlace FindSetting(int32_t id) const;
    int32_t SettingRow(int32_t id) const;
    // offset: 0 the setting's own cell, -1, +1, +2 the cells beside it.
    void SetSettingText(int32_t id, const std::string& text, int32_t offset = 0);
    std::string GetSettingText(int32_t id, int32_t offset = 0) const;
    // The kind of the setting whose own cell is (column, row) of the page.
    int32_t SettingKindAt(int32_t page, int32_t row, int32_t column) const;
    // The id of that setting; none where no setting has its own cell.
    std::optional<int32_t> settingIdAt(int32_t page, int32_t row, int32_t column) const;

    SettingsGrid& grid(int32_t page) { return pages_[static_cast<std::size_t>(page)]; }
    const SettingsGrid& grid(int32_t page) const { return pages_[static_cast<std::size_t>(page)]; }
    const std::vector<TSettingEntry>& entries() const { return entries_; }
    int32_t firstSeedRow() const { return firstSeedRow_; }
    int32_t firstRandomRow() const { return firstRandomRow_; }
    RandomFillCopy& randomFill() { return randomFill_; }
    const RandomFillCopy& randomFill() const { return randomFill_; }

    // The cells as the last fill left them: only a cell the user changed since
    // is applied, so values the editor would clamp or cut stay as the file has them.
    void rememberFilledCells() { filled_ = pages_; }
    bool settingChanged(int32_t id, int32_t offset = 0) const;

private:
    const TSettingEntry* entryOf(int32_t id) const;

    std::array<SettingsGrid, kSettingsPages> pages_;
    std::array<SettingsGrid, kSettingsPages> filled_;
    std::vector<TSettingEntry> entries_;
    int32_t firstSeedRow_ = -1;
    int32_t firstRandomRow_ = -1;
    RandomFillCopy randomFill_;
};

// The ids of the settings with a row per level and those of the random page.
inline constexpr int32_t kFirstSeedId = 20;
inline constexpr int32_t kInitialFillId = 65;
inline constexpr int32_t kFirstRandomEntryId = 66;
// The cave's date: a text, typed into its cell as a number is.
inline constexpr int32_t kCaveDateId = 401;

// A label is "label##description##range": the grid shows the label, the hint
// every part on a line of its own.
std::string labelCaption(std::string_view label);
std::string labelHint(std::string_view label);

// The column widths of a page of `columns` columns in a client `width` wide,
// the labels' column never narrower than `labelWidth`, its widest label.
struct ColumnWidths {
    int32_t first = 0;
    int32_t others = 0;
    bool operator==(const ColumnWidths&) const = default;
};
ColumnWidths settingsColumnWidths(int32_t width, int32_t columns, int32_t labelWidth = 0);
// The least client width in which those columns fit side by side.
int32_t settingsMinimumWidth(int32_t columns, int32_t labelWidth);

// Selection is refused on unused cells and on the element cells of the random
// page, which only the element picker changes.
bool cellSelectable(const SettingsGrids& grids, int32_t page, int32_t column, int32_t row);
// A click on a check box cell: "1" and "0" swap; false when the cell is none.
bool toggleCheckCell(SettingsGrids& grids, int32_t page, int32_t column, int32_t row);
// A click on the "?" of a seed cell: the seed := draw(99999), a number 0..99998.
// False when the row holds no seed.
bool rollSeed(SettingsGrids& grids, int32_t row, const std::function<int32_t(int32_t)>& draw);
// The element the picker opens with for an element cell of the random page
// (0 when the cell holds no number); none for other cells.
std::optional<int32_t> elementPickerCurrent(const SettingsGrids& grids, int32_t column, int32_t row);
// The picker's choice is in the cell: an entry row without a probability gets
// "1", so the entry counts, and the selection moves there (the cell returned).
// The caller then runs both apply routines.
std::optional<CellPlace> WMElementChosen(SettingsGrids& grids, int32_t page, int32_t row, int32_t column);
// Choosing `cellText` for the element cell leaves every cell as it is: the
// cell holds it, and its entry is in the fill already.
bool elementChoiceChangesNothing(const SettingsGrids& grids, int32_t page, int32_t row, int32_t column,
                                 const std::string& cellText);

// A click near the right end of a text setting's cell opens the text editor.
bool opensTextEditor(const SettingsGrids& grids, int32_t page, int32_t column, int32_t row);
// The cell holds a text, not a number: the set's and the cave's texts and the cave's date.
bool holdsText(const SettingsGrids& grids, int32_t page, int32_t column, int32_t row);
// What a text typed into the cell becomes: its Windows-1250 bytes. A text
// cell refuses a character without a byte, naming it; in a number cell such a
// character stands as "?", no number, so the setting falls back as its row says.
TypedName typedCellText(const SettingsGrids& grids, int32_t page, int32_t column, int32_t row,
                        std::u16string_view typed);

} // namespace qx7k::editor
