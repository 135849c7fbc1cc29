/*
 * Works out how each cell of a settings grid looks and draws it. settingsCellLook checks a cell
 * against a fixed order of cases: labels in row or column 0, unused cells, the Random page's own
 * cells, the Levels page's greyed cells, then the setting's kind. It returns plain values, which
 * SettingsGridDelegate::paint maps onto palette colours and draws. showSettingsPage copies a page
 * into a QTableWidget with rows and columns swapped and sets each item's flags. settingsLabelWidth
 * measures the widest label, and the two fit functions size the table's columns and minimum width
 * from it.
 */
#include "editor/ui/settings_grid_delegate.h"

#include "editor/core/cell_numbers.h"
#include "editor/ui/colour.h"
#include "editor/ui/element_icons.h"
#include "game/common/qt/cp1250_text.h"

#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>
#include <QTableWidget>

#include <algorithm>
#include <optional>

namespace qx7k::editor {
namespace {

// Setting ids read through GetSettingText and SettingRow; the predictable setting decides which of
// the speed and mask rows the Levels page greys.
constexpr int32_t kSlimePredictableId = 8;
constexpr int32_t kSlimeSpeedId = 35;
constexpr int32_t kSlimeMaskId = 40;
// A cell's element number wraps at this count before an icon is looked up, so 130 gives icon 2.
constexpr int kIconIds = 128;
constexpr uint32_t kZeroShareColour = 0xD0D0D0;

// Unselected, the look keeps the default Window background and WindowText text.
SettingsCellLook textCell(std::string caption, bool selected) {
    SettingsCellLook look;
    look.caption = std::move(caption);
    if (selected) {
        look.background = CellColour::Highlight;
        look.text = CellColour::HighlightText;
    }
    return look;
}

// Both colours are overwritten even on a selected look, so a greyed cell never shows highlighted.
SettingsCellLook greyed(SettingsCellLook look) {
    look.background = CellColour::Shadow;
    look.text = CellColour::Face;
    return look;
}

// An element cell: the icon of its number and the drop-down button.
SettingsCellLook elementCell(const std::string& text, CellColour background) {
    SettingsCellLook look;
    look.background = background;
    const std::optional<int64_t> number = parseCellInteger(text);
    // Text that doesn't parse gives -1, and a negative number keeps its sign under %, so -3 gives
    // -3 and no icon; 130 gives 2, drawn only if 2 is below kIconCount.
    const int64_t id = number ? *number % kIconIds : -1;
    look.icon = id >= 0 && id < kIconCount ? static_cast<int>(id) : -1;
    look.button = CellButton::DropDown;
    return look;
}

// The Random page's own cells: its entries, the initial fill and the seeds.
std::optional<SettingsCellLook> randomPageLook(const SettingsGrids& grids, int32_t column, int32_t row,
                                               int32_t levelCount, bool selected, const std::string& text) {
    // A negative firstRandomRow means the page has no entry rows; with first row 10, row 12 is
    // entry 2.
    const int32_t entry = row - grids.firstRandomRow();
    if (grids.firstRandomRow() >= 0 && entry >= 0 && entry < kRandomFillEntries) {
        // Entries past lastUsed are shaded: with lastUsed 3, entries 4 onward get Shadow.
        const CellColour background =
            entry > grids.randomFill().lastUsed ? CellColour::Shadow : CellColour::Window;
        if (column == 1)
            return elementCell(text, background);
        SettingsCellLook look = textCell(text, selected);
        // On a selected cell the highlight wins over the shading.
        if (!selected)
            look.background = background;
        // The ZeroShare colour is kept off selected cells so the highlight text stays as it is.
        if (column == kShareColumn && !selected && grids.randomFill().entry(entry).share == 0)
            look.text = CellColour::ZeroShare;
        return look;
    }
    if (row == grids.SettingRow(kInitialFillId) && column == 1)
        return elementCell(text, CellColour::Window);
    const int32_t level = row - grids.firstSeedRow();
    // Five seed rows, one per level; with levelCount 3, levels 3 and 4 are greyed and never
    // highlighted, yet still get the question button.
    if (grids.firstSeedRow() >= 0 && column == 1 && level >= 0 && level < 5) {
        SettingsCellLook look = textCell(text, selected && level < levelCount);
        if (level >= levelCount)
            look = greyed(look);
        look.button = CellButton::Question;
        return look;
    }
    // No match: settingsCellLook goes on with the general rules.
    return std::nullopt;
}

// All colours but ZeroShare come from the widget's palette; the final return is reached only for a
// value outside the enum.
QColor cellColour(CellColour colour, const QPalette& palette) {
    switch (colour) {
    case CellColour::Face:
        return palette.color(QPalette::Button);
    case CellColour::Window:
        return palette.color(QPalette::Base);
    case CellColour::Shadow:
        return palette.color(QPalette::Dark);
    case CellColour::Highlight:
        return palette.color(QPalette::Highlight);
    case CellColour::ButtonText:
        return palette.color(QPalette::ButtonText);
    case CellColour::WindowText:
        return palette.color(QPalette::Text);
    case CellColour::HighlightText:
        return palette.color(QPalette::HighlightedText);
    case CellColour::ZeroShare:
        return colourFromBgr(kZeroShareColour);
    }
    return {};
}

// A square as high as the cell at its right end.
QRect buttonSquare(const QRect& cell) {
    // For a cell spanning x 0 to 99 with height 20, the square starts at x 80 and ends on the
    // cell's right edge.
    return QRect(cell.right() + 1 - cell.height(), cell.top(), cell.height(), cell.height());
}

void drawButton(QPainter& painter, const QRect& cell, CellButton button, const QPalette& palette) {
    const QRect square = buttonSquare(cell);
    painter.fillRect(square, palette.color(QPalette::Button));
    painter.setPen(palette.color(QPalette::Dark));
    // Shrunk by one pixel because a one-pixel pen draws a QRect one pixel wider and taller than
    // the rectangle itself.
    painter.drawRect(square.adjusted(0, 0, -1, -1));
    painter.setPen(palette.color(QPalette::ButtonText));
    switch (button) {
    case CellButton::DropDown: {
        // The drop-down mark: a small triangle pointing down.
        const QPointF centre = QRectF(square).center();
        painter.setBrush(palette.color(QPalette::ButtonText));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.drawPolygon(
            QPolygonF({centre + QPointF(-4, -2), centre + QPointF(4, -2), centre + QPointF(0, 2.5)}));
        // Antialiasing and the brush are turned back off so later drawing with this painter is
        // neither smoothed nor filled.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setBrush(Qt::NoBrush);
        break;
    }
    case CellButton::Question:
        painter.drawText(square, Qt::AlignCenter, QStringLiteral("?"));
        break;
    case CellButton::Ellipsis:
        painter.drawText(square, Qt::AlignCenter, QStringLiteral("..."));
        break;
    case CellButton::None:
        break;
    }
}

// A sunken frame and, when checked, a tick, 5 pixels from the left.
void drawCheckBox(QPainter& painter, const QRect& cell, bool checked, const QPalette& palette) {
    // The box is at most 13 pixels and shrinks on cells under 15 high; a 20-high cell gets 13,
    // placed 3 pixels down.
    const int side = std::min(13, cell.height() - 2);
    const QRect box(cell.left() + 5, cell.top() + (cell.height() - side) / 2, side, side);
    painter.fillRect(box, palette.color(QPalette::Base));
    painter.setPen(palette.color(QPalette::Dark));
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    if (checked) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette.color(QPalette::ButtonText), 2));
        // The tick runs from the box's left middle down near its bottom, then up to its top right.
        painter.drawPolyline(QPolygonF({QPointF(box.left() + 2.5, box.center().y()),
                                        QPointF(box.left() + side * 0.42, box.bottom() - 2.5),
                                        QPointF(box.right() - 2.0, box.top() + 2.5)}));
        painter.setRenderHint(QPainter::Antialiasing, false);
    }
}

} // namespace

