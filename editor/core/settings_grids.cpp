/*
 * Builds the editor's four settings pages as text grids and the table that binds each setting id
 * to a page, row and value column, then answers the windows' questions about single cells. The
 * constructor registers the static row tables page by page through AddSetting: a setting in value
 * column 0 opens a new grid row, and later columns share that row. Once registered, every value
 * cell is marked unused, the level headers are written, and the first seed and random-entry rows
 * are looked up. The cells are then copied into filled_, so settingChanged reports only edits made
 * after a fill. The free functions read the entry table to decide selection, check box toggling,
 * seed rolling, element picking and how typed text is stored.
 */
#include "editor/core/settings_grids.h"

#include "editor/core/cell_numbers.h"
#include "game/common/cp1250.h"

#include <algorithm>
#include <limits>

namespace qx7k::editor {
namespace {

// cell() returns this by reference for positions outside the grid, so it has to outlive every
// call.
const std::string kNoText;

// One row of a static table: the setting id, its label in "caption##hint##range" form, and its
// SettingKind.
struct TableRow {
    int32_t id;
    const char* label;
    int32_t kind;
};

// Table order is grid row order: 507 takes data row 1 of the Cave set page, 508 row 2, and so on.
constexpr TableRow kCaveSetRows[] = {
    {507, "5 levels##Number of levels: 5 or 1", kCheckSetting},
    {508, "Lives##Starting number of lives##1..99 int", kValueSetting},
    {509, "Max lives##Max number of lives##1..99 int", kValueSetting},
    {500, "Name", kTextSetting},
    {501, "Date", kTextSetting},
    {502, "Author", kTextSetting},
    {503, "WWW", kTextSetting},
    {504, "Description", kTextSetting},
    {505, "Charset", kTextSetting},
    {506, "Fontset", kTextSetting},
    {510, "Difficulty", kTextSetting},
};

constexpr TableRow kGeneralRows[] = {
    {0, "Size X##Cave size X##4..152 int", kValueSetting},
    {1, "Size Y##Cave size Y##4..152 int", kValueSetting},
    {2, "Intermission", kCheckSetting},
    {101,
     "Bonulife at init##For bonus levels: an extra life is given to the player, when the intermission cave "
     "is "
     "reached",
     kCheckSetting},
    {102,
     "Bonuslife as reward##For bonus levels: an extra life is given to the player, when the intermission "
     "cave "
     "is successfully finished",
     kCheckSetting},
    {3, "Bonus life##Points needed for bonus life##1..9999 int", kValueSetting},
    {4, "Diamond value##Value of 1 diamond##1..99 int", kValueSetting},
    {5, "Diamond v.(extra)##1 diamond value when you'll have all needed##1..99 int", kValueSetting},
    {6, "Amoeba growth speed##0..1 float", kValueSetting},
    {7, "Amoeba growth speed 2##Amoeba growth speed (faster)##0..1 float", kValueSetting},
    {103,
     "Amoeba immediately##Select if amoeba slow growth timer should start at the beginning of the cave, "
     "regardless of the amoeba being let free or not",
     kCheckSetting},
    {8, "Slime predictable", kCheckSetting},
    {9, "Magic wall convert amoeba##Activation of magic wall converts amoeba to diamonds", kCheckSetting},
    {100, "Magic wall waits for start##If the magic wall timer starts before the player appearing",
     kCheckSetting},
    {104,
     "Push.boulder prob.##What is the chance of Tobrin actually pushing the boulders##0..1 (=0..100%) float",
     kValueSetting},
    {400, "Name", kTextSetting},
    // The date is edited in its cell, without the text editor.
    {kCaveDateId, "Date", kValueSetting},
    {402, "Author", kTextSetting},
    {403, "WWW", kTextSetting},
    {404, "Description", kTextSetting},
    {405, "Story", kTextSetting},
};

// Each id is the first of five consecutive ids, one per level: "Time" gives 15..19, level 0 in
// grid column 1 and level 4 in grid column 5. The seeds' 20..24 fall between Time and Game speed.
constexpr TableRow kLevelRows[] = {
    {10, "Diamonds needed##How much diamonds is needed to finish the cave##0..999 int", kValueSetting},
    {15, "Time##Number of seconds to finish the cave##0..999 int", kValueSetting},
    {25, "Game speed##Miliseconds between map scans##1..999 int", kValueSetting},
    {30, "Magic wall time##Magic wall milling time in seconds##0..999 int", kValueSetting},
    {35, "Slime speed##Speed of falling diamonds and boulders through unpredictable slime##0..1 float",
     kValueSetting},
    {40,
     "Slime permeability (pred.)##Speed of falling diamonds and boulders through predictable slime##0..255 "
     "int",
     kValueSetting},
    {45, "Amoeba speeds up##Time when amoeba speeds up##0..999 int", kValueSetting},
    {50, "Max amoeba size##Amoeba size when changing to boulders##1..9999 int", kValueSetting},
    {55, "Hatching time##Time of hatching before the player is born##0..999 int", kValueSetting},
    {60, "Time value##Score for each time unit left##0..99 int", kValueSetting},
};

// The text with every "##" replaced by `by`.
std::string replaceSeparators(std::string_view text, std::string_view by) {
    // compare(i, 2, ...) on the last character compares one character, so a lone trailing '#' is
    // copied as it is.
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "##") == 0) {
            out += by;
            // Skips the second '#' of the pair; "a##b" with by "\r\n" gives "a\r\nb".
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Every "##" becomes the number's cell text followed by "##", so the caption and the hint both end
// in N: "Randseed ##Randseed for level ##0..99999 int" becomes "Randseed N##Randseed for level
// N##0..99999 int".
std::string numberedLabel(std::string_view pattern, int number) {
    return replaceSeparators(pattern, formatCellInteger(number) + "##");
}

// Only the 26 random entries' rows; the initial fill's row comes before them and is not counted.
bool entryRow(const SettingsGrids& grids, int32_t row) {
    return row >= grids.firstRandomRow() && row < grids.firstRandomRow() + kRandomFillEntries;
}

} // namespace

// Two rows to match rows_ = 2: the header row and one empty data row for the first setting.
SettingsGrid::SettingsGrid(std::string title, int32_t columns)
    : title_(std::move(title)), columns_(columns), cells_(static_cast<std::size_t>(columns) * 2) {}

bool SettingsGrid::inside(int32_t column, int32_t row) const {
    return column >= 0 && row >= 0 && column < columns_ && row < rows_;
}

const std::string& SettingsGrid::cell(int32_t column, int32_t row) const {
    return inside(column, row) ? cells_[static_cast<std::size_t>(row) * columns_ + column] : kNoText;
}

void SettingsGrid::setCell(int32_t column, int32_t row, std::string text) {
    if (inside(column, row))
        cells_[static_cast<std::size_t>(row) * columns_ + column] = std::move(text);
}

// Columns never change, so resizing the row-major vector appends an empty row and keeps earlier
// cells in place.
void SettingsGrid::addRow() {
    ++rows_;
    cells_.resize(static_cast<std::size_t>(rows_) * columns_);
}

// filled_ is copied from pages_, which is declared first and so already built; the copy is
// replaced at the end of the constructor.
SettingsGrids::SettingsGrids()
    : pages_{SettingsGrid("Cave set", 2), SettingsGrid("General", 2), SettingsGrid("Random", 4),
             SettingsGrid("Levels", 6)},
      filled_(pages_) {
    for (const TableRow& row : kCaveSetRows)
        AddSetting(row.id, kCaveSetPage, row.label, 0, row.kind);
    for (const TableRow& row : kGeneralRows)
        AddSetting(row.id, kGeneralPage, row.label, 0, row.kind);
    for (int level = 1; level <= 5; ++level)
        AddSetting(kFirstSeedId + level - 1, kRandomPage,
                   numberedLabel("Randseed ##Randseed for level ##0..99999 int", level), 0, kValueSetting);
    AddSetting(kInitialFillId, kRandomPage, "Initial fill", 0, kValueSetting);
    // Each entry uses one grid row. The id -1 call only adds the row and its label, so grid column
    // 1, the element cell, has no entry. The entry's id is placed at value column 1, which is grid
    // column 2, the probability cell that probabilityToFill reads.
    for (int entry = 1; entry <= kRandomFillEntries; ++entry) {
        const std::string label = numberedLabel("Random element ##Random element ##0..255 int", entry);
        AddSetting(-1, kRandomPage, label, 0, kValueSetting);
        AddSetting(kFirstRandomEntryId + entry - 1, kRandomPage, label, 1, kValueSetting);
    }
    // Level 0 opens the row, and levels 1..4 reuse it because their column is not 0.
    for (const TableRow& row : kLevelRows)
        for (int level = 0; level < 5; ++level)
            AddSetting(row.id + level, kLevelsPage, row.label, level, row.kind);

    // Header row and label column are skipped; the first fill overwrites the cells that are bound
    // to settings.
    for (SettingsGrid& page : pages_)
        for (int32_t row = 1; row < page.rowCount(); ++row)
            for (int32_t column = 1; column < page.columnCount(); ++column)
                page.setCell(column, row, std::string(kUnusedCell));
    for (int level = 1; level <= 5; ++level)
        grid(kLevelsPage).setCell(level, 0, formatCellInteger(level));
    // Both must come after registration; an id that is not found gives -1.
    firstSeedRow_ = SettingRow(kFirstSeedId);
    firstRandomRow_ = SettingRow(kFirstRandomEntryId);
    // Before any fill, the snapshot equals the grid, so no setting counts as changed.
    rememberFilledCells();
}

void SettingsGrids::AddSetting(int32_t id, int32_t page, const std::string& label, int32_t column,
                               int32_t kind) {
    // A bad page number is dropped silently, with no row and no entry.
    if (page < 0 || page >= kSettingsPages)
        return;
    SettingsGrid& target = grid(page);
    // A new grid has one empty data row, which the first setting takes.
    if (column == 0 && !(target.rowCount() == 2 && target.cell(0, 1).empty()))
        target.addRow();
    const int32_t row = target.rowCount() - 1;
    if (id >= 0)
        entries_.push_back({id, page, row, column, kind});
    target.setCell(0, row, label);
}

// Linear search returning the first match. The pointer points into entries_, so a later AddSetting
// may invalidate it.
const TSettingEntry* SettingsGrids::entryOf(int32_t id) const {
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [id](const TSettingEntry& entry) { return entry.id == id; });
    return found == entries_.end() ? nullptr : &*found;
}

