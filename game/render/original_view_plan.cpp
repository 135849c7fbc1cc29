#include "original_view_plan.h"

#include "frame_math.h"
#include "game/core/element_codes.h"

#include <algorithm>

namespace qx7k {
namespace {

// Four sprites, each shown for two phases.
int byPhasePairs(int first, int32_t phase) { return first + (phase & 7) / 2; }

// 0, 1, 6, 7 -> a; 2, 5 -> b; 3, 4 -> c: wings open, half and closed.
int flapping(int a, int b, int c, int32_t phase) {
    switch (phase & 7) {
    case 2:
    case 5:
        return b;
    case 3:
    case 4:
        return c;
    default:
        return a;
    }
}

// The last cell a loop may visit: the grid holds 0..201.
constexpr int32_t kLastGridCell = CellGrid::kSize - 1;

} // namespace

SpriteContext CellLookContext(const GameState& g) {
    return {g.state, g.animationPhase, g.gra.diamondsNeeded, g.blink, g.player.magicWallState == 1};
}

PlayerLook PlayerLookOf(const GameState& g) {
    return {g.player.hatchingCounter, g.player.dead != 0, g.player.pose, g.animationPhase, g.blink};
}

int SpriteFor(int32_t e, const SpriteContext& c) {
    const int32_t p = c.phase & 7;
    switch (e) {
    case 2:
    case 58:
        return 2;
    case 1:
    case 51:
        return 0;
    case 3:
    case 53: {
        static constexpr int kDiamond[8] = {3, 4, 5, 6, 56, 57, 58, 59};
        return kDiamond[p];
    }
    case 5:
    case 55:
    case 56:
    case 57:
        return 7;
    case 6:
    case 7:
    case 8:
    case 9:
        return flapping(8, 9, 14, p);
    case 66:
    case 67:
    case 68:
    case 69:
        return flapping(82, 81, 80, p);
    case 16:
    case 17:
    case 18:
    case 19:
        return byPhasePairs(17, p);
    case 10:
        return 10;
    case 30:
        if (c.state == kStateEditor)
            return 16;
        return c.diamondsNeeded > 0 || c.blink == 0 ? 2 : 16;
    case 31:
        return 2;
    case 20:
        return byPhasePairs(30, p);
    case 21:
        return byPhasePairs(42, p);
    case 4:
        return c.state == kStateEditor ? 16 : kNoSprite;
    case 50:
        return 46;
    case 49:
        return 47;
    case 48:
        return 49;
    case 47:
        return 48;
    case 46:
        return 13;
    case 45:
        return 13;
    case 44:
        return 11;
    case 43:
        return 12;
    case 42:
        return 11;
    case 41:
        return 13;
    case 40:
        return 86;
    case 39:
        return 85;
    case 38:
        return 84;
    case 37:
    case 36:
        return 83;
    case 25:
        return c.magicWallActive || c.state == kStateEditor ? byPhasePairs(34, p) : 7;
    case 22:
        return 1;
    default:
        return kNoSprite;
    }
}

int PlayerSprite(int s, const PlayerLook& look) {
    const int32_t p = look.phase & 7;
    if (look.hatching == 0 && !look.dead) {
        switch (look.pose) {
        case 0:
            s = 1;
            break;
        case 1:
            s = 72 + p;
            break;
        case 2:
            s = 64 + p;
            break;
        case 3:
            s = 27;
            break;
        case 4:
            s = 26;
            break;
        case 5:
            s = 28;
            break;
        case 6:
            s = (p / 2) % 2 == 0 ? 29 : 26;
            break;
        default:
            break;
        }
    }
    if (look.hatching > 3)
        s = look.blink == 0 ? 2 : 16;
    if (look.hatching == 3)
        s = 13;
    else if (look.hatching == 2)
        s = 11;
    else if (look.hatching == 1)
        s = 12;
    return s;
}

int BonusFlashSprite(int32_t phase) { return byPhasePairs(38, phase); }

VisibleWindow ComputeVisibleWindow(double fx, double fy, int32_t columns, int32_t rows, int32_t w, int32_t h,
                                   int32_t extra) {
    VisibleWindow v;
    v.x0 = RoundHalfEven(fx - columns / 2.0 - 1);
    v.x1 = RoundHalfEven(columns / 2.0 + fx + 2);
    v.y0 = RoundHalfEven(fy - rows / 2.0 - 1);
    v.y1 = RoundHalfEven(rows / 2.0 + fy + 2);
    if (w - columns < v.x0)
        v.x0 = w - columns;
    if (v.x1 < columns + extra)
        v.x1 = columns + extra;
    if (h - rows < v.y0)
        v.y0 = h - rows;
    if (v.y1 < rows + extra)
        v.y1 = rows + extra;
    return v;
}

EditorMarker EditorMarkerFor(int32_t e) {
    constexpr int kArrow = 34, kArrowMirrored = 35, kDoubleArrow = 36, kCross = 37;
    switch (e) {
    case 8:
    case 68:
        return {kArrow, 270};
    case 16:
        return {kArrowMirrored, 270};
    case 9:
    case 69:
        return {kArrow, 180};
    case 17:
        return {kArrowMirrored, 180};
    case 6:
    case 66:
        return {kArrow, 90};
    case 18:
    case 51:
    case 53:
        return {kArrowMirrored, 90};
    case 7:
    case 67:
        return {kArrow, 0};
    case 19:
        return {kArrowMirrored, 0};
    case 55:
        return {kDoubleArrow, 90};
    case 56:
        return {kDoubleArrow, 0};
    case 57:
        return {kDoubleArrow, 0, true};
    case 58:
        return {kCross, 90};
    case 4:
        return {0, 0, false, "IN", 0.2};
    case 30:
    case 31:
        return {0, 0, false, "OUT", 0.16};
    default:
        return {};
    }
}

ViewCell ResolveViewCell(const GameState& g, int32_t x, int32_t y) {
    const bool editor = g.state == kStateEditor;
    const CellRecord& cell = g.grid.at(x, y);
    const int32_t code = g.grid.code(x, y);
    ViewCell c{x, y, cell.drawX, cell.drawY, code, code == kRandomCell, false};
    if (editor && code == kRandomCell) {
        const MapCell* shown = g.currentMap
                                   ? MapDataAtElement(g.lib, g.currentMap, static_cast<uint32_t>(x - 1),
                                                      static_cast<uint32_t>(y - 1), 0)
                                   : nullptr;
        if (shown)
            c.element = MapCodeToElement(NormalizeMapCode(shown->element));
    } else if (cell.absorbed != kNoAbsorbed) {
        c.element = cell.absorbed;
        c.x = cell.absorbStartX;
        c.y = cell.absorbStartY;
    }
    c.playerCell = !editor && x == g.player.x && y == g.player.y;
    return c;
}

CellSpan VisitedCells(const GameState& g, int32_t extra) {
    const ViewState& v = g.view;
    const int32_t w = g.gra.visibleWidth2;
    const int32_t h = g.gra.visibleHeight2;
    const VisibleWindow window = ComputeVisibleWindow(v.cx, v.cy, v.columns, v.rows, w, h, extra);
    // The loops stop at the grid's last cell whatever the record says.
    return {std::max(1, window.x0), std::min({w + 2, window.x1, kLastGridCell}), std::max(1, window.y0),
            std::min({h + 2, window.y1, kLastGridCell})};
}

std::vector<TileDraw> PlanOriginalCells(const GameState& g) {
    const bool editor = g.state == kStateEditor;
    const SpriteContext context = CellLookContext(g);
    const PlayerLook look = PlayerLookOf(g);
    const bool flash = g.player.bonusLifeFlash > 0;

    std::vector<TileDraw> out;
    const CellSpan span = VisitedCells(g, 0);
    out.reserve(span.count());
    for (int32_t y = span.yFrom; y <= span.yTo; ++y)
        for (int32_t x = span.xFrom; x <= span.xTo; ++x) {
            const ViewCell c = ResolveViewCell(g, x, y);
            TileDraw t{x, y, c.x, c.y, kNoSprite, c.element, c.randomCell};
            if (t.element == kSpace && !editor) {
                if (!flash)
                    continue;
                t.x = x;
                t.y = y;
                t.sprite = BonusFlashSprite(g.animationPhase);
            } else {
                t.sprite = SpriteFor(t.element, context);
            }
            if (c.playerCell)
                t.sprite = PlayerSprite(t.sprite, look);
            if (t.element == kRandomCell)
                t.sprite = kNoSprite;
            if (t.sprite == kNoSprite && !editor)
                continue;
            out.push_back(t);
        }
    return out;
}

} // namespace qx7k
