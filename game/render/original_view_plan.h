// What the flat (ORIGINAL) cave view draws: the sprite of each element, the
// player's sprite, the visible window and the editor's markers. No GL here.
#pragma once

#include "game/core/game_state.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qx7k {

inline constexpr int kNoSprite = -1;

// The values the sprite of an element depends on.
struct SpriteContext {
    GameStateId state = GameStateId::Playing;
    int32_t phase = 0; // animation phase 0..7
    int32_t diamondsNeeded = 0;
    int32_t blink = 0;
    bool magicWallActive = false;
};
// The game's values that choose the look of elements and of the player.
SpriteContext cellLookContext(const GameState& game);
// Sprite of the element code, or kNoSprite.
int spriteFor(int32_t element, const SpriteContext& context);

struct PlayerLook {
    int32_t hatching = 0;
    bool dead = false;
    PlayerPose pose = PlayerPose::Standing;
    int32_t phase = 0;
    int32_t blink = 0;
};
PlayerLook playerLookOf(const GameState& game);
// The player rules at the player's cell, applied over the element's sprite.
int playerSprite(int sprite, const PlayerLook& look);
// The space cell's sprite while the bonus-life flash shows.
int bonusFlashSprite(int32_t phase);

// Cells x0..x1, y0..y1 (grid coordinates) are drawn.
struct VisibleWindow {
    int32_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    bool operator==(const VisibleWindow&) const = default;
};
// Around the focus (fx, fy) with C x R cells (columns x rows) shown; width and
// height the cave's visible size minus 2. `extra` raises x1 to at least C + extra
// and y1 to R + extra.
VisibleWindow computeVisibleWindow(double fx, double fy, int32_t columns, int32_t rows, int32_t width,
                                   int32_t height, int32_t extra = 0);

// The editor's mark over an element: marker lists turned about z, or a text.
struct EditorMarker {
    int list = 0; // 0: none
    double rotation = 0;
    bool twice = false; // the list again after a further 90 degrees
    const char* text = nullptr;
    double textSize = 0;
};
EditorMarker editorMarkerFor(int32_t element);

// A visited cell as both cave views see it: the element it shows (the overlay
// element, or in the editor what the random fill chose) and where it is drawn.
struct ViewCell {
    int32_t gridX = 0, gridY = 0;
    double x = 0, y = 0; // drawing position, in cells
    int32_t element = 0;
    bool randomCell = false; // the cell's element is still to be chosen (editor)
    bool playerCell = false; // the player's position, outside the editor
};
ViewCell resolveViewCell(const GameState& game, int32_t x, int32_t y);

// The grid cells a view visits: the visible window within the cave's rows and
// columns 1..H + 2 and 1..W + 2 (and the grid).
struct CellSpan {
    int32_t xFrom = 0, xTo = -1, yFrom = 0, yTo = -1;
    std::size_t count() const {
        return xTo < xFrom || yTo < yFrom
                   ? 0
                   : static_cast<std::size_t>(xTo - xFrom + 1) * static_cast<std::size_t>(yTo - yFrom + 1);
    }
};
CellSpan visitedCells(const GameState& game, int32_t extra);

// One cell of the flat view: where it goes and what it shows.
struct TileDraw {
    int32_t gridX = 0, gridY = 0;
    double x = 0, y = 0; // drawing position, in cells
    int sprite = kNoSprite;
    int32_t element = 0;
    bool randomCell = false; // the cell's element is still to be chosen (editor)
};

// Every cell the flat view visits, in drawing order, with its sprite. Cells that
// draw nothing outside the editor are left out.
std::vector<TileDraw> planOriginalCells(const GameState& game);

} // namespace qx7k
