/*
 * Drives the game tick step by step on a two-cave set. The tests check scan timing, the cave
 * clock, pausing, the keys that end a life, function keys, zoom and the camera. The fixture loads
 * the set but never enters the title. Each test calls StartGame itself and then sets
 * machine.state, tickCount and player.hatchingCounter directly, so a key can be placed on an exact
 * tick. Keys are pressed by raw code in the key table bound to the default actions.
 */
#include "core_test_support.h"
#include "game/config/config_defaults.h"
#include "game/core/cave_set_list.h"
#include "game/core/cave_start.h"
#include "game/core/game_tick.h"
#include "game/core/title_menus.h"
#include "game/core/view.h"

#include <algorithm>
#include <string>

namespace qx7k::test {
namespace {

// Cave One runs at 12 ticks a scan. Cave Two uses PAL timing, and its cave seconds last 72 ticks
// in the clock test below.
const std::string kSet =
    "[BDCFF]\n[game]\nName=Tick\nLevels=1\nLives=2 9\n"
    "[cave]\nName=One\nCaveScheduling=ms\nSize=40 22 0 0 39 21\nFrameTime=200\n"
    "CaveTime=100\nDiamondsRequired=5\nHatchingDelay=1\n[/cave]\n"
    "[cave]\nName=Two\nCaveScheduling=ms\nSize=40 22 0 0 39 21\nFrameTime=16\nPALTiming=1\n"
    "CaveTime=100\nHatchingDelay=1\n[/cave]\n[/game]\n";

class GameTickTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        // The raw key codes used below only act once the default bindings are in place.
        setDefaultKeys(game().config.keyBindings);
        writeLevel("tick.bd", kSet);
        ASSERT_TRUE(FindCaveSets(game(), false));
        ASSERT_TRUE(LoadCaveSet(game(), false));
    }
    // Unlike tap, this presses nothing; it only advances the game the given number of ticks.
    void ticks(int count) {
        for (int i = 0; i < count; ++i)
            GameTick(game());
    }
    // Holds a key for one tick.
    void tap(int code) {
        // The key is down for exactly one GameTick and is released without a further tick, so the
        // test can choose which tick sees it.
        keys_.press(code);
        GameTick(game());
        keys_.release(code);
    }
};

TEST_F(GameTickTest, TheEditorScrollsAndAppliesItsToolsOnlyInItsState) {
    ticks(3);
    EXPECT_TRUE(host_.editorTicks.empty());
    // Setting the state directly is enough for the editor hooks. Each editor tick calls scroll,
    // then tool.
    game().machine.state = GameStateId::Editor;
    ticks(2);
    EXPECT_EQ(host_.editorTicks, (std::vector<std::string>{"scroll", "tool", "scroll", "tool"}));
    host_.editorTicks.clear();
    game().machine.state = GameStateId::Playing;
    ticks(3);
    EXPECT_TRUE(host_.editorTicks.empty());
}

// A change of blink marks a tick whose scan ran. With tickCount reset to 0 and 12 ticks a scan,
// the scans fall on ticks 11, 23 and 35 of the forty.
TEST_F(GameTickTest, ScansRunOnTheLastTickOfEachInterval) {
    StartGame(game(), false);
    game().machine.state = GameStateId::Playing;
    game().machine.tickCount = 0;
    ASSERT_EQ(game().cave.gra.ticksPerScan, 12);
    std::vector<int> scanTicks;
    for (int i = 0; i < 40; ++i) {
        const int32_t before = game().machine.blink;
        GameTick(game());
        if (game().machine.blink != before)
            scanTicks.push_back(game().machine.tickCount);
    }
    EXPECT_EQ(scanTicks, (std::vector<int>{11, 23, 35}));
}

