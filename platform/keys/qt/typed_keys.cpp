#include "platform/keys/qt/typed_keys.h"

#include "platform/keys/qt/x_key_text.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>
#include <xcb/xcb.h>

namespace qx7k {
namespace {

// A key that answers the open modal window on purpose: Escape, or a button's
// mnemonic with Alt. Keys typed on (text, Enter, Space, Tab and the arrows
// that move between its buttons) do not.
bool answersOnPurpose(const QKeyEvent& key) {
    return key.key() == Qt::Key_Escape || key.modifiers().testFlag(Qt::AltModifier);
}

// The window of ours that the window system sent an event to.
QWindow* windowOfId(WId id) {
    for (QWindow* window : QGuiApplication::allWindows())
        if (window->handle() && window->winId() == id)
            return window;
    return nullptr;
}

// Keys the window system sends to a window that the modal one blocks are
// dropped by Qt before any filter sees them.
bool blockedByModal(const QWindow& window) {
    const QWindow* modal = QGuiApplication::modalWindow();
    return modal && &window != modal && !modal->isAncestorOf(&window);
}

// What the key of an X press types, as a Qt key event would tell it; false
// for keys that type nothing into a text field.
bool typedKeyOfX(const xcb_key_press_event_t& press, TypedKey& typed) {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    XKeyText key;
    if (!x11 || !xKeyText(x11->display(), press.event, press.detail, press.state, key))
        return false;
    if (press.state & kXShiftMask)
        typed.modifiers |= Qt::ShiftModifier;
    if (press.state & kXControlMask)
        typed.modifiers |= Qt::ControlModifier;
    if (press.state & kXAltMask)
        typed.modifiers |= Qt::AltModifier;
    if (press.state & kXSuperMask)
        typed.modifiers |= Qt::MetaModifier;
    if (key.keysym == kXKeysymBackSpace)
        typed.key = Qt::Key_Backspace;
    else if (key.keysym == kXKeysymDelete)
        typed.key = Qt::Key_Delete;
    else if (key.latin1.size() == 1) {
        typed.text = QString::fromLatin1(key.latin1.data(), 1);
        typed.key = typed.text.at(0).toUpper().unicode();
    }
    return typed.key != 0 && typesText(typed.key, typed.modifiers, typed.text);
}

} // namespace

bool typesText(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete)
        return true;
    return !text.isEmpty() && text.at(0).isPrint();
}

TypedKeysRecorder::TypedKeysRecorder() {
    QCoreApplication::instance()->installEventFilter(this);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

TypedKeysRecorder::~TypedKeysRecorder() { stop(); }

void TypedKeysRecorder::stop() {
    if (!recording_)
        return;
    recording_ = false;
    if (QCoreApplication* application = QCoreApplication::instance()) {
        application->removeNativeEventFilter(this);
        application->removeEventFilter(this);
    }
}

void TypedKeysRecorder::record(const QKeyEvent& key) {
    if (recording_ && !key.isAutoRepeat() && typesText(key.key(), key.modifiers(), key.text()))
        keys_.push_back({key.key(), key.modifiers(), key.text()});
}

std::vector<TypedKey> TypedKeysRecorder::take() {
    stop();
    return std::move(keys_);
}

bool TypedKeysRecorder::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && watched->isWidgetType() && static_cast<QWidget*>(watched)->isModal())
        modalShown_ = true;
    // Held at the first widget a key reaches, whichever window it is for.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    const QWidget* modal = QApplication::activeModalWidget();
    const auto* widget = static_cast<const QWidget*>(watched);
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (modal && (widget == modal || modal->isAncestorOf(widget)) && answersOnPurpose(key))
        return false;
    record(key);
    return true;
}

bool TypedKeysRecorder::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_KEY_PRESS)
        return false;
    const auto& press = *static_cast<const xcb_key_press_event_t*>(message);
    const QWindow* window = windowOfId(press.event);
    TypedKey typed;
    if (window && blockedByModal(*window) && typedKeyOfX(press, typed))
        keys_.push_back(typed);
    return false;
}

void replayTypedKeys(const std::vector<TypedKey>& keys, QWidget& target) {
    for (const TypedKey& typed : keys) {
        QKeyEvent press(QEvent::KeyPress, typed.key, typed.modifiers, typed.text);
        QApplication::sendEvent(&target, &press);
        QKeyEvent release(QEvent::KeyRelease, typed.key, typed.modifiers, typed.text);
        QApplication::sendEvent(&target, &release);
    }
}

} // namespace qx7k
