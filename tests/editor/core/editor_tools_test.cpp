#include "editor/core/editor_tools.h"

#include "core_test_support.h"
#include "game/config/config_defaults.h"
#include "game/core/actions.h"
#include "game/core/cave_set_list.h"
#include "game/core/cave_start.h"
#include "game/core/grid_text.h"
#include "game/core/library_api.h"

#include <string>
#include <vector>

namespace qx7k::editor {
namespace {

using test::CoreTest;

// Records what the tools ask of the rest of the editor. Like the real
// "cave changed" box, marking turns the cave's objects into map cells and
// rebuilds the play layer (when the editor is ready).
class FakeHooks : public ToolHooks {
public:
    GameState* game = nullptr;
    bool dialogOpen = false;
    bool offerAnswer = true; // false: a set of the older format, conversion offered
    bool refuseChange = false;
    bool changed = false;
    int offers = 0;
    int marks = 0;
    int bufferChanges = 0;
    std::vector<Count> counts;

    bool conversionDialogOpen() const override { return dialogOpen; }
    bool offerOldSetConversion() override {
        ++offers;
        return offerAnswer;
    }
    bool caveEdited() const override { return changed; }
    void markCaveChanged() override {
        ++marks;
        if (refuseChange)
            return;
        changed = true;
        if (game->editor.ready && game->cave.currentParams) {
            game->lib.CP_ConvertObjectsToMap(game->cave.currentParams);
            rebuildPlayLayer(*game);
        }
    }
    void copyBufferChanged() override { ++bufferChanges; }
    void showCount(const Count& count) override { counts.push_back(count); }
};

// A 12 x 8 cave of dirt shown whole; a diamond object at map cell (5, 2),
// which is grid cell (6, 3); random cells become boulders.
const std::string kToolsSet = "[BDCFF]\n[game]\nName=Tools\nLevels=1\n"
                              "[cave]\nName=Tools\nCaveScheduling=ms\nSize=12 8 0 0 11 7\n"
                              "InitialFill=BOULDER\nRandomFill=BOULDER 255\n"
                              "[map]\n"
                              "WWWWWWWWWWWW\n"
                              "WP.........W\n"
                              "W..........W\n"
                              "W..........W\n"
                              "W..........W\n"
                              "W..........W\n"
                              "W.........XW\n"
                              "WWWWWWWWWWWW\n"
                              "[/map]\n[objects]\nPoint=5 2 DIAMOND\n[/objects]\n"
                              "[/cave]\n[/game]\n[/BDCFF]\n";

// The cave with its grid ring, as loaded (the object is drawn into the play layer).
const std::string kLoaded = "WWWWWWWWWWWWWW\n"
                            "WWWWWWWWWWWWWW\n"
                            "WWP.........WW\n"
                            "WW....d.....WW\n"
                            "WW..........WW\n"
                            "WW..........WW\n"
                            "WW..........WW\n"
                            "WW.........XWW\n"
                            "WWWWWWWWWWWWWW\n"
                            "WWWWWWWWWWWWWW\n";

class EditorToolsTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        GameState& g = game();
        hooks_.game = &g;
        setDefaultKeys(g.config.keyBindings);
        writeLevel("tools.bd", kToolsSet);
        ASSERT_TRUE(FindCaveSets(g, false));
        ASSERT_TRUE(LoadCaveSet(g, false));
        g.machine.editorOn = true;
        g.machine.state = GameStateId::Editor;
        ASSERT_TRUE(StartCave(g, g.cave.gra, g.cave.grid, 1, false));
        g.editor.ready = true;
        test::showWholeCave(g, 12, 8);
        ASSERT_EQ(grid(), kLoaded);
    }

    std::string grid() { return dumpGrid(game().cave.grid, 0, 0, 14, 10); }