// Left and Right are left out of this set.
bool movesOnFromCell(int key) {
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
}

SettingsCellLook settingsCellLook(const SettingsGrids& grids, int32_t page, int32_t column, int32_t row,
                                  int32_t levelCount, bool selected) {
    const SettingsGrid& grid = grids.grid(page);
    const std::string& text = grid.cell(column, row);
    // Row 0 holds headings and column 0 labels; labelCaption takes the part of the label text that
    // is shown.
    if (row == 0 || column == 0) {
        SettingsCellLook look;
        look.background = CellColour::Face;
        look.text = CellColour::ButtonText;
        look.caption = labelCaption(text);
        return look;
    }
    // An unused cell gets neither caption nor button.
    if (grid.unusedCell(column, row)) {
        // Only the grid's own colour.
        SettingsCellLook look;
        look.background = CellColour::Face;
        return look;
    }
    // The Random page's own cells are checked first; for any other cell the general rules below
    // still apply.
    if (page == kRandomPage) {
        if (const std::optional<SettingsCellLook> look =
                randomPageLook(grids, column, row, levelCount, selected, text))
            return *look;
    }
    if (page == kLevelsPage) {
        // Column 1 is level 0, so with levelCount 3 columns 4 and up are greyed; the speed row is
        // unused when the predictable setting is "1", the mask row otherwise.
        const int32_t level = column - 1;
        const bool predictable = grids.GetSettingText(kSlimePredictableId) == "1";
        const bool unusedRow = (row == grids.SettingRow(kSlimeSpeedId) && predictable) ||
                               (row == grids.SettingRow(kSlimeMaskId) && !predictable);
        if (level >= levelCount || unusedRow)
            return greyed(textCell(text, false));
    }
    switch (grids.SettingKindAt(page, row, column)) {
    // A check box cell draws no caption, and only the exact text "1" is checked.
    case kCheckSetting: {
        SettingsCellLook look;
        look.checkBox = true;
        look.checked = text == "1";
        return look;
    }
    case kTextSetting: {
        SettingsCellLook look = textCell(text, selected);
        look.button = CellButton::Ellipsis;
        return look;
    }
    default:
        return textCell(text, selected);
    }
}

