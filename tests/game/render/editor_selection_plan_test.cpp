/*
 * Checks planEditorSelection. It turns the editor's tool, the left button's held and just-pressed
 * flags, and the anchor and cursor cells into the cells to mark and their colour, and it turns the
 * tick count into a pulse scale. One game state is set up once, and each case changes only the
 * tool and the two button flags.
 */
#include "game/render/editor_selection_plan.h"

#include "render_test_support.h"

#include <cmath>

namespace qx7k {
namespace {

using test::TestGame;

// Lists cells row by row with x fastest and both corners included; the order matters because
// EXPECT_EQ compares vectors element by element. For example, rectangle(3, 4, 6, 5) gives eight
// cells, (3, 4) to (6, 4) and then (3, 5) to (6, 5).
std::vector<CellPoint> rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    std::vector<CellPoint> out;
    for (int32_t y = y1; y <= y2; ++y)
        for (int32_t x = x1; x <= x2; ++x)
            out.push_back({x, y});
    return out;
}

// The stroke from (6, 5) to the mouse at (3, 4); the lines tool's points run
// elsewhere, so each case shows which cells it marks.
struct Case {
    const char* what;
    EditorTool tool;
    bool held;
    bool pressed;
    Rgba colour;
    std::vector<CellPoint> cells;
};

TEST(EditorSelectionPlan, CellsAndColourByToolAndButton) {
    const std::vector<CellPoint> cursor = {{3, 4}};
    const std::vector<CellPoint> line = {{3, 4}, {4, 4}, {5, 5}};
    const Rgba yellow{1, 1, 0, 1}, green{0, 1, 0, 1}, sky{0.2, 0.8, 1, 1}, violet{0.6, 0.1, 1, 1};
    // The stroke runs from anchor (6, 5) back to cursor (3, 4), yet every expected rectangle
    // starts at (3, 4): the corners are ordered whatever the drag direction. On the frame a
    // rectangle or count press begins, only the cursor is marked, while paste marks the rectangle
    // with or without a press.
    const std::vector<Case> cases = {
        {"draw", EditorTool::Draw, false, false, kWhite, cursor},
        {"drawing", EditorTool::Draw, true, false, yellow, cursor},
        {"rectangle", EditorTool::Rectangle, false, false, kWhite, cursor},
        {"rectangle held", EditorTool::Rectangle, true, false, yellow, rectangle(3, 4, 6, 5)},
        {"rectangle just pressed", EditorTool::Rectangle, true, true, yellow, cursor},
        {"lines", EditorTool::Lines, false, false, kWhite, cursor},
        {"lines held", EditorTool::Lines, true, false, yellow, line},
        {"count", EditorTool::Count, false, false, green, cursor},
        {"count held", EditorTool::Count, true, false, green, rectangle(3, 4, 6, 5)},
        {"count just pressed", EditorTool::Count, true, true, green, cursor},
        {"copy held", EditorTool::Copy, true, false, sky, rectangle(3, 4, 6, 5)},
        {"copy", EditorTool::Copy, false, false, sky, cursor},
        {"paste", EditorTool::Paste, false, false, violet, rectangle(3, 4, 6, 5)},
        {"paste pressed", EditorTool::Paste, true, true, violet, rectangle(3, 4, 6, 5)},
    };
    TestGame tg;
    GameState& g = tg.game;
    g.machine.state = GameStateId::Editor;
    g.editor.anchorX = 6;
    g.editor.anchorY = 5;
    g.editor.cellX = 3;
    g.editor.cellY = 4;
    g.editor.linePoints = line;
    for (const Case& c : cases) {
        g.editor.tool = c.tool;
        g.mouse.leftHeld = c.held;
        g.mouse.leftPressed = c.pressed;
        const EditorSelection selection = planEditorSelection(g);
        EXPECT_EQ(selection.colour, c.colour) << c.what;
        EXPECT_EQ(selection.cells, c.cells) << c.what;
    }
}

// Both expectations fit 1.1 + 0.1 × sin(tick / 10): at tick 47, sin(4.7) ≈ -0.99992, which gives
// about 1.0000077, just under 1.0001.
TEST(EditorSelectionPlan, TheCubesPulseWithTheTick) {
    TestGame tg;
    GameState& g = tg.game;
    g.machine.tickCount = 0;
    EXPECT_DOUBLE_EQ(planEditorSelection(g).scale, 1.1);
    g.machine.tickCount = 47;
    EXPECT_NEAR(planEditorSelection(g).scale, 1.1 + 0.1 * std::sin(4.7), 1e-12);
    EXPECT_LT(planEditorSelection(g).scale, 1.0001);
}

} // namespace
} // namespace qx7k