SettingPlace SettingsGrids::FindSetting(int32_t id) const {
    const TSettingEntry* entry = entryOf(id);
    return entry ? SettingPlace{entry->page, entry->column, entry->row} : SettingPlace{};
}

int32_t SettingsGrids::SettingRow(int32_t id) const { return FindSetting(id).row; }

// Grid column = value column + 1 + offset; an unknown id, or a column outside the grid, changes
// nothing.
void SettingsGrids::SetSettingText(int32_t id, const std::string& text, int32_t offset) {
    if (const TSettingEntry* entry = entryOf(id))
        grid(entry->page).setCell(entry->column + 1 + offset, entry->row, text);
}

std::string SettingsGrids::GetSettingText(int32_t id, int32_t offset) const {
    const TSettingEntry* entry = entryOf(id);
    return entry ? grid(entry->page).cell(entry->column + 1 + offset, entry->row) : std::string();
}

// The arguments are (page, row, column), while SettingsGrid takes (column, row).
int32_t SettingsGrids::SettingKindAt(int32_t page, int32_t row, int32_t column) const {
    for (const TSettingEntry& entry : entries_)
        if (entry.page == page && entry.row == row && entry.column + 1 == column)
            return entry.kind;
    return kValueSetting;
}

std::optional<int32_t> SettingsGrids::settingIdAt(int32_t page, int32_t row, int32_t column) const {
    for (const TSettingEntry& entry : entries_)
        if (entry.page == page && entry.row == row && entry.column + 1 == column)
            return entry.id;
    return std::nullopt;
}

