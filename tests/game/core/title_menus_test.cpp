/*
 * Drives the title screen through whole game ticks with a fake keyboard and checks what the menus
 * do: choosing the cave and level with key auto-repeat, the idle demo and its walking player, the
 * options table, the screens that keys open and close, and the fast search over cave sets. The
 * fixture's load writes a set built by caveSet, finds and loads it, then enters the title state,
 * in that order. Tests then press raw key codes against the default bindings and tick. tap gives
 * one tick with the key down and one with it up, so each tap reaches the menus as a fresh press.
 */
#include "core_test_support.h"
#include "game/config/config_defaults.h"
#include "game/core/cave_set_list.h"
#include "game/core/cave_start.h"
#include "game/core/game_tick.h"
#include "game/core/title_menus.h"

namespace qx7k::test {
namespace {

// Builds BDCFF text for one game holding `caves` identical caves named C0, C1 and so on, with a
// Levels count; caveSet(2, 5) gives two [cave] blocks inside [game] with Levels=5.
std::string caveSet(int caves, int levels) {
    std::string text = "[BDCFF]\n[game]\nLevels=" + std::to_string(levels) + "\n";
    for (int i = 0; i < caves; ++i)
        text += "[cave]\nName=C" + std::to_string(i) + "\nSize=10 6 0 0 9 5\n[/cave]\n";
    return text + "[/game]\n";
}

class TitleMenusTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        setDefaultKeys(game().config.keyBindings);
    }
    void load(int caves, int levels = 5) {
        writeLevel("t.bd", caveSet(caves, levels));
        ASSERT_TRUE(FindCaveSets(game(), false));
        ASSERT_TRUE(LoadCaveSet(game(), false));
        EnterTitleState(game());
    }
    // The release tick lets a second tap of the same code count as a new press, which the next
    // test shows firing at once rather than after the 23-tick repeat delay.
    void tap(int code) {
        keys_.press(code);
        GameTick(game());
        keys_.release(code);
        GameTick(game());
    }
};

TEST_F(TitleMenusTest, AutoRepeatFiresFirstAfter23ThenEvery4Ticks) {
    load(30);
    keys_.press(208); // next cave
    std::vector<int> fired;
    // With the key held throughout, each of 32 ticks records its index whenever the current cave
    // changed.
    for (int tick = 0; tick < 32; ++tick) {
        const int32_t before = game().cave.gra.currentCave;
        GameTick(game());
        if (game().cave.gra.currentCave != before)
            fired.push_back(tick);
    }
    // Tick 0 is the press itself; 23 ticks of holding pass before the first repeat, and then
    // repeats follow every 4 ticks: 23, 27, 31.
    EXPECT_EQ(fired, (std::vector<int>{0, 23, 27, 31}));
    keys_.release(208);
    // One tick with the key up is enough for the next press to count as new.
    GameTick(game());
    keys_.press(208);
    const int32_t before = game().cave.gra.currentCave;
    GameTick(game());
    EXPECT_EQ(game().cave.gra.currentCave, before + 1) << "a new press fires at once";
}

TEST_F(TitleMenusTest, CaveAndLevelChoiceWraps) {
    load(30);
    struct Case {
        int32_t cave, level;
        int key;
        int32_t wantCave, wantLevel;
    };
    // Each row holds the starting cave and level, a key code, and the expected cave and level.
    // There are 30 caves numbered 1 to 30 and the default 5 levels numbered 0 to 4. So 208 from 30
    // wraps to 1, 200 from 1 wraps to 30, 205 from level 4 wraps to 0 and 203 from 0 wraps to 4;
    // 201 from 5 and 209 from 25 reach the ends, 30 and 1.
    const Case cases[] = {
        {30, 0, 208, 1, 0}, {1, 0, 200, 30, 0}, {5, 0, 201, 30, 0},
        {25, 0, 209, 1, 0}, {5, 4, 205, 5, 0},  {5, 0, 203, 5, 4},
    };
    for (const Case& c : cases) {
        game().cave.gra.currentCave = c.cave;
        game().cave.gra.level = c.level;
        tap(c.key);
        EXPECT_EQ(game().cave.gra.currentCave, c.wantCave) << c.key;
        EXPECT_EQ(game().cave.gra.level, c.wantLevel) << c.key;
    }
}

