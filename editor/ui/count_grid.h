// StrZliczanie: the element count of the Tools page, 2 x 21 cells. Column 0
// holds the counted rows' icons, then "Dim." and "Sum"; column 1 the values.
#pragma once

#include "editor/core/editor_tools.h"

#include <QStyledItemDelegate>
#include <QTableWidget>

namespace qx7k::editor {

class ElementIcons;

inline constexpr int kCountGridRows = kCountRows + 2;
inline constexpr QRgb kCountCellFill = 0xFFF0F0F0;
inline constexpr QRgb kCountZeroText = 0xFFD0D0D0;

class CountGridDelegate : public QStyledItemDelegate {
public:
    CountGridDelegate(const ElementIcons& icons, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    const ElementIcons& icons_;
};

class CountGrid : public QTableWidget {
public:
    CountGrid(const ElementIcons& icons, QWidget* parent = nullptr);
    void FillCountGrid(const ToolHooks::Count& count);
    QString cellText(int column, int row) const;
};

} // namespace qx7k::editor
