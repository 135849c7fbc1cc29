// Entering and leaving the editor, loading caves, the changed state and level
// switching, against a recording window on the real library.
#include "editor/core/editor_session.h"
#include "game/core/cave_set_list.h"
#include "session_test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace qx7k::editor {
namespace {

using test::bytesOf;
using test::caveOf;
using test::ParamsBytes;
using test::SessionTest;
using test::setOf;

// Inboxes at grid cells (3,2) and (6,4), the outbox at (8,2).
const std::string kTwoInboxMap = "WWWWWWWWWW\n"
                                 "W.P....X.W\n"
                                 "W........W\n"
                                 "W....P...W\n"
                                 "W........W\n"
                                 "WWWWWWWWWW\n";
// No inbox; a cell left to the random fill at (6,4), an outbox at (8,2).
const std::string kNoInboxMap = "WWWWWWWWWW\n"
                                "W......X.W\n"
                                "W........W\n"
                                "W....@...W\n"
                                "W........W\n"
                                "WWWWWWWWWW\n";
// Cave settings that make cells fill at random with boulders. The no-inbox cave uses them so its
// '@' cell stays a random cell when loaded, and a changed cave must later be sent back into
// objects.
const std::string kRandomBoulders = "InitialFill=BOULDER\nRandomFill=BOULDER 255\n";

// The same cave drawn by objects: on all levels, or with a boulder on level 2 only.
std::string objectCave(const std::string& name, const std::string& extra) {
    // Builds a 10 by 6 cave of steel walls around dirt, with an inbox and an outbox as points. The
    // extra text is spliced in just before the objects section closes, so a caller can add objects
    // for every level or wrap them in a [Level=N] block for one level only.
    return "[cave]\nName=" + name +
           "\nCaveScheduling=ms\nSize=10 6 0 0 9 5\nColors=Black Black Orange Gray1 "
           "White\n[objects]\nFillRect=0 0 9 5 STEELWALL DIRT\n"
           "Point=2 1 INBOX\nPoint=7 1 OUTBOX\n" +
           extra + "[/objects]\n[/cave]\n";
}

// Sets all six button flags so a test can tell that a step cleared every one of them, not just the
// one it happened to check.
void setAllMouseFlags(MouseState& mouse) {
    mouse.leftHeld = mouse.rightHeld = mouse.leftPressed = mouse.rightPressed = mouse.leftReleased =
        mouse.rightReleased = true;
}

// True if any of the six flags is still set; paired with setAllMouseFlags to prove the session
// reset the whole mouse state.
bool anyMouseFlag(const MouseState& mouse) {
    return mouse.leftHeld || mouse.rightHeld || mouse.leftPressed || mouse.rightPressed ||
           mouse.leftReleased || mouse.rightReleased;
}

// Scans the whole CellGrid::kSize square rather than only the cave's 10 by 6 area, so a stray code
// anywhere in the grid is counted. Example: the two-inbox cave loads both inboxes as kPlayer,
// giving 2.
int countCodes(const GameState& game, int32_t code) {
    int n = 0;
    for (int y = 0; y < CellGrid::kSize; ++y)
        for (int x = 0; x < CellGrid::kSize; ++x)
            n += game.cave.grid.code(x, y) == code;
    return n;
}

// Plain fixture; level files, the recording window, sound and host recorders all come from
// SessionTest.
class EditorSessionTest : public SessionTest {};

// currentCave counts caves from 1, while list rows and caveRow count from 0. So choosing cave 2
// must load cave 2, select row 1 and label it "Cave 2/1" (cave, then level).
TEST_F(EditorSessionTest, EnteringLoadsTheCurrentCaveBesideThePalette) {
    writeLevel("Enter.bd", setOf("Enter", caveOf("A", kTwoInboxMap) + caveOf("B", kTwoInboxMap) +
                                              caveOf("C", kTwoInboxMap)));
    // The palette's right edge at 250 is where the game window's left edge is expected to land.
    window_.palette = {0, 0, 250, 1000};
    makeGame();
    game().cave.gra.currentCave = 2;
    // Demo mode is turned on beforehand so the test can see that entering switches it off.
    game().cave.gra.demo = true;
    enterEditor();
    ASSERT_FALSE(HasFatalFailure());
    GameState& g = game();
    EXPECT_TRUE(g.machine.editorOn);
    EXPECT_TRUE(g.editor.ready);
    EXPECT_FALSE(g.editor.mapMode);
    EXPECT_FALSE(g.cave.gra.demo);
    EXPECT_EQ(g.cave.gra.loadedCave, 2);
    EXPECT_EQ(window_.setTexts, (std::vector<std::string>{"Enter   [BDCFF]"}));
    EXPECT_EQ(window_.setSelection, 0);
    EXPECT_EQ(window_.caveTexts, (std::vector<std::string>{"Cave 1", "Cave 2", "Cave 3"}));
    EXPECT_EQ(window_.caveSelection, 1);
    EXPECT_EQ(session().caveRow(), 1);
    EXPECT_EQ(window_.label, "Cave 2/1");
    EXPECT_EQ(window_.levelPosition, 0);
    EXPECT_EQ(window_.importState, (ColouredText{"Import OK", 0x00A000}));
    EXPECT_FALSE(window_.changedShown);
    EXPECT_FALSE(session().caveChanged());
    // Each of these window calls is expected at least once while entering; their order is not
    // checked here.
    for (const char* call :
         {"undock", "show palette", "game window normal", "settings grids", "cave colours"})
        EXPECT_TRUE(window_.called(call)) << call;
    EXPECT_EQ(session().savedPlacement(), window_.placement);
    // The left edge equals the palette's right edge of 250; the remaining fields are the
    // recorder's expected geometry.
    EXPECT_EQ(window_.game, (Rect{250, 50, 648, 509})) << "moved right of the palette";
    EXPECT_NE(std::find(sound_.calls.begin(), sound_.calls.end(), "pause music"), sound_.calls.end());
    // The last sound call must come after the music pause, so nothing left over from the uncover
    // keeps playing in the editor.
    EXPECT_EQ(sound_.calls.back(), "stop 8") << "the uncover's flicker is silenced";
}

// Entering places the game window beside the palette before the window
// manager has drawn the palette's borders; once drawn, the rule runs again.
TEST_F(EditorSessionTest, ThePalettesFirstFrameMovesTheGameWindowBesideItAgain) {
    // Single-cave set; only the window geometry matters in this test.
    writeLevel("Enter.bd", setOf("Enter", caveOf("A", kTwoInboxMap)));
    window_.palette = {0, 0, 393, 999};
    window_.game = {159, 132, 962, 745};
    enterEditor();
    ASSERT_FALSE(HasFatalFailure());
    // Entering already moved the left edge to the palette's 393. The third field dropped from 962
    // to 887, so left plus third field is 1280.
    ASSERT_EQ(window_.game, (Rect{393, 132, 887, 745}));
    // The framed palette is wider and taller than when it was first placed.
    window_.palette = {0, 0, 395, 1024};
    session().paletteFramed();
    // The left edge rises by 2 to 395 and the third field falls by 2 to 885, so their sum stays at
    // 1280 and the window does not run past the right side.
    EXPECT_EQ(window_.game, (Rect{395, 132, 885, 745})) << "right of the frame, within the screen";

    // While a test plays, and after leaving, the game window stays where it is.
    window_.palette = {0, 0, 420, 1024};
    // BtnTestujClick starts a test play; tickUntil advances the game until it is actually Playing
    // before the frame event arrives.
    ASSERT_TRUE(session().BtnTestujClick());
    ASSERT_TRUE(tickUntil([&] { return game().machine.state == GameStateId::Playing; }));
    session().paletteFramed();
    EXPECT_EQ(window_.game.left, 395) << "during a test play";
    // Giving up ends the test play; ticking then brings the machine back to the Editor state.
    game().player.givenUp = true;
    ASSERT_TRUE(tickUntil([&] { return game().machine.state == GameStateId::Editor; }));
    // WylaczEdytor returns true once it has left; a frame event after that must not move the
    // window.
    ASSERT_TRUE(session().WylaczEdytor());
    session().paletteFramed();
    EXPECT_EQ(window_.game.left, 395) << "outside the editor";
}

// Entering must drop every button flag and the pointer, so a held click cannot paint on the cave.
// It resets the element, view and cell to their starts but keeps the chosen tool.
TEST_F(EditorSessionTest, EnteringClearsTheMouseButtonsAndKeepsTheTool) {
    writeLevel("Enter.bd", setOf("Enter", caveOf("A", kTwoInboxMap)));
    makeGame();
    GameState& g = game();
    g.mouse.x = 300;
    g.mouse.y = 200;
    setAllMouseFlags(g.mouse);
    g.editor.tool = EditorTool::Rectangle;
    g.editor.element = kBoulder;
    // Nonzero view and cell values, so resetting them to 0 is observable.
    g.editor.viewX = g.editor.viewY = 7;
    g.editor.cellX = g.editor.cellY = 5;
    enterEditor();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(anyMouseFlag(g.mouse)) << "a click on the title must not become an edit";
    EXPECT_EQ(g.mouse.x, 0);
    EXPECT_EQ(g.mouse.y, 0);
    EXPECT_EQ(g.editor.tool, EditorTool::Rectangle);
    // The element goes back to kSpace even though the tool is kept.
    EXPECT_EQ(g.editor.element, kSpace);
    EXPECT_EQ(g.editor.viewX, 0);
    EXPECT_EQ(g.editor.viewY, 0);
    EXPECT_EQ(g.editor.cellX, 0);
}

// Both inbox cells load as kPlayer. The player starts on the second one at (6,4), and the first at
// (3,2) is kept as well, not cleared.
TEST_F(EditorSessionTest, LoadingKeepsEveryInboxAndAddsNoStrayOne) {
    writeLevel("inboxes.bd",
               setOf("Inboxes", caveOf("Two", kTwoInboxMap) + caveOf("None", kNoInboxMap, kRandomBoulders)));
    enterEditor();
    ASSERT_FALSE(HasFatalFailure());
    GameState& g = game();
    EXPECT_EQ(g.cave.grid.code(3, 2), kPlayer) << "the first cave after entering keeps its extra inbox";
    EXPECT_EQ(g.cave.grid.code(6, 4), kPlayer);
    EXPECT_EQ(countCodes(g, kPlayer), 2);
    EXPECT_EQ(g.player.x, 6);
    EXPECT_EQ(g.player.y, 4);

    // Row 1 is cave 2, the no-inbox cave. Its (6,4) cell must load as kRandomCell, not as an inbox
    // left over from the previous cave's start.
    session().ListaEtapowClick(1);
    EXPECT_EQ(g.cave.gra.loadedCave, 2);
    EXPECT_EQ(countCodes(g, kPlayer), 0) << "no inbox where the last cave's player started";
    EXPECT_EQ(g.cave.grid.code(6, 4), kRandomCell) << "the cell as loaded";

    // Going back to row 0 reloads the first cave, and both inboxes must come back on this later
    // load, not only on the first.
    session().ListaEtapowClick(0);
    EXPECT_EQ(countCodes(g, kPlayer), 2) << "a later load keeps both inboxes too";
}

TEST_F(EditorSessionTest, LeavingPutsTheWindowBackAndEntersTheTitle) {
    writeLevel("Leave.bd", setOf("Leave", caveOf("A", kTwoInboxMap)));
    makeGame();
    // This 800 by 600 size is expected back as the "client 800 x 600" call when leaving.
    game().config.screenWidth = 800;
    game().config.screenHeight = 600;
    enterEditor();
    ASSERT_FALSE(HasFatalFailure());
    // The placement is overwritten here. Leaving must restore the one saved on entering,
    // ("geometry before", 2), not this one.
    window_.placement = {"geometry in the editor", 0};

    // ChkZmienionyClick(true) marks the cave changed. While a change is pending, WylaczEdytor
    // returns false and the editor stays on.
    ASSERT_TRUE(session().ChkZmienionyClick(true));
    EXPECT_FALSE(session().WylaczEdytor()) << "leaving never drops a change";
    EXPECT_TRUE(game().machine.editorOn);
    // Clearing the changed mark is what lets the next WylaczEdytor leave.
    ASSERT_TRUE(session().ChkZmienionyClick(false));

    // Both recorders are cleared, so only the calls made by leaving are checked below.
    window_.calls.clear();
    host_.calls.clear();
    EXPECT_TRUE(session().WylaczEdytor());
    GameState& g = game();
    EXPECT_FALSE(g.machine.editorOn);
    EXPECT_FALSE(g.editor.ready);
    EXPECT_FALSE(g.editor.mapMode);
    EXPECT_EQ(g.machine.state, GameStateId::Title);
    EXPECT_EQ(window_.restored, (WindowPlacement{"geometry before", 2}));
    for (const char* call : {"thumbnail timer off", "fill sets", "undock", "client 800 x 600", "hide palette",
                             "restore placement"})
        EXPECT_TRUE(window_.called(call)) << call;
    // The host gets exactly one call: a statistics line naming the set that was open.
    EXPECT_EQ(host_.calls, (std::vector<std::string>{"stats Leave 0"}));
}

// CSD_AtMapData, CP_ConvertObjectsToMap and CP_ConvertMapToObjects as the session calls them.
std::vector<std::string> gLibraryCalls;

// Stands in for CSD_AtMapData. It logs "map cave level format" and then forwards to the library,
// so tests can read the order of library calls, e.g. "map 0 1 0" for cave 0, level 1.
MapDataHandle* recordedMap(uint32_t cave, int32_t level, uint8_t format) {
    gLibraryCalls.push_back("map " + std::to_string(cave) + " " + std::to_string(level) + " " +
                            std::to_string(format));
    return CSD_AtMapData(cave, level, format);
}

// Logs the objects-to-map conversion, then forwards it to the library unchanged.
void recordedObjectsToMap(CaveParamsBlock* params) {
    gLibraryCalls.push_back("objects to map");
    CP_ConvertObjectsToMap(params);
}

// Logs the map-to-objects conversion, then forwards it to the library unchanged.
void recordedMapToObjects(CaveParamsBlock* params) {
    gLibraryCalls.push_back("map to objects");
    CP_ConvertMapToObjects(params);
}

// gLibraryCalls is global, so it is emptied at each SetUp. api_ is patched with the wrappers
// before makeGame, so the game built afterwards calls through them.
class ChangedStateTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        gLibraryCalls.clear();
        api_.CSD_AtMapData = recordedMap;
        api_.CP_ConvertObjectsToMap = recordedObjectsToMap;
        api_.CP_ConvertMapToObjects = recordedMapToObjects;
        makeGame();
    }
    // Number of log entries equal to call exactly, as std::count compares whole strings.
    static long count(const std::string& call) {
        return std::count(gLibraryCalls.begin(), gLibraryCalls.end(), call);
    }
};

