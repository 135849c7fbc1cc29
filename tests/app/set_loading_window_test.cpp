// Loading cave sets in the real game window: what the user sees and answers.
#include "app/main_window.h"
#include "game/config/config_record.h"
#include "game/core/actions.h"
#include "main_window_fixture.h"
#include "tests/support/fake_x_keyboard.h"
#include "tests/support/temp_folder.h"
#include "tests/support/x_screen.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <utility>
#include <vector>

namespace qx7k {
namespace {

using test::MainWindowTest;

// A damaged set chosen in the cave-set menu with a key that also answers boxes
// (Enter, bound here to the next set): the box that names it opens while the
// key is still down. The key's repeats and its release must not answer it, and
// the key that does answer it must not reach the game afterwards.
TEST_F(MainWindowTest, ABoxOpenedByAKeyStaysUntilAKeyPressedInItAnswersIt) {
    test::writeFile("Levels/Mined.bd", "this is no cave set\r\n");
    ASSERT_TRUE(writeConfig([](ConfigRecord& config) {
        config.keyBindings.primary[kActionNextSet] = 28; // Enter
        config.keyBindings.alternate[kActionGameStart] = kNoKey;
    }));
    TForm1 window;
    startUp(window);
    ASSERT_FALSE(HasFatalFailure());
    GameState& g = window.game();
    tap(window, Qt::Key_C);
    ASSERT_TRUE(waitFor([&] { return g.menu.setSelectOpen; }));
    ASSERT_EQ(g.sets.caveSets[static_cast<std::size_t>(g.sets.selectedSet)].name, "Kavrix");

    QString named;
    bool seen = false, stayed = false, answered = false;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QPointer<QMessageBox> box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        watch.stop();
        seen = true;
        named = box->text();
        QWidget* focus = box->focusWidget() ? box->focusWidget() : box.data();
        // The Enter that opened it, still held: the X server repeats it into
        // the box, then lets it go.
        for (const auto& [type, repeated] :
             {std::pair{QEvent::KeyRelease, true}, std::pair{QEvent::KeyPress, true},
              std::pair{QEvent::KeyRelease, true}, std::pair{QEvent::KeyPress, true},
              std::pair{QEvent::KeyRelease, false}}) {
            QKeyEvent key(type, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), repeated);
            QApplication::sendEvent(focus, &key);
        }
        stayed = box && box->isVisible();
        // Escape, which would also close the menu under the box.
        QTest::keyPress(focus, Qt::Key_Escape);
        answered = !box || !box->isVisible();
    });
    watch.start();
    const int ticksBefore = g.machine.tickCount;
    QTest::keyPress(&window, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return seen && !QApplication::activeModalWidget(); }));
    QTest::keyRelease(&window, Qt::Key_Return);
    QTest::keyRelease(&window, Qt::Key_Escape);
    EXPECT_TRUE(named.contains(QStringLiteral("\"Mined.bd\""))) << named.toStdString();
    EXPECT_TRUE(stayed) << "the held key answered the box";
    EXPECT_TRUE(answered) << "a key pressed in the box answers it";

    // The set after the damaged one is loaded, and the menu stays where it is.
    ASSERT_TRUE(waitFor([&] { return g.machine.tickCount >= ticksBefore + 20; }));
    EXPECT_TRUE(g.menu.setSelectOpen) << "the key that answered the box closed the menu";
    ASSERT_EQ(g.sets.caveSets.size(), 2u);
    EXPECT_EQ(g.sets.caveSets[static_cast<std::size_t>(g.sets.selectedSet)].name, "Relics")
        << "the menu moved on";
}

// The key that answers a box, as the X server sends it: tapped, or held so that
// it repeats into the box (Space answers on its release) or past it (Enter
// answers on its press).
struct AnswerKey {
    const char* name;
    const char* keysym;
    Qt::Key qtKey;
    int dik;
    bool held;
};

const AnswerKey kAnswerKeys[] = {
    {"EnterTapped", "Return", Qt::Key_Return, 28, false},
    {"EnterHeld", "Return", Qt::Key_Return, 28, true},
    {"SpaceTapped", "space", Qt::Key_Space, 57, false},
    {"SpaceHeld", "space", Qt::Key_Space, 57, true},
};

void PrintTo(const AnswerKey& key, std::ostream* out) { *out << key.name; }

// Follows one key as Qt hands it round: how often it repeated, and whether the
// game's key table held it when its press reached the box's widgets. Qt asks
// the filter installed last first, so by a widget's visit the game's filter
// has had the key's first visit, to the platform window.
class AnswerKeySpy final : public QObject {
public:
    AnswerKeySpy(Qt::Key key, const KeyStateTable& table, int dik) : key_(key), table_(table), dik_(dik) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    int repeats() const { return repeats_; }
    int pressesInTheBox() const { return pressesInTheBox_; }
    bool tableTookIt() const { return tableTookIt_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool press = event->type() == QEvent::KeyPress;
        if (!press && event->type() != QEvent::KeyRelease)
            return false;
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (key->key() != key_)
            return false;
        // Asked for by the game, the server sends repeats as presses alone: a
        // press while the key is down repeats it, whatever Qt's flag says. Its
        // first visit, to the platform window, tells it for the others.
        if (watched->isWindowType()) {
            repeat_ = key->isAutoRepeat() || (press && down_);
            if (!key->isAutoRepeat())
                down_ = press;
        }
        if (!press)
            return false;
        if (repeat_) {
            repeats_ += watched->isWindowType() ? 1 : 0;
        } else if (watched->isWidgetType() &&
                   qobject_cast<QMessageBox*>(static_cast<QWidget*>(watched)->window())) {
            ++pressesInTheBox_;
            tableTookIt_ = tableTookIt_ || table_.held(dik_);
        }
        return false;
    }

private:
    Qt::Key key_;
    const KeyStateTable& table_;
    int dik_;
    bool down_ = false;
    bool repeat_ = false;
    int repeats_ = 0;
    int pressesInTheBox_ = 0;
    bool tableTookIt_ = false;
};

