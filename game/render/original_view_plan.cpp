/*
 * Decides, without GL, what the flat view shows at each cell. cellLookContext and playerLookOf
 * copy the game values that looks depend on. spriteFor maps an element code to a sprite from those
 * values, and playerSprite overrides it at the player's cell. visitedCells bounds the loops by the
 * visible window around the view centre, the cave size and the grid, and resolveViewCell says
 * which element each cell shows and where. planOriginalCells ties these together row by row.
 */
#include "original_view_plan.h"

#include "display_list_entries.h"
#include "frame_math.h"
#include "game/core/element_codes.h"

#include <algorithm>
#include <iterator>

namespace qx7k {
namespace {

// Four sprites, each shown for two phases.
int byPhasePairs(int first, int32_t phase) { return first + (phase & 7) / 2; }

// Phases 0, 1, 6, 7 show the wings open, 2 and 5 half, 3 and 4 closed.
int flapping(int open, int half, int closed, int32_t phase) {
    static constexpr int kWings[8] = {0, 0, 1, 2, 2, 1, 0, 0};
    // Masking with 7 keeps the index in 0..7, negative phases included.
    const int wings = kWings[phase & 7];
    return wings == 0 ? open : wings == 1 ? half : closed;
}

// The last cell a loop may visit: the grid holds 0..201.
constexpr int32_t kLastGridCell = CellGrid::kSize - 1;

} // namespace

// Braced initialisation follows SpriteContext's field order. The magic wall counts as active only
// in the Active state.
SpriteContext cellLookContext(const GameState& game) {
    return {game.machine.state, game.machine.animationPhase, game.cave.gra.diamondsNeeded, game.machine.blink,
            game.player.magicWallState == MagicWallState::Active};
}

// Braced initialisation follows PlayerLook's field order: hatching, dead, pose, phase, blink.
PlayerLook playerLookOf(const GameState& game) {
    return {game.player.hatchingCounter, game.player.dead, game.player.pose, game.machine.animationPhase,
            game.machine.blink};
}

int spriteFor(int32_t element, const SpriteContext& context) {
    const int32_t p = context.phase & 7;
    switch (element) {
    case kSteelWall:
    case kSteelWallDestructible:
        return kSpriteSteelWall;
    case kBoulder:
    case kFallingBoulder:
        return kSpriteBoulder;
    case kDiamond:
    case kFallingDiamond:
        // The eight diamond frames come from two runs of four sprites. For example, p 2 gives
        // kSpriteDiamond + 2 and p 6 gives kSpriteDiamondLate + 2.
        return p < 4 ? kSpriteDiamond + p : kSpriteDiamondLate + p - 4;
    case kWall:
    case kExpandingWallHorizontal:
    case kExpandingWallVertical:
    case kExpandingWall:
        return kSpriteWall;
    case kButterfly + 0:
    case kButterfly + 1:
    case kButterfly + 2:
    case kButterfly + 3:
        return flapping(kSpriteButterflyOpen, kSpriteButterflyHalf, kSpriteButterflyClosed, p);
    case kStonefly + 0:
    case kStonefly + 1:
    case kStonefly + 2:
    case kStonefly + 3:
        return flapping(kSpriteStoneflyOpen, kSpriteStoneflyHalf, kSpriteStoneflyClosed, p);
    case kFirefly + 0:
    case kFirefly + 1:
    case kFirefly + 2:
    case kFirefly + 3:
        return byPhasePairs(kSpriteFirefly, p);
    case kDirt:
        return kSpriteDirt;
    case kOutbox:
        if (context.state == GameStateId::Editor)
            return kSpriteExitFrame;
        // During play the exit shows as steel wall while diamonds are still needed or blink is 0,
        // and as the exit frame otherwise.
        return context.diamondsNeeded > 0 || context.blink == 0 ? kSpriteSteelWall : kSpriteExitFrame;
    case kHiddenOutbox:
        return kSpriteSteelWall;
    case kAmoeba:
        return byPhasePairs(kSpriteAmoeba, p);
    case kSlime:
        return byPhasePairs(kSpriteSlime, p);
    case kPlayer:
        // During play the player's own code draws nothing here; playerSprite gives the player cell
        // its look later.
        return context.state == GameStateId::Editor ? kSpriteExitFrame : kNoSprite;
    case kDiamondBirth + 4:
        return kSpriteBirthA;
    case kDiamondBirth + 3:
        return kSpriteBirthB;
    case kDiamondBirth + 2:
        return kSpriteBirthD;
    case kDiamondBirth + 1:
        return kSpriteBirthC;
    case kDiamondBirth + 0:
        return kSpriteExplosionC;
    case kExplodeToSpace + 4:
        return kSpriteExplosionC;
    case kExplodeToSpace + 3:
        return kSpriteExplosionA;
    case kExplodeToSpace + 2:
        return kSpriteExplosionB;
    case kExplodeToSpace + 1:
        return kSpriteExplosionA;
    case kExplodeToSpace + 0:
        return kSpriteExplosionC;
    case kExplodeToBoulder + 4:
        return kSpriteBoulderBirthD;
    case kExplodeToBoulder + 3:
        return kSpriteBoulderBirthC;
    case kExplodeToBoulder + 2:
        return kSpriteBoulderBirthB;
    case kExplodeToBoulder + 1:
    case kExplodeToBoulder + 0:
        return kSpriteBoulderBirthA;
    case kMagicWall:
        // The magic wall animates when active or in the editor; otherwise it looks like a plain
        // wall.
        return context.magicWallActive || context.state == GameStateId::Editor
                   ? byPhasePairs(kSpriteMagicWall, p)
                   : kSpriteWall;
    case kVoodooDoll:
        return kSpritePlayer;
    default:
        return kNoSprite;
    }
}

// Rules apply in order. The pose picks a sprite only with hatching 0, not dead, and a pose inside
// the table. Walking sprites add the phase, so phase 5 walking right gives
// kSpritePlayerWalkingRight + 5. Idle6 shows Idle4 at phases 2, 3, 6 and 7. Hatching then
// overrides: above 3 it blinks between steel wall and exit frame, and 3, 2 and 1 give explosion
// frames.
int playerSprite(int sprite, const PlayerLook& look) {
    const int32_t p = look.phase & 7;
    static constexpr int kByPose[] = {kSpritePlayer,      kSpritePlayerWalkingRight, kSpritePlayerWalkingLeft,
                                      kSpritePlayerIdle3, kSpritePlayerIdle4,        kSpritePlayerIdle5,
                                      kSpritePlayerIdle6};
    const auto pose = static_cast<std::size_t>(look.pose);
    // A dead player with hatching 0 keeps the incoming sprite, kNoSprite at a player-code cell.
    if (look.hatching == 0 && !look.dead && pose < std::size(kByPose)) {
        sprite = kByPose[pose];
        if (sprite == kSpritePlayerWalkingRight || sprite == kSpritePlayerWalkingLeft)
            sprite += p;
        else if (sprite == kSpritePlayerIdle6 && (p / 2) % 2 != 0)
            sprite = kSpritePlayerIdle4; // the foot taps
    }
    if (look.hatching > 3)
        sprite = look.blink == 0 ? kSpriteSteelWall : kSpriteExitFrame;
    if (look.hatching == 3)
        sprite = kSpriteExplosionC;
    else if (look.hatching == 2)
        sprite = kSpriteExplosionA;
    else if (look.hatching == 1)
        sprite = kSpriteExplosionB;
    return sprite;
}

int bonusFlashSprite(int32_t phase) { return byPhasePairs(kSpriteBonusFlash, phase); }

// The window spans the focus minus half the columns minus 1 to the focus plus half plus 2, so
// partly visible cells are included. x0 is capped at width - columns so it never starts past the
// last screenful. For example, width 40, columns 20 and fx 38 give x0 27, capped to 20. x1 is
// raised to columns + extra near the left edge.
VisibleWindow computeVisibleWindow(double fx, double fy, int32_t columns, int32_t rows, int32_t width,
                                   int32_t height, int32_t extra) {
    VisibleWindow v;
    // Rounding is half to even. For example, fx 10.5 with 20 columns gives x0 = round(-0.5) = 0
    // and x1 = round(22.5) = 22.
    v.x0 = roundHalfEven(fx - columns / 2.0 - 1);
    v.x1 = roundHalfEven(columns / 2.0 + fx + 2);
    v.y0 = roundHalfEven(fy - rows / 2.0 - 1);
    v.y1 = roundHalfEven(rows / 2.0 + fy + 2);
    if (width - columns < v.x0)
        v.x0 = width - columns;
    if (v.x1 < columns + extra)
        v.x1 = columns + extra;
    if (height - rows < v.y0)
        v.y0 = height - rows;
    if (v.y1 < rows + extra)
        v.y1 = rows + extra;
    return v;
}

EditorMarker editorMarkerFor(int32_t element) {
    switch (element) {
    case kButterfly + 2:
    case kStonefly + 2:
        return {kListMarkerArrow, 270};
    case kFirefly + 0:
        return {kListMarkerArrowMirrored, 270};
    case kButterfly + 3:
    case kStonefly + 3:
        return {kListMarkerArrow, 180};
    case kFirefly + 1:
        return {kListMarkerArrowMirrored, 180};
    case kButterfly + 0:
    case kStonefly + 0:
        return {kListMarkerArrow, 90};
    case kFirefly + 2:
    case kFallingBoulder:
    case kFallingDiamond:
        return {kListMarkerArrowMirrored, 90};
    case kButterfly + 1:
    case kStonefly + 1:
        return {kListMarkerArrow, 0};
    case kFirefly + 3:
        return {kListMarkerArrowMirrored, 0};
    case kExpandingWallHorizontal:
        return {kListMarkerDoubleArrow, 90};
    case kExpandingWallVertical:
        return {kListMarkerDoubleArrow, 0};
    case kExpandingWall:
        return {kListMarkerDoubleArrow, 0, true};
    case kSteelWallDestructible:
        return {kListMarkerCross, 90};
    case kPlayer:
        return {0, 0, false, "IN", 0.2};
    case kOutbox:
    case kHiddenOutbox:
        return {0, 0, false, "OUT", 0.16};
    default:
        return {};
    }
}

ViewCell resolveViewCell(const GameState& game, int32_t x, int32_t y) {
    const bool editor = game.machine.state == GameStateId::Editor;
    const CellRecord& cell = game.cave.grid.at(x, y);
    const int32_t code = game.cave.grid.code(x, y);
    // The cell starts with its grid code and its draw position; randomCell records the code
    // itself, even when the element is replaced below.
    ViewCell c{x, y, cell.drawX, cell.drawY, code, code == kRandomCell, false};
    // Editor random cells show what the random fill holds for them, with kRandomCell passed as the
    // third argument.
    if (editor && code == kRandomCell) {
        c.element = game.editor.randomFill.at(x, y, kRandomCell);
    } else if (cell.absorbed != kNoAbsorbed) {
        c.element = cell.absorbed;
        c.x = cell.absorbStartX;
        c.y = cell.absorbStartY;
    }
    // Only outside the editor, so the editor never gets player sprites.
    c.playerCell = !editor && x == game.player.x && y == game.player.y;
    return c;
}

// Column and row 0 are skipped, and ends are capped at W + 2 and H + 2. For example, a visible
// width of 38 stops x at 40 at most, and never past grid cell 201.
CellSpan visitedCells(const GameState& game, int32_t extra) {
    const ViewState& v = game.view;
    const int32_t w = game.cave.gra.visibleWidth2;
    const int32_t h = game.cave.gra.visibleHeight2;
    const VisibleWindow window = computeVisibleWindow(v.cx, v.cy, v.columns, v.rows, w, h, extra);
    // The loops stop at the grid's last cell whatever the record says.
    return {std::max(1, window.x0), std::min({w + 2, window.x1, kLastGridCell}), std::max(1, window.y0),
            std::min({h + 2, window.y1, kLastGridCell})};
}

// Space cells outside the editor are skipped unless the bonus-life flash is on. Random-cell
// elements lose their sprite, and spriteless cells survive only in the editor, where markers and
// labels still need them. The reserve is an upper bound.
std::vector<TileDraw> planOriginalCells(const GameState& game) {
    const bool editor = game.machine.state == GameStateId::Editor;
    const SpriteContext context = cellLookContext(game);
    const PlayerLook look = playerLookOf(game);
    const bool flash = game.player.bonusLifeFlash > 0;

    std::vector<TileDraw> out;
    const CellSpan span = visitedCells(game, 0);
    out.reserve(span.count());
    for (int32_t y = span.yFrom; y <= span.yTo; ++y)
        for (int32_t x = span.xFrom; x <= span.xTo; ++x) {
            const ViewCell c = resolveViewCell(game, x, y);
            TileDraw t{x, y, c.x, c.y, kNoSprite, c.element, c.randomCell};
            if (t.element == kSpace && !editor) {
                if (!flash)
                    continue;
                // A flashing space is drawn at its grid cell, discarding any absorption start
                // position.
                t.x = x;
                t.y = y;
                t.sprite = bonusFlashSprite(game.machine.animationPhase);
            } else {
                t.sprite = spriteFor(t.element, context);
            }
            if (c.playerCell)
                t.sprite = playerSprite(t.sprite, look);
            // In the editor the random fill may itself hold kRandomCell; that cell shows only its
            // label.
            if (t.element == kRandomCell)
                t.sprite = kNoSprite;
            if (t.sprite == kNoSprite && !editor)
                continue;
            out.push_back(t);
        }
    return out;
}

} // namespace qx7k