TEST_F(ChangedStateTest, TickingTurnsObjectsIntoAMapOnlyOnceTheCaveIsReady) {
    writeLevel("changed.bd", setOf("Changed", caveOf("Random", kNoInboxMap, kRandomBoulders), 2));
    enterEditor();
    ASSERT_FALSE(HasFatalFailure());
    // Level index 1 is shown, so rebuilding the current level logs level 1 rather than 0.
    session().UDLevelClick(1);
    GameState& g = game();

    // Cleared so that only the calls made by marking the cave changed remain.
    gLibraryCalls.clear();
    ASSERT_TRUE(session().ChkZmienionyClick(true));
    EXPECT_TRUE(session().caveChanged());
    EXPECT_TRUE(window_.changedShown);
    EXPECT_TRUE(g.editor.mapMode);
    EXPECT_EQ(count("objects to map"), 1);
    ASSERT_GE(gLibraryCalls.size(), 2u);
    // end()[-2] is the next-to-last entry. Converting objects to a map must come immediately
    // before level 1 of cave 0 is rebuilt.
    EXPECT_EQ(gLibraryCalls.end()[-2], "objects to map");
    EXPECT_EQ(gLibraryCalls.back(), "map 0 1 0") << "the current level rebuilt";
    EXPECT_TRUE(window_.questions.empty()) << "a plain map asks nothing";

    gLibraryCalls.clear();
    // Unmarking reads level 0's map and converts it back to objects, because the random cell
    // cannot stay a fixed map; then the shown level is rebuilt.
    ASSERT_TRUE(session().ChkZmienionyClick(false));
    EXPECT_FALSE(session().caveChanged());
    EXPECT_FALSE(window_.changedShown);
    EXPECT_FALSE(g.editor.mapMode);
    EXPECT_EQ(gLibraryCalls, (std::vector<std::string>{"map 0 0 0", "map to objects", "map 0 1 0"}))
        << "the random cell sends the map back into objects, then the level is rebuilt";

    // With ready false, as while a cave is still loading, the changed flag and its display still
    // follow the click. No map mode is entered and no library call is made.
    g.editor.ready = false;
    gLibraryCalls.clear();
    ASSERT_TRUE(session().ChkZmienionyClick(true));
    EXPECT_TRUE(session().caveChanged());
    EXPECT_TRUE(window_.changedShown);
    EXPECT_FALSE(g.editor.mapMode);
    ASSERT_TRUE(session().ChkZmienionyClick(false));
    EXPECT_TRUE(gLibraryCalls.empty()) << "a cave being loaded converts nothing";
}

