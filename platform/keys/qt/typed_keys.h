// Keys typed on while a question is being raised and while it is open, held
// from every window and kept for the widget that had the keyboard before: no
// key typed on answers the question, only Escape and a button's Alt mnemonic
// at its window do (and the mouse). The text keys are kept, both those that
// reach a window of ours and those that the window system sent to a window
// the modal one blocks, which Qt itself would drop unseen.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QString>

#include <vector>

class QKeyEvent;
class QWidget;

namespace qx7k {

struct TypedKey {
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    QString text;
    bool operator==(const TypedKey&) const = default;
};

// Records from construction until take() or destruction.
class TypedKeysRecorder final : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    TypedKeysRecorder();
    ~TypedKeysRecorder() override;
    TypedKeysRecorder(const TypedKeysRecorder&) = delete;
    TypedKeysRecorder& operator=(const TypedKeysRecorder&) = delete;

    // A modal window has shown since recording began.
    bool modalShown() const { return modalShown_; }
    // The keys recorded so far.
    const std::vector<TypedKey>& keys() const { return keys_; }
    // The keys recorded, in the order typed; recording stops.
    std::vector<TypedKey> take();

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void stop();
    // Kept when it types.
    void record(const QKeyEvent& key);

    bool recording_ = true;
    bool modalShown_ = false;
    std::vector<TypedKey> keys_;
};

// A key that types into a text field: printable text without Ctrl, Alt or
// Meta, Backspace or Delete.
bool typesText(int key, Qt::KeyboardModifiers modifiers, const QString& text);

// Sends the keys to the widget as presses and releases, in order.
void replayTypedKeys(const std::vector<TypedKey>& keys, QWidget& target);

} // namespace qx7k
