// Feeds a KeyStateTable from the application's Qt key events.
#pragma once

#include "platform/keys/key_state.h"

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>

#include <deque>
#include <map>

class QKeyEvent;
class QWidget;

namespace qx7k {

// Key code (dik_codes.h) of a Qt key event: from its native scan code (an X11
// keycode on xcb and Wayland) when it has one, otherwise from the Qt key
// (offscreen platforms and synthetic events carry no scan code; left and
// right modifiers then both count as the left one). 0 when unknown.
int dikFromKeyEvent(const QKeyEvent& event);

// Key code for a Qt key; `keypad` for keys of the numeric keypad.
int dikFromQtKey(int key, bool keypad);

// A window (or widget) whose dynamic property of this name is true keeps its
// key events, and those of its children, out of the table: typing into the
// editor's windows must not move the game. Its activation releases the table.
inline constexpr const char* kKeysStayOut = "qx7kKeysStayOut";

// An application-wide event filter: every key press and release reaches the
// table, whichever widget has the focus (a repeat of a held key is never a new
// press there), and the table is released when the application stops being
// active.
// On X the server is asked to send a held key's repeats as presses alone, and
// the filter follows every key event the server sends, also those that Qt
// drops: a press of a key that is still down is a repeat, and any other press
// is a real one, even in the same millisecond as the key's release. The
// server's setting holds for the whole connection: Qt then flags no repeat
// (QKeyEvent::isAutoRepeat) for any widget, so our code asks repeated() and
// widgets of Qt's own take a held key's repeats as presses. Elsewhere
// (or when the server cannot) Qt's own flag tells repeats, together with the
// time a repeat's press shares with the release before it, which Qt misses
// when it reads the two apart.
// A modal window (a message box, a question, a dialog) sees only the keys
// pressed after it opened: the repeats and the release of a key that was
// already down (the press that opened it) are kept from it, so they cannot
// answer it.
// A key pressed in a window that keeps its keys out stays out of the table
// until it is pressed again: its repeats after that window has gone (a box that
// a key's press answers) do not count as a press for the game.
class KeyEventFilter : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit KeyEventFilter(KeyStateTable& table, QObject* parent = nullptr);
    ~KeyEventFilter() override;
    KeyEventFilter(const KeyEventFilter&) = delete;
    KeyEventFilter& operator=(const KeyEventFilter&) = delete;

    // Installs the filter on the running application; on X it also asks for
    // repeats without releases and follows the server's own key events.
    void install();

    // Takes the window system's key events as they come: `on` once a held
    // key's repeats come as presses alone.
    void followNativeKeys(bool on);

    // Whether the key event repeats a key held down, as the table takes it;
    // Qt's own flag is not always right.
    bool repeated(const QKeyEvent& event) const;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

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
        // Following the server's events: down since its last press.
        bool down = false;
        // Following the server's events: the times of its repeats that Qt has
        // not yet handed on.
        std::deque<quint64> repeatTimes;
    };

    // Feeds the table with one visit of a key event.
    void feedTable(bool keysOut, const QKeyEvent& event, Track& track, bool repeated);
    // True when the event belongs to a press that began outside the modal
    // window it now reaches.
    bool pressedBeforeModalWindow(QObject* watched, const QKeyEvent& event, Track& track, bool repeated);
    // The event is one of those followed at the server.
    bool followed(const QKeyEvent& event) const;
    bool repeatedOn(const QKeyEvent& event, const Track& track) const;
    // Drops the repeat times of presses that Qt has handed on before this one.
    void forgetRepeatsBefore(const QKeyEvent& event, Track& track) const;

    KeyStateTable& table_;
    std::map<quint32, Track> tracks_;
    bool nativeKeys_ = false;
};

} // namespace qx7k
