// Keys given to the game window through the X server as a player gives them:
// taps (a press and its release at once) on any tick of a scan, and keys held
// until the server repeats them.
#include "app/main_window.h"
#include "game/config/config_record.h"
#include "main_window_fixture.h"
#include "tests/support/fake_x_keyboard.h"
#include "tests/support/server_key_log.h"
#include "tests/support/x_screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace qx7k {
namespace {

using test::MainWindowTest;

class KeyTapsTest : public MainWindowTest {
protected:
    // The program up to the title, its window with the keyboard.
    void start(TForm1& window) {
        ASSERT_TRUE(keyboard_.available()) << "needs XTEST";
        ASSERT_NO_FATAL_FAILURE(startUp(window));
        window.activateWindow();
        ASSERT_TRUE(waitFor([&] { return test::xInputFocus() == window.winId(); }));
    }
    void tapKey(const char* key) {
        keyboard_.key(key, true);
        keyboard_.key(key, false);
    }
    // From the title into the cave until the player is born.
    void play(const GameState& game) {
        tapKey("Return");
        ASSERT_TRUE(
            waitFor([&] { return game.machine.state == GameStateId::Playing && game.player.inputEnabled; }));
    }
    // Until the game has ticked a few times more.
    static void tickOn(const GameState& game) {
        const int32_t now = game.machine.tickCount;
        EXPECT_TRUE(waitFor([&] { return game.machine.tickCount > now + 3; }));
    }

    FakeXKeyboard keyboard_;
};

// Escape ends the life from a tap that comes right after a scan as from one
// halfway to the next: the scan that follows sees it.
TEST_F(KeyTapsTest, ATapOfEscapeEndsALifeWhicheverTickOfTheScanItFallsOn) {
    TForm1 window;
    ASSERT_NO_FATAL_FAILURE(start(window));
    const GameState& g = window.game();
    ASSERT_NO_FATAL_FAILURE(play(g));
    const int32_t scan = g.cave.gra.ticksPerScan;
    ASSERT_GE(scan, 4);
    for (const int32_t phase : {0, scan / 2}) {
        SCOPED_TRACE("tapped on tick " + std::to_string(phase) + " of " + std::to_string(scan));
        ASSERT_TRUE(waitFor([&] {
            return g.machine.state == GameStateId::Playing && g.player.inputEnabled &&
                   g.machine.tickCount % scan == phase;
        }));
        const int32_t lives = g.player.lives;
        tapKey("Escape");
        EXPECT_TRUE(waitFor([&] { return g.player.lives < lives; }));
        EXPECT_TRUE(waitFor([&] { return g.machine.state != GameStateId::Playing; })) << "the life ends";
    }
    window.close();
}

// The cave's story runs until Space (or the give-up key, F9) is tapped.
TEST_F(KeyTapsTest, ATapOfSpaceOrOfF9LeavesTheStory) {
    ASSERT_TRUE(writeConfig([](ConfigRecord& config) { config.cave = 2; }));
    TForm1 window;
    ASSERT_NO_FATAL_FAILURE(start(window));
    const GameState& g = window.game();
    ASSERT_EQ(g.cave.gra.currentCave, 2);
    tapKey("Return");
    ASSERT_TRUE(waitFor([&] { return g.machine.state == GameStateId::PreStart; })) << "a cave with a story";
    tapKey("space");
    EXPECT_TRUE(waitFor([&] { return g.machine.state == GameStateId::Playing; }));
    EXPECT_FALSE(g.player.givenUp);

    tapKey("F9");
    ASSERT_TRUE(waitFor([&] { return g.machine.state == GameStateId::Title; })) << "given up in play";
    tapKey("Return");
    ASSERT_TRUE(waitFor([&] { return g.machine.state == GameStateId::PreStart; }));
    tapKey("F9");
    EXPECT_TRUE(waitFor([&] { return g.machine.state != GameStateId::PreStart; }));
    EXPECT_TRUE(g.player.givenUp);
    EXPECT_TRUE(waitFor([&] { return g.machine.state == GameStateId::Title; }));
    window.close();
}

// Each tap acts once: a title menu key, the pause, a function key, a view key.
TEST_F(KeyTapsTest, ATapOfAMenuPauseFunctionOrViewKeyActsOnce) {
    TForm1 window;
    ASSERT_NO_FATAL_FAILURE(start(window));
    const GameState& g = window.game();
    ASSERT_EQ(g.cave.gra.currentCave, 1);
    tapKey("Down");
    EXPECT_TRUE(waitFor([&] { return g.cave.gra.currentCave == 2; })) << "the next cave";
    tickOn(g);
    tapKey("Up");
    EXPECT_TRUE(waitFor([&] { return g.cave.gra.currentCave == 1; })) << "the cave before";
    tickOn(g);
    EXPECT_EQ(g.cave.gra.currentCave, 1);

    ASSERT_NO_FATAL_FAILURE(play(g));
    for (const bool paused : {true, false}) {
        tapKey("p");
        EXPECT_TRUE(waitFor([&] { return g.machine.paused == paused; }));
        tickOn(g);
        EXPECT_EQ(g.machine.paused, paused);
    }
    const int32_t mode = g.config.displayMode;
    tapKey("F2");
    EXPECT_TRUE(waitFor([&] { return g.config.displayMode == (mode + 1) % 3; }));
    tickOn(g);
    EXPECT_EQ(g.config.displayMode, (mode + 1) % 3);
    const int32_t zoom = g.view.zoom;
    tapKey("KP_Subtract");
    EXPECT_TRUE(waitFor([&] { return g.view.zoom == zoom + 1; })) << "zoomed out a step";
    tickOn(g);
    EXPECT_EQ(g.view.zoom, zoom + 1);
    window.close();
}

// A key held until the server has repeated it many times acts once: Qt reads
// many a repeat's release apart from its press, and a real one must not be
// made of them.
TEST_F(KeyTapsTest, AHeldKeyActsOnceHoweverOftenTheServerRepeatsIt) {
    TForm1 window;
    ASSERT_NO_FATAL_FAILURE(start(window));
    GameState& g = window.game();
    ASSERT_NO_FATAL_FAILURE(play(g));
    g.config.effectsVolume = 13;
    const auto hold = [&](const char* key, const std::function<void()>& whileHeld) {
        const test::ServerKeyLog log(keyboard_.keycode(key));
        keyboard_.key(key, true);
        EXPECT_TRUE(waitFor([&] {
            whileHeld();
            return log.presses() >= 16;
        })) << key
            << " repeats";
        keyboard_.key(key, false);
        tickOn(g);
    };
    hold("F5", [] {});
    EXPECT_EQ(g.config.effectsVolume, 15) << "one step up";
    bool paused = false, unpausedAgain = false;
    hold("p", [&] {
        unpausedAgain = unpausedAgain || (paused && !g.machine.paused);
        paused = paused || g.machine.paused;
    });
    EXPECT_TRUE(g.machine.paused);
    EXPECT_FALSE(unpausedAgain) << "the pause toggled again while the key was held";
    window.close();
}

} // namespace
} // namespace qx7k