// The question names what flattening loses: the levels that differ from the
// one edited, and cells other levels fill at random that the edited level
// fixes; none is asked when nothing is lost (a random fill the cave keeps
// among them).
TEST_F(ChangedStateTest, FlatteningAsksFirstWhenLevelsOrRandomFillWouldBeLost) {
    // A boulder on level 2 only. Editing level index 0 of a 5-level set therefore loses exactly
    // index 1, shown to the player as "Level 2".
    const std::string levelTwo = "[Level=2]\nPoint=4 3 BOULDER\n[/Level]\n";
    // The map's cell left to the random fill gets a diamond on level 1.
    const std::string randomCellFixedOnLevelOne =
        "[cave]\nName=Mixed\nCaveScheduling=ms\nSize=10 6 0 0 9 5\n" + kRandomBoulders + "[map]\n" +
        kNoInboxMap + "[/map]\n[objects]\n[Level=1]\nPoint=5 3 DIAMOND\n[/Level]\n[/objects]\n[/cave]\n";
    // loss is the expected outcome: the edited level index, the other level indices that differ,
    // and whether random cells become fixed. An empty loss means no question.
    struct Case {
        const char* what;
        std::string cave;
        int32_t level;
        FlatteningLoss loss; // nothing differing: no question
    };
    // Worked case: with 5 levels and index 1 edited, the boulder exists only there, so indices 0,
    // 2, 3 and 4 all differ. Identical seeds (7 7 7 7 7) draw the same fill on every level and
    // lose nothing, while seeds 1 to 5 make every other level differ.
    const Case cases[] = {
        {"a plain map", caveOf("Map", kTwoInboxMap), 0, {}},
        {"objects on all levels", objectCave("All", "Point=4 3 BOULDER\n"), 0, {}},
        {"a random fill, kept", caveOf("Random", kNoInboxMap, kRandomBoulders), 0, {}},
        {"an object on level 2 only", objectCave("Level", levelTwo), 0, {0, {1}, false}},
        {"level 2 edited", objectCave("Level", levelTwo), 1, {1, {0, 2, 3, 4}, false}},
        {"a random-fill object drawn the same on every level",
         objectCave("Same", "RandomFillC64=1 1 8 4 7 7 7 7 7 DIRT BOULDER 128\n"),
         0,
         {}},
        {"a random-fill object with a seed for each level",
         objectCave("Seeded", "RandomFillC64=1 1 8 4 1 2 3 4 5 DIRT BOULDER 128\n"),
         0,
         {0, {1, 2, 3, 4}, false}},
        {"a random-fill object drawn from the level's own start",
         objectCave("Fill", "RandomFillC64=1 1 8 4 -1 -1 -1 -1 -1 DIRT BOULDER 128\n"),
         0,
         {0, {1, 2, 3, 4}, false}},
        {"a random cell fixed on level 1 only", randomCellFixedOnLevelOne, 0, {0, {1, 2, 3, 4}, true}},
        {"the same, level 2 edited", randomCellFixedOnLevelOne, 1, {1, {0}, false}},
    };
    // Each case rewrites the file and re-enters the editor. answers holds a single false, so the
    // first question asked is declined.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeLevel("flat.bd", setOf("Flat", c.cave, 5));
        window_.questions.clear();
        window_.answers = {false};
        enterEditor();
        ASSERT_FALSE(HasFatalFailure());
        GameState& g = game();
        session().UDLevelClick(c.level);
        // The expected text is derived from the expected loss; an empty string means
        // markCaveChanged must ask nothing.
        const std::string question = flatteningQuestion(c.loss);
        // Every button flag is set so the test can see that declining ends the stroke that
        // triggered the question.
        setAllMouseFlags(g.mouse);
        gLibraryCalls.clear();
        // When a question is due, the declined answer must leave the cave unchanged with no
        // conversion, yet still rebuild the shown level.
        session().markCaveChanged();
        ASSERT_EQ(window_.questions.size(), question.empty() ? 0u : 1u);
        if (!question.empty()) {
            EXPECT_EQ(window_.questions[0], "Question: " + question);
            EXPECT_FALSE(session().caveChanged());
            EXPECT_FALSE(g.editor.mapMode);
            EXPECT_EQ(count("objects to map"), 0);
            EXPECT_FALSE(anyMouseFlag(g.mouse)) << "the stroke that asked ends";
            EXPECT_EQ(gLibraryCalls.back(), "map 0 " + std::to_string(c.level) + " 0")
                << "the shown level rebuilt";
            // Answering yes and marking again asks a second time, then converts once and turns map
            // mode on, which the checks below share with the no-question cases.
            window_.answers = {true};
            session().markCaveChanged();
            EXPECT_EQ(window_.questions.size(), 2u);
        }
        EXPECT_TRUE(session().caveChanged());
        EXPECT_TRUE(g.editor.mapMode);
        EXPECT_EQ(count("objects to map"), 1);
        // Unmarking and leaving reset the session, so the next case enters fresh. The result of
        // leaving is not needed here.
        ASSERT_TRUE(session().ChkZmienionyClick(false));
        session().WylaczEdytor();
    }
}

