// Feeds a KeyStateTable from the application's Qt key events.
#pragma once

#include "platform/keys/key_state.h"

#include <QObject>
#include <QPointer>

#include <map>

class QKeyEvent;
class QWidget;

namespace qx7k {

// DirectInput code of a Qt key event: from its native scan code (an X11
// keycode on xcb and Wayland) when it has one, otherwise from the Qt key
// (offscreen platforms and synthetic events carry no scan code; left and
// right modifiers then both count as the left one). 0 when unknown.
int dikFromKeyEvent(const QKeyEvent& event);

// DirectInput code for a Qt key; `keypad` for keys of the numeric keypad.
int dikFromQtKey(int key, bool keypad);

// A window (or widget) whose dynamic property of this name is true keeps its
// key events, and those of its children, out of the table: typing into the
// editor's windows must not move the game. Its activation releases the table.
inline constexpr const char* kKeysStayOut = "qx7kKeysStayOut";

// An application-wide event filter: every key press and release reaches the
// table, whichever widget has the focus (auto-repeats are ignored), and the
// table is released when the application stops being active.
// A modal window (a message box, a question, a dialog) sees only the keys
// pressed after it opened: the repeats and the release of a key that was
// already down (the press that opened it) are kept from it, so they cannot
// answer it.
// A key pressed in a window that keeps its keys out stays out of the table
// until it is pressed again: its repeats after that window has gone (a box that
// a key's press answers) do not count as a press for the game.
class KeyEventFilter : public QObject {
    Q_OBJECT
public:
    explicit KeyEventFilter(KeyStateTable& table, QObject* parent = nullptr);

    // Installs the filter on the running application.
    void install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What is known of one key, by its native code (or Qt key).
    struct Track {
        // The window its last press went to.
        QPointer<QWidget> pressedIn;
        // That press went to a window that keeps its keys out.
        bool keptOut = false;
        // The time of its last release, 0 when unknown.
        quint64 releasedAt = 0;
    };

    // Feeds the table with one visit of a key event.
    void feedTable(bool keysOut, const QKeyEvent& event, Track& track, bool repeated);
    // True when the event belongs to a press that began outside the modal
    // window it now reaches.
    bool pressedBeforeModalWindow(QObject* watched, const QKeyEvent& event, Track& track, bool repeated);

    KeyStateTable& table_;
    std::map<quint32, Track> tracks_;
};

} // namespace qx7k
