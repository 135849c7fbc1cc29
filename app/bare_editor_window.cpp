/*
 * Implements the game-window side of the editor's window interface by translating between the Qt
 * widget and the editor's plain placement and rectangle types. A placement carries Qt's
 * saved-geometry bytes as a string together with the window-state flags as an integer. Frames are
 * the outer geometry, including the borders.
 */
#include "app/bare_editor_window.h"

#include <QByteArray>
#include <QScreen>
#include <QWidget>

namespace qx7k {

editor::WindowPlacement BareEditorWindow::gameWindowPlacement() const {
    const QByteArray geometry = gameWindow_.saveGeometry();
    // The bytes are copied with their explicit size, so any zero bytes inside Qt's geometry data
    // are kept.
    return {std::string(geometry.constData(), static_cast<std::size_t>(geometry.size())),
            static_cast<int32_t>(gameWindow_.windowState().toInt())};
}

void BareEditorWindow::restoreGameWindowPlacement(const editor::WindowPlacement& placement) {
    gameWindow_.restoreGeometry(
        QByteArray(placement.geometry.data(), static_cast<qsizetype>(placement.geometry.size())));
    gameWindow_.setWindowState(Qt::WindowStates::fromInt(placement.state));
}

editor::Rect BareEditorWindow::gameWindowFrame() const {
    const QRect frame = gameWindow_.frameGeometry();
    return {frame.x(), frame.y(), frame.width(), frame.height()};
}

void BareEditorWindow::setGameWindowFrame(const editor::Rect& frame) {
    // The frame's borders stay as wide as they are: the client gets the rest.
    const QRect now = gameWindow_.frameGeometry();
    gameWindow_.move(frame.left, frame.top);
    // Example: a frame 660 wide around a 648 client, asked to be 700 wide, gets a client
    // 648+700-660=688 wide.
    gameWindow_.resize(gameWindow_.width() + frame.width - now.width(),
                       gameWindow_.height() + frame.height - now.height());
}

int32_t BareEditorWindow::screenWidth() const {
    const QScreen* screen = gameWindow_.screen();
    // Gives 0 while the widget has no screen.
    return screen ? screen->geometry().width() : 0;
}

void BareEditorWindow::showGameWindowNormal() {
    if (gameWindow_.isMaximized() || gameWindow_.isMinimized())
        gameWindow_.showNormal();
}

void BareEditorWindow::setGameClientSize(int32_t width, int32_t height) { gameWindow_.resize(width, height); }

void BareEditorWindow::focusGameWindow() {
    gameWindow_.activateWindow();
    gameWindow_.setFocus();
}

} // namespace qx7k
