// The editor's modal dialogs tell the game that a modal loop runs, so that no
// game tick runs inside it.
#pragma once

#include <functional>

class QDialog;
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

} // namespace qx7k::editor