    void tick() { tools_.applyEditorTool(game(), hooks_); }
    void pointAt(int32_t x, int32_t y) { test::pointAtCell(game(), x, y); }
    void press(int32_t x, int32_t y) {
        pointAt(x, y);
        game().mouse.leftHeld = game().mouse.leftPressed = true;
        tick();
    }
    void dragTo(int32_t x, int32_t y) {
        pointAt(x, y);
        tick();
    }
    // As the window does: a release counts only while the button is held.
    void release(int32_t x, int32_t y) {
        pointAt(x, y);
        game().mouse.leftReleased = game().mouse.leftHeld;
        game().mouse.leftHeld = false;
        tick();
    }
    void click(int32_t x, int32_t y) {
        pointAt(x, y);
        game().mouse.leftPressed = game().mouse.leftReleased = true;
        tick();
    }
    void stroke(EditorTool tool, int32_t element, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        game().editor.tool = tool;
        game().editor.element = element;
        press(x1, y1);
        dragTo(x2, y2);
        release(x2, y2);
    }
    // The base layer's cell under grid (x, y).
    const MapCell* baseCell(int32_t x, int32_t y) {
        return MapDataAtElement(game().lib, game().cave.currentMap, static_cast<uint32_t>(x - 1),
                                static_cast<uint32_t>(y - 1), 1);
    }

    EditorTools tools_;
    FakeHooks hooks_;
};

// The cursor cell of the view the notes give: 20 x 15 cells in 640 x 480
// pixels over a 40 x 22 cave with the camera at its top left. Halves round to
// even, and the cell clamps to the visible cave.
TEST_F(EditorToolsTest, CursorCellRoundsHalvesToEvenAndClamps) {
    GameState& g = game();
    g.view.columns = 20;
    g.view.rows = 15;
    g.view.clientWidth = 640;
    g.view.clientHeight = 480;
    g.cave.gra.visibleWidth2 = 38;
    g.cave.gra.visibleHeight2 = 20;
    g.view.ox = 20;
    g.view.oy = 3.5;
    struct Case {
        int32_t mouse, cell;
    };
    for (const Case& c :
         std::vector<Case>{{0, 1}, {16, 1}, {32, 2}, {64, 2}, {96, 4}, {639, 20}, {2000, 40}}) {
        g.mouse.x = c.mouse;
        tick();
        EXPECT_EQ(g.editor.cellX, c.cell) << "mouse x " << c.mouse;
    }
    for (const Case& c : std::vector<Case>{{16, 1}, {48, 2}, {80, 2}, {479, 15}, {-50, 1}}) {
        g.mouse.y = c.mouse;
        tick();
        EXPECT_EQ(g.editor.cellY, c.cell) << "mouse y " << c.mouse;
    }
    EXPECT_EQ(grid(), kLoaded);
}

std::vector<CellPoint> points(std::initializer_list<std::pair<int32_t, int32_t>> list) {
    std::vector<CellPoint> out;
    for (const auto& [x, y] : list)
        out.push_back({x, y});
    return out;
}

std::vector<CellPoint> row(int32_t y, int32_t x1, int32_t x2) {
    std::vector<CellPoint> out;
    for (int32_t x = x1; x <= x2; ++x)
        out.push_back({x, y});
    return out;
}

std::vector<CellPoint> column(int32_t x, int32_t y1, int32_t y2) {
    std::vector<CellPoint> out;
    for (int32_t y = y1; y <= y2; ++y)
        out.push_back({x, y});
    return out;
}

