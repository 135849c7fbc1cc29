// The mouse and the keys of one settings grid: the buttons at the right end of
// cells (a seed's "?", a text's "...", an element's drop-down), the cells that
// refuse the selection, Enter, the arrows and leaving the grid, the rows'
// hints, and the column widths as the grid's width changes. What the clicks
// do to the cells is the session's.
#pragma once

#include "editor/core/editor_session.h"
#include "editor/ui/dialog_support.h"
#include "platform/keys/qt/typed_keys.h"

#include <QObject>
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool viewportEvent(QEvent& event);
    bool tableEvent(QEvent& event);
    // True when the press was a button's and the grid must not see it.
    bool mousePress(const QMouseEvent& event);
    bool mouseRelease(const QMouseEvent& event);
    // Enter, or an arrow or page key leaving an open cell editor: the cave is
    // marked changed and the cells applied.
    void keyApplies();
    void watchCellEditor(QLineEdit& editor);
    // A key that changes an unchanged cave's cell asks first; refused, the
    // key goes and so does the editor.
    bool cellEditorEvent(QLineEdit& editor, QEvent& event);
    // Closed without its text, once the event loop has it back.
    void dropCellEditor(QLineEdit& editor);
    // The question that the first typed key raised has closed: the palette
    // and this cell get the keyboard back, and the keys typed meanwhile reach
    // the editor when it lives on (the change was allowed).
    void typedAfterQuestion(QLineEdit* editor, const std::vector<TypedKey>& typed);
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
    // While the first typed key's question is open.
    TypedKeysRecorder* typedMeanwhile_ = nullptr;
    // The question was answered Yes and the cell editor has not had the focus since.
    bool backFromQuestion_ = false;
};

} // namespace qx7k::editor
