#include "app/qt_host.h"

#include "game/common/cp1250.h"
#include "game/core/game_tick.h"
#include "platform/display/xrandr_mode_switch.h"
#include "platform/keys/qt/key_event_filter.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <cstdlib>

namespace qx7k {
namespace {

// The messages are 8-bit texts: names of caves and sets may hold letters beyond ASCII.
QString text8(const std::string& text) {
    QString shown;
    shown.reserve(static_cast<qsizetype>(text.size()));
    for (const char byte : text)
        shown += QChar(cp1250Char(static_cast<unsigned char>(byte)));
    return shown;
}

} // namespace

int QtGameHost::runMessageBox(int icon, const std::string& text, const std::string& caption, int buttons,
                              int defaultButton) {
    if (!asking_)
        return QMessageBox::NoButton;
    // A box belongs to the window the user works in: once it goes, a window
    // manager gives the keyboard back to its owner.
    QWidget* owner = messageOwner_ ? messageOwner_ : window_;
    if (QWidget* active = QApplication::activeWindow(); !messageOwner_ && active && !active->isModal())
        owner = active;
    QMessageBox box(static_cast<QMessageBox::Icon>(icon), text8(caption), text8(text),
                    static_cast<QMessageBox::StandardButtons>(buttons), owner);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(static_cast<QMessageBox::StandardButton>(defaultButton));
    // The key that answers a box is meant for it, not for the game.
    box.setProperty(kKeysStayOut, true);
    // Over an owner that stays on top, the box must too, or a window manager
    // keeps the owner over it and hides its buttons.
    if (owner && owner->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    QTimer::singleShot(0, &box, [&box] {
        box.raise();
        box.activateWindow();
    });
    // A box raised during a load is answered with the normal pointer.
    QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    noteModalLoop(true);
    openBoxes_.push_back(&box);
    const int answer = box.exec();
    openBoxes_.pop_back();
    noteModalLoop(false);
    QGuiApplication::restoreOverrideCursor();
    return answer;
}

void QtGameHost::noteModalLoop(bool open) {
    modalDepth_ += open ? 1 : -1;
    if (modalDepth_ == 0 && !open && modalClosed)
        modalClosed();
}

void QtGameHost::stopAsking() {
    asking_ = false;
    for (QMessageBox* box : openBoxes_)
        box->reject();
}

void QtGameHost::error(const std::string& text, const std::string& caption) {
    runMessageBox(QMessageBox::Critical, text, caption, QMessageBox::Ok);
}

bool QtGameHost::ask(const std::string& text, const std::string& caption) {
    return runMessageBox(QMessageBox::Warning, text, caption, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

bool QtGameHost::question(const std::string& text, const std::string& caption) {
    // The questions come before what cannot be undone: a hasty Enter keeps things as they are.
    return runMessageBox(QMessageBox::Question, text, caption, QMessageBox::Yes | QMessageBox::No,
                         QMessageBox::No) == QMessageBox::Yes;
}

void QtGameHost::showError(const std::string& text) { error(text, "Error!"); }

void QtGameHost::requestClose() {
    closeRequested_ = true;
    if (window_)
        window_->close();
}

void QtGameHost::setWaitCursor(bool on) {
    if (on)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

void QtGameHost::refreshCaption() {
    if (!game_)
        return;
    // Qt appends an application display name to every title that does not end
    // with it, so the program sets none.
    if (window_)
        window_->setWindowTitle(text8(pauseCaption(*game_)));
}

void QtGameHost::loadRecolouredTexture(int slot, const std::string& file, int flag) {
    if (recolourTexture)
        recolourTexture(slot, file, flag);
}

void QtGameHost::makeThumbnailTexture() {
    if (thumbnail)
        thumbnail();
}

void QtGameHost::showMessage(const std::string& text, const std::string& caption) { error(text, caption); }

void QtGameHost::terminate(int status) {
    if (beforeTerminate)
        beforeTerminate();
    XrandrModeSwitch::restoreMode();
    std::exit(status);
}

} // namespace qx7k