TEST_F(GameTickTest, CaveSecondsLastExactlySixtyTicks) {
    for (int32_t cave : {1, 2}) {
        game().cave.gra.currentCave = cave;
        StartGame(game(), false);
        game().machine.state = GameStateId::Playing;
        // A zero hatching counter and a running clock make every UpdatePlayTick count towards the
        // cave second without waiting for the player to hatch.
        game().player.hatchingCounter = 0;
        game().cave.caveClockRunning = true;
        int tick = 0;
        std::vector<int> changes;
        while (changes.size() < 3 && tick < 1000) {
            const double before = game().cave.gra.caveSecondAccumulator;
            UpdatePlayTick(game());
            ++tick;
            // The accumulator drops when a whole second is carried out of it, so each drop marks
            // the end of one cave second.
            if (game().cave.gra.caveSecondAccumulator < before)
                changes.push_back(tick);
        }
        // Cave 1 carries a second every 60 ticks, giving 60, 120 and 180. Cave 2, under PAL
        // timing, carries one every 72, giving 72, 144 and 216.
        const int second = cave == 1 ? 60 : 72;
        EXPECT_EQ(changes, (std::vector<int>{second, 2 * second, 3 * second})) << "cave " << cave;
    }
}

TEST_F(GameTickTest, PauseKeyStopsTheScansAndTheClock) {
    StartGame(game(), false);
    game().machine.state = GameStateId::Playing;
    game().player.hatchingCounter = 0;
    // Code 25 toggles the pause. Pausing also stops the cave clock, and thirty ticks with blink
    // unchanged show that no scan ran.
    tap(25);
    EXPECT_TRUE(game().machine.paused);
    EXPECT_FALSE(game().cave.caveClockRunning);
    const int32_t blink = game().machine.blink;
    ticks(30);
    EXPECT_EQ(game().machine.blink, blink) << "no scan while paused";
    tap(25);
    EXPECT_FALSE(game().machine.paused);
    EXPECT_EQ(pauseCaption(game()), "Kavrix! 3D");
}

// Each key that ends a life ends it in the scan step, at the first scan tick
// that sees it (with 12 ticks a scan, ticks 11, 23, 35, ...), from a tap on
// any tick of the interval: F9 gives up, Escape is the suicide, Space ends the
// life of a dead player, and in the demo any key gives up. The keys are read
// after their tick's scan; any key in the demo is seen before the tick.
TEST_F(GameTickTest, EveryKeyThatEndsALifeEndsItAtTheNextScanFromATapOnAnyTick) {
    enum class Way { GiveUp, Suicide, PickWhenDead, Demo };
    const struct {
        Way way;
        const char* name;
        int code;
    } ways[] = {{Way::GiveUp, "F9", 67},
                {Way::Suicide, "Escape", 1},
                {Way::PickWhenDead, "Space when dead", 57},
                {Way::Demo, "any key in the demo", 16}};
    // keyTick is the tick the key falls on, and the other two are the tick on which the state
    // becomes Cover. A key tapped on tick 11 is read after that tick's scan, so it ends the life
    // at 23. In the demo the key is seen before the tick, so tick 11's own scan ends it. A tap on
    // 23 ends at 35, or at 23 in the demo.
    const struct {
        int keyTick;
        int endTick;
        int demoEndTick;
    } cases[] = {{11, 23, 11}, {12, 23, 23}, {13, 23, 23}, {17, 23, 23},
                 {21, 23, 23}, {22, 23, 23}, {23, 35, 23}, {24, 35, 35}};
    for (const auto& way : ways)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(way.name) + ", tapped on tick " + std::to_string(c.keyTick));
            const bool demo = way.way == Way::Demo;
            // Cave 1 played as the demo: the demo's own choice of cave is random.
            StartGame(game(), false);
            // The demo flag is set after StartGame, so the cave played stays cave 1 rather than a
            // random one.
            game().cave.gra.demo = demo;
            game().machine.state = GameStateId::Playing;
            game().player.hatchingCounter = 0;
            ASSERT_EQ(game().cave.gra.ticksPerScan, 12);
            game().machine.tickCount = 0;
            // With hatching at zero, the first scan on tick 11 births the player.
            ticks(11);
            ASSERT_TRUE(game().player.inputEnabled) << "born in the first scan";
            if (way.way == Way::PickWhenDead) {
                // A zero death delay lets Space end the dead player's life at the very next scan.
                game().player.dead = true;
                game().player.deathDelay = 0;
            }
            // The tap's GameTick advances tickCount by one, so it runs as tick keyTick.
            game().machine.tickCount = c.keyTick - 1;
            // Clearing the calls lets the count below see only this run's result.
            host_.calls.clear();
            // In the demo a key is noticed through the key-down event rather than the key table
            // alone.
            if (demo)
                onKeyDown(game());
            tap(way.code);
            // The give-up flag is already set on the tap's tick, before any scan. Escape and Space
            // mark the player dead instead.
            EXPECT_EQ(game().player.givenUp, way.way == Way::GiveUp || demo);
            // The bound of thirty ticks past the tap stops a case whose life never ends.
            while (game().machine.state == GameStateId::Playing && game().machine.tickCount < c.keyTick + 30)
                GameTick(game());
            EXPECT_EQ(game().machine.state, GameStateId::Cover);
            EXPECT_EQ(game().machine.tickCount, demo ? c.demoEndTick : c.endTick);
            // Exactly one result per run shows the life ended once, not once per tick or per scan.
            EXPECT_EQ(std::count(host_.calls.begin(), host_.calls.end(), "result 1 0 not finished"), 1);
            EXPECT_EQ(game().player.dead, way.way == Way::Suicide || way.way == Way::PickWhenDead);
        }
}