// While the question is open, whatever else its modal loop delivers (a cell
// editor's commit, a bar's move) is refused without a question of its own.
TEST_F(ChangedStateTest, OneEditAsksOnceWhateverArrivesMeanwhile) {
    writeLevel("flat.bd", setOf("Flat", objectCave("Level", "[Level=2]\nPoint=4 3 BOULDER\n[/Level]\n"), 5));
    enterEditor();
    ASSERT_FALSE(HasFatalFailure());
    std::vector<bool> nested;
    window_.answers = {true};
    // duringQuestion runs inside the open question. A nested settingsCellChangeAllowed call there
    // must return false and must not record a question of its own.
    window_.duringQuestion = [&] { nested.push_back(session().settingsCellChangeAllowed(kLevelsPage)); };
    // The outer call gets the yes answer and is allowed; only one question is recorded in total.
    EXPECT_TRUE(session().settingsCellChangeAllowed(kLevelsPage));
    EXPECT_EQ(window_.questions.size(), 1u);
    EXPECT_EQ(nested, std::vector<bool>{false});
    EXPECT_TRUE(session().caveChanged());
}

// Loss indices count from 0 but the text numbers levels from 1, e.g. {2, {0, 3}} reads "Levels 1
// and 4 ... level 3". One lost level takes "Level ... differs", several take "Levels ... differ"
// joined by commas and "and". The random flag adds its own paragraph before "Go on?".
TEST(FlatteningQuestionTest, NamesTheLevelsAsThePlayerKnowsThem) {
    const struct {
        FlatteningLoss loss;
        std::string text;
    } cases[] = {
        {{0, {}, false}, ""},
        {{0, {1}, false},
         "Level 2 of this cave differs from level 1, which is being edited. Editing gives every level the "
         "map of "
         "level 1: what differs on level 2 will be lost.\n\nGo on?"},
        {{2, {0, 3}, false},
         "Levels 1 and 4 of this cave differ from level 3, which is being edited. Editing gives every level "
         "the "
         "map of level 3: what differs on levels 1 and 4 will be lost.\n\nGo on?"},
        {{0, {1, 2, 3, 4}, true},
         "Levels 2, 3, 4 and 5 of this cave differ from level 1, which is being edited. Editing gives every "
         "level "
         "the map of level 1: what differs on levels 2, 3, 4 and 5 will be lost.\n\nCells that other levels "
         "fill at random become fixed as level 1 shows them.\n\nGo on?"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(flatteningQuestion(c.loss), c.text);
}

// Per-level values: DiamondsRequired gives 2 on the first level, and CaveTime gives 40 on the
// second, which the level-switch tests read back.
const std::string kColouredCave = caveOf("Coloured", kTwoInboxMap,
                                         "Colors=Red Black Orange Gray1 White\nDiamondsRequired=2 3\n"
                                         "CaveTime=50 40\n" +
                                             kRandomBoulders);

TEST_F(EditorSessionTest, SwitchingTheLevelOfAnUnchangedCaveWritesNothingIntoTheLibrary) {
    writeLevel("levels.bd", setOf("Levels", kColouredCave, 2));
    enterEditor();
    ASSERT_FALSE(HasFatalFailure());
    GameState& g = game();
    CaveParamsBlock* params = g.cave.currentParams;
    ASSERT_NE(params, nullptr);
    // Snapshots of the raw parameter bytes and the first random fill entry; switching levels there
    // and back must leave both exactly as read.
    const ParamsBytes before = bytesOf(params);
    const uint32_t fillCount = g.lib.CP_GetRandomFillElements(params);
    ASSERT_GT(fillCount, 0u);
    const RandomFillEntry firstFill = *g.lib.CP_AtRandomFillElement(params, 0);

    window_.calls.clear();
    session().UDLevelClick(1);
    EXPECT_EQ(g.cave.gra.level, 1);
    EXPECT_EQ(g.cave.gra.timeLeft, 40) << "the level's own values";
    EXPECT_EQ(window_.label, "Cave 1/2");
    EXPECT_EQ(window_.levelPosition, 1);
    // The thumbnail timer is the first thing turned off and is turned on again afterwards, so no
    // thumbnail is drawn mid-switch.
    EXPECT_EQ(window_.calls.front(), "thumbnail timer off");
    EXPECT_TRUE(window_.called("thumbnail timer on"));
    EXPECT_TRUE(window_.called("settings grids"));
    EXPECT_TRUE(bytesOf(params) == before) << "the parameter block is byte for byte as read";
    session().UDLevelClick(0);
    EXPECT_TRUE(bytesOf(params) == before);
    EXPECT_EQ(g.lib.CP_GetRandomFillElements(params), fillCount);
    EXPECT_EQ(g.lib.CP_AtRandomFillElement(params, 0)->element, firstFill.element);
    EXPECT_EQ(g.lib.CP_AtRandomFillElement(params, 0)->probability, firstFill.probability);
}

TEST_F(EditorSessionTest, SwitchingTheLevelOfAChangedCaveStoresItsEdits) {
    writeLevel("levels.bd", setOf("Levels", kColouredCave, 2));
    enterEditor();
    ASSERT_FALSE(HasFatalFailure());
    GameState& g = game();
    ASSERT_TRUE(session().ChkZmienionyClick(true));
    // Grid coordinates run one ahead of map coordinates on each axis, as with the inboxes. Grid
    // (4,3) is therefore read back from the stored map at (3,2) on level 1.
    g.cave.grid.code(4, 3) = kDiamond;
    g.cave.grid.code(5, 3) = kRandomCell;
    // This edit is made in the game state only; the switch must copy it into the parameter block,
    // which is then read as 7.
    g.cave.gra.diamondsRequired[0] = 7;
    session().UDLevelClick(1);
    EXPECT_TRUE(session().caveChanged()) << "the change survives the switch";
    EXPECT_EQ(g.cave.currentParams->diamondsRequired[0], 7u);
    EXPECT_EQ(g.cave.currentParams->colors[0].red, g.cave.currentParams->colors[1].red)
        << "the border follows the background";
    const MapCell* stored = MapDataAtElement(g.lib, g.cave.currentMap, 3, 2, 1);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->element, kLibDiamond);
    EXPECT_EQ(g.cave.grid.code(4, 3), kDiamond) << "the level shown is the stored map";
    EXPECT_EQ(g.cave.grid.code(5, 3), kRandomCell);
    session().UDLevelClick(0);
    EXPECT_EQ(g.cave.grid.code(4, 3), kDiamond);
}

TEST_F(EditorSessionTest, ListsIgnoreClicksWhileChangedOrTestingAndCancelDropsTheChange) {
    writeLevel("a.bd", setOf("A", caveOf("A1", kTwoInboxMap) + caveOf("A2", kNoInboxMap, kRandomBoulders)));
    writeLevel("b.bd", setOf("B", caveOf("B1", kTwoInboxMap)));
    enterEditor();
    ASSERT_FALSE(HasFatalFailure());
    GameState& g = game();
    ASSERT_TRUE(session().ChkZmienionyClick(true));
    // Edits in both the grid and the parameters, so the cancel below can be seen to undo each
    // kind.
    g.cave.grid.code(4, 3) = kBoulder;
    g.cave.currentParams->diamondsRequired[0] = 9;

    // While changed, clicks on either list are ignored and the lists keep showing the cave and set
    // still loaded.
    session().ListaEtapowClick(1);
    session().ListaZestawowClick(1);
    EXPECT_EQ(g.cave.gra.loadedCave, 1);
    EXPECT_EQ(g.sets.selectedSet, 0);
    EXPECT_EQ(window_.caveSelection, 0) << "the list shows the cave still loaded";
    EXPECT_EQ(window_.setSelection, 0);

    // BtnAnulujClick drops the change and reads the set again. The cell returns to dirt and
    // diamondsRequired returns to the file's 2.
    session().BtnAnulujClick();
    EXPECT_FALSE(session().caveChanged());
    EXPECT_FALSE(g.editor.mapMode);
    EXPECT_EQ(g.cave.grid.code(4, 3), kDirt) << "the set is read again";
    EXPECT_EQ(g.cave.currentParams->diamondsRequired[0], 2u);

    // A running test play blocks list clicks in the same way a pending change does.
    g.machine.testPlay = true;
    session().ListaEtapowClick(1);
    EXPECT_EQ(g.cave.gra.loadedCave, 1);
    g.machine.testPlay = false;

    // A real switch disables the test button first and enables it again last, with the loaded cave
    // in between.
    window_.calls.clear();
    session().ListaEtapowClick(1);
    EXPECT_EQ(g.cave.gra.loadedCave, 2);
    EXPECT_EQ(window_.label, "Cave 2/1");
    EXPECT_EQ(window_.calls.front(), "test button off");
    EXPECT_EQ(window_.calls.back(), "test button on");
    EXPECT_TRUE(window_.called("focus caves"));

    // Choosing set row 1 loads its first cave. The one-cave list, the selections and the label all
    // follow the new set.
    session().ListaZestawowClick(1);
    EXPECT_EQ(g.sets.selectedSet, 1);
    EXPECT_EQ(g.cave.gra.currentCave, 1);
    EXPECT_EQ(CaveParamsGetName(g.lib, g.cave.currentParams), "B1");
    EXPECT_EQ(window_.caveTexts, (std::vector<std::string>{"Cave 1"}));
    EXPECT_EQ(window_.caveSelection, 0);
    EXPECT_EQ(window_.setSelection, 1);
    EXPECT_EQ(window_.label, "Cave 1/1");
    EXPECT_TRUE(window_.called("focus sets"));
}

TEST_F(EditorSessionTest, ASetIsChosenByExactNameAndFormatOrNoneIsSelected) {
    writeLevel("Alpha.bd", setOf("Alpha", caveOf("A", kTwoInboxMap)));
    writeLevel("Kavrix.bd", setOf("Kavrix", caveOf("K", kTwoInboxMap)));
    makeGame();
    // Scans the level files; Kavrix ends up on row 1, which WybierzZestaw returns and selects.
    ASSERT_TRUE(FindCaveSets(game(), false));
    EXPECT_EQ(session().WybierzZestaw("Kavrix", CaveSetFormat::BDCFF), 1);
    EXPECT_EQ(window_.setSelection, 1);
    struct Case {
        const char* name;
        CaveSetFormat format;
    };
    // A missing name, the right name in the other format, and a name differing only in case must
    // each return 0 and clear both selections to -1.
    for (const Case& c : {Case{"Absent", CaveSetFormat::BDCFF}, Case{"Kavrix", CaveSetFormat::OldQX7K},
                          Case{"kavrix", CaveSetFormat::BDCFF}}) {
        // The selection is preset to 1 before each case, so clearing it to -1 is observable.
        window_.setSelection = 1;
        EXPECT_EQ(session().WybierzZestaw(c.name, c.format), 0) << c.name;
        EXPECT_EQ(window_.setSelection, -1) << c.name;
        EXPECT_EQ(session().setRow(), -1) << c.name;
    }
}

// Remarks are shown prefixed with "[Original] ". GetCaveRemarks takes a cave number from 1, and a
// cave without a remark gives an empty string.
TEST_F(EditorSessionTest, TheLoadedCavesRemarksAreShown) {
    writeLevel("remarks.bd", setOf("Remarks", caveOf("Plain", kTwoInboxMap) +
                                                  caveOf("Noted", kTwoInboxMap, "Remark=look here\n")));
    enterEditor();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(window_.remarks, "");
    session().ListaEtapowClick(1);
    EXPECT_EQ(window_.remarks, "[Original] look here");
    EXPECT_EQ(session().GetCaveRemarks(2), "[Original] look here");
    EXPECT_EQ(session().GetCaveRemarks(1), "");
}

TEST_F(EditorSessionTest, ThumbnailsAreMadeWhenAskedForAndRedrawnForANewLevel) {
    writeLevel("thumbs.bd", setOf("Thumbs",
                                  objectCave("Level", "[Level=2]\nFillRect=1 1 8 4 BOULDER\n[/Level]\n") +
                                      caveOf("Map", kTwoInboxMap),
                                  2));
    enterEditor();
    ASSERT_FALSE(HasFatalFailure());
    // Cave numbers start at 1. For this two-cave set, 0 and 3 both give an empty image of width 0.
    const RgbImage first = session().caveThumbnail(1);
    // The +2 leaves room for the black frame around the picture. At least one side must reach its
    // limit, because the image is fitted to the box.
    ASSERT_GT(first.width, 2);
    EXPECT_LE(first.width, kThumbnailWidth + 2);
    EXPECT_LE(first.height, kThumbnailHeight + 2);
    EXPECT_TRUE(first.width == kThumbnailWidth + 2 || first.height == kThumbnailHeight + 2)
        << "fitted to the box";
    // Each pixel takes three bytes in a row; OR-ing them gives 0 only for black, so the whole top
    // row must be frame.
    for (int x = 0; x < first.width; ++x)
        EXPECT_EQ(first.row(0)[x * 3] | first.row(0)[x * 3 + 1] | first.row(0)[x * 3 + 2], 0)
            << "black frame";
    // A second request for the same cave returns the same pixels while the level is unchanged.
    EXPECT_EQ(session().caveThumbnail(1).pixels, first.pixels) << "kept until the level changes";
    EXPECT_EQ(session().caveThumbnail(0).width, 0);
    EXPECT_EQ(session().caveThumbnail(3).width, 0);

    // Level index 1 adds a FillRect of boulders to cave 1. Its thumbnail keeps the same size but
    // must be redrawn with different pixels.
    session().UDLevelClick(1);
    const RgbImage second = session().caveThumbnail(1);
    EXPECT_EQ(second.width, first.width);
    EXPECT_NE(second.pixels, first.pixels) << "drawn at level 2, with its boulders";
}

// With no cave loaded, a refresh must leave the window untouched and record no calls.
TEST_F(EditorSessionTest, ACaveViewRefreshWithoutACaveDoesNothing) {
    makeGame();
    session().refreshCaveView();
    EXPECT_TRUE(window_.calls.empty());
}

// A BDCFF set gets true and no offer. Marking the set as OldQX7K makes the call return false and
// show the conversion offer.
TEST_F(EditorSessionTest, OnlyASetOfTheOlderFormatIsOfferedTheConversion) {
    writeLevel("offer.bd", setOf("Offer", caveOf("A", kTwoInboxMap)));
    enterEditor();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(session().offerOldSetConversion());
    EXPECT_FALSE(window_.called("conversion offer"));
    game().sets.caveSets[0].format = CaveSetFormat::OldQX7K;
    EXPECT_FALSE(session().offerOldSetConversion());
    EXPECT_TRUE(window_.called("conversion offer"));
}

} // namespace
} // namespace qx7k::editor
