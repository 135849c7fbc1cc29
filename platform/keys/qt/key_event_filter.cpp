#include "platform/keys/qt/key_event_filter.h"

#include "platform/keys/dik_codes.h"
#include "platform/keys/qt/x_keyboard_reader.h"
#include "platform/keys/scan_code_map.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <xcb/xcb.h>

namespace qx7k {

namespace {

// Keys whose Qt code names one physical key (US layout for the symbols).
constexpr auto kQtKeyToDik = std::to_array<std::pair<int, int>>({
    {Qt::Key_Escape, 1},        {Qt::Key_Exclam, 2},       {Qt::Key_At, 3},
    {Qt::Key_NumberSign, 4},    {Qt::Key_Dollar, 5},       {Qt::Key_Percent, 6},
    {Qt::Key_AsciiCircum, 7},   {Qt::Key_Ampersand, 8},    {Qt::Key_ParenLeft, 10},
    {Qt::Key_ParenRight, 11},   {Qt::Key_Minus, 12},       {Qt::Key_Underscore, 12},
    {Qt::Key_Equal, 13},        {Qt::Key_Backspace, 14},   {Qt::Key_Tab, 15},
    {Qt::Key_Backtab, 15},      {Qt::Key_BracketLeft, 26}, {Qt::Key_BraceLeft, 26},
    {Qt::Key_BracketRight, 27}, {Qt::Key_BraceRight, 27},  {Qt::Key_Return, 28},
    {Qt::Key_Control, 29},      {Qt::Key_Semicolon, 39},   {Qt::Key_Colon, 39},
    {Qt::Key_Apostrophe, 40},   {Qt::Key_QuoteDbl, 40},    {Qt::Key_QuoteLeft, 41},
    {Qt::Key_AsciiTilde, 41},   {Qt::Key_Shift, 42},       {Qt::Key_Backslash, 43},
    {Qt::Key_Bar, 43},          {Qt::Key_Comma, 51},       {Qt::Key_Less, 51},
    {Qt::Key_Period, 52},       {Qt::Key_Greater, 52},     {Qt::Key_Slash, 53},
    {Qt::Key_Question, 53},     {Qt::Key_Alt, 56},         {Qt::Key_Space, 57},
    {Qt::Key_CapsLock, 58},     {Qt::Key_NumLock, 69},     {Qt::Key_ScrollLock, 70},
    {Qt::Key_F11, 0x57},        {Qt::Key_F12, 0x58},       {Qt::Key_F13, 0x64},
    {Qt::Key_F14, 0x65},        {Qt::Key_F15, 0x66},       {Qt::Key_Print, 0xB7},
    {Qt::Key_SysReq, 0xB7},     {Qt::Key_AltGr, 0xB8},     {Qt::Key_Pause, 0xC5},
    {Qt::Key_Home, 0xC7},       {Qt::Key_Up, 0xC8},        {Qt::Key_PageUp, 0xC9},
    {Qt::Key_Left, 0xCB},       {Qt::Key_Right, 0xCD},     {Qt::Key_End, 0xCF},
    {Qt::Key_Down, 0xD0},       {Qt::Key_PageDown, 0xD1},  {Qt::Key_Insert, 0xD2},
    {Qt::Key_Delete, 0xD3},     {Qt::Key_Meta, 0xDB},      {Qt::Key_Super_L, 0xDB},
    {Qt::Key_Super_R, 0xDC},    {Qt::Key_Menu, 0xDD},      {Qt::Key_Enter, 28},
    {Qt::Key_Asterisk, 9},      {Qt::Key_Plus, 13},        {Qt::Key_VolumeMute, 0xA0},
    {Qt::Key_MediaPlay, 0xA2},
});

// Keypad keys, told apart from the main block by Qt::KeypadModifier.
constexpr auto kQtKeypadToDik = std::to_array<std::pair<int, int>>({
    {Qt::Key_7, 71},
    {Qt::Key_8, 72},
    {Qt::Key_9, 73},
    {Qt::Key_Minus, 74},
    {Qt::Key_4, 75},
    {Qt::Key_5, 76},
    {Qt::Key_6, 77},
    {Qt::Key_Plus, 78},
    {Qt::Key_1, 79},
    {Qt::Key_2, 80},
    {Qt::Key_3, 81},
    {Qt::Key_0, 82},
    {Qt::Key_Period, 83},
    {Qt::Key_Enter, 0x9C},
    {Qt::Key_Slash, 0xB5},
    {Qt::Key_Asterisk, 55},
});

// Letter keys in key-code order A..Z.
constexpr std::array<int, 26> kLetterDik = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                            49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

template <std::size_t N> int lookUp(const std::array<std::pair<int, int>, N>& table, int key) {
    for (const auto& [qtKey, dik] : table) {
        if (qtKey == key)
            return dik;
    }
    return 0;
}

} // namespace

int dikFromQtKey(int key, bool keypad) {
    if (keypad) {
        if (const int dik = lookUp(kQtKeypadToDik, key))
            return dik;
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return kLetterDik[key - Qt::Key_A];
    if (key >= Qt::Key_1 && key <= Qt::Key_9)
        return 2 + (key - Qt::Key_1);
    if (key == Qt::Key_0)
        return 11;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F10)
        return dik::kF1 + (key - Qt::Key_F1);
    return lookUp(kQtKeyToDik, key);
}

int dikFromKeyEvent(const QKeyEvent& event) {
    if (event.nativeScanCode() != 0) {
        if (const int dik = dikFromXKeycode(event.nativeScanCode()))
            return dik;
    }
    return dikFromQtKey(event.key(), event.modifiers().testFlag(Qt::KeypadModifier));
}

KeyEventFilter::KeyEventFilter(KeyStateTable& table, QObject* parent) : QObject(parent), table_(table) {}

KeyEventFilter::~KeyEventFilter() {
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeNativeEventFilter(this);
}

void KeyEventFilter::install() {
    QCoreApplication::instance()->installEventFilter(this);
    followNativeKeys(x11DetectableKeyRepeat());
}

void KeyEventFilter::followNativeKeys(bool on) {
    nativeKeys_ = on;
    if (on)
        QCoreApplication::instance()->installNativeEventFilter(this);
    else
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool KeyEventFilter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (!nativeKeys_ || eventType != "xcb_generic_event_t")
        return false;
    const auto type = static_cast<const xcb_generic_event_t*>(message)->response_type & 0x7f;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    const auto& key = *static_cast<const xcb_key_press_event_t*>(message);
    Track& track = tracks_[key.detail];
    if (type == XCB_KEY_RELEASE) {
        track.down = false;
        return false;
    }
    // Qt may read the key's next events before it hands this one on (all the
    // repeats of a held key that queued while the program was busy): the
    // repeats are known by their times, kept until Qt hands a later press on.
    // The bound only holds for presses that Qt never hands on.
    constexpr std::size_t kRepeatsKept = 4096;
    if (track.down) {
        track.repeatTimes.push_back(key.time);
        if (track.repeatTimes.size() > kRepeatsKept)
            track.repeatTimes.pop_front();
    }
    track.down = true;
    return false;
}

namespace {

bool marked(const QObject* receiver) {
    for (const QObject* object = receiver; object; object = object->parent())
        if (object->property(kKeysStayOut).toBool())
            return true;
    return false;
}

bool keysStayOut(const QObject* receiver) {
    if (marked(receiver))
        return true;
    // A key event first visits the platform window, which is no child of the
    // widget it shows: the mark is that widget's.
    const auto* window = qobject_cast<const QWindow*>(receiver);
    return window && window->handle() && marked(QWidget::find(window->winId()));
}

quint32 keyIdentity(const QKeyEvent& event) {
    return event.nativeScanCode() != 0 ? event.nativeScanCode()
                                       : static_cast<quint32>(event.key()) | 0x80000000u;
}

// The X server sends a held key's repeat as a release and a press of the same
// time; Qt calls them a repeat only when the press is already queued behind the
// release, so a press read a moment later arrives as a real one.
bool repeatQtMissed(const QKeyEvent& event, quint64 releasedAt) {
    return event.type() == QEvent::KeyPress && event.nativeScanCode() != 0 && event.timestamp() != 0 &&
           event.timestamp() == releasedAt;
}

} // namespace

bool KeyEventFilter::followed(const QKeyEvent& event) const {
    return nativeKeys_ && event.nativeScanCode() != 0;
}

bool KeyEventFilter::repeatedOn(const QKeyEvent& event, const Track& track) const {
    if (followed(event))
        return event.type() == QEvent::KeyPress &&
               std::find(track.repeatTimes.begin(), track.repeatTimes.end(), event.timestamp()) !=
                   track.repeatTimes.end();
    return event.isAutoRepeat() || repeatQtMissed(event, track.releasedAt);
}

void KeyEventFilter::forgetRepeatsBefore(const QKeyEvent& event, Track& track) const {
    if (!followed(event) || event.type() != QEvent::KeyPress)
        return;
    // X times are 32-bit milliseconds that wrap: earlier is a negative difference.
    const auto earlier = [&event](quint64 time) {
        return static_cast<int32_t>(static_cast<uint32_t>(time) - static_cast<uint32_t>(event.timestamp())) <
               0;
    };
    while (!track.repeatTimes.empty() && earlier(track.repeatTimes.front()))
        track.repeatTimes.pop_front();
}

bool KeyEventFilter::repeated(const QKeyEvent& event) const {
    static const Track kUnknown;
    const auto found = tracks_.find(keyIdentity(event));
    return repeatedOn(event, found != tracks_.end() ? found->second : kUnknown);
}

void KeyEventFilter::feedTable(bool keysOut, const QKeyEvent& event, Track& track, bool repeated) {
    const int code = dikFromKeyEvent(event);
    if (event.type() == QEvent::KeyRelease) {
        if (repeated)
            return;
        if (!keysOut)
            table_.release(code);
        if (event.nativeScanCode() != 0)
            track.releasedAt = event.timestamp();
        return;
    }
    if (repeated) {
        // Qt took the release before this repeat for a real one and it let the
        // key go: held again, not pressed anew.
        if (!followed(event) && !event.isAutoRepeat() && !keysOut && !track.keptOut)
            table_.resume(code);
        return;
    }
    track.keptOut = keysOut;
    if (keysOut)
        return;
    // The server's events tell a real press: a release that Qt kept from the
    // table (sent to a window a modal one blocks) must not swallow it.
    if (followed(event))
        table_.release(code);
    table_.press(code);
}

bool KeyEventFilter::pressedBeforeModalWindow(QObject* watched, const QKeyEvent& event, Track& track,
                                              bool repeated) {
    // Every visit of a key event reaches a widget; the first, to the platform
    // window, is passed on to them.
    if (!watched->isWidgetType())
        return false;
    QWidget* window = static_cast<QWidget*>(watched)->window();
    if (event.type() == QEvent::KeyPress && !repeated) {
        track.pressedIn = window;
        return false;
    }
    return window->isModal() && track.pressedIn != window;
}

bool KeyEventFilter::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::WindowActivate:
    case QEvent::FocusIn:
        if (keysStayOut(watched))
            table_.releaseAll();
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        // One key event visits the window, the focus widget and its parents; each
        // visit sets the same state, so repeats of it do no harm.
        const auto* keyEvent = static_cast<const QKeyEvent*>(event);
        Track& track = tracks_[keyIdentity(*keyEvent)];
        const bool repeated = repeatedOn(*keyEvent, track);
        // Every visit of this event finds its own time still kept.
        forgetRepeatsBefore(*keyEvent, track);
        feedTable(keysStayOut(watched), *keyEvent, track, repeated);
        if (pressedBeforeModalWindow(watched, *keyEvent, track, repeated))
            return true;
        break;
    }
    case QEvent::ApplicationStateChange:
        if (static_cast<const QApplicationStateChangeEvent*>(event)->applicationState() !=
            Qt::ApplicationActive) {
            table_.releaseAll();
            // The releases now go to another program.
            for (auto& [identity, track] : tracks_)
                track.down = false;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace qx7k