// A key pressed on the tick whose scan lets the born player move is not lost
// to the key tables cleared there: the pause, the give-up and the function keys.
TEST_F(GameTickTest, AKeyTappedOnTheTickThePlayerIsBornCounts) {
    const struct {
        const char* name;
        int code;
    } keys[] = {{"P", 25}, {"F9", 67}, {"F2", 60}};
    for (const auto& key : keys) {
        SCOPED_TRACE(key.name);
        StartGame(game(), false);
        game().machine.state = GameStateId::Playing;
        game().player.hatchingCounter = 0;
        game().config.displayMode = 0;
        // Starting from 10, the tap's tick is tick 11, whose scan births the player, so the key
        // lands on the tick that clears the key tables.
        game().machine.tickCount = 10;
        ASSERT_FALSE(game().player.inputEnabled);
        tap(key.code);
        ASSERT_TRUE(game().player.inputEnabled) << "the scan on tick 11";
        EXPECT_EQ(game().machine.paused, key.code == 25);
        EXPECT_EQ(game().player.givenUp, key.code == 67);
        EXPECT_EQ(game().config.displayMode, key.code == 60 ? 1 : 0);
    }
}

// A key held from before the player is born until after it acts once: the
// birth lets the player's input take the keys held then, not the function keys.
TEST_F(GameTickTest, AFunctionKeyHeldWhileThePlayerIsBornActsOnce) {
    for (const int code : {60, 63}) { // F2, F5
        SCOPED_TRACE(code == 60 ? "F2" : "F5");
        StartGame(game(), false);
        game().machine.state = GameStateId::Playing;
        game().player.hatchingCounter = 0;
        game().config.displayMode = 0;
        game().config.effectsVolume = 13;
        game().machine.tickCount = 0;
        // Held for thirty ticks, the key spans the birth on tick 11. Each expected value is the
        // one a single press gives, so neither the birth nor the holding repeats it.
        keys_.press(code);
        ticks(30);
        ASSERT_TRUE(game().player.inputEnabled) << "born on tick 11";
        keys_.release(code);
        ticks(2);
        EXPECT_EQ(game().config.displayMode, code == 60 ? 1 : 0);
        EXPECT_EQ(game().config.effectsVolume, code == 63 ? 15 : 13);
    }
}

