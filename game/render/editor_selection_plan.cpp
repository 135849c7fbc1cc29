#include "editor_selection_plan.h"

#include <cmath>

namespace qx7k {
namespace {

Rgba selectionColour(EditorTool tool, bool held) {
    switch (tool) {
    case EditorTool::Count:
        return {0, 1, 0, 1};
    case EditorTool::Copy:
        return {0.2, 0.8, 1, 1};
    case EditorTool::Paste:
        return {0.6, 0.1, 1, 1};
    default:
        return held ? Rgba{1, 1, 0, 1} : kWhite;
    }
}

} // namespace

// A press not yet taken by the tools has no anchor of its own: only the
// cursor shows until the next tick sets it.
EditorSelection planEditorSelection(const GameState& game) {
    const EditorState& editor = game.editor;
    const bool held = game.mouse.leftHeld;
    EditorSelection out;
    out.colour = selectionColour(editor.tool, held);
    out.scale = 1.1 + 0.1 * std::sin(game.machine.tickCount / 10.0);
    const bool spans = editor.tool == EditorTool::Rectangle || editor.tool == EditorTool::Count ||
                       editor.tool == EditorTool::Copy;
    if ((spans && held && !game.mouse.leftPressed) || editor.tool == EditorTool::Paste)
        out.cells = rectangleCells(editor.anchorX, editor.anchorY, editor.cellX, editor.cellY);
    else if (editor.tool == EditorTool::Lines && held)
        out.cells = editor.linePoints;
    else
        out.cells.push_back({editor.cellX, editor.cellY});
    return out;
}

} // namespace qx7k
