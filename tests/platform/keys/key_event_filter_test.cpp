#include "platform/keys/qt/key_event_filter.h"

#include "tests/support/deadline.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <utility>
#include <vector>
#include <xcb/xcb.h>

namespace qx7k {
namespace {

void send(QObject* target, QEvent::Type type, int key, quint32 xKeycode,
          Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool autoRepeat = false) {
    QKeyEvent event(type, key, modifiers, xKeycode, 0, 0, QString(), autoRepeat);
    QCoreApplication::sendEvent(target, &event);
}

// A key event as the X server makes it: with its keycode and its time.
void sendAt(QObject* target, QEvent::Type type, quint64 time, bool autoRepeat = false) {
    QKeyEvent event(type, Qt::Key_Return, Qt::NoModifier, 36, 0, 0, QString(), autoRepeat);
    event.setTimestamp(time);
    QCoreApplication::sendEvent(target, &event);
}

// The X server's own event for Enter, as the filter reads it before Qt does.
void serverSends(KeyEventFilter& filter, QEvent::Type type, quint32 time) {
    xcb_key_press_event_t event{};
    event.response_type = type == QEvent::KeyPress ? XCB_KEY_PRESS : XCB_KEY_RELEASE;
    event.detail = 36;
    event.time = time;
    filter.nativeEventFilter("xcb_generic_event_t", &event, nullptr);
}

class KeyEventFilterTest : public ::testing::Test {
protected:
    KeyEventFilterTest() : filter_(keys_) { filter_.install(); }

    KeyStateTable keys_;
    KeyEventFilter filter_;
    QWindow window_;
};

TEST_F(KeyEventFilterTest, NativeScanCodesTellLeftFromRight) {
    send(&window_, QEvent::KeyPress, Qt::Key_Shift, 62);
    EXPECT_TRUE(keys_.held(54));
    EXPECT_FALSE(keys_.held(42));
    send(&window_, QEvent::KeyPress, Qt::Key_Plus, 86, Qt::KeypadModifier);
    EXPECT_TRUE(keys_.held(78));
    send(&window_, QEvent::KeyRelease, Qt::Key_Shift, 62);
    EXPECT_FALSE(keys_.held(54));
    EXPECT_TRUE(keys_.held(78));
}

TEST_F(KeyEventFilterTest, AutoRepeatIsIgnored) {
    send(&window_, QEvent::KeyPress, Qt::Key_A, 38, Qt::NoModifier, true);
    EXPECT_FALSE(keys_.held(30));
    send(&window_, QEvent::KeyPress, Qt::Key_A, 38);
    send(&window_, QEvent::KeyRelease, Qt::Key_A, 38, Qt::NoModifier, true);
    EXPECT_TRUE(keys_.held(30));
}

TEST_F(KeyEventFilterTest, WithoutANativeCodeTheQtKeyDecides) {
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        int dik;
    };
    const Case cases[] = {
        {Qt::Key_Escape, Qt::NoModifier, 1},      {Qt::Key_Up, Qt::NoModifier, 200},
        {Qt::Key_Left, Qt::NoModifier, 203},      {Qt::Key_A, Qt::NoModifier, 30},
        {Qt::Key_W, Qt::NoModifier, 17},          {Qt::Key_0, Qt::NoModifier, 11},
        {Qt::Key_1, Qt::NoModifier, 2},           {Qt::Key_F9, Qt::NoModifier, 67},
        {Qt::Key_F12, Qt::NoModifier, 88},        {Qt::Key_Shift, Qt::NoModifier, 42},
        {Qt::Key_Space, Qt::NoModifier, 57},      {Qt::Key_Return, Qt::NoModifier, 28},
        {Qt::Key_Equal, Qt::NoModifier, 13},      {Qt::Key_Plus, Qt::KeypadModifier, 78},
        {Qt::Key_Minus, Qt::KeypadModifier, 74},  {Qt::Key_Asterisk, Qt::KeypadModifier, 55},
        {Qt::Key_Enter, Qt::KeypadModifier, 156}, {Qt::Key_7, Qt::KeypadModifier, 71},
        {Qt::Key_Pause, Qt::NoModifier, 197},     {Qt::Key_PageDown, Qt::NoModifier, 209},
        {Qt::Key_unknown, Qt::NoModifier, 0},
    };
    for (const Case& c : cases) {
        QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers);
        EXPECT_EQ(dikFromKeyEvent(event), c.dik) << c.key;
    }
    send(&window_, QEvent::KeyPress, Qt::Key_Down, 0);
    EXPECT_TRUE(keys_.held(208));
}