SettingsGridDelegate::SettingsGridDelegate(const SettingsGrids& grids, int32_t page,
                                           const ElementIcons& icons, std::function<int32_t()> levelCount,
                                           QObject* parent)
    : QStyledItemDelegate(parent), grids_(grids), page_(page), icons_(icons),
      levelCount_(std::move(levelCount)) {}

void SettingsGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    // Without a level-count callback, one level is assumed.
    const SettingsCellLook look =
        settingsCellLook(grids_, page_, index.column(), index.row(), levelCount_ ? levelCount_() : 1,
                         (option.state & QStyle::State_Selected) != 0);
    const QPalette& palette = option.palette;
    const QRect cell = option.rect;
    // The painter is saved and restored so pen, font and brush changes stay with this cell.
    painter->save();
    painter->fillRect(cell, cellColour(look.background, palette));
    if (look.checkBox) {
        drawCheckBox(*painter, cell, look.checked, palette);
    } else {
        // With a cell at x 0, 100 wide and 20 high, the icon covers x 30 to 49.
        if (look.icon >= 0) {
            // A square as high as the cell whose right edge is the cell's centre.
            const int side = cell.height();
            const QImage& icon = icons_.icon(look.icon);
            if (!icon.isNull())
                painter->drawImage(QRect(cell.left() + cell.width() / 2 - side, cell.top(), side, side),
                                   icon);
        }
        if (!look.caption.empty()) {
            painter->setFont(option.font);
            painter->setPen(cellColour(look.text, palette));
            // The text starts kLabelTextLeft in and, when there is a button, stops before its
            // square.
            const QRect textArea =
                cell.adjusted(kLabelTextLeft, 0, look.button == CellButton::None ? 0 : -cell.height(), 0);
            // Captions are held as CP1250 bytes and converted only for drawing.
            painter->drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter, fromCp1250(look.caption));
        }
    }
    // The button is drawn last, over any text running into its square.
    if (look.button != CellButton::None)
        drawButton(*painter, cell, look.button, palette);
    painter->restore();
}

void showSettingsPage(QTableWidget& table, const SettingsGrids& grids, int32_t page) {
    const SettingsGrid& grid = grids.grid(page);
    // The table's rows are the grid's rows, so table cell (row, column) shows grid cell (column,
    // row).
    table.setColumnCount(grid.columnCount());
    table.setRowCount(grid.rowCount());
    for (int32_t row = 0; row < grid.rowCount(); ++row)
        for (int32_t column = 0; column < grid.columnCount(); ++column) {
            QTableWidgetItem* item = table.item(row, column);
            // Existing items are reused, so showing the page again only updates texts and flags.
            if (!item) {
                item = new QTableWidgetItem;
                table.setItem(row, column, item);
            }
            item->setText(fromCp1250(grid.cell(column, row)));
            // Every cell stays enabled; selectable only where the model allows, and editable only
            // if it is neither a check box nor a share.
            Qt::ItemFlags flags = Qt::ItemIsEnabled;
            if (cellSelectable(grids, page, column, row)) {
                flags |= Qt::ItemIsSelectable;
                // Shares are worked out from the probabilities, never typed.
                const bool share = page == kRandomPage && column == kShareColumn;
                if (grids.SettingKindAt(page, row, column) != kCheckSetting && !share)
                    flags |= Qt::ItemIsEditable;
            }
            item->setFlags(flags);
        }
}

int settingsLabelWidth(const QTableWidget& table) {
    const QFontMetrics metrics(table.font());
    int widest = 0;
    // Only the text before the first "##" counts towards the width.
    for (int row = 0; row < table.rowCount(); ++row)
        if (const QTableWidgetItem* item = table.item(row, 0))
            widest =
                std::max(widest, metrics.horizontalAdvance(item->text().section(QStringLiteral("##"), 0, 0)));
    // A widest label of 80 pixels gives 80 + 2 + 4 = 86.
    return widest + kLabelTextLeft + kLabelTextRoom;
}

void fitSettingsMinimumWidth(QTableWidget& table) {
    // The scroll bar is counted whether or not the rows need it.
    table.setMinimumWidth(settingsMinimumWidth(table.columnCount(), settingsLabelWidth(table)) +
                          table.verticalScrollBar()->sizeHint().width() + 2 * table.frameWidth());
}

void fitSettingsColumns(QTableWidget& table) {
    // The widths are worked out from the viewport's current width: column 0 gets the label width,
    // every other column the same share.
    const ColumnWidths widths =
        settingsColumnWidths(table.viewport()->width(), table.columnCount(), settingsLabelWidth(table));
    table.setColumnWidth(0, widths.first);
    for (int column = 1; column < table.columnCount(); ++column)
        table.setColumnWidth(column, widths.others);
}

} // namespace qx7k::editor
