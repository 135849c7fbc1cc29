/*
 * Small helpers that the editor's dialogs share. One runs a modal loop between the two notices,
 * one places a window at a screen point through placeAtPoint, using the full area of the screen
 * that holds that point, and one centres a window on its anchor's available area. The last lays
 * out the OK and Cancel pair from a right edge and wires only Cancel.
 */
#include "editor/ui/dialog_support.h"

#include "editor/core/window_place.h"

#include <QDialog>
#include <QGuiApplication>
#include <QPoint>
#include <QPushButton>
#include <QScreen>
#include <QSize>
#include <QWidget>

namespace qx7k::editor {
namespace {

QScreen* screenOf(const QPoint& point) {
    QScreen* screen = QGuiApplication::screenAt(point);
    // A point that lies on no screen falls back to the primary screen, so the callers always have
    // a geometry to read.
    return screen ? screen : QGuiApplication::primaryScreen();
}

} // namespace

int execModal(QDialog& dialog, const ModalNotice& notice) {
    if (notice)
        notice(true);
    const int result = dialog.exec();
    // notice(false) follows exec whatever result it returns, so every open notice is paired with a
    // close.
    if (notice)
        notice(false);
    return result;
}

QPoint placeAtScreenPoint(const QPoint& point, const QSize& size, bool turnUp) {
    const QRect area = screenOf(point)->geometry();
    const WindowPlace place = placeAtPoint(point.x(), point.y(), size.width(), size.height(),
                                           {area.x(), area.y(), area.width(), area.height()}, turnUp);
    return {place.left, place.top};
}

void centreOnScreen(QWidget& window, const QWidget* anchor) {
    QScreen* screen = anchor ? anchor->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen->availableGeometry();
    const QSize size = window.frameGeometry().size();
    // frameGeometry includes the window frame, so the whole frame is centred, not just the client
    // area.
    window.move(area.center() - QPoint(size.width() / 2, size.height() / 2));
}

DialogButtons addButtonRow(QDialog& dialog, QWidget* parent, const ButtonRow& row) {
    auto* cancel = new QPushButton(QString::fromLatin1(row.cancelCaption), parent);
    cancel->setObjectName(QLatin1String(row.cancelName));
    // Without auto-default, a button that has focus does not take Enter; only OK, and only with
    // okDefault, becomes the default.
    cancel->setAutoDefault(false);
    cancel->setGeometry(row.right - row.width, row.top, row.width, row.height);
    auto* ok = new QPushButton(QStringLiteral("OK"), parent);
    ok->setObjectName(QLatin1String(row.okName));
    ok->setAutoDefault(false);
    ok->setDefault(row.okDefault);
    // Example: with right 300, width 75 and gap 6, Cancel spans 225 to 300 and OK spans 144 to
    // 219.
    ok->setGeometry(row.right - 2 * row.width - row.gap, row.top, row.width, row.height);
    // Only Cancel is connected here; the caller connects OK.
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    return {ok, cancel};
}

} // namespace qx7k::editor