// A cell counts as changed when it differs from the snapshot of the last rememberFilledCells; an
// unknown id never counts.
bool SettingsGrids::settingChanged(int32_t id, int32_t offset) const {
    const TSettingEntry* entry = entryOf(id);
    if (!entry)
        return false;
    const int32_t column = entry->column + 1 + offset;
    return pages_[static_cast<std::size_t>(entry->page)].cell(column, entry->row) !=
           filled_[static_cast<std::size_t>(entry->page)].cell(column, entry->row);
}

// With no "##", find gives npos and the whole label is the caption.
std::string labelCaption(std::string_view label) { return std::string(label.substr(0, label.find("##"))); }

std::string labelHint(std::string_view label) { return replaceSeparators(label, "\r\n"); }

// Example: width 800 with 2 columns gives first 360, share 440 and others 439, 799 in all. With 4
// columns it gives first 240, share 186 and others capped to 150.
ColumnWidths settingsColumnWidths(int32_t width, int32_t columns, int32_t labelWidth) {
    const bool twoColumns = columns == 2;
    // A label is never cut: the platform's font may be wider than the share gives.
    const int32_t first =
        std::max(std::clamp(twoColumns ? width * 45 / 100 : width * 3 / 10, 50, 400), labelWidth);
    if (columns < 2)
        return {first, 0};
    const int32_t share = (width - first) / (columns - 1);
    // A share under 41 still gives 40, so on narrow widths the columns can overflow `width`.
    const int32_t others = std::min(share >= 41 ? share - 1 : 40, twoColumns ? 700 : 150);
    return {first, others};
}

// Steps up one unit at a time. It ends because the first column is capped at max(400, labelWidth)
// and the others at 700 or 150, so the total stops growing while width keeps growing. For 2
// columns with labelWidth 0 it returns 90: first 50 (clamped up from 40), share 40, others 40.
int32_t settingsMinimumWidth(int32_t columns, int32_t labelWidth) {
    // The labels' share grows with the width: the first width where all fit.
    int32_t width = std::max(labelWidth, 0);
    while (true) {
        const ColumnWidths widths = settingsColumnWidths(width, columns, labelWidth);
        if (widths.first + std::max(columns - 1, 0) * widths.others <= width)
            return width;
        ++width;
    }
}