TEST_F(KeyEventFilterTest, LeavingTheApplicationReleasesKeys) {
    send(&window_, QEvent::KeyPress, Qt::Key_Space, 65);
    ASSERT_TRUE(keys_.held(57));
    QApplicationStateChangeEvent active(Qt::ApplicationActive);
    QCoreApplication::sendEvent(qApp, &active);
    EXPECT_TRUE(keys_.held(57));
    QApplicationStateChangeEvent inactive(Qt::ApplicationInactive);
    QCoreApplication::sendEvent(qApp, &inactive);
    EXPECT_FALSE(keys_.held(57));
}

TEST_F(KeyEventFilterTest, AnEditorWindowKeepsItsKeysOutAndReleasesTheTableWhenActivated) {
    QWindow editorWindow;
    editorWindow.setProperty(kKeysStayOut, true);
    QObject field(&editorWindow); // a control inside it
    send(&editorWindow, QEvent::KeyPress, Qt::Key_Left, 113);
    send(&field, QEvent::KeyPress, Qt::Key_F1, 67);
    EXPECT_FALSE(keys_.held(203));
    EXPECT_FALSE(keys_.held(59));

    send(&window_, QEvent::KeyPress, Qt::Key_Right, 114);
    ASSERT_TRUE(keys_.held(205)) << "the game window still feeds the table";
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&window_, &activate);
    EXPECT_TRUE(keys_.held(205));
    QCoreApplication::sendEvent(&editorWindow, &activate);
    EXPECT_FALSE(keys_.held(205)) << "a key held while the editor window took over is let go";
}

// The window system gives a key to the platform window first, and Qt passes it
// on to the focus widget: a box's mark must hold on both visits, for the key
// that closes it on its press (Enter) as for the one that closes it on its
// release (Space), and for a box over a marked window (the editor's palette)
// as for a marked box. The next press after the box is the game's again.
TEST_F(KeyEventFilterTest, AMarkedBoxKeepsOutTheKeysTheWindowSystemGivesIt) {
    QWidget game;
    QWidget palette;
    palette.setProperty(kKeysStayOut, true);
    struct Case {
        Qt::Key key;
        int dik;
        QWidget* owner;
    };
    for (const Case& c : {Case{Qt::Key_Return, 28, &game}, Case{Qt::Key_Space, 57, &game},
                          Case{Qt::Key_Return, 28, &palette}}) {
        QMessageBox box(QMessageBox::Critical, "Error!", "Left out.", QMessageBox::Ok, c.owner);
        box.setProperty(kKeysStayOut, c.owner == &game);
        box.open();
        box.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return QApplication::focusWidget() == box.button(QMessageBox::Ok); }, test::kDeadlineMs));
        QTest::keyClick(box.windowHandle(), c.key);
        EXPECT_FALSE(box.isVisible()) << "the key answers the box";
        keys_.poll();
        EXPECT_FALSE(keys_.down(c.dik)) << "the key that answered the box reached the table: " << c.dik;

        game.show();
        game.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&game, test::kDeadlineMs));
        QTest::keyClick(game.windowHandle(), c.key);
        keys_.poll();
        EXPECT_TRUE(keys_.pressed(c.dik)) << "a press after the box counts: " << c.dik;
        keys_.poll();
    }
}

