/*
 * Checks the overlay drawn over the cave in two ways: the layout helpers' timing and scrolling
 * numbers, and what DrawOverlay puts on a recording canvas for each screen. The OverlayTest
 * fixture sets up a game state, and playing() can fill in a running cave. draw() renders one
 * overlay into a RecordingCanvas and checks that pushes and pops balance; the test then searches
 * the canvas's text runs, glyphs, quads, lines and triangles. Positions are in overlay units with
 * y growing upward, so the counter bar sits at the top between 464 and 480 and menu text is scaled
 * by 0.6. statsFlags_ lives as long as the fixture, so cached statistics flags carry from one draw
 * to the next within a test.
 */
#include "game/render/overlay.h"
#include "game/render/overlay_layout.h"

#include "game/core/actions.h"
#include "game/core/cave_set_list.h"
#include "render_test_support.h"

#include <algorithm>
#include <map>

namespace qx7k {
namespace {

using test::RecordingCanvas;

TEST(OverlayLayout, MessageLineSlidesInAndOut) {
    // Each pair is ticks left and expected x: the line slides in from -72 at 150 to its resting x
    // of 8 by 135, stays there down to 15, then slides out to -67 by the last tick.
    const int cases[][2] = {{150, -72}, {135, 8}, {100, 8}, {15, 8}, {1, -67}, {142, -29}};
    for (const auto& c : cases)
        EXPECT_EQ(messageLineX(10, c[0]), c[1]) << c[0];
}

TEST(OverlayLayout, InfoBoxFadesInAndOut) {
    // From 1800 ticks the box fades in over 15 ticks, so 1790 gives 10/15 = 2/3. It fades out over
    // the last 25 ticks, so 10 gives 10/25 = 0.4.
    const double cases[][2] = {{1800, 0}, {1790, 2 / 3.0}, {1785, 1}, {1784, 1}, {25, 1}, {10, 0.4}};
    for (const auto& c : cases)
        EXPECT_NEAR(infoBoxFade(static_cast<int32_t>(c[0])), c[1], 1e-9) << c[0];
}

TEST(OverlayLayout, ListScrolling) {
    // Six option rows show, so with 15 options the scroll is the row less 2, clamped to 0..9: row
    // 5 gives 3, and row 14 gives 12, clamped to 9.
    EXPECT_EQ(optionsScroll(0, 15), 0);
    EXPECT_EQ(optionsScroll(5, 15), 3);
    EXPECT_EQ(optionsScroll(14, 15), 9);
    EXPECT_EQ(optionsScroll(3.5, 15), 1.5) << "the highlight moves smoothly";
    // The statistics list stays at its first row up to cave 13 and then moves; 30 caves stop at
    // first row 6, and 20 caves fit with no scrolling at all.
    EXPECT_EQ(statsFirstRow(13, 30), 0);
    EXPECT_EQ(statsFirstRow(14, 30), 2);
    EXPECT_EQ(statsFirstRow(30, 30), 6);
    EXPECT_EQ(statsFirstRow(30, 20), 0) << "all fit";
    // The cave-set list shows 18 rows, and its first row is the selection less 9, clamped to
    // 0..count-18: 39 of 40 gives 30, clamped to 22, and 3 sets never scroll.
    EXPECT_EQ(caveSetFirstRow(9, 40), 0);
    EXPECT_EQ(caveSetFirstRow(10, 40), 1);
    EXPECT_EQ(caveSetFirstRow(39, 40), 22);
    EXPECT_EQ(caveSetFirstRow(5, 3), 0);
}

TEST(OverlayLayout, TitleHintRisesStaysAndSinks) {
    // A title hint starts low and transparent at tick 0, is fully shown and at its resting height
    // by tick 60, and sinks again toward the end of its 150-tick period.
    EXPECT_NEAR(titleHintPlacement(0).factor, 0.4, 1e-9);
    EXPECT_NEAR(titleHintPlacement(0).alpha, 0, 1e-9);
    EXPECT_NEAR(titleHintPlacement(60).factor, 0.5, 1e-9);
    EXPECT_NEAR(titleHintPlacement(60).alpha, 1, 1e-9);
    EXPECT_NEAR(titleHintPlacement(149).factor, 149 / 150.0 - 0.4, 1e-9);
    // Each hint lasts 150 ticks and the index wraps, so tick 1950, the thirteenth period, selects
    // hint 3.
    EXPECT_EQ(titleHintIndex(149), 0);
    EXPECT_EQ(titleHintIndex(150), 1);
    EXPECT_EQ(titleHintIndex(1500 + 450), 3);
}

class OverlayTest : public test::CoreTest {
protected:
    // Colours 2 and 3 tint the two runs of the counter line, and key code 25 is the pause key
    // whose name the paused screen shows.
    void SetUp() override {
        CoreTest::SetUp();
        GameState& g = game();
        g.cave.gra.colors[2] = {128, 128, 128};
        g.cave.gra.colors[3] = {255, 0, 0};
        g.config.keyBindings.primary[kActionPause] = 25; // P
    }
    // Puts the game in Playing with fixed counts so the counter and status lines have known
    // digits: 12 diamonds at the start, 95 time left, score 1234, cave 4 on level 2.
    void playing() {
        GameState& g = game();
        g.machine.state = GameStateId::Playing;
        g.player.lives = 3;
        g.cave.diamondsAtStart = 12;
        g.cave.gra.diamondsNeeded = 5;
        g.cave.gra.diamondValue = 7;
        g.cave.gra.timeLeft = 95;
        g.player.score = 1234;
        g.cave.gra.currentCave = 4;
        g.cave.gra.loadedCave = 4;
        g.cave.gra.level = 2;
    }
    // Every test draws through this, so each one also checks that the overlay leaves the canvas at
    // depth 1.
    RecordingCanvas draw() {
        RecordingCanvas canvas;
        DrawOverlay(canvas, game(), statsFlags_);
        EXPECT_EQ(canvas.depth(), 1u) << "pushes and pops pair up";
        return canvas;
    }
    // Kept across draws so the once-per-load reading of the statistics row flags can be observed.
    StatsFlagCache statsFlags_;
};

TEST_F(OverlayTest, CounterLineFillsTheGapsOfTheCounts) {
    playing();
    const RecordingCanvas c = draw();
    // The counter line is two overlapping runs in two colours, each with spaces where the other
    // has characters, at 16 units per character.
    const auto runs = c.runs();
    ASSERT_GE(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, "012    007");
    EXPECT_EQ(runs[0].x, 8);
    EXPECT_EQ(runs[0].y, 472);
    // Cave colours are divided by 256, so 128 gives 0.5 and 255 gives 255/256.
    EXPECT_NEAR(runs[0].colour.r, 0.5, 1e-9) << "cave colour 2";
    EXPECT_EQ(runs[1].text, "*07     095 001234") << "starts three places on";
    EXPECT_EQ(runs[1].x, 8 + 3 * 16);
    EXPECT_NEAR(runs[1].colour.r, 255 / 256.0, 1e-9);
    ASSERT_FALSE(c.quads.empty());
    // The first quad is the black bar behind the counters, 16 units high at the top of the
    // 480-unit overlay.
    EXPECT_EQ(c.quads[0].points[0].y, 464) << "the black bar";
    EXPECT_EQ(c.quads[0].points[2].y, 480);
}

TEST_F(OverlayTest, CounterLineOnceTheQuotaIsReachedAndWithoutTimeLimit) {
    playing();
    // With the exit open, a negative amount still needed and no time limit, the first run shrinks
    // to the three digits at place seven (014 here). The second run gains stars from place one,
    // and XXX covers the time at place eleven.
    game().player.exitOpen = true;
    game().cave.gra.diamondsNeeded = -2;
    game().config.options[kOptionNoTimeLimit] = 1;
    const auto runs = draw().runs();
    ASSERT_GE(runs.size(), 3u);
    EXPECT_EQ(runs[0].text, "014");
    EXPECT_EQ(runs[0].x, 8 + 7 * 16);
    EXPECT_EQ(runs[1].text, "***07     095 001234");
    EXPECT_EQ(runs[1].x, 8 + 16);
    EXPECT_EQ(runs[2].text, "XXX");
    EXPECT_EQ(runs[2].x, 8 + 11 * 16) << "over the time";
}

TEST_F(OverlayTest, StatusLineCases) {
    playing();
    // A non-zero hatching counter gives the status line in place of the counters; level 2 shows as
    // 3 after the cave number 004.
    game().player.hatchingCounter = 6;
    auto c = draw();
    ASSERT_TRUE(c.find("PLAYER 1, 3 MEN 004/3")) << c.allText();
    EXPECT_EQ(c.find("PLAYER")->x, 8);

    game().player.lives = 1;
    // One life gives MAN rather than MEN; during Uncover, an intermission cave replaces the line
    // with BONUS LIFE.
    game().machine.state = GameStateId::Uncover;
    EXPECT_TRUE(draw().find("PLAYER 1, 1 MAN 004/3"));
    game().cave.gra.intermission = true;
    EXPECT_TRUE(draw().find("B O N U S   L I F E"));

    game().cave.gra.intermission = false;
    game().machine.state = GameStateId::Playing;
    game().player.hatchingCounter = 0;
    // A dead player with no time left shows OUT OF TIME centred on x 168, the middle of the
    // 336-wide overlay; with no lives left the text is GAME OVER.
    game().player.dead = true;
    game().cave.gra.timeLeft = 0;
    c = draw();
    const auto out = c.find("OUT OF TIME");
    ASSERT_TRUE(out);
    EXPECT_EQ(out->x, 168 - 8 * 10) << "centred";
    game().player.lives = 0;
    EXPECT_TRUE(draw().find("G A M E  O V E R"));
}

// The demo plays a cave of its own choice, not the one chosen on the title;
// the 1,000th cave of a full set keeps all its digits.
TEST_F(OverlayTest, StatusLineNamesTheCavePlayed) {
    playing();
    game().player.lives = 1;
    game().player.hatchingCounter = 6;
    // In a demo the cave named is loadedCave, so 001 shows although currentCave is 2.
    game().cave.gra.demo = true;
    game().cave.gra.currentCave = 2;
    game().cave.gra.loadedCave = 1;
    auto c = draw();
    EXPECT_TRUE(c.find("PLAYER 1, 1 MAN 001/3")) << c.allText();
    game().cave.gra.loadedCave = 1000;
    c = draw();
    EXPECT_TRUE(c.find("PLAYER 1, 1 MAN 1000/3")) << c.allText();
}

TEST_F(OverlayTest, PausedBlinksTheResumeKeyAndShadesTheCave) {
    playing();
    game().machine.paused = true;
    game().machine.tickCount = 250; // 250 mod 200 < 100
    auto c = draw();
    ASSERT_TRUE(c.find("P: RESUME GAME")) << c.allText();
    // The second quad shades the cave, its alpha rising from 0.4 to 0.8 across its corners.
    ASSERT_EQ(c.quads.size(), 2u);
    EXPECT_EQ(c.quads[1].colours[0].a, 0.4);
    EXPECT_EQ(c.quads[1].colours[2].a, 0.8);
    game().machine.tickCount = 350;
    EXPECT_TRUE(draw().find("012")) << "the counters in the other half";
    game().config.keyBindings.primary[kActionPause] = -1;
    game().machine.tickCount = 0;
    EXPECT_TRUE(draw().find(": RESUME GAME")) << "an unbound key has no name";
}

TEST_F(OverlayTest, StoryTextScrollsAndFadesBeforeTheStart) {
    playing();
    game().machine.state = GameStateId::PreStart;
    // Carriage returns split the story into lines; with position 200 the first line sits at y 200
    // and the next one 15 units below it.
    game().screen.story.text = "FIRST\rSECOND";
    game().screen.story.step = 1.5;
    game().screen.story.position = 200;
    const auto c = draw();
    const auto first = c.find("FIRST");
    const auto second = c.find("SECOND");
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_NEAR(first->x, 105 * 0.6, 1e-9) << "scaled to 0.6";
    EXPECT_EQ(first->y, 200);
    EXPECT_EQ(second->y, 185);
    EXPECT_NEAR(first->hx, 3, 1e-9);
    EXPECT_EQ(first->hy, 5);
}

TEST_F(OverlayTest, MessageLineAndInfoBox) {
    playing();
    // A message with 100 ticks left rests at x 8, as messageLineX gives. An info line with 10
    // ticks left takes the 0.4 fade of infoBoxFade(10), multiplied into its 0.8 alpha.
    game().screen.statusMessage = "SMOOTH MOVEMENT: ON";
    game().screen.statusTime = 100;
    game().screen.infoLine = "SET\rC:004/010";
    game().screen.infoTime = 10;
    const auto c = draw();
    const auto message = c.find("SMOOTH MOVEMENT: ON");
    ASSERT_TRUE(message);
    EXPECT_EQ(message->x, 8);
    EXPECT_EQ(message->y, 450);
    const auto info = c.find("C:004/010");
    ASSERT_TRUE(info);
    EXPECT_NEAR(info->x, 6, 1e-9);
    EXPECT_EQ(info->y, 10);
    EXPECT_NEAR(info->colour.a, 0.8 * 0.4, 1e-9);
    const auto& box = c.quads.back();
    // The box's right edge is 10 units per character of the nine-character line plus 10, scaled by
    // 0.6: 100 gives 60.
    EXPECT_NEAR(box.points[2].x, (10 * 9 + 10) * 0.6, 1e-9);
    EXPECT_EQ(box.points[2].y, 30);
}

TEST_F(OverlayTest, EditorCaptionAndScrollFrame) {
    // In the editor the caption always shows, but the scroll frame is drawn only while the key
    // bound to mouse scrolling is held.
    game().machine.state = GameStateId::Editor;
    auto c = draw();
    ASSERT_TRUE(c.find("CAVE EDITOR"));
    EXPECT_TRUE(c.lines.empty());
    game().config.keyBindings.primary[kActionEditorMouseScroll] = 30;
    // The press counts only once poll has run, so the next draw sees the key down.
    keys_.press(30);
    keys_.poll();
    c = draw();
    ASSERT_EQ(c.lines.size(), 1u);
    EXPECT_EQ(c.lines[0].points.size(), 4u);
}

TEST_F(OverlayTest, TitleHintsNameTheirKeys) {
    // Key codes 203 and 205 are named in quotes within hint 4, and the unbound start key leaves
    // empty quotes in hint 9.
    game().config.keyBindings.primary[kActionPreviousCave] = 203;
    game().config.keyBindings.primary[kActionNextCave] = 205;
    game().config.keyBindings.primary[kActionGameStart] = -1;
    EXPECT_EQ(titleHintText(game(), 4), "'Left Arrow'/'Right Arrow': SELECT CAVE");
    EXPECT_EQ(titleHintText(game(), 9), "PRESS '' TO PLAY");
}

TEST_F(OverlayTest, TitlePageShowsTheSetCaveAndLevel) {
    // A one-cave set in BDCFF form gives the title page a real set to name; FindCaveSets and
    // LoadCaveSet must both succeed first.
    writeLevel("alpha.bd",
               "[BDCFF]\n[game]\nName=A\n[cave]\nName=One\n[map]\nWWW\nWPW\nWWW\n[/map]\n[/cave]\n"
               "[/game]\n[/BDCFF]\n");
    ASSERT_TRUE(FindCaveSets(game(), false));
    ASSERT_TRUE(LoadCaveSet(game(), false));
    game().menu.credits.window = "HELLO";
    game().machine.tickCount = 5;
    const auto c = draw();
    EXPECT_TRUE(c.find("CAVE SET: (1/1)")) << c.allText();
    EXPECT_TRUE(c.find("ALPHA.BD"));
    EXPECT_TRUE(c.find("CAVE: 001/001"));
    EXPECT_TRUE(c.find("LEVEL: 1/1"));
    const auto scroller = c.find("HELLO");
    ASSERT_TRUE(scroller);
    // The credits scroller moves left 16 units every 10 ticks, so tick 5 puts it at -8.
    EXPECT_NEAR(scroller->x, -16 * 5 / 10.0, 1e-9);
    EXPECT_TRUE(c.find("PRESENTS:"));
    EXPECT_TRUE(c.find("PRESS '' FOR OPTIONS")) << "hint 0 in the first 150 ticks";
    EXPECT_FALSE(c.find("ESC: RETURN TO TITLE"));

    // A full set holds 1,000 caves: the count and the number are shown whole.
    const struct {
        int32_t cave;
        uint16_t count;
        const char* text;
    } cases[] = {{1, 1000, "CAVE: 001/1000"}, {1000, 1000, "CAVE: 1000/1000"}, {7, 30, "CAVE: 007/030"}};
    // Cave numbers and counts pad to three digits and keep a fourth once they reach 1000.
    for (const auto& caves : cases) {
        game().cave.gra.currentCave = caves.cave;
        game().sets.caveCount = caves.count;
        const auto canvas = draw();
        EXPECT_TRUE(canvas.find(caves.text)) << canvas.allText();
    }
}

// A set's file name reaches the title page, the cave-set selection and the
// statistics screen through the one conversion of set names: the letters of
// the code page as themselves, any other character as one "?".
TEST_F(OverlayTest, SetFileNamesBeyondAsciiShowTheirLetters) {
    // Each case pairs the bytes of a file name on disk with the bytes expected on screen.
    const struct {
        std::string fileName; // as on disk
        std::string shown;    // as drawn: the 8-bit capitals
    } cases[] = {
        {"Caf\xC3\xA9.bd", "CAF\xC9.BD"},
        {"H\xC3\xB6hle.bd", "H\xD6HLE.BD"},
        {"\xC5\xBCwir \xC5\x82\xC3\x9F.bd", "\xAFWIR \xA3\xDF.BD"},
        {"H\xF6hle alt.bd", "H\xD6HLE ALT.BD"}, // written in the 8-bit code by an older program
        {"Cave \xE2\x88\x86\xF0\x9F\x98\x80.bd", "CAVE ??.BD"},
    };
    for (const auto& c : cases) {
        // The Levels directory is emptied each time, so the one set found belongs to this case
        // alone.
        std::filesystem::remove_all("Levels");
        std::filesystem::create_directory("Levels");
        writeLevel(c.fileName, "[BDCFF]\n[game]\nName=A\n[cave]\nName=One\n[map]\nWWW\nWPW\nWWW\n[/map]\n"
                               "[/cave]\n[/game]\n[/BDCFF]\n");
        ASSERT_TRUE(FindCaveSets(game(), false));
        ASSERT_TRUE(LoadCaveSet(game(), false));
        // Resetting the menu returns to the title page; the selection and statistics screens are
        // then opened in turn.
        game().menu = {};
        EXPECT_TRUE(draw().find(c.shown)) << c.fileName << ": title\n" << draw().allText();
        game().menu.setSelectOpen = true;
        EXPECT_TRUE(draw().find(c.shown)) << c.fileName << ": selection";
        game().menu.setSelectOpen = false;
        game().menu.statisticsOpen = true;
        EXPECT_TRUE(draw().find(c.shown + " (1/1)")) << c.fileName << ": statistics";
    }
}

TEST_F(OverlayTest, OptionsShowSixRowsAroundTheHighlight) {
    game().menu.optionsOpen = true;
    game().menu.optionsRow = 7;
    // The row is 7 both as chosen and as smoothed, so the list is not between two scroll
    // positions.
    game().menu.smoothedRow = 7;
    game().config.effectsVolume = 10;
    const auto c = draw();
    // s = 5: rows 5 to 10 from y = 420 down by 45.
    EXPECT_FALSE(c.find("(F2) DISPLAY MODE"));
    const auto first = c.find("BLUR ORIGINAL");
    ASSERT_TRUE(first) << c.allText();
    EXPECT_EQ(first->y, 420);
    const auto sound = c.find("(F4/F5) SOUND VOLUME:");
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->y, 420 - 90);
    // The highlighted row pulses; its alpha is pulsingAlpha at tick 0.
    EXPECT_NEAR(sound->colour.a, pulsingAlpha(0), 1e-9);
    EXPECT_TRUE(c.find("-----*-------")) << "the volume bar";
    EXPECT_TRUE(c.find("(F6) NEW SOUND EFFECTS:"));
    EXPECT_FALSE(c.find("BACKGROUND SOUND EFFECTS"));
    EXPECT_TRUE(c.find("ESC: RETURN TO TITLE"));
    EXPECT_FALSE(c.find("PRESENTS:")) << "no title page under a screen";
}

TEST_F(OverlayTest, OptionValues) {
    GameState& g = game();
    g.config.displayMode = 2;
    g.config.options[kOptionBlur] = 1;
    g.config.options[kOptionControlMode] = 1;
    EXPECT_EQ(optionRowValue(g, kOptionRowDisplayMode), "NEW 3D");
    // Row 5 is BLUR ORIGINAL and follows the blur option, so setting blur alone turns row 5 on
    // while row 4 stays off.
    EXPECT_EQ(optionRowValue(g, 5), "ON");
    EXPECT_EQ(optionRowValue(g, 4), "OFF");
    EXPECT_EQ(optionRowValue(g, kOptionRowControlMode), "RAPID");
    g.config.options[kOptionBackgroundImage] = 1;
    EXPECT_EQ(optionRowValue(g, 4), "ON") << "row 4 is the background image, not option 4";
    EXPECT_EQ(optionRowLabel(12), "CAVE SETS SUCCEEDING:");
}

TEST_F(OverlayTest, CaveSetSelectionScrollsAndMarksDirtySets) {
    // Twenty-five valid sets, with set 20 marked import-dirty so that its row carries a red X and
    // the caption warns.
    for (int i = 0; i < 25; ++i) {
        TZestawEtapow e;
        e.name = "SET" + std::to_string(i);
        e.extension = "BD";
        e.state = i == 20 ? CaveSetState::ImportDirty : CaveSetState::Valid;
        game().sets.caveSets.push_back(e);
    }
    game().sets.selectedSet = 20;
    game().menu.setSelectOpen = true;
    const auto c = draw();
    // First row 20 - 9 = 11, at most 25 - 18 = 7: rows 7..24.
    EXPECT_FALSE(c.find("SET6.BD"));
    const auto first = c.find("SET7.BD");
    ASSERT_TRUE(first) << c.allText();
    EXPECT_EQ(first->y, 420);
    const auto selected = c.find("SET20.BD");
    ASSERT_TRUE(selected);
    // Set 20 is 13 rows below the first one shown, set 7, at 15 units a row: 420 - 195 = 225.
    EXPECT_EQ(selected->y, 225);
    const auto mark = c.find("X");
    ASSERT_TRUE(mark);
    EXPECT_EQ(mark->y, 225);
    EXPECT_EQ(mark->colour, kRed);
    EXPECT_EQ(c.triangles.size(), 1u) << "rows hidden above only";
    // The number in the caption is 1-based: set index 20 shows as 21.
    EXPECT_TRUE(c.find("SELECTED CAVE SET (21/25)"));
    EXPECT_TRUE(c.find("IMPORT DIRTY!"));
    EXPECT_TRUE(c.find("CAVE SET SELECTION"));
}

TEST_F(OverlayTest, CaveSetDescriptionStaysWithinTheListBox) {
    TZestawEtapow entry;
    entry.name = "WIDE";
    entry.extension = "BD";
    entry.state = CaveSetState::Valid;
    game().sets.caveSets.push_back(entry);
    game().sets.selectedSet = 0;
    game().menu.setSelectOpen = true;
    // The box of the selected row spans 20 to 540 before the 0.6 scale.
    constexpr double kBoxLeft = 20 * 0.6, kBoxRight = 540 * 0.6;
    // The three descriptions wrap differently: long sentences, two unbroken 64-character words,
    // and many short words that run past four lines.
    const std::string descriptions[] = {
        "THIS SET COLLECTS THE CAVES THAT OUR TESTERS LIKED BEST, FROM THE EASY ONES AT THE START TO "
        "THE VERY HARDEST ONES AT THE END OF IT.",
        std::string(64, 'W') + " " + std::string(64, 'M'),
        "ONE TWO THREE FOUR FIVE SIX SEVEN EIGHT NINE TEN ELEVEN TWELVE THIRTEEN FOURTEEN FIFTEEN",
    };
    for (const std::string& description : descriptions) {
        game().sets.setTexts.description = description;
        const auto c = draw();
        const auto first = c.find(description.substr(0, 4));
        ASSERT_TRUE(first) << c.allText();
        EXPECT_EQ(first->y, 85) << "the description's first line";
        int lines = 0;
        for (const auto& glyph : c.glyphs) {
            // Only glyphs between y 30 and 86 belong to the description. Each must lie inside the
            // box, and lines are counted 8 units apart from the first at 85.
            if (glyph.y > 86 || glyph.y < 30)
                continue;
            EXPECT_LE(glyph.x + glyph.hx, kBoxRight + 1e-9) << description;
            EXPECT_GE(glyph.x - glyph.hx, kBoxLeft - 1e-9) << description;
            lines = std::max(lines, static_cast<int>(std::lround((85 - glyph.y) / 8)) + 1);
        }
        EXPECT_LE(lines, 5) << "four lines and \"...\" at most";
    }
}

TEST_F(OverlayTest, StatisticsNeverReadPastWhatTheyHave) {
    // The set holds 30 caves but the statistics cover only two, so rows and the selected cave's
    // details must come from what the statistics hold.
    game().menu.statisticsOpen = true;
    game().sets.caveCount = 30;
    // Bumping caveSetLoads makes the statistics screen read the set's row flags.
    ++game().sets.caveSetLoads;
    game().cave.gra.currentCave = 30;
    game().cave.gra.levelCount = 5;
    game().cave.gra.level = 4;
    ProfileStats& stats = game().profiles;
    stats.profile = "ANNA";
    stats.caves.resize(2);
    stats.caves[0].levels[0].matches = true;
    stats.caves[1].levels[4].played = 3;
    const auto c = draw();
    EXPECT_TRUE(c.find("PROFILE: ANNA"));
    EXPECT_TRUE(c.find("001"));
    EXPECT_TRUE(c.find("002"));
    EXPECT_FALSE(c.find("003")) << "one row per cave of the statistics";
    EXPECT_FALSE(c.find("WARNING!")) << "cave 30 has no statistics: defaults";
    EXPECT_TRUE(c.find("999")) << "no best time";
    EXPECT_EQ(c.thumbnails.size(), 1u);

    // Selecting cave 2, played three times on level 4 (the current level), brings the warning and
    // turns its row white.
    game().cave.gra.currentCave = 2;
    const auto d = draw();
    EXPECT_TRUE(d.find("WARNING!"));
    const auto played = d.find("002");
    ASSERT_TRUE(played);
    EXPECT_NEAR(played->colour.a, pulsingAlpha(0), 1e-9) << "the selected row";
    EXPECT_EQ(played->colour.r, 1) << "played on this level: white";
}

// The largest values the statistics keep, on all five levels: every digit is
// shown, and no two numbers of the level columns overlap.
TEST_F(OverlayTest, StatisticsAtTheirLargestStayInsideTheirColumns) {
    game().menu.statisticsOpen = true;
    game().sets.caveCount = 1;
    ++game().sets.caveSetLoads;
    game().cave.gra.currentCave = 1;
    game().cave.gra.levelCount = 5;
    game().profiles.caves.resize(1);
    // Every level holds the largest counts, no best time, and the largest diamond and score
    // values.
    for (LevelStats& level : game().profiles.caves[0].levels)
        level = {0, true, kMaxStatsCount, kMaxStatsCount, kNoBestTime, kMaxBestDiamonds, kMaxBestScore};
    const auto c = draw();
    for (const std::string value : {"999", "71928", "7219773", "999999"})
        EXPECT_TRUE(c.find(value)) << value << "\n" << c.allText();
    // The value rows, right of their labels (which end at 220, scaled by 0.6).
    std::map<double, std::vector<RecordingCanvas::Glyph>> rows;
    // Groups the value glyphs by row, skipping labels left of 0.6 x 225; each row is then checked
    // so that no glyph's right edge passes the next glyph's left edge.
    for (const auto& glyph : c.glyphs)
        if (glyph.y <= 160 && glyph.y >= 60 && glyph.x - glyph.hx > 0.6 * 225)
            rows[glyph.y].push_back(glyph);
    EXPECT_EQ(rows.size(), 6u);
    for (auto& [y, glyphs] : rows) {
        std::sort(glyphs.begin(), glyphs.end(),
                  [](const auto& left, const auto& right) { return left.x < right.x; });
        for (std::size_t i = 1; i < glyphs.size(); ++i)
            EXPECT_LE(glyphs[i - 1].x + glyphs[i - 1].hx, glyphs[i].x - glyphs[i].hx + 1e-9)
                << "row " << y << ", glyph " << i;
    }
}

TEST_F(OverlayTest, StatisticsRowFlagsAreReadOncePerSetLoad) {
    // Inserts cave 0 into the cave-set data and flags it as an intermission, which the statistics
    // mark with a trailing star.
    CSD_InsertCave(0);
    CaveParamsBlock* params = CSD_AtCaveParams(0);
    ASSERT_NE(params, nullptr);
    game().menu.statisticsOpen = true;
    game().sets.caveCount = 1;
    game().cave.gra.currentCave = 1;
    params->intermission = 1;
    // The flags follow caveSetLoads: they are read when it changes and kept otherwise, so editing
    // the cave alone changes nothing until the next bump.
    EXPECT_FALSE(draw().find("001*")) << "no set loaded: nothing to read";
    ++game().sets.caveSetLoads;
    EXPECT_TRUE(draw().find("001*")) << "an intermission row";
    params->intermission = 0;
    EXPECT_TRUE(draw().find("001*")) << "kept until the next load";
    ++game().sets.caveSetLoads;
    EXPECT_FALSE(draw().find("001*")) << "read again after a load";
}

TEST_F(OverlayTest, StatisticsShowEveryDigitOfTheThousandthCave) {
    game().menu.statisticsOpen = true;
    game().sets.caveCount = 1000;
    ++game().sets.caveSetLoads;
    game().cave.gra.currentCave = 1000;
    game().profiles.caves.resize(1000);
    const auto c = draw();
    // The caption keeps all four digits of both the cave and the count.
    EXPECT_TRUE(c.find("1000/1000/1")) << c.allText();
    const auto runs = c.runs();
    const auto row = [&](const std::string& text) {
        return std::count_if(runs.begin(), runs.end(), [&](const auto& run) { return run.text == text; });
    };
    // The last row shown is cave 1000, and the first is 977; no row may lose its leading digit and
    // read 000.
    EXPECT_EQ(row("977"), 1) << "the first row shown";
    EXPECT_EQ(row("1000"), 1) << "the last row";
    EXPECT_EQ(row("000"), 0) << c.allText();
}

TEST_F(OverlayTest, StatisticsRowsScrollWithTheSelectedCave) {
    game().menu.statisticsOpen = true;
    game().sets.caveCount = 40;
    ++game().sets.caveSetLoads;
    game().cave.gra.currentCave = 20;
    const auto c = draw();
    // First row 8 (cave 9) at y = 420; rows hidden above and below.
    EXPECT_FALSE(c.find("008"));
    const auto first = c.find("009");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->y, 420);
    // One triangle marks each side that has hidden rows.
    EXPECT_EQ(c.triangles.size(), 2u);
    EXPECT_TRUE(c.find("STATISTICS"));
}

} // namespace
} // namespace qx7k
