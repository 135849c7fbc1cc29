// The element picker a settings cell opens: a borderless popup of 26 element
// icons; a click on it chooses, Esc or a click elsewhere closes it unchosen.
#pragma once

#include "editor/core/element_picker.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <vector>

class QLabel;

namespace qx7k::editor {

// The element icons, indexed by library id (a missing one is left black).
using PickerIcons = std::vector<QImage>;
// Runs on a choice, before the picker closes: the cell takes choice.cellText.
using ElementChosen = std::function<void(const PickerChoice& choice)>;

class TfrmComboElement : public QWidget {
    Q_OBJECT

public:
    // Open it on the release of the click that asks for it, so that click
    // cannot choose; it deletes itself when it closes.
    static TfrmComboElement* CreateAtCell(QWidget* owner, uint8_t current, const QPoint& screenPoint,
                                          const PickerIcons& icons, ElementChosen chosen);

    const ElementPicker& picker() const { return picker_; }
    QSize iconSize() const { return iconSize_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TfrmComboElement(QWidget* owner, uint8_t current, const PickerIcons& icons, QSize iconSize,
                     ElementChosen chosen);
    void showCaption();

    PickerIcons icons_;
    QSize iconSize_;
    ElementPicker picker_;
    ElementChosen chosen_;
    QLabel* caption_;
};

} // namespace qx7k::editor