// Qt tells an auto-repeat by the press that the X server sends behind the
// release at the same time; when that press comes in too late to be seen, both
// arrive as real. Their common time still tells them apart.
TEST_F(KeyEventFilterTest, ARepeatQtTookForARealReleaseAndPressIsToldByItsTime) {
    QWidget game;
    QWidget box;
    box.setProperty(kKeysStayOut, true);

    sendAt(&game, QEvent::KeyPress, 100);
    sendAt(&game, QEvent::KeyRelease, 760);
    sendAt(&game, QEvent::KeyPress, 760);
    EXPECT_TRUE(keys_.held(28)) << "a key held in the game stays held";
    sendAt(&game, QEvent::KeyRelease, 900);
    keys_.poll();
    keys_.poll();

    // Enter answers the box on its press; its repeats then reach the game.
    sendAt(&box, QEvent::KeyPress, 1000);
    sendAt(&game, QEvent::KeyRelease, 1660, true);
    sendAt(&game, QEvent::KeyPress, 1660, true);
    sendAt(&game, QEvent::KeyRelease, 1700);
    sendAt(&game, QEvent::KeyPress, 1700);
    keys_.poll();
    EXPECT_FALSE(keys_.down(28)) << "a repeat of the key that answered the box counted";
    sendAt(&game, QEvent::KeyRelease, 1800);
    keys_.poll();
    sendAt(&game, QEvent::KeyPress, 1900);
    keys_.poll();
    EXPECT_TRUE(keys_.pressed(28)) << "the key pressed again counts";
}

// Following the server, which sends a held key's repeats as presses alone: a
// repeat is never a press, whatever Qt's flag says, and any other press is.
TEST_F(KeyEventFilterTest, FollowingTheServerARepeatIsNoPressAndEveryOtherPressIs) {
    filter_.followNativeKeys(true);
    QWidget game;
    // Qt's event after the server's; whether the filter calls it a repeat.
    const auto qtGets = [&](QEvent::Type type, quint64 time, bool qtRepeat) {
        QKeyEvent event(type, Qt::Key_Return, Qt::NoModifier, 36, 0, 0, QString(), qtRepeat);
        event.setTimestamp(time);
        QCoreApplication::sendEvent(&game, &event);
        return filter_.repeated(event);
    };
    serverSends(filter_, QEvent::KeyPress, 100);
    EXPECT_FALSE(qtGets(QEvent::KeyPress, 100, false));
    keys_.poll();
    EXPECT_TRUE(keys_.pressed(28));

    serverSends(filter_, QEvent::KeyPress, 760);
    EXPECT_TRUE(qtGets(QEvent::KeyPress, 760, false)) << "a repeat that Qt took for a press";
    keys_.poll();
    EXPECT_TRUE(keys_.down(28));
    EXPECT_FALSE(keys_.pressed(28));

    // Released and pressed again in one millisecond: Qt finds the press
    // queued behind the release and calls both a repeat.
    serverSends(filter_, QEvent::KeyRelease, 900);
    serverSends(filter_, QEvent::KeyPress, 900);
    EXPECT_FALSE(qtGets(QEvent::KeyRelease, 900, true));
    EXPECT_FALSE(qtGets(QEvent::KeyPress, 900, true));
    keys_.poll();
    EXPECT_TRUE(keys_.pressed(28)) << "a real press in the release's millisecond";

    // The release went to a window that a modal one blocks: Qt dropped it.
    serverSends(filter_, QEvent::KeyRelease, 1000);
    serverSends(filter_, QEvent::KeyPress, 1100);
    EXPECT_FALSE(qtGets(QEvent::KeyPress, 1100, false));
    keys_.poll();
    EXPECT_TRUE(keys_.pressed(28)) << "a press after a release that Qt dropped";

    serverSends(filter_, QEvent::KeyRelease, 1200);
    EXPECT_FALSE(qtGets(QEvent::KeyRelease, 1200, false));
    keys_.poll();
    EXPECT_FALSE(keys_.down(28));
}

// A widget that logs the key events it is given.
class KeyLog : public QWidget {
public:
    using QWidget::QWidget;
    std::vector<std::pair<QEvent::Type, bool>> got; // type, auto-repeat

protected:
    void keyPressEvent(QKeyEvent* event) override { got.emplace_back(event->type(), event->isAutoRepeat()); }
    void keyReleaseEvent(QKeyEvent* event) override {
        got.emplace_back(event->type(), event->isAutoRepeat());
    }
};