TEST_F(TitleMenusTest, IdleStartsTheDemoAndAnyKeyEndsIt) {
    load(3);
    // The 2000-tick cap makes a title that never leaves on its own fail instead of hanging.
    for (int i = 0; i < 2000 && game().machine.state == GameStateId::Title; ++i)
        GameTick(game());
    EXPECT_NE(game().machine.state, GameStateId::Title);
    EXPECT_TRUE(game().cave.gra.demo);
    EXPECT_EQ(game().player.lives, 1);
    // The state is forced to Playing before onKeyDown, so the key reaches the demo as it would in
    // play, and the demo player is expected to give up.
    game().machine.state = GameStateId::Playing;
    onKeyDown(game());
    EXPECT_TRUE(game().player.givenUp);
}

TEST_F(TitleMenusTest, EscapeClosesAndScreensOpen) {
    load(3);
    tap(24); // options
    EXPECT_TRUE(game().menu.optionsOpen);
    tap(1);
    EXPECT_FALSE(game().menu.optionsOpen);
    tap(31); // statistics
    EXPECT_TRUE(game().menu.statisticsOpen);
    tap(46); // set selection: the statistics screen is remembered
    EXPECT_TRUE(game().menu.setSelectOpen);
    EXPECT_FALSE(game().menu.statisticsOpen);
    // Closing set selection reopens the remembered statistics screen. The next close shuts
    // statistics, and one more, with no screen open, sends the host a close request.
    tap(1);
    EXPECT_FALSE(game().menu.setSelectOpen);
    EXPECT_TRUE(game().menu.statisticsOpen);
    tap(1);
    EXPECT_FALSE(game().menu.statisticsOpen);
    tap(1);
    EXPECT_EQ(host_.closeRequests, 1);
    game().config.fullScreen = 1;
    // With full screen set, code 18 does not reach the host's editor; editorRefusedTime is set to
    // 99 instead.
    tap(18);
    EXPECT_EQ(game().menu.editorRefusedTime, 99);
    game().config.fullScreen = 0;
    tap(18);
    EXPECT_EQ(host_.calls.back(), "open editor");
}

TEST_F(TitleMenusTest, OptionsTable) {
    load(3);
    GameState& g = game();
    g.menu.optionsOpen = true;
    g.config.displayMode = 0;
    // Display mode runs 0 to 2 and wraps both ways: left from 0 gives 2, right from 2 gives 0.
    tap(203); // left on row 0
    EXPECT_EQ(g.config.displayMode, 2);
    tap(205);
    EXPECT_EQ(g.config.displayMode, 0);
    tap(200); // up from row 0
    // Rows run 0 to 14 and wrap the same way.
    EXPECT_EQ(g.menu.optionsRow, 14);
    tap(208);
    EXPECT_EQ(g.menu.optionsRow, 0);
    struct Row {
        int row;
        int option;
    };
    // Only a change is checked, so each listed row must flip its option from whatever value it
    // holds.
    for (const Row& r :
         {Row{1, kOptionSmoothMovement}, Row{2, kOptionParticles}, Row{6, kOptionShowCaveNames},
          Row{12, kOptionSetsSucceed}, Row{14, kOptionControlMode}}) {
        g.menu.optionsRow = r.row;
        const uint8_t before = g.config.options[r.option];
        tap(28); // toggle
        EXPECT_NE(g.config.options[r.option], before) << r.row;
    }
    g.menu.optionsRow = 7;
    g.config.effectsVolume = 24;
    // On row 7 the effects volume steps up by 1 and reaches the sound layer times 10 (25 gives
    // 250), and a sound is played after it.
    tap(205);
    EXPECT_EQ(g.config.effectsVolume, 25);
    EXPECT_EQ(sound_.calls[sound_.calls.size() - 2], "effects volume 250");
    EXPECT_EQ(sound_.calls.back(), "play 5");
    g.menu.optionsRow = 8;
    g.config.musicVolume = 3;
    // On row 8 the music volume steps down by 2, from 3 to 1, and the stream volume is set to 10
    // at once.
    tap(203);
    EXPECT_EQ(g.config.musicVolume, 1);
    EXPECT_EQ(sound_.calls.back(), "stream volume 10");
    g.menu.optionsRow = 9;
    // Row 9 sends nothing to the stream now, so the last sound call stays the one from row 8.
    tap(203);
    EXPECT_EQ(sound_.calls.back(), "stream volume 10") << "background volume waits for the next stream";
}

