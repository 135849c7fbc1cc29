/*
 * Brackets a dialog's modal loop with open and close notices, and places windows relative to a
 * screen. The screen is the one under a point or the one of an anchor widget, and the primary
 * screen is the fallback for either.
 */
#include "editor/ui/modal_loop.h"

#include "editor/core/window_place.h"

#include <QDialog>
#include <QGuiApplication>
#include <QPoint>
#include <QScreen>
#include <QSize>
#include <QWidget>

namespace qx7k::editor {
namespace {

QScreen* screenOf(const QPoint& point) {
    QScreen* screen = QGuiApplication::screenAt(point);
    // Used when the point lies on no screen.
    return screen ? screen : QGuiApplication::primaryScreen();
}

} // namespace

int execModal(QDialog& dialog, const ModalNotice& notice) {
    if (notice)
        notice(true);
    const int result = dialog.exec();
    if (notice)
        notice(false);
    return result;
}

QPoint placeAtScreenPoint(const QPoint& point, const QSize& size, bool turnUp) {
    // Uses the full screen geometry here, unlike centreOnScreen, which uses the available area.
    const QRect area = screenOf(point)->geometry();
    const WindowPlace place = placeAtPoint(point.x(), point.y(), size.width(), size.height(),
                                           {area.x(), area.y(), area.width(), area.height()}, turnUp);
    return {place.left, place.top};
}

void centreOnScreen(QWidget& window, const QWidget* anchor) {
    QScreen* screen = anchor ? anchor->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen->availableGeometry();
    // The frame size includes the window decorations, so the whole frame is what gets centred.
    const QSize size = window.frameGeometry().size();
    window.move(area.center() - QPoint(size.width() / 2, size.height() / 2));
}

} // namespace qx7k::editor