bool cellSelectable(const SettingsGrids& grids, int32_t page, int32_t column, int32_t row) {
    if (page < 0 || page >= kSettingsPages || column < 1 || row < 1)
        return false;
    const SettingsGrid& target = grids.grid(page);
    if (column >= target.columnCount() || row >= target.rowCount() || target.unusedCell(column, row))
        return false;
    // On the random page, elementPickerCurrent has a value exactly on the element cells, so those
    // cells are refused.
    return page != kRandomPage || !elementPickerCurrent(grids, column, row).has_value();
}

bool toggleCheckCell(SettingsGrids& grids, int32_t page, int32_t column, int32_t row) {
    if (page < 0 || page >= kSettingsPages || grids.SettingKindAt(page, row, column) != kCheckSetting)
        return false;
    SettingsGrid& target = grids.grid(page);
    // Any text other than "1", including an empty or unused cell, becomes "1".
    target.setCell(column, row, target.cell(column, row) == "1" ? "0" : "1");
    return true;
}

bool rollSeed(SettingsGrids& grids, int32_t row, const std::function<int32_t(int32_t)>& draw) {
    // The seeds were registered in five consecutive rows, so the row offset is the level:
    // firstSeedRow + 2 sets id 22.
    const int32_t level = row - grids.firstSeedRow();
    if (level < 0 || level >= 5)
        return false;
    grids.SetSettingText(kFirstSeedId + level, formatCellInteger(draw(99999)));
    return true;
}

std::optional<int32_t> elementPickerCurrent(const SettingsGrids& grids, int32_t column, int32_t row) {
    if (column != 1 || (!entryRow(grids, row) && row != grids.SettingRow(kInitialFillId)))
        return std::nullopt;
    // The bounds span all of int32_t; value_or(0) gives the 0 for a cell without a number.
    return clampedCellInteger(grids.grid(kRandomPage).cell(column, row), std::numeric_limits<int32_t>::min(),
                              std::numeric_limits<int32_t>::max())
        .value_or(0);
}

namespace {

// The probability cell that a choice of the entry's element gives its "1": an
// entry out of the fill. The initial fill's row has no probability cell.
std::optional<CellPlace> probabilityToFill(const SettingsGrids& grids, int32_t page, int32_t row,
                                           int32_t column) {
    if (page != kRandomPage || column != 1 || !entryRow(grids, row))
        return std::nullopt;
    // A probability that is empty, not a number, 0 or negative makes the entry need "1"; for
    // example, "5" returns none.
    const std::optional<int64_t> probability = parseCellInteger(grids.grid(kRandomPage).cell(2, row));
    if (probability && *probability > 0)
        return std::nullopt;
    return CellPlace{2, row};
}

} // namespace

bool elementChoiceChangesNothing(const SettingsGrids& grids, int32_t page, int32_t row, int32_t column,
                                 const std::string& cellText) {
    // True only when the element text is already in the cell and no probability would be set.
    return grids.grid(page).cell(column, row) == cellText && !probabilityToFill(grids, page, row, column);
}

std::optional<CellPlace> WMElementChosen(SettingsGrids& grids, int32_t page, int32_t row, int32_t column) {
    const std::optional<CellPlace> probability = probabilityToFill(grids, page, row, column);
    // The cell gets "1" before the place is returned, so the caller's apply routines see the entry
    // as counted.
    if (probability)
        grids.grid(kRandomPage).setCell(probability->column, probability->row, "1");
    return probability;
}

bool opensTextEditor(const SettingsGrids& grids, int32_t page, int32_t column, int32_t row) {
    // The cave's date is registered as a value setting, so it never opens the editor even though
    // holdsText counts it as text.
    return page != kRandomPage && column == 1 && grids.SettingKindAt(page, row, column) == kTextSetting;
}

bool holdsText(const SettingsGrids& grids, int32_t page, int32_t column, int32_t row) {
    return grids.SettingKindAt(page, row, column) == kTextSetting ||
           grids.settingIdAt(page, row, column) == kCaveDateId;
}

TypedName typedCellText(const SettingsGrids& grids, int32_t page, int32_t column, int32_t row,
                        std::u16string_view typed) {
    if (holdsText(grids, page, column, row))
        return checkTypedText(typed);
    TypedName number;
    // Each UTF-16 unit maps on its own to its Windows-1250 byte, or to '?' when it has none.
    for (const char16_t unit : typed)
        number.bytes += static_cast<char>(cp1250Byte(unit).value_or('?'));
    return number;
}

} // namespace qx7k::editor