TEST_F(TitleMenusTest, FastSearchGoesRoundTheList) {
    for (const char* name : {"Alpha", "Beta", "Bravo", "Delta"})
        writeLevel(std::string(name) + ".bd", caveSet(1, 1));
    ASSERT_TRUE(FindCaveSets(game(), false));
    game().sets.selectedSet = 2; // Bravo
    ASSERT_TRUE(LoadCaveSet(game(), false));
    EnterTitleState(game());
    game().menu.setSelectOpen = true;
    keys_.press(42); // fast search held
    // From Bravo the search goes on round the list, past Delta and Alpha, and stops at Beta, the
    // next name starting with B.
    tap(48);         // B
    EXPECT_EQ(game().sets.caveSets[game().sets.selectedSet].name, "Beta");
    host_.calls.clear();
    tap(44); // Z: nothing starts with it
    EXPECT_EQ(game().sets.caveSets[game().sets.selectedSet].name, "Beta");
    EXPECT_EQ(host_.calls, std::vector<std::string>{"stats Beta 0"}) << "the set is reloaded all the same";
}

TEST_F(TitleMenusTest, NoGameOnASetWithoutCaves) {
    game().sets.caveCount = 0;
    EnterTitleState(game());
    // Code 57 leaves the state at Title when the set has no caves.
    tap(57);
    EXPECT_EQ(game().machine.state, GameStateId::Title);
}

TEST_F(TitleMenusTest, DemoPlayerThatCannotMoveGivesUp) {
    load(1);
    // StartGame with true starts a demo; a scan tick of 1 and a hatching counter of 0 make every
    // demoWalk call count.
    StartGame(game(), true);
    game().machine.state = GameStateId::Playing;
    game().cave.gra.ticksPerScan = 1;
    game().player.hatchingCounter = 0; // born
    // The next test shows the give-up comes at the 100th stuck walk, so 101 calls pass it by one.
    for (int i = 0; i < 101; ++i)
        demoWalk(game());
    EXPECT_TRUE(game().player.givenUp);
}

// A player not yet born cannot move: a long hatching is not being stuck.
TEST_F(TitleMenusTest, TheDemoCountsNoStuckStepsWhileThePlayerHatches) {
    load(1);
    StartGame(game(), true);
    game().machine.state = GameStateId::Playing;
    game().cave.gra.ticksPerScan = 1;
    // A counter of 200 keeps the player unborn through all 150 walks, and stuck stays at 0.
    game().player.hatchingCounter = 200;
    for (int i = 0; i < 150; ++i)
        demoWalk(game());
    EXPECT_FALSE(game().player.givenUp);
    EXPECT_EQ(game().menu.stuck, 0);
    game().player.hatchingCounter = 0;
    // From the birth, 99 stuck walks do not give up and the 100th does.
    for (int i = 0; i < 99; ++i)
        demoWalk(game());
    EXPECT_FALSE(game().player.givenUp) << "the count starts at the birth";
    demoWalk(game());
    EXPECT_TRUE(game().player.givenUp);
}

// The last demo's walk, stuck where the next demo's player stands, must not
// carry over: the next demo walks afresh and does not give up at its first step.
TEST_F(TitleMenusTest, EachDemoWalksAfresh) {
    load(1);
    GameState& g = game();
    // The player and every walk field are first filled with leftovers, stuck at 99 just short of
    // the give-up count, so StartGame must reset all six for the next demo.
    g.player.x = 3;
    g.player.y = 2;
    TitleMenuState& m = g.menu;
    m.walkMode = WalkMode::WallOnTheLeft;
    m.walkDirection = 3;
    m.walkSteps = 12;
    m.lastX = 3;
    m.lastY = 2;
    m.stuck = 99;
    StartGame(g, true);
    ASSERT_EQ(g.player.x, 3) << "a cave without an inbox keeps the start";
    EXPECT_EQ(m.walkMode, WalkMode::Random);
    EXPECT_EQ(m.walkDirection, 0);
    EXPECT_EQ(m.walkSteps, 0);
    EXPECT_EQ(m.lastX, 0);
    EXPECT_EQ(m.lastY, 0);
    EXPECT_EQ(m.stuck, 0);
    g.machine.state = GameStateId::Playing;
    g.cave.gra.ticksPerScan = 1;
    g.player.hatchingCounter = 0;
    demoWalk(g);
    EXPECT_FALSE(g.player.givenUp);
}

} // namespace
} // namespace qx7k::test
