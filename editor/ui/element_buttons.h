// The Tools page's buttons: the 30 element buttons with their icons and the
// six tool buttons, each set one exclusive group that is never all up.
#pragma once

#include <QButtonGroup>
#include <QToolButton>
#include <QWidget>

#include <array>
#include <cstdint>

namespace qx7k::editor {

class ElementIcons;

inline constexpr int kElementButtonSize = 38;
inline constexpr int kElementPanelHeight = 204;

class ElementButtonPanel : public QWidget {
    Q_OBJECT
public:
    ElementButtonPanel(const ElementIcons& icons, QWidget* parent = nullptr);
    QToolButton* button(int index) const;
    QButtonGroup* group() const { return group_; }

signals:
    // NarzedzieClick: the game code of the button's palette row.
    void elementChosen(int code);

private:
    QButtonGroup* group_;
};

enum EditorTool : int32_t { kToolDraw, kToolRectangle, kToolLines, kToolCount, kToolCopy, kToolPaste };
inline constexpr int kToolButtons = 6;
inline constexpr int kToolButtonSize = 30;

class ToolButtonPanel : public QWidget {
    Q_OBJECT
public:
    explicit ToolButtonPanel(QWidget* parent = nullptr);
    QToolButton* button(int tool) const;
    QButtonGroup* group() const { return group_; }
    // Paste is usable only while the copy buffer holds cells.
    void setPasteEnabled(bool enabled);

signals:
    // BtnRysClick: the button's tag.
    void toolChosen(int tool);

private:
    QButtonGroup* group_;
};

} // namespace qx7k::editor