class BoxAnswerKeyTest : public MainWindowTest, public ::testing::WithParamInterface<AnswerKey> {};

// Home on the title picks the set before Kavrix, which cannot be loaded: the
// box that names it is raised from inside a tick. Enter and Space also start a
// game; the one that answers the box must not, neither by its press, its
// release nor its repeats. Pressed again after the box, it does.
TEST_P(BoxAnswerKeyTest, TheKeyThatAnswersABoxFromTheTitleStartsNoGame) {
    const AnswerKey& answer = GetParam();
    FakeXKeyboard keyboard;
    ASSERT_TRUE(keyboard.available());
    test::writeFile("Levels/Broken.bd", "this is no cave set\r\n");
    TForm1 window;
    startUp(window);
    ASSERT_FALSE(HasFatalFailure());
    GameState& g = window.game();
    const auto selectedName = [&] {
        return g.sets.caveSets[static_cast<std::size_t>(g.sets.selectedSet)].name;
    };
    ASSERT_EQ(selectedName(), "Kavrix");
    const auto keyboardAt = [](const QWidget* widget) { return test::xInputFocus() == widget->winId(); };
    window.activateWindow();
    ASSERT_TRUE(waitFor([&] { return keyboardAt(&window); }));
    // A window manager gives the keyboard back to a box's owner; on a bare server the test does.
    const auto keyboardBack = [&] {
        if (!test::underWindowManager() && !keyboardAt(&window))
            keyboard.focus(window.winId());
    };

    const AnswerKeySpy spy(answer.qtKey, window.keys(), answer.dik);
    enum class Step { WaitForBox, Holding, Done } step = Step::WaitForBox;
    QPointer<QMessageBox> box;
    QString named;
    QTimer script;
    script.setInterval(5);
    QObject::connect(&script, &QTimer::timeout, [&] {
        if (step == Step::WaitForBox) {
            auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!shown || !shown->isVisible() || !keyboardAt(shown))
                return;
            box = shown;
            named = box->text();
            keyboard.key(answer.keysym, true);
            step = answer.held ? Step::Holding : Step::Done;
            if (!answer.held)
                keyboard.key(answer.keysym, false);
        } else if (step == Step::Holding) {
            if (!box)
                keyboardBack();
            if (spy.repeats() >= 3) {
                keyboard.key(answer.keysym, false);
                step = Step::Done;
            }
        }
    });
    script.start();
    keyboard.key("Home", true);
    keyboard.key("Home", false);
    ASSERT_TRUE(waitFor([&] { return step == Step::Done && !box && !QApplication::activeModalWidget(); }));
    script.stop();
    EXPECT_TRUE(named.contains(QStringLiteral("\"Broken.bd\""))) << named.toStdString();
    EXPECT_GT(spy.pressesInTheBox(), 0);
    // Whatever happens after, a key the box had must never be in the game's table.
    EXPECT_FALSE(spy.tableTookIt()) << "the game's key table took the key that answers the box";

    const int32_t answeredAt = g.machine.tickCount;
    ASSERT_TRUE(waitFor([&] { return g.machine.tickCount >= answeredAt + 40; }));
    EXPECT_EQ(g.machine.state, GameStateId::Title) << "the key that answered the box started a game";
    EXPECT_EQ(selectedName(), "Kavrix") << "the set after the one left out";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    keyboardBack();
    ASSERT_TRUE(waitFor([&] { return keyboardAt(&window); }));
    keyboard.key(answer.keysym, true);
    keyboard.key(answer.keysym, false);
    EXPECT_TRUE(waitFor([&] { return g.machine.state != GameStateId::Title; }))
        << "pressed again, it starts a game";
}

INSTANTIATE_TEST_SUITE_P(, BoxAnswerKeyTest, ::testing::ValuesIn(kAnswerKeys),
                         [](const ::testing::TestParamInfo<AnswerKey>& info) { return info.param.name; });

// The start window's gauge does not fill up before the cave set is loaded:
// its last step is the set, whose import can take longer than all the data.
TEST_F(MainWindowTest, TheStartGaugeKeepsItsLastStepForTheCaveSet) {
    TForm1 window;
    ASSERT_TRUE(window.FormCreate());
    window.showConfigured();
    ASSERT_TRUE(window.glReady());
    std::vector<int> setLoadsAtStep;
    window.host().gauge = [&] {
        setLoadsAtStep.push_back(static_cast<int>(window.game().sets.caveSetLoads));
    };
    window.LoadGameData();
    window.host().gauge = nullptr;
    ASSERT_GE(setLoadsAtStep.size(), 2u);
    EXPECT_EQ(setLoadsAtStep.back(), 1) << "the last step follows the set";
    EXPECT_EQ(std::count(setLoadsAtStep.begin(), setLoadsAtStep.end(), 0),
              static_cast<std::ptrdiff_t>(setLoadsAtStep.size()) - 1);
}

} // namespace
} // namespace qx7k