TEST_F(GameTickTest, GivingUpWhilePausedWaitsForTheUnpauseAndTheNextScan) {
    StartGame(game(), false);
    game().machine.state = GameStateId::Playing;
    game().player.hatchingCounter = 0;
    tap(25); // pause
    ASSERT_TRUE(game().machine.paused);
    ticks(30);
    // F9 while paused sets givenUp, but the life cannot end because no scan runs.
    tap(67); // F9
    ticks(30);
    EXPECT_TRUE(game().player.givenUp);
    EXPECT_EQ(game().machine.state, GameStateId::Playing) << "no scan runs while paused";
    const auto results = [&] {
        return std::count(host_.calls.begin(), host_.calls.end(), "result 1 0 not finished");
    };
    EXPECT_EQ(results(), 0) << "nothing recorded yet";
    // With tickCount reset, the unpausing tap is tick 1 and nine more ticks reach tick 10. The
    // next tick, 11, is the first scan, and it ends the life and records the result.
    game().machine.tickCount = 0;
    tap(25); // unpause, on tick 1
    ticks(9);
    EXPECT_EQ(game().machine.state, GameStateId::Playing) << "tick 10";
    EXPECT_EQ(results(), 0);
    ticks(1);
    EXPECT_EQ(game().machine.state, GameStateId::Cover) << "the scan on tick 11";
    EXPECT_EQ(results(), 1);
}

TEST_F(GameTickTest, DeactivationPausesAndOnlyTheResumeOptionLiftsIt) {
    StartGame(game(), false);
    game().machine.state = GameStateId::Playing;
    // With resume off, a pause from deactivation stays after reactivation; with it on, AutoResume
    // lifts it.
    game().config.resume = 0;
    AutoPause(game());
    EXPECT_TRUE(game().machine.paused);
    EXPECT_EQ(pauseCaption(game()), "[PAUSE]  Kavrix! 3D");
    AutoResume(game());
    EXPECT_TRUE(game().machine.paused);
    game().config.resume = 1;
    AutoResume(game());
    EXPECT_FALSE(game().machine.paused);

    tap(25); // a pause of the player's own
    AutoPause(game());
    AutoResume(game());
    EXPECT_TRUE(game().machine.paused) << "reactivation never lifts a pause made with the key";

    // Outside play, deactivation does not pause.
    game().machine.state = GameStateId::Title;
    game().machine.paused = false;
    AutoPause(game());
    EXPECT_FALSE(game().machine.paused);
}

TEST_F(GameTickTest, ViewSizeAndZoom) {
    StartGame(game(), false);
    ViewState& v = game().view;
    // Columns follow the zoom, and rows follow the window's shape: 22 × 480 / 640 = 16.5, which
    // rounds to 16.
    EXPECT_EQ(v.zoom, 22);
    EXPECT_EQ(v.columns, 22);
    EXPECT_EQ(v.rows, 16) << "16.5 rounds to even";
    game().machine.state = GameStateId::Playing;
    keys_.press(78); // zoom in
    ticks(30);
    keys_.release(78);
    EXPECT_EQ(v.zoom, 10);
    keys_.press(74); // zoom out
    ticks(60);
    keys_.release(74);
    // Zooming out stops at 40, the cave's width.
    EXPECT_EQ(v.zoom, 40) << "the whole visible width";
    RestartCave(game(), true);
    EXPECT_EQ(v.zoom, 40) << "a restart keeps the zoom last reached";
    // A zero client width would make the shape ratio divide by zero; the tick falls back to zoom
    // 22.
    v.clientWidth = 0;
    game().machine.state = GameStateId::Playing;
    keys_.press(55);
    GameTick(game());
    EXPECT_EQ(v.zoom, 22) << "no division by a zero-size window";
}

TEST_F(GameTickTest, CameraCentresANarrowCave) {
    StartGame(game(), false);
    // The visible width is narrower than the view's 22 columns, so the camera sits at columns / 2
    // = 11 rather than following the player.
    game().cave.gra.visibleWidth2 = 8;
    UpdateCameraAndListener(game());
    EXPECT_EQ(game().view.ox, game().view.columns / 2.0);
}

