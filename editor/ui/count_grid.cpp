/*
 * Fills and paints the Tools page's element count grid. The table makes one plain item for every
 * cell, writes "Dim." and "Sum" into column 0 of the two bottom rows, and FillCountGrid writes a
 * count's values into column 1. The delegate paints every cell itself: in the counted rows, column
 * 0 shows the icon of that row's first count-table entry, and every other cell gets a flat fill
 * with its text. The grid cannot be edited or selected, so it only shows what FillCountGrid last
 * wrote.
 */
#include "editor/ui/count_grid.h"

#include "editor/core/palette.h"
#include "editor/ui/element_icons.h"

#include <QHeaderView>
#include <QPainter>

namespace qx7k::editor {
namespace {

// The label icon of each count row: the library id of the row's first entry.
int rowIcon(int row) {
    // Walks kCountTable in order, so when several entries share a row the first one's id wins; a
    // row with no entry gives -1, for which icon() returns a null image and paint draws nothing.
    for (const TCountEntry& entry : kCountTable)
        if (entry.row == row)
            return entry.libraryId;
    return -1;
}

} // namespace

CountGridDelegate::CountGridDelegate(const ElementIcons& icons, QObject* parent)
    : QStyledItemDelegate(parent), icons_(icons) {}

void CountGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    painter->save();
    const QRect rect = option.rect;
    // Only the counted rows' first column carry icons; the "Dim." and "Sum" labels and all of
    // column 1 take the text branch.
    if (index.column() == 0 && index.row() < kCountRows) {
        painter->fillRect(rect, option.palette.base());
        // A square as high as the cell, ending 15 pixels before its right edge.
        const int side = rect.height();
        // For example, a cell from x 0 to 99 (right() is 99) that is 20 high gives a square from x
        // 65 to 84, so its right edge stops 15 pixels short of 100.
        const QRect square(rect.right() + 1 - 15 - side, rect.top(), side, side);
        const QImage& icon = icons_.icon(rowIcon(index.row()));
        if (!icon.isNull())
            painter->drawImage(square, icon);
    } else {
        painter->fillRect(rect, QColor::fromRgb(kCountCellFill));
        const QString text = index.data(Qt::DisplayRole).toString();
        // A text of exactly "0" is drawn in kCountZeroText instead of black.
        painter->setPen(text == QLatin1String("0") ? QColor::fromRgb(kCountZeroText) : QColor(Qt::black));
        painter->setFont(option.font);
        painter->drawText(rect.adjusted(6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
    }
    painter->restore();
}

CountGrid::CountGrid(const ElementIcons& icons, QWidget* parent) : QTableWidget(kCountGridRows, 2, parent) {
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setItemDelegate(new CountGridDelegate(icons, this));
    // Every cell gets an item, so the item() calls below and in FillCountGrid never meet a null
    // cell.
    for (int row = 0; row < kCountGridRows; ++row)
        for (int column = 0; column < 2; ++column)
            setItem(row, column, new QTableWidgetItem);
    item(kCountRows, 0)->setText(QStringLiteral("Dim."));
    item(kCountRows + 1, 0)->setText(QStringLiteral("Sum"));
    // Starts from a default-built Count, so the value column is filled before any count is run.
    FillCountGrid({});
}

void CountGrid::FillCountGrid(const ToolHooks::Count& count) {
    for (int row = 0; row < kCountRows; ++row)
        item(row, 1)->setText(QString::number(count.rows[static_cast<std::size_t>(row)]));
    item(kCountRows, 1)->setText(QStringLiteral("%1 x %2").arg(count.width).arg(count.height));
    item(kCountRows + 1, 1)->setText(QString::number(count.area));
}

// Takes the column first and swaps the order for item(); a cell outside the grid gives an empty
// string.
QString CountGrid::cellText(int column, int row) const {
    const QTableWidgetItem* cell = item(row, column);
    return cell ? cell->text() : QString();
}

} // namespace qx7k::editor
