// The owner drawing of the four settings grids: what each cell shows (worked
// out as plain values from the settings model) and a delegate drawing it.
#pragma once

#include "editor/core/settings_grids.h"

#include <QStyledItemDelegate>
#include <QTableWidget>

#include <cstdint>
#include <functional>
#include <string>

namespace qx7k::editor {

class ElementIcons;

// The Random page's column of the entries' shares.
inline constexpr int32_t kShareColumn = 3;

// The window system's colours a cell is drawn in.
enum class CellColour { Face, Window, Shadow, Highlight, ButtonText, WindowText, HighlightText, ZeroShare };
enum class CellButton { None, DropDown, Question, Ellipsis };

struct SettingsCellLook {
    CellColour background = CellColour::Window;
    CellColour text = CellColour::WindowText;
    std::string caption; // what is written in the cell
    bool checkBox = false;
    bool checked = false;
    CellButton button = CellButton::None;
    int icon = -1; // library id of the element icon, -1 for none
    bool operator==(const SettingsCellLook&) const = default;
};

// The cell (column, row) of a page; levelCount is the set's.
SettingsCellLook settingsCellLook(const SettingsGrids& grids, int32_t page, int32_t column, int32_t row,
                                  int32_t levelCount, bool selected);

// The keys that move on from an open cell editor to another cell.
bool movesOnFromCell(int key);

// Draws one page of the grids in a table whose cell (row, column) is the
// page's cell (column, row).
class SettingsGridDelegate : public QStyledItemDelegate {
public:
    SettingsGridDelegate(const SettingsGrids& grids, int32_t page, const ElementIcons& icons,
                         std::function<int32_t()> levelCount, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    const SettingsGrids& grids_;
    int32_t page_;
    const ElementIcons& icons_;
    std::function<int32_t()> levelCount_;
};

// The page's cells into the table: texts, and flags that keep the cells the
// model refuses (labels, placeholders, the random page's element cells) from
// being selected.
void showSettingsPage(QTableWidget& table, const SettingsGrids& grids, int32_t page);
// A cell's text starts this far from its left edge; a label keeps a little
// room after its text.
inline constexpr int kLabelTextLeft = 2;
inline constexpr int kLabelTextRoom = 4;
// The width the widest label of the table needs in its font.
int settingsLabelWidth(const QTableWidget& table);
// The table's column widths for the width of its viewport.
void fitSettingsColumns(QTableWidget& table);
// The table never gets narrower than its labels and values need.
void fitSettingsMinimumWidth(QTableWidget& table);

} // namespace qx7k::editor
