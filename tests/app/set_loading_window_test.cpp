// Loading cave sets in the real game window: what the user sees and answers.
#include "app/main_window.h"
#include "game/config/config_record.h"
#include "game/core/actions.h"
#include "main_window_fixture.h"
#include "tests/support/temp_folder.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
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