// In the editor the camera heads for the view centre, a tenth of a cell a
// tick, while the mouse is over the window; away from it the camera stays,
// wherever the player is.
TEST_F(GameTickTest, TheEditorsCameraFollowsTheViewCentreWhileTheMouseIsInside) {
    GameState& g = game();
    StartGame(g, false);
    g.machine.state = GameStateId::Editor;
    ViewState& v = g.view;
    v.cx = v.tx = 12;
    v.cy = v.ty = 9;
    g.player.x = 30;
    g.player.y = 18;
    g.editor.viewX = 14;
    g.editor.viewY = 8;
    g.mouse.inside = true;
    // In the editor the target is the editor's view centre (14, 8), not the player at (30, 18).
    // The camera moves a tenth of a cell toward it: 12 → 12.1 and 9 → 8.9.
    UpdateCameraAndListener(g);
    EXPECT_EQ(v.tx, 14);
    EXPECT_EQ(v.ty, 8);
    EXPECT_DOUBLE_EQ(v.cx, 12.1);
    EXPECT_DOUBLE_EQ(v.cy, 8.9);
    // With the mouse outside, the target is set to where the camera already is, so it stays put.
    g.mouse.inside = false;
    UpdateCameraAndListener(g);
    EXPECT_DOUBLE_EQ(v.tx, 12.1);
    EXPECT_DOUBLE_EQ(v.cx, 12.1);
    EXPECT_DOUBLE_EQ(v.cy, 8.9);
}

TEST_F(GameTickTest, FunctionKeys) {
    GameState& g = game();
    g.config.displayMode = 2;
    // F2 from mode 2 wraps to 0, the original mode, which turns the new renderer off and selects
    // font slot 0.
    tap(60); // F2
    EXPECT_EQ(g.config.displayMode, 0);
    EXPECT_EQ(g.screen.statusMessage, "DISPLAY MODE: ORIGINAL");
    EXPECT_EQ(g.config.options[kOptionNewRenderer], 0);
    EXPECT_EQ(g.screen.fontSlot, 0);
    EXPECT_EQ(g.screen.statusTime, 149);

    g.config.effectsVolume = 24;
    // The status bar puts the marker byte at index 12 for volume 25. The sound layer gets the
    // volume times ten, here 250.
    tap(63); // F5
    EXPECT_EQ(g.config.effectsVolume, 25);
    EXPECT_EQ(g.screen.statusMessage, "SOUND VOLUME:" + std::string(12, '-') + "\xA9");
    EXPECT_EQ(sound_.calls.back(), "effects volume 250");
    g.config.effectsVolume = 0;
    // F4 at volume 0 stays at 0.
    tap(62); // F4
    EXPECT_EQ(g.config.effectsVolume, 0);
    EXPECT_EQ(g.screen.statusTime, 134);

    g.config.options.fill(0);
    // Code 42 held with F1 switches every new display setting together: mode 2 with all six
    // options on, then mode 0 when pressed again.
    keys_.press(42);
    tap(59); // shift F1
    EXPECT_EQ(g.config.displayMode, 2);
    for (int o : {kOptionSmoothMovement, kOptionParticles, kOptionLighting, kOptionNewSounds,
                  kOptionBackgroundSounds, kOptionBackgroundImage})
        EXPECT_EQ(g.config.options[o], 1) << o;
    EXPECT_EQ(g.screen.statusMessage, "NEW DISPLAY SETTINGS: ON");
    tap(59);
    EXPECT_EQ(g.config.displayMode, 0);
    EXPECT_EQ(g.screen.statusMessage, "NEW DISPLAY SETTINGS: OFF");
    keys_.release(42);
    // Without it, F1 toggles smooth movement alone, and code 66 toggles the background image.
    tap(59);
    EXPECT_EQ(g.screen.statusMessage, "SMOOTH MOVEMENT: ON");
    tap(66);
    EXPECT_EQ(g.screen.statusMessage, "BACKGROUND IMAGE:ON");
}

TEST_F(GameTickTest, PositionBar) {
    // The bar has thirteen characters, with the marker at index 0 for 0, at index 6 for 13, and at
    // index 12 for 25 in the volume message above.
    EXPECT_EQ(MakePositionBar(0), "\xA9" + std::string(12, '-'));
    EXPECT_EQ(MakePositionBar(13), "------\xA9------");
}

} // namespace
} // namespace qx7k::test
