// The editor's drawing tools: what the mouse does to the cell grid in the
// editor state, once a tick, and the scrolling of the editor's view.
#pragma once

#include "editor/core/palette.h"
#include "game/core/cell_grid.h"
#include "game/core/game_state.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace qx7k::editor {

// What the tools ask of the rest of the editor.
class ToolHooks {
public:
    virtual ~ToolHooks() = default;
    // The dialog converting a set of the older own format is open: no tool runs.
    virtual bool conversionDialogOpen() const = 0;
    // Offers the conversion of a set of the older own format (ConvertOldSetRandoms);
    // false when the set was of that format and the offer was made.
    virtual bool offerOldSetConversion() = 0;
    // The cave itself is marked changed: its objects are map cells.
    virtual bool caveEdited() const = 0;
    // Ticks the "cave changed" state (which turns the cave's objects into map cells).
    // The user may refuse it: caveEdited() then stays false and the stroke is dropped.
    virtual void markCaveChanged() = 0;
    // The copy buffer changed: its label and the paste button follow it.
    virtual void copyBufferChanged() = 0;
    struct Count {
        std::array<int32_t, kCountRows> rows{};
        int32_t width = 0, height = 0, area = 0;
        bool operator==(const Count&) const = default;
    };
    virtual void showCount(const Count& count) = 0;
};

// Up to 200 x 200 whole cells, read as cell(dx, dy).
class CopyBuffer {
public:
    static constexpr int kSide = 200;
    bool valid() const { return valid_; }
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    // "w x h", or "0 x 0" when empty.
    std::string sizeText() const;
    // The code of cell (dx, dy), 0 <= dx < width(), 0 <= dy < height().
    int32_t code(int32_t dx, int32_t dy) const { return cells_->code(dx, dy); }

private:
    friend class EditorTools;
    bool valid_ = false;
    int32_t width_ = 0, height_ = 0;
    std::unique_ptr<CellGrid> cells_; // made on the first copy
};

// The tools, with the copy buffer that outlives caves and sets.
class EditorTools {
public:
    // ApplyEditorTool: one tick of mouse editing in the editor state.
    void applyEditorTool(GameState& game, ToolHooks& hooks);
    // ScrollEditorView: one tick of view scrolling.
    void scrollEditorView(GameState& game);
    const CopyBuffer& copyBuffer() const { return buffer_; }

private:
    void copyTick(GameState& game, ToolHooks& hooks);
    void pasteTick(GameState& game, ToolHooks& hooks);

    CopyBuffer buffer_;
};

// The library's play layer of the current cave and level built again from its
// base layer, so that cells left to the random fill get their element.
void rebuildPlayLayer(GameState& game);

// DrawCellLine: game.editor.linePoints := the cells of the line.
void DrawCellLine(GameState& game, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void AddLinePoint(GameState& game, int32_t x, int32_t y);
// The inbox rules: every inbox of the cave becomes space; only the bottom-most,
// right-most inbox stays.
void RemovePlayerStarts(GameState& game);
void KeepSinglePlayerStart(GameState& game);

} // namespace qx7k::editor
