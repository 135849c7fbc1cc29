#include "editor/core/editor_tools.h"

#include "game/core/actions.h"
#include "game/core/cave_set_list.h"
#include "game/core/cave_start.h"
#include "game/core/cell_animation.h"
#include "game/core/element_codes.h"
#include "game/core/library_api.h"
#include "game/core/round_half_even.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

namespace qx7k::editor {
namespace {

// The cave's own cells are 1..SizeX x 1..SizeY; the grid's steel ring lies
// around them.
bool insideCave(const GameState& game, int32_t x, int32_t y) {
    return x >= 1 && y >= 1 && x <= caveWidth(game.cave.gra) && y <= caveHeight(game.cave.gra);
}

// Grid (x, y) is the library's map cell (x - 1, y - 1).
void leaveToRandomFill(GameState& game, int32_t x, int32_t y) {
    MapDataClearElement(game.lib, game.cave.currentMap, static_cast<uint32_t>(x - 1),
                        static_cast<uint32_t>(y - 1), kBaseLayer);
}

// A random cell is also left to the random fill in the library's base layer,
// so that the play layer chooses its element.
void writeCell(GameState& game, int32_t x, int32_t y, int32_t element) {
    game.cave.grid.code(x, y) = element;
    if (element == kRandomCell)
        leaveToRandomFill(game, x, y);
}

// The element a cell is counted as: a random cell as what the level's random
// fill made of it; -1 when the library holds no such cell.
int32_t countedElement(const GameState& game, int32_t x, int32_t y) {
    const int32_t code = game.cave.grid.code(x, y);
    if (code != kRandomCell)
        return code;
    return playLayerCode(game.lib, game.cave.currentMap, x, y, -1);
}

// Swaps the block's corner fields so that the anchor is the top left.
void orderCorners(EditorState& editor) {
    if (editor.cellY < editor.anchorY)
        std::swap(editor.cellY, editor.anchorY);
    if (editor.cellX < editor.anchorX)
        std::swap(editor.cellX, editor.anchorX);
}

// Ticks "cave changed" unless it is ticked; false when the user refused, and
// the stroke is then dropped: no release of it is acted on.
bool markChanged(GameState& game, ToolHooks& hooks) {
    if (!hooks.caveEdited())
        hooks.markCaveChanged();
    if (hooks.caveEdited())
        return true;
    game.mouse.leftHeld = false;
    game.mouse.leftReleased = false;
    return false;
}

void clearClicks(MouseState& mouse) {
    mouse.leftPressed = false;
    mouse.rightPressed = false;
    mouse.leftReleased = false;
    mouse.rightReleased = false;
}

// The cell under the mouse, clamped to the visible cave.
void findCursorCell(GameState& game) {
    const ViewState& view = game.view;
    const double columns = view.columns, rows = view.rows;
    const double w = game.cave.gra.visibleWidth2, h = game.cave.gra.visibleHeight2;
    const double clientWidth = std::max(view.clientWidth, 1);
    const double clientHeight = std::max(view.clientHeight, 1);
    EditorState& editor = game.editor;
    editor.cellX = roundHalfEven(game.mouse.x * columns / clientWidth + 1.5 + (w / 2 - view.ox));
    editor.cellY = roundHalfEven(game.mouse.y * rows / clientHeight + 1.5 + (view.oy - rows + h / 2));
    editor.cellX = std::min(std::max(editor.cellX, 1), game.cave.gra.visibleWidth2 + 2);
    editor.cellY = std::min(std::max(editor.cellY, 1), game.cave.gra.visibleHeight2 + 2);
}

// One step of the view centre toward `direction`, never more than a cell
// ahead of the camera.
void stepView(int32_t& view, double camera, int32_t direction) {
    view += direction;
    if (direction > 0 ? camera + 1 < view : camera - 1 > view)
        view = static_cast<int32_t>(std::trunc(camera)) + direction;
}

// The press of a stroke: its anchor is the cell under the mouse.
void anchorAtCursor(EditorState& editor) {
    editor.anchorX = editor.cellX;
    editor.anchorY = editor.cellY;
}

// The element written into the cells of a stroke: an inbox stays the only
// one, and random cells get their element from the rebuilt play layer.
void writeStroke(GameState& game, const std::vector<CellPoint>& cells) {
    const int32_t element = game.editor.element;
    if (element == kPlayer)
        RemovePlayerStarts(game);
    for (const CellPoint& cell : cells) {
        writeCell(game, cell.x, cell.y, element);
        InitCellAnimation(game, cell.x, cell.y);
    }
    KeepSinglePlayerStart(game);
    if (element == kRandomCell)
        rebuildPlayLayer(game);
}

// A quick click (pressed and released within one tick) draws its cell too.
// The change is marked first: marking turns the cave's objects into map cells,
// which would overwrite a random cell written before it.
void drawTick(GameState& game, ToolHooks& hooks) {
    const MouseState& mouse = game.mouse;
    if (!mouse.leftHeld && !mouse.leftPressed)
        return;
    if (!markChanged(game, hooks))
        return;
    const EditorState& editor = game.editor;
    if (editor.element == kPlayer)
        RemovePlayerStarts(game);
    writeCell(game, editor.cellX, editor.cellY, editor.element);
    if (editor.element == kRandomCell)
        rebuildPlayLayer(game);
    InitCellAnimation(game, editor.cellX, editor.cellY);
    KeepSinglePlayerStart(game);
}

void rectangleTick(GameState& game, ToolHooks& hooks) {
    EditorState& editor = game.editor;
    if (game.mouse.leftPressed) {
        anchorAtCursor(editor);
        if (!markChanged(game, hooks))
            return;
    }
    if (!game.mouse.leftReleased)
        return;
    orderCorners(editor);
    writeStroke(game, rectangleCells(editor.anchorX, editor.anchorY, editor.cellX, editor.cellY));
}

// The points are also computed on the press, so that a quick click sets its
// own cell and not the points of the line before it.
void linesTick(GameState& game, ToolHooks& hooks) {
    EditorState& editor = game.editor;
    if (game.mouse.leftPressed) {
        anchorAtCursor(editor);
        if (!markChanged(game, hooks))
            return;
    }
    if (game.mouse.leftHeld || game.mouse.leftPressed)
        DrawCellLine(game, editor.anchorX, editor.anchorY, editor.cellX, editor.cellY);
    if (!game.mouse.leftReleased)
        return;
    orderCorners(editor);
    writeStroke(game, editor.linePoints);
}

void countTick(GameState& game, ToolHooks& hooks) {
    EditorState& editor = game.editor;
    if (game.mouse.leftPressed)
        anchorAtCursor(editor);
    if (!game.mouse.leftHeld)
        return;
    ToolHooks::Count count;
    count.width = std::abs(editor.cellX - editor.anchorX) + 1;
    count.height = std::abs(editor.cellY - editor.anchorY) + 1;
    count.area = count.width * count.height;
    for (const CellPoint& cell : rectangleCells(editor.anchorX, editor.anchorY, editor.cellX, editor.cellY)) {
        const int row = countRow(countedElement(game, cell.x, cell.y));
        if (row >= 0)
            ++count.rows[static_cast<std::size_t>(row)];
    }
    hooks.showCount(count);
}

} // namespace

std::string CopyBuffer::sizeText() const {
    if (!valid_)
        return "0 x 0";
    return std::to_string(width_) + " x " + std::to_string(height_);
}

void rebuildPlayLayer(GameState& game) {
    if (game.cave.gra.currentCave < 1)
        return;
    MapDataHandle* map =
        game.lib.CSD_AtMapData(static_cast<uint32_t>(game.cave.gra.currentCave - 1), game.cave.gra.level,
                               libraryFormat(selectedSetFormat(game.sets)));
    if (map)
        game.cave.currentMap = map;
    readRandomFillView(game);
}

void EditorTools::applyEditorTool(GameState& game, ToolHooks& hooks) {
    if (hooks.conversionDialogOpen())
        return;
    MouseState& mouse = game.mouse;
    EditorState& editor = game.editor;
    findCursorCell(game);
    if ((mouse.leftHeld || mouse.rightHeld) && !hooks.offerOldSetConversion() && !hooks.caveEdited()) {
        mouse.leftHeld = false;
        mouse.rightHeld = false;
        clearClicks(mouse);
    }
    switch (editor.tool) {
    case EditorTool::Draw:
        drawTick(game, hooks);
        break;
    case EditorTool::Rectangle:
        rectangleTick(game, hooks);
        break;
    case EditorTool::Lines:
        linesTick(game, hooks);
        break;
    case EditorTool::Count:
        countTick(game, hooks);
        break;
    case EditorTool::Copy:
        copyTick(game, hooks);
        break;
    case EditorTool::Paste:
        pasteTick(game, hooks);
        break;
    }
    const bool selecting = editor.tool == EditorTool::Rectangle || editor.tool == EditorTool::Lines ||
                           editor.tool == EditorTool::Count;
    if (selecting && mouse.leftHeld && mouse.rightPressed)
        mouse.leftHeld = false;
    clearClicks(mouse);
}

void EditorTools::copyTick(GameState& game, ToolHooks& hooks) {
    EditorState& editor = game.editor;
    if (game.mouse.leftPressed)
        anchorAtCursor(editor);
    if (!game.mouse.leftReleased)
        return;
    orderCorners(editor);
    const int32_t width = std::min(editor.cellX - editor.anchorX + 1, CopyBuffer::kSide);
    const int32_t height = std::min(editor.cellY - editor.anchorY + 1, CopyBuffer::kSide);
    if (width == 1 && height == 1) {
        buffer_.valid_ = false;
        buffer_.width_ = buffer_.height_ = 0;
    } else {
        if (!buffer_.cells_)
            buffer_.cells_ = std::make_unique<CellGrid>();
        for (int32_t dy = 0; dy < height; ++dy)
            for (int32_t dx = 0; dx < width; ++dx)
                buffer_.cells_->copyCell(dx, dy, game.cave.grid, editor.anchorX + dx, editor.anchorY + dy);
        buffer_.valid_ = true;
        buffer_.width_ = width;
        buffer_.height_ = height;
    }
    hooks.copyBufferChanged();
}

// Buffer cell (dx, dy) goes to (cellX + dx, cellY + dy): the copy's columns
// stay columns.
void EditorTools::pasteTick(GameState& game, ToolHooks& hooks) {
    EditorState& editor = game.editor;
    editor.anchorX = editor.cellX + buffer_.width_ - 1;
    editor.anchorY = editor.cellY + buffer_.height_ - 1;
    if (!game.mouse.leftPressed || !buffer_.valid_)
        return;
    if (!markChanged(game, hooks))
        return;
    for (int32_t dy = 0; dy < buffer_.height_; ++dy)
        for (int32_t dx = 0; dx < buffer_.width_; ++dx) {
            const int32_t x = editor.cellX + dx, y = editor.cellY + dy;
            if (!insideCave(game, x, y))
                continue;
            game.cave.grid.copyCell(x, y, *buffer_.cells_, dx, dy);
            if (game.cave.grid.code(x, y) == kRandomCell)
                leaveToRandomFill(game, x, y);
        }
    for (int32_t y = 1; y <= caveHeight(game.cave.gra); ++y)
        for (int32_t x = 1; x <= caveWidth(game.cave.gra); ++x) {
            CellRecord& cell = game.cave.grid.at(x, y);
            cell.drawX = x;
            cell.drawY = y;
            InitCellAnimation(game, x, y);
        }
    KeepSinglePlayerStart(game);
    rebuildPlayLayer(game);
    hooks.copyBufferChanged();
}

void EditorTools::scrollEditorView(GameState& game) {
    EditorState& editor = game.editor;
    const ViewState& view = game.view;
    const bool mouseScroll = actionHeld(game, kActionEditorMouseScroll);
    const double reachX = 0.35 * view.columns, reachY = 0.35 * view.rows;
    if (actionHeld(game, kActionRight) || (mouseScroll && editor.cellX > editor.viewX + reachX))
        stepView(editor.viewX, view.cx, 1);
    if (actionHeld(game, kActionLeft) || (mouseScroll && editor.cellX < editor.viewX - reachX))
        stepView(editor.viewX, view.cx, -1);
    if (actionHeld(game, kActionDown) || (mouseScroll && editor.cellY > editor.viewY + reachY))
        stepView(editor.viewY, view.cy, 1);
    if (actionHeld(game, kActionUp) || (mouseScroll && editor.cellY < editor.viewY - reachY))
        stepView(editor.viewY, view.cy, -1);
    // The upper bound wins: a cave smaller than the view is held at its right
    // and bottom edges.
    editor.viewX = std::max(editor.viewX, view.columns / 2);
    editor.viewY = std::max(editor.viewY, view.rows / 2);
    editor.viewX = std::min(editor.viewX, caveWidth(game.cave.gra) - view.columns / 2);
    editor.viewY = std::min(editor.viewY, caveHeight(game.cave.gra) - view.rows / 2);
}

void AddLinePoint(GameState& game, int32_t x, int32_t y) { game.editor.linePoints.push_back({x, y}); }

// The running coordinate is a 32-bit float, and each sum with the quotient
// (computed in double) is stored back into it: the cells of a line depend on
// exactly that rounding.
void DrawCellLine(GameState& game, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    game.editor.linePoints.clear();
    const int32_t width = caveWidth(game.cave.gra), height = caveHeight(game.cave.gra);
    x1 = std::min(std::max(x1, 1), width);
    x2 = std::min(std::max(x2, 1), width);
    y1 = std::min(std::max(y1, 1), height);
    y2 = std::min(std::max(y2, 1), height);
    const int32_t dy = std::abs(y2 - y1);
    if (dy == 0) {
        for (int32_t x = std::min(x1, x2); x <= std::max(x1, x2); ++x)
            AddLinePoint(game, x, y1);
        return;
    }
    const int32_t dx = std::abs(x2 - x1);
    if (dx == 0) {
        for (int32_t y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
            AddLinePoint(game, x1, y);
        return;
    }
    if (dy < dx) {
        if (x2 < x1) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        const double step = (y2 > y1 ? 1.0 : -1.0) * dy / dx;
        float y = static_cast<float>(y1);
        for (int32_t x = x1; x <= x2; ++x) {
            AddLinePoint(game, x, roundHalfEven(y));
            y = static_cast<float>(y + step);
        }
    } else {
        if (y2 < y1) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        const double step = (x2 > x1 ? 1.0 : -1.0) * dx / dy;
        float x = static_cast<float>(x1);
        for (int32_t y = y1; y <= y2; ++y) {
            AddLinePoint(game, roundHalfEven(x), y);
            x = static_cast<float>(x + step);
        }
    }
}

void RemovePlayerStarts(GameState& game) {
    for (int32_t y = 1; y <= caveHeight(game.cave.gra); ++y)
        for (int32_t x = 1; x <= caveWidth(game.cave.gra); ++x)
            if (game.cave.grid.code(x, y) == kPlayer)
                game.cave.grid.code(x, y) = kSpace;
}

void KeepSinglePlayerStart(GameState& game) {
    bool kept = false;
    for (int32_t y = caveHeight(game.cave.gra); y >= 1; --y)
        for (int32_t x = caveWidth(game.cave.gra); x >= 1; --x)
            if (game.cave.grid.code(x, y) == kPlayer) {
                if (kept)
                    game.cave.grid.code(x, y) = kSpace;
                kept = true;
            }
}

} // namespace qx7k::editor
