// The mouse and the keys of one settings grid: the buttons at the right end of
// cells (a seed's "?", a text's "...", an element's drop-down), the cells that
// refuse the selection, handing a cell editor's text over to its cell, the
// rows' hints, and the column widths as the grid's width changes. What the
// clicks and the texts do to the cells is the session's.
#pragma once

#include "editor/core/editor_session.h"
#include "editor/ui/dialog_support.h"
#include "platform/keys/qt/typed_keys.h"

#include <QAbstractItemDelegate>
#include <QObject>
#include <QPersistentModelIndex>
#include <QPoint>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class QLineEdit;
class QMouseEvent;
class QTableWidget;
class QWidget;

namespace qx7k {
class GameRandom;
}

namespace qx7k::editor {

class ElementIcons;

// A click within this many pixels of a cell's right end is one on its button.
inline constexpr int kCellButtonZone = 15;

class SettingsGridInput final : public QObject {
    Q_OBJECT

public:
    struct Context {
        EditorSession& session;
        GameRandom& seeds; // draws the seed of a "?" click
        const ElementIcons& icons;
        const ModalNotice& modalNotice; // read when a dialog opens: it may be set later
        QWidget* owner;                 // the dialogs' parent
    };
    // Watches the table, whose cell (row, column) is the page's cell (column, row).
    SettingsGridInput(const Context& context, int32_t page, QTableWidget& table);

    // The hint of the row under the mouse ("" for none), line by line.
    const QString& hint() const { return hint_; }

    // The open cell editor's text is handed over to its cell, as when the
    // cell is left otherwise; true when a box (a question, a refusal) opened.
    bool handOverOpenEditor();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool viewportEvent(QEvent& event);
    bool tableEvent(QEvent& event);
    // True when the press was a button's and the grid must not see it.
    bool mousePress(const QMouseEvent& event);
    bool mouseRelease(const QMouseEvent& event);
    void watchCellEditor(QLineEdit& editor);
    // The editor is the grid's open one, not one it is closing.
    bool ownEditor(const QLineEdit& editor) const;
    bool cellEditorEvent(QLineEdit& editor, QEvent& event);
    // Enter, Tab and Backtab, the arrows and the page keys hand the text over;
    // an arrow or page key then moves on as in the grid.
    bool cellEditorKey(QLineEdit& editor, const QKeyEvent& key);
    bool cellEditorFocusOut(QLineEdit& editor, const QFocusEvent& event);
    // The one way a typed text reaches its cell: a text cell refuses a
    // character its file cannot hold (the editor stays open when a key handed
    // it over); a text other than the cell's asks the session first (no key
    // typed while the question is open answers it); the cell takes it and the
    // editor closes with `hint`, or it closes with the cell as it was.
    struct HandedOver {
        bool taken = false;    // the cell holds the text
        bool boxShown = false; // a question or a message opened
    };
    HandedOver handOver(QLineEdit& editor, QAbstractItemDelegate::EndEditHint hint, bool byKey);
    // After a box over a text that a key handed over: the palette and the
    // grid get the keyboard back, and the keys typed while it was open follow.
    void backFromBox(const std::vector<TypedKey>& typed);
    void showHint(const QPoint& viewportPoint, const QPoint& screenPoint);
    void refuseSelection(int row, int column, int previousRow, int previousColumn);
    void openElementPicker(int row, int column, const QPoint& screenPoint);
    void openTextEditor(int row, int column, const QPoint& screenPoint);
    // Message 1126, queued after the picker wrote its cell.
    void elementChosen(int row, int column);

    EditorSession& session_;
    GameRandom& seeds_;
    const ElementIcons& icons_;
    const ModalNotice& modalNotice_;
    QWidget* owner_;
    int32_t page_;
    QTableWidget& table_;
    QWidget* viewport_;
    QString hint_;
    // The element cell whose press waits for its release to open the picker.
    struct PickerOpening {
        int row = 0;
        int column = 0;
        QPoint screenPoint;
    };
    std::optional<PickerOpening> pickerOpening_;
    bool pressTaken_ = false;
    // The cell of the open editor, taken as it opens.
    QPersistentModelIndex editedCell_;
    // A text is being handed over: the editor's closing and the boxes' focus
    // changes are no leaving of the cell.
    bool handingOver_ = false;
};

} // namespace qx7k::editor