// In a 40 x 22 cave. The running coordinate is a float stepped by a double
// quotient: (1,1)-(7,6) gives (4,3) with a float quotient.
TEST_F(EditorToolsTest, LineCells) {
    GameState& g = game();
    g.cave.gra.innerWidth = 38;
    g.cave.gra.innerHeight = 20;
    struct Case {
        int32_t x1, y1, x2, y2;
        std::vector<CellPoint> expected;
    };
    const std::vector<Case> cases = {
        {5, 5, 9, 7, points({{5, 5}, {6, 6}, {7, 6}, {8, 6}, {9, 7}})},
        {9, 7, 5, 5, points({{5, 5}, {6, 6}, {7, 6}, {8, 6}, {9, 7}})},
        {1, 1, 7, 6, points({{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 4}, {6, 5}, {7, 6}})},
        {1, 1, 11, 4,
         points({{1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 2}, {6, 2}, {7, 3}, {8, 3}, {9, 3}, {10, 4}, {11, 4}})},
        {1, 10, 11, 7,
         points(
             {{1, 10}, {2, 10}, {3, 9}, {4, 9}, {5, 9}, {6, 8}, {7, 8}, {8, 8}, {9, 8}, {10, 7}, {11, 7}})},
        {3, 1, 5, 5, points({{3, 1}, {4, 2}, {4, 3}, {4, 4}, {5, 5}})},
        {5, 5, 3, 1, points({{3, 1}, {4, 2}, {4, 3}, {4, 4}, {5, 5}})},
        {1, 1, 4, 4, points({{1, 1}, {2, 2}, {3, 3}, {4, 4}})},
        {9, 3, 4, 3, row(3, 4, 9)},
        {2, 8, 2, 5, column(2, 5, 8)},
        {0, 0, 3, 0, row(1, 1, 3)},
        {37, 2, 45, 2, row(2, 37, 40)},
        {3, 20, 3, 30, column(3, 20, 22)},
    };
    for (const Case& c : cases) {
        DrawCellLine(g, c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(g.editor.linePoints, c.expected) << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
    }
}

TEST_F(EditorToolsTest, OnlyTheBottomMostRightMostInboxStays) {
    GameState& g = game();
    for (const CellPoint& p : points({{3, 2}, {5, 4}, {2, 4}}))
        g.cave.grid.code(p.x, p.y) = kPlayer;
    g.cave.grid.code(2, 2) = kDirt;
    KeepSinglePlayerStart(g);
    EXPECT_EQ(g.cave.grid.code(5, 4), kPlayer);
    EXPECT_EQ(g.cave.grid.code(3, 2), kSpace);
    EXPECT_EQ(g.cave.grid.code(2, 4), kSpace);
    RemovePlayerStarts(g);
    EXPECT_EQ(g.cave.grid.code(5, 4), kSpace);
}

TEST_F(EditorToolsTest, DrawingAnInboxLeavesItTheOnlyOne) {
    stroke(EditorTool::Draw, kPlayer, 4, 3, 4, 3);
    EXPECT_EQ(grid(), "WWWWWWWWWWWWWW\n"
                      "WWWWWWWWWWWWWW\n"
                      "WW .........WW\n"
                      "WW..P.d.....WW\n"
                      "WW..........WW\n"
                      "WW..........WW\n"
                      "WW..........WW\n"
                      "WW.........XWW\n"
                      "WWWWWWWWWWWWWW\n"
                      "WWWWWWWWWWWWWW\n");
    EXPECT_EQ(hooks_.marks, 1);
}

// Filled, not outlined; its inboxes all but the last become space.
TEST_F(EditorToolsTest, RectanglesAreFilledAndKeepOneInbox) {
    stroke(EditorTool::Rectangle, kWall, 9, 6, 7, 4);
    stroke(EditorTool::Rectangle, kPlayer, 2, 2, 4, 3);
    EXPECT_EQ(grid(), "WWWWWWWWWWWWWW\n"
                      "WWWWWWWWWWWWWW\n"
                      "WW   .......WW\n"
                      "WW  P.d.....WW\n"
                      "WW.....www..WW\n"
                      "WW.....www..WW\n"
                      "WW.....www..WW\n"
                      "WW.........XWW\n"
                      "WWWWWWWWWWWWWW\n"
                      "WWWWWWWWWWWWWW\n");
    EXPECT_EQ(hooks_.marks, 1) << "marked once, on the first press";
}

TEST_F(EditorToolsTest, LinesSetTheirPointsOnRelease) {
    GameState& g = game();
    g.editor.tool = EditorTool::Lines;
    g.editor.element = kBoulder;
    press(2, 4);
    dragTo(6, 6);
    EXPECT_EQ(g.editor.linePoints, points({{2, 4}, {3, 4}, {4, 5}, {5, 6}, {6, 6}}));
    EXPECT_EQ(grid(), kLoaded) << "nothing is drawn while the button is held";
    release(6, 6);
    EXPECT_EQ(grid(), "WWWWWWWWWWWWWW\n"
                      "WWWWWWWWWWWWWW\n"
                      "WWP.........WW\n"
                      "WW....d.....WW\n"
                      "WWrr........WW\n"
                      "WW..r.......WW\n"
                      "WW...rr.....WW\n"
                      "WW.........XWW\n"
                      "WWWWWWWWWWWWWW\n"
                      "WWWWWWWWWWWWWW\n");
}

// Press and release within one tick (a touchpad tap) still draws, and only
// the clicked cell.
TEST_F(EditorToolsTest, QuickClicksDrawTheClickedCell) {
    GameState& g = game();
    stroke(EditorTool::Lines, kWall, 2, 6, 8, 6);
    g.editor.element = kBoulder;
    click(10, 3);
    g.editor.tool = EditorTool::Draw;
    g.editor.element = kDiamond;
    click(3, 3);
    EXPECT_EQ(grid(), "WWWWWWWWWWWWWW\n"
                      "WWWWWWWWWWWWWW\n"
                      "WWP.........WW\n"
                      "WW.d..d...r.WW\n"
                      "WW..........WW\n"
                      "WW..........WW\n"
                      "WWwwwwwww...WW\n"
                      "WW.........XWW\n"
                      "WWWWWWWWWWWWWW\n"
                      "WWWWWWWWWWWWWW\n");
}

TEST_F(EditorToolsTest, DrawingWritesEveryCellTheMousePasses) {
    GameState& g = game();
    g.editor.tool = EditorTool::Draw;
    g.editor.element = kSpace;
    press(3, 5);
    for (int32_t x = 4; x <= 6; ++x)
        dragTo(x, 5);
    release(7, 5);
    dragTo(8, 5);
    EXPECT_EQ(dumpGrid(g.cave.grid, 1, 5, 10, 1), "W.    ....\n");
    EXPECT_EQ(hooks_.marks, 1);
}

// The right button drops a rectangle, line or count being dragged: its
// release is never acted on. The press has marked the cave changed already.
TEST_F(EditorToolsTest, TheRightButtonCancelsAStroke) {
    GameState& g = game();
    for (EditorTool tool : {EditorTool::Rectangle, EditorTool::Lines, EditorTool::Count}) {
        g.editor.tool = tool;
        g.editor.element = kWall;
        hooks_.counts.clear();
        press(3, 3);
        dragTo(7, 5);
        g.mouse.rightHeld = g.mouse.rightPressed = true;
        tick();
        EXPECT_FALSE(g.mouse.leftHeld);
        g.mouse.rightHeld = false;
        release(8, 6);
        dragTo(8, 6);
        EXPECT_EQ(grid(), kLoaded) << static_cast<int>(tool);
        if (tool == EditorTool::Count) {
            EXPECT_EQ(hooks_.counts.size(), 3u) << "counted while held, not after the cancel";
        }
    }
    EXPECT_EQ(hooks_.marks, 1);
}

TEST_F(EditorToolsTest, TheClicksLiveOneTick) {
    GameState& g = game();
    g.editor.tool = EditorTool::Copy;
    g.mouse.leftPressed = g.mouse.rightPressed = g.mouse.leftReleased = g.mouse.rightReleased = true;
    g.mouse.rightHeld = true;
    tick();
    EXPECT_FALSE(g.mouse.leftPressed || g.mouse.rightPressed || g.mouse.leftReleased ||
                 g.mouse.rightReleased);
    EXPECT_TRUE(g.mouse.rightHeld);
}

// A set of the older format: holding a button offers the conversion; when it
// was offered the stroke is dropped unless the cave is changed already.
TEST_F(EditorToolsTest, TheOldFormatOfferDropsTheStroke) {
    GameState& g = game();
    hooks_.offerAnswer = false;
    stroke(EditorTool::Rectangle, kWall, 3, 3, 5, 5);
    EXPECT_EQ(grid(), kLoaded);
    EXPECT_EQ(hooks_.marks, 0);
    EXPECT_GE(hooks_.offers, 1);
    EXPECT_FALSE(g.mouse.leftHeld);

    hooks_.changed = true;
    stroke(EditorTool::Rectangle, kWall, 3, 3, 3, 4);
    EXPECT_EQ(dumpGrid(g.cave.grid, 3, 3, 1, 2), "w\nw\n");

    hooks_.offers = 0;
    dragTo(5, 5);
    EXPECT_EQ(hooks_.offers, 0) << "offered only while a button is held";
}

TEST_F(EditorToolsTest, NothingRunsWhileTheConversionDialogIsOpen) {
    GameState& g = game();
    hooks_.dialogOpen = true;
    g.editor.tool = EditorTool::Draw;
    g.editor.element = kWall;
    press(3, 3);
    EXPECT_EQ(grid(), kLoaded);
    EXPECT_EQ(hooks_.offers, 0);
    EXPECT_TRUE(g.mouse.leftPressed) << "the click waits for the dialog";
}

// The user may refuse to turn the cave into a plain map: the stroke is
// dropped and the cave stays as it was.
TEST_F(EditorToolsTest, ARefusedChangeDropsTheStroke) {
    GameState& g = game();
    hooks_.refuseChange = true;
    for (EditorTool tool : {EditorTool::Draw, EditorTool::Rectangle, EditorTool::Lines}) {
        stroke(tool, kWall, 3, 3, 5, 3);
        EXPECT_EQ(grid(), kLoaded) << static_cast<int>(tool);
        EXPECT_FALSE(g.mouse.leftHeld);
    }
    click(3, 3);
    EXPECT_EQ(grid(), kLoaded);
    EXPECT_EQ(hooks_.marks, 4);
}

// Random cells count as the element the level's random fill gives them (a
// boulder here); the inbox is not counted. Counting changes nothing.
TEST_F(EditorToolsTest, CountingARectangle) {
    GameState& g = game();
    loadGridText(g.cave.grid, 3, 3, " .b\nCP?\n");
    MapDataClearElement(g.lib, g.cave.currentMap, 4, 3, 1);
    rebuildPlayLayer(g);
    ASSERT_EQ(MapDataAtElement(g.lib, g.cave.currentMap, 4, 3, 0)->element, kLibBoulder);
    const std::string before = grid();
    g.editor.tool = EditorTool::Count;
    press(5, 4);
    dragTo(3, 3);
    ToolHooks::Count expected;
    expected.rows[0] = 1;  // space
    expected.rows[1] = 1;  // dirt
    expected.rows[14] = 2; // butterflies facing up and left
    expected.rows[2] = 1;  // the random cell's boulder
    expected.width = 3;
    expected.height = 2;
    expected.area = 6;
    ASSERT_EQ(hooks_.counts.size(), 2u);
    EXPECT_EQ(hooks_.counts.back(), expected);
    EXPECT_EQ(g.editor.anchorX, 5) << "counting leaves the corners as they are";
    EXPECT_EQ(g.editor.cellX, 3);
    release(3, 3);
    EXPECT_EQ(hooks_.counts.size(), 2u);
    EXPECT_EQ(grid(), before);
    EXPECT_EQ(hooks_.marks, 0);
}

// A random cell drawn on a cave not yet changed keeps its random mark: the
// change (which draws the cave's objects into the map) comes before the write.
TEST_F(EditorToolsTest, ARandomCellDrawnOverAnObjectStaysRandom) {
    GameState& g = game();
    g.editor.tool = EditorTool::Draw;
    g.editor.element = kRandomCell;
    press(6, 3);
    release(6, 3);
    EXPECT_EQ(g.cave.grid.code(6, 3), kRandomCell);
    ASSERT_NE(baseCell(6, 3), nullptr);
    EXPECT_NE(baseCell(6, 3)->flag, 0);
    EXPECT_EQ(MapDataAtElement(g.lib, g.cave.currentMap, 5, 2, 0)->element, kLibBoulder);
    EXPECT_EQ(hooks_.marks, 1);
}

TEST_F(EditorToolsTest, RandomCellsOfEveryToolAreLeftToTheRandomFill) {
    GameState& g = game();
    stroke(EditorTool::Rectangle, kRandomCell, 3, 5, 4, 6);
    stroke(EditorTool::Lines, kRandomCell, 8, 4, 10, 4);
    for (const CellPoint& p : points({{3, 5}, {4, 5}, {3, 6}, {4, 6}, {8, 4}, {9, 4}, {10, 4}})) {
        EXPECT_EQ(g.cave.grid.code(p.x, p.y), kRandomCell) << p.x << "," << p.y;
        EXPECT_NE(baseCell(p.x, p.y)->flag, 0) << p.x << "," << p.y;
        EXPECT_EQ(MapDataAtElement(g.lib, g.cave.currentMap, static_cast<uint32_t>(p.x - 1),
                                   static_cast<uint32_t>(p.y - 1), 0)
                      ->element,
                  kLibBoulder)
            << "the play layer is rebuilt";
    }
    EXPECT_EQ(baseCell(5, 5)->flag, 0);
}

TEST_F(EditorToolsTest, TheViewLearnsWhatTheRandomFillMadeOfNewRandomCells) {
    GameState& g = game();
    EXPECT_EQ(g.editor.randomFill.at(6, 3, -1), kDiamond) << "what the play layer showed at the load";
    stroke(EditorTool::Rectangle, kRandomCell, 3, 5, 4, 6);
    for (const CellPoint& p : points({{3, 5}, {4, 5}, {3, 6}, {4, 6}}))
        EXPECT_EQ(g.editor.randomFill.at(p.x, p.y, -1), kBoulder) << p.x << "," << p.y;
    EXPECT_EQ(g.editor.randomFill.at(2, 2, -1), kPlayer);
    EXPECT_EQ(g.editor.randomFill.at(13, 2, -1), -1) << "the game's ring lies outside the map";
}

TEST_F(EditorToolsTest, AOneCellCopyEmptiesTheBuffer) {
    GameState& g = game();
    stroke(EditorTool::Copy, 0, 3, 3, 4, 3);
    ASSERT_TRUE(tools_.copyBuffer().valid());
    EXPECT_EQ(tools_.copyBuffer().sizeText(), "2 x 1");
    stroke(EditorTool::Copy, 0, 5, 5, 5, 5);
    EXPECT_FALSE(tools_.copyBuffer().valid());
    EXPECT_EQ(tools_.copyBuffer().sizeText(), "0 x 0");
    EXPECT_EQ(hooks_.bufferChanges, 2);
    g.editor.tool = EditorTool::Paste;
    click(3, 3);
    EXPECT_EQ(grid(), kLoaded);
    EXPECT_EQ(hooks_.marks, 0);
    EXPECT_EQ(hooks_.bufferChanges, 2);
}

// Buffer cell (dx, dy) is grid cell (x1 + dx, y1 + dy) and is pasted to
// (cellX + dx, cellY + dy): three wide and two high stays so.
TEST_F(EditorToolsTest, TheBufferKeepsTheCopysShape) {
    GameState& g = game();
    loadGridText(g.cave.grid, 3, 4, "rdw\nqb \n");
    stroke(EditorTool::Copy, 0, 5, 5, 3, 4);
    const CopyBuffer& buffer = tools_.copyBuffer();
    ASSERT_EQ(buffer.sizeText(), "3 x 2");
    EXPECT_EQ(buffer.code(2, 0), kWall);
    EXPECT_EQ(buffer.code(0, 1), charToCode('q'));
    g.editor.tool = EditorTool::Paste;
    dragTo(7, 6);
    EXPECT_EQ(g.editor.anchorX, 9) << "the target's far corner, for the overlay";
    EXPECT_EQ(g.editor.anchorY, 7);
}

struct PasteCase {
    int32_t x, y;
    std::string rows; // grid rows 6 to 9 afterwards
};

class PasteTest : public EditorToolsTest, public ::testing::WithParamInterface<PasteCase> {};

// Over the cave's right and bottom edges only cells inside it are written:
// the cave's own ring can be pasted over, the grid's steel ring not. Every
// cell is drawn at its place afterwards.
TEST_P(PasteTest, WritesTheCopyInsideTheCave) {
    GameState& g = game();
    loadGridText(g.cave.grid, 3, 4, "rdw\nqb \n");
    stroke(EditorTool::Copy, 0, 3, 4, 5, 5);
    g.editor.tool = EditorTool::Paste;
    g.cave.grid.at(8, 7).drawX = 3.5;
    click(GetParam().x, GetParam().y);
    EXPECT_EQ(grid(), "WWWWWWWWWWWWWW\nWWWWWWWWWWWWWW\nWWP.........WW\nWW....d.....WW\n"
                      "WW.rdw......WW\nWW.qb ......WW\n" +
                          GetParam().rows);
    EXPECT_EQ(g.cave.grid.at(8, 7).drawX, 8);
    EXPECT_EQ(hooks_.marks, 1);
    EXPECT_EQ(hooks_.bufferChanges, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, PasteTest,
    ::testing::Values(PasteCase{7, 6, "WW.....rdw..WW\nWW.....qb .XWW\nWWWWWWWWWWWWWW\nWWWWWWWWWWWWWW\n"},
                      PasteCase{11, 8, "WW..........WW\nWW.........XWW\nWWWWWWWWWWWrdW\nWWWWWWWWWWWWWW\n"}));

TEST_F(EditorToolsTest, APastedInboxLeavesOneInbox) {
    GameState& g = game();
    stroke(EditorTool::Copy, 0, 2, 2, 3, 2);
    g.editor.tool = EditorTool::Paste;
    click(5, 5);
    EXPECT_EQ(dumpGrid(g.cave.grid, 2, 2, 5, 4), " ....\n....d\n.....\n...P.\n");
}

// A view of 20 x 15 cells over a 40 x 22 cave: the centre runs at most one
// cell ahead of the camera and stays half a view inside the cave; in a cave
// narrower than the view the right bound wins.
TEST_F(EditorToolsTest, ScrollingTheView) {
    GameState& g = game();
    struct Case {
        const char* what;
        int action; // -1: none held
        bool vertical;
        int32_t view;  // viewX, or viewY when vertical
        double camera; // cx or cy
        int32_t cell;  // cellX or cellY
        int32_t caveWidth;
        int32_t expected;
    };
    const std::vector<Case> cases = {
        {"right", kActionRight, false, 10, 10, 0, 40, 11},
        {"right, a cell ahead", kActionRight, false, 11, 10, 0, 40, 11},
        {"right, far ahead", kActionRight, false, 14, 10.6, 0, 40, 11},
        {"right at the edge", kActionRight, false, 30, 30, 0, 40, 30},
        {"left at the edge", kActionLeft, false, 10, 10, 0, 40, 10},
        {"left, a cell behind", kActionLeft, false, 15, 16.7, 0, 40, 15},
        {"mouse right of the reach", kActionEditorMouseScroll, false, 10, 10, 18, 40, 11},
        {"mouse inside the reach", kActionEditorMouseScroll, false, 10, 10, 17, 40, 10},
        {"mouse left of the reach", kActionEditorMouseScroll, false, 20, 20, 12, 40, 19},
        {"narrow cave", -1, false, 10, 10, 0, 12, 2},
        {"down", kActionDown, true, 8, 8, 0, 40, 9},
        {"down at the edge", kActionDown, true, 15, 15, 0, 40, 15},
        {"up at the edge", kActionUp, true, 7, 7, 0, 40, 7},
        {"mouse below the reach", kActionEditorMouseScroll, true, 8, 8, 14, 40, 9},
    };
    g.view.columns = 20;
    g.view.rows = 15;
    g.cave.gra.innerHeight = 20;
    for (const Case& c : cases) {
        g.cave.gra.innerWidth = c.caveWidth - 2;
        // The other axis sits mid-cave, with the mouse at its centre.
        g.editor.viewX = g.editor.cellX = 10;
        g.editor.viewY = g.editor.cellY = 8;
        g.view.cx = 10;
        g.view.cy = 8;
        (c.vertical ? g.editor.viewY : g.editor.viewX) = c.view;
        (c.vertical ? g.view.cy : g.view.cx) = c.camera;
        (c.vertical ? g.editor.cellY : g.editor.cellX) = c.cell;
        if (c.action >= 0)
            keys_.press(g.config.keyBindings.primary[static_cast<std::size_t>(c.action)]);
        keys_.poll();
        tools_.scrollEditorView(g);
        keys_.releaseAll();
        keys_.poll();
        EXPECT_EQ(c.vertical ? g.editor.viewY : g.editor.viewX, c.expected) << c.what;
        EXPECT_EQ(c.vertical ? g.editor.viewX : g.editor.viewY, c.vertical ? 10 : 8) << c.what;
    }
}

} // namespace
} // namespace qx7k::editor
