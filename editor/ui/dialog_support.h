// What the editor's dialogs share: telling the game that a modal loop runs (so
// that no game tick runs inside it), their places on the screen, their buttons.
#pragma once

#include <functional>

class QDialog;
class QPushButton;
class QPoint;
class QSize;
class QWidget;

namespace qx7k::editor {

// Called with true before a dialog's modal loop starts and with false after it ends.
using ModalNotice = std::function<void(bool open)>;

// Runs the dialog's modal loop between the two notices; returns its result.
int execModal(QDialog& dialog, const ModalNotice& notice);

// Top left of a window of the given size opened at a screen point, turned away
// from the right (and with `turnUp` the bottom) edge of that point's screen.
QPoint placeAtScreenPoint(const QPoint& point, const QSize& size, bool turnUp);
// Centres the window on the screen of `anchor` (the primary screen without one).
void centreOnScreen(QWidget& window, const QWidget* anchor);

// OK and Cancel side by side, Cancel's right edge at `right`; Cancel rejects,
// OK is left to the dialog. OK is the default button unless Enter belongs to
// a control of the dialog.
struct ButtonRow {
    const char* okName;
    const char* cancelName;
    const char* cancelCaption;
    int right, top, width, height, gap;
    bool okDefault;
};
struct DialogButtons {
    QPushButton* ok;
    QPushButton* cancel;
};
DialogButtons addButtonRow(QDialog& dialog, QWidget* parent, const ButtonRow& row);

} // namespace qx7k::editor