// A key held down while a box opens goes on repeating into it and is released
// in it: none of that may answer it. Only what is pressed in it reaches it.
TEST_F(KeyEventFilterTest, AModalWindowSeesOnlyTheKeysPressedAfterItOpened) {
    KeyLog game;
    QWidget box;
    box.setWindowModality(Qt::ApplicationModal);
    KeyLog button(&box);
    QWidget palette; // another window, not modal
    KeyLog field(&palette);
    using Sent = std::pair<QEvent::Type, bool>;
    const Sent press{QEvent::KeyPress, false}, repeat{QEvent::KeyPress, true},
        repeatRelease{QEvent::KeyRelease, true}, release{QEvent::KeyRelease, false};

    send(&game, QEvent::KeyPress, Qt::Key_Return, 36);
    ASSERT_EQ(game.got, std::vector<Sent>{press});
    for (const Sent& e : {repeatRelease, repeat, repeatRelease, repeat, release})
        send(&button, e.first, Qt::Key_Return, 36, Qt::NoModifier, e.second);
    EXPECT_TRUE(button.got.empty()) << "the held key's repeats and release stay out of the box";
    EXPECT_FALSE(keys_.held(28)) << "the table still learns of the release";

    send(&button, QEvent::KeyRelease, Qt::Key_Escape, 9);
    EXPECT_TRUE(button.got.empty()) << "a release without a press in the box";

    for (const Sent& e : {press, repeatRelease, repeat, release})
        send(&button, e.first, Qt::Key_Return, 36, Qt::NoModifier, e.second);
    EXPECT_EQ(button.got, (std::vector<Sent>{press, repeatRelease, repeat, release}))
        << "a press made in the box";
    button.got.clear();

    // A repeat whose press Qt read too late to call it one: the same time as the release.
    sendAt(&game, QEvent::KeyPress, 100);
    sendAt(&button, QEvent::KeyRelease, 760);
    sendAt(&button, QEvent::KeyPress, 760);
    sendAt(&button, QEvent::KeyRelease, 800, true);
    sendAt(&button, QEvent::KeyRelease, 900);
    EXPECT_TRUE(button.got.empty()) << "a repeat taken for a press answered the box";

    send(&game, QEvent::KeyPress, Qt::Key_Space, 65);
    for (const Sent& e : {repeat, release})
        send(&field, e.first, Qt::Key_Space, 65, Qt::NoModifier, e.second);
    EXPECT_EQ(field.got, (std::vector<Sent>{repeat, release})) << "windows that are not modal see every key";
}

// Following the server, a key held down while a box opens repeats into it as
// presses alone, which Qt does not call repeats: none of them reaches the box,
// nor their release. A press made in the box does, and so does its repeat.
TEST_F(KeyEventFilterTest, FollowingTheServerAModalWindowSeesNoRepeatOfAKeyPressedBeforeIt) {
    filter_.followNativeKeys(true);
    KeyLog game;
    QWidget box;
    box.setWindowModality(Qt::ApplicationModal);
    KeyLog button(&box);
    const auto serverAndQt = [&](QObject* target, QEvent::Type type, quint32 time) {
        serverSends(filter_, type, time);
        sendAt(target, type, time);
    };
    serverAndQt(&game, QEvent::KeyPress, 100);
    serverAndQt(&button, QEvent::KeyPress, 760);
    serverAndQt(&button, QEvent::KeyPress, 800);
    serverAndQt(&button, QEvent::KeyRelease, 900);
    EXPECT_TRUE(button.got.empty()) << "the held key's repeats and release stay out of the box";
    EXPECT_FALSE(keys_.held(28));

    serverAndQt(&button, QEvent::KeyPress, 1000);
    serverAndQt(&button, QEvent::KeyPress, 1660);
    serverAndQt(&button, QEvent::KeyRelease, 1700);
    using Sent = std::pair<QEvent::Type, bool>;
    EXPECT_EQ(button.got,
              (std::vector<Sent>{
                  {QEvent::KeyPress, false}, {QEvent::KeyPress, false}, {QEvent::KeyRelease, false}}))
        << "a press made in the box, its repeat and its release";
}

} // namespace
} // namespace qx7k

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
