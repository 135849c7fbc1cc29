// The popup that waits for a key for one action and column of the bindings.
#pragma once

#include "game/config/config_record.h"
#include "platform/keys/key_state.h"

#include <QDialog>
#include <QTimer>

class QLabel;
class QPushButton;

namespace qx7k {

class TForm2 : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTickMs = 16; // about 60 ticks per second

    TForm2(IKeyState& keys, KeyBindings& bindings, QWidget* parent = nullptr);

    // Sets the pending action and column, switches polling on and shows the
    // popup modally over its parent.
    void startCapture(int action, int column);

    int pendingAction() const { return pendingAction_; }
    int pendingColumn() const { return pendingColumn_; }
    bool processing() const { return timer_.isActive(); }
    // The X server sends every key to the popup: its keyboard grab holds.
    bool holdsKeyboard() const { return holdsKeyboard_; }

    // One poll: the lowest code down is assigned.
    void PowerTimer1Process();
    void AssignKey(int32_t code);
    void btnZadenClick();
    void btnAnulujClick();

signals:
    void keyAssigned(int action, int column);

protected:
    // Every key is the user's answer: Escape and Enter must not close the popup.
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void stop(int result);

    IKeyState& keys_;
    KeyBindings& bindings_;
    QTimer timer_;
    bool holdsKeyboard_ = false;
    int pendingAction_ = 0;
    int pendingColumn_ = 0;
    QLabel* lbTekst_ = nullptr;
    QPushButton* btnZaden_ = nullptr;
    QPushButton* btnAnuluj_ = nullptr;
};

} // namespace qx7k
