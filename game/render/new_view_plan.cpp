/*
 * Pure decisions behind the NEW cave view, with no GL calls. They choose the model each element
 * shows and how the player's pose and hatching override it, give each model its material, texture
 * motion and glows, and supply the timing curves for explosions, wings, the firefly and the player
 * figure. planNewCells builds the per-cell choices that the drawing code walks. Everything is
 * recomputed each frame from game state and the tick.
 */
#include "new_view_plan.h"

#include "display_list_entries.h"
#include "game/core/element_codes.h"
#include "overlay_layout.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

namespace qx7k {
namespace {

constexpr double kDegree = std::numbers::pi / 180;

// Maps a channel 0..255 onto [0, 255/256], so 255 never gives exactly 1.
double part(uint8_t channel) { return channel / 256.0; }

} // namespace

int modelIndexFor(int32_t element, const SpriteContext& context) {
    const bool editor = context.state == GameStateId::Editor;
    switch (element) {
    case kSteelWall:
    case kSteelWallDestructible:
        return kModelSteel;
    case kBoulder:
    case kFallingBoulder:
        return kModelBoulder;
    case kDiamond:
    case kFallingDiamond:
        return kModelDiamond;
    case kWall:
    case kExpandingWallHorizontal:
    case kExpandingWallVertical:
    case kExpandingWall:
        return kModelWall;
    case kButterfly + 0:
    case kButterfly + 1:
    case kButterfly + 2:
    case kButterfly + 3:
        return kModelButterfly;
    case kStonefly + 0:
    case kStonefly + 1:
    case kStonefly + 2:
    case kStonefly + 3:
        return kModelStonefly;
    case kFirefly + 0:
    case kFirefly + 1:
    case kFirefly + 2:
    case kFirefly + 3:
        return kModelFirefly;
    case kDirt:
        return kModelDirt;
    case kSlime:
        return kModelSlime;
    case kAmoeba:
        return kModelAmoeba;
    case kHiddenOutbox:
        return kModelExitFrame;
    case kOutbox:
        if (editor)
            return kModelExitFrame;
        // Outside the editor an outbox shows as steel while diamonds are still needed or blink is
        // 0, and as the exit frame otherwise.
        return context.diamondsNeeded > 0 || context.blink == 0 ? kModelSteel : kModelExitFrame;
    case kPlayer:
        // In play the player cell gets no model here; planNewCells replaces it through
        // playerModel.
        return editor ? kModelExitFrame : kNoModel;
    case kExplodeToBoulder + 4:
    case kDiamondBirth + 4:
        return kModelBirthA;
    case kExplodeToBoulder + 3:
    case kDiamondBirth + 3:
        return kModelBirthB;
    case kExplodeToBoulder + 2:
    case kDiamondBirth + 2:
        return kModelBirthD;
    case kExplodeToBoulder + 1:
    case kDiamondBirth + 1:
        return kModelBirthC;
    case kExplodeToBoulder + 0:
    case kDiamondBirth + 0:
    case kExplodeToSpace + 4:
    case kExplodeToSpace + 0:
        return kModelExplosionC;
    case kExplodeToSpace + 3:
    case kExplodeToSpace + 1:
        return kModelExplosionA;
    case kExplodeToSpace + 2:
        return kModelExplosionB;
    case kMagicWall:
        // An inactive magic wall looks like plain wall, except in the editor.
        return context.magicWallActive || editor ? kModelMagicWall : kModelWall;
    case kVoodooDoll:
        return kModelPlayer;
    case kRandomCell:
        return kModelRandomCell;
    default:
        return kNoModel;
    }
}

ModelChoice playerModel(ModelChoice choice, const PlayerLook& look) {
    static constexpr int kByPose[7] = {kModelPlayer,      kModelPlayerWalkingRight, kModelPlayerWalkingLeft,
                                       kModelPlayerIdle3, kModelPlayerIdle4,        kModelPlayerIdle5,
                                       kModelPlayerIdle6};
    const auto pose = static_cast<std::size_t>(look.pose);
    // The pose table applies only while not hatching and not dead; a pose past its seven entries
    // keeps the choice passed in.
    if (look.hatching == 0 && !look.dead && pose < std::size(kByPose))
        choice.u = kByPose[pose];
    if (look.hatching > 3)
        choice.u = look.blink == 0 ? kModelSteel : kModelExitFrame;
    if (look.hatching == 3)
        choice = {kExplodeToSpace + 2, kModelExplosionC};
    else if (look.hatching == 2)
        choice = {kExplodeToSpace + 3, kModelExplosionA};
    else if (look.hatching == 1)
        choice = {kExplodeToSpace + 4, kModelExplosionB};
    return choice;
}

bool isExplosionStage(int32_t element) {
    // Any code from kExplodeToBoulder through kDiamondBirth + 4 counts, so this relies on the
    // explosion and birth stage codes forming one block.
    return element >= kExplodeToBoulder && element <= kDiamondBirth + 4;
}

bool isPlayerModel(int u) {
    switch (u) {
    case kModelPlayer:
    case kModelPlayerWalkingRight:
    case kModelPlayerWalkingLeft:
    case kModelPlayerIdle4:
    case kModelPlayerIdle3:
    case kModelPlayerIdle5:
    case kModelPlayerIdle6:
        return true;
    default:
        return false;
    }
}

MaterialChoice modelMaterial(int u, int32_t element, double scale, int32_t tick) {
    if (isExplosionStage(element))
        return {true, 3, 3, 127, 1};
    if (isPlayerModel(u))
        return {false, 2, 3, 127, 1};
    switch (u) {
    case kModelBoulder:
        // Brightness is the cell's scale for boulder, diamond and dirt; the firefly and magic wall
        // pulse it with sin(tick / 5).
        return {true, 7, 3, 70, scale};
    case kModelSteel:
        return {false, 2, 3, 90, 1};
    case kModelDiamond:
        return {true, 6, 1, 127, scale};
    case kModelWall:
        return {false, 3, 1, 70, 1};
    case kModelButterfly:
        return {true, 6, 1, 127, 1};
    case kModelStonefly:
        return {true, 7, 3, 70, 1};
    case kModelFirefly:
        return {true, 8, 8, 50, 1 + 0.2 * std::sin(tick / 5.0)};
    case kModelDirt:
        return {false, 1, 1, 120, scale};
    case kModelAmoeba:
        return {false, 4, 2, 10, 1};
    case kModelSlime:
        return {false, 5, 5, 80, 1};
    case kModelMagicWall:
        return {false, 1, 3, 120, 1 + 0.3 * std::sin(tick / 5.0)};
    case kModelExitFrame:
        // The hidden exit looks like steel wall; the open exit and the inbox
        // show the frame darker.
        return element == kHiddenOutbox ? MaterialChoice{false, 2, 3, 90, 1}
                                        : MaterialChoice{false, 2, 3, 120, 0.3};
    default:
        return {};
    }
}

MaterialColours materialFromColour(bool diffuseFromSecond, const Rgb& colour1, const Rgb& colour2,
                                   double shininess, double brightness, double alpha) {
    // Ambient rule: brightness above 1 adds 0.1 before scaling, below 1 only scales, and exactly 1
    // leaves the channel as it is; the result is clamped to 1. Example: channel 128 is 0.5, so
    // brightness 1.2 gives 1.2 * 0.6 = 0.72 and brightness 0.3 gives 0.15.
    auto first = [&](uint8_t channel) {
        double v = part(channel);
        if (brightness > 1)
            v = brightness * (v + 0.1);
        else if (brightness < 1)
            v = brightness * v;
        return std::min(v, 1.0);
    };
    // Specular rule: (v + 0.2) * 2, scaled and clamped, so at brightness 1 channel 0 gives 0.4 and
    // channel 128 already reaches 1.
    auto second = [&](uint8_t channel) { return std::min(brightness * ((part(channel) + 0.2) * 2), 1.0); };
    MaterialColours out;
    out.ambient = {first(colour1.r), first(colour1.g), first(colour1.b), alpha};
    out.specular = {second(colour2.r), second(colour2.g), second(colour2.b), alpha};
    out.diffuse = diffuseFromSecond ? out.specular : out.ambient;
    out.shininess = shininess;
    return out;
}

TextureMotion modelTextureMotion(int u, int32_t tick, int32_t x, int32_t y, double facing) {
    TextureMotion m;
    switch (u) {
    case kModelDiamond:
        // The column and row put neighbouring diamonds out of step.
        m.ty = -positiveMod(tick + x + y, 250) / 250.0;
        // The texture turns 90 degrees per facing step. Example for ty: tick 100 at column 3, row
        // 2 gives -105 / 250 = -0.42.
        m.turn = facing * 90;
        break;
    case kModelFirefly:
        // A scale between 0.6 and 1.2 about the texture's centre.
        m.centredScale = 0.9 + 0.3 * std::cos(tick / 4.0);
        break;
    case kModelAmoeba:
        m.tx = std::sin(tick / 400.0) + positiveMod(tick, 310) / 310.0;
        m.ty = std::cos(tick / 269.0) + positiveMod(tick, 320) / 320.0;
        break;
    case kModelSlime:
        m.tx = 5 * std::sin(tick / 430.0) + positiveMod(tick, 310) / 310.0;
        m.ty = 5 * std::cos(tick / 449.0) + positiveMod(tick, 220) / 220.0;
        break;
    case kModelMagicWall:
        m.tx = positiveMod(tick, 30) / 30.0;
        break;
    default:
        return m;
    }
    m.moves = true;
    return m;
}

bool modelTextureRepeats(int u) {
    return u == kModelDiamond || u == kModelFirefly || u == kModelAmoeba || u == kModelSlime;
}

Glows modelGlows(int u, int32_t element, int32_t tick, double growth) {
    Glows out;
    auto add = [&](int colour, double alpha, double halfSize, double z) {
        out.glow[static_cast<std::size_t>(out.count++)] = {colour, alpha, halfSize, z};
    };
    if (isExplosionStage(element)) {
        // Space explosions glow in cave colour 8 and other stages in 6; both layers grow with the
        // flash, and the outer one sits at z 0.6.
        const int g = element >= kExplodeToSpace && element <= kExplodeToSpace + 4 ? 8 : 6;
        add(g, 0.09 * growth, 2.3 * growth, 0);
        add(g, 0.09 * growth, 4 * growth, 0.6);
        return out;
    }
    switch (u) {
    case kModelButterfly:
        add(6, 0.23, 2.8, 0);
        break;
    case kModelStonefly:
        add(7, 0.23, 2.8, 0);
        break;
    case kModelFirefly:
        add(8, 0.22, 2.4, 0);
        break;
    case kModelMagicWall:
        // The magic wall's glow pulses, alpha from 0.19 to 0.25 and half size from 2.3 to 3.3.
        add(3, 0.22 + 0.03 * std::sin(tick / 5.0), 2.8 + 0.5 * std::sin(tick / 5.0), 0);
        break;
    default:
        break;
    }
    return out;
}

double scanProgress(int32_t tick, int32_t ticksPerScan) {
    // A zero or negative ticksPerScan is treated as 1, which keeps the progress at 0. Example:
    // tick 5 with period 4 gives (6 mod 4) / 4 = 0.5.
    const int32_t period = ticksPerScan > 0 ? ticksPerScan : 1;
    return positiveMod(tick + 1, period) / static_cast<double>(period);
}

double explosionGrowth(int32_t element, double progress) {
    // The flash grows over the first stages and shrinks over the last.
    if (element >= kExplodeToSpace && element <= kExplodeToSpace + 2)
        return (progress + element - (kExplodeToSpace + 1)) / 7 + 1;
    if (element == kExplodeToSpace + 3 || element == kExplodeToSpace + 4)
        return (kExplodeToSpace + 5 - element - progress) / 7 + 1;
    if (element == kDiamondBirth || element == kDiamondBirth + 1)
        return (progress + element - int32_t{kDiamondBirth}) / 7 + 1;
    if (element >= kDiamondBirth + 2 && element <= kDiamondBirth + 4)
        return (kDiamondBirth + 4 - element - progress) / 7 + 1;
    return 1;
}

// Example: tick 10 at (2, 1) gives 30 + 32 + 39 = 101 degrees.
double explosionTurn(int32_t tick, int32_t x, int32_t y) { return 3.0 * tick + 16.0 * x + 39.0 * y; }

BirthModel birthModelFor(int32_t element, double progress, double scale) {
    if (element >= kExplodeToBoulder && element <= kExplodeToBoulder + 4)
        return {kListBoulder, {true, 7, 3, 70, scale, (element - (kExplodeToBoulder - 1) + progress) / 7}};
    if (element >= kDiamondBirth && element <= kDiamondBirth + 4)
        return {kListDiamond, {true, 6, 1, 127, scale, (progress + element - (kDiamondBirth - 1)) / 7}};
    return {};
}

// A flap angle between 5 and 75 degrees.
double wingTurn(int32_t tick) { return 40 + 35 * std::sin(tick / 4.2); }

// A scale between 0.8 and 1.0.
double fireflyPulse(int32_t tick) { return 0.9 + 0.1 * std::sin(tick / 3.0); }

PlayerFigure playerFigureFor(const PlayerFigureInput& input) {
    // The phase advances 11 degrees per tick, so one walk cycle takes about 33 ticks; the body bob
    // uses 2a and so bobs twice per cycle.
    const double a = 11.0 * input.t * kDegree;
    const bool walking = input.u == kModelPlayerWalkingRight || input.u == kModelPlayerWalkingLeft;
    const bool voodoo = input.element == kVoodooDoll;
    PlayerFigure f;

    f.bodyList = input.u == kModelPlayerIdle3 || input.u == kModelPlayerIdle5 ? kListPlayerBodyOpenEyes
                                                                              : kListPlayerBody;
    if (walking) {
        f.body.translate = {0, 0.07 * std::cos(2 * a), 0};
        // Walking up shows the back with a half turn about y; left and right turn a quarter, with
        // the sign taken from the walking model rather than from lastDirection.
        if (input.lastDirection == MoveDirection::Up) {
            f.body.turn = 180;
            f.body.axis = {0, 1, 0};
        } else if (input.lastDirection == MoveDirection::Right ||
                   input.lastDirection == MoveDirection::Left) {
            f.body.turn = 90;
            f.body.axis = {0, input.u == kModelPlayerWalkingRight ? 1.0 : -1.0, 0};
        }
    }

    const bool hipsPose =
        input.u == kModelPlayerIdle4 || input.u == kModelPlayerIdle5 || input.u == kModelPlayerIdle6;
    // Hands go on the hips only in idle poses 4, 5 and 6, and only while the arms are not raised.
    f.armsList = input.armsUp || !hipsPose ? kListArms : kListArmsOnHips;
    if (walking) {
        // When blocked while walking, the arms are held straight forward; otherwise they swing up
        // to 45 degrees each way about y.
        if (input.blockedAhead) {
            f.arms.turn = 90;
            f.arms.axis = {-1, 0, 0};
        } else {
            f.arms.translate = {0, 0.1, 0};
            f.arms.turn = -45 * std::cos(a);
            f.arms.axis = {0, 1, 0};
        }
        f.arms.scale = {0.7, 1.4, 1};
    } else if (!voodoo && input.armsUp) {
        f.arms.translate = {0, 0.05, 0};
        f.arms.turn = 180;
        f.arms.axis = {-1, 0, 0};
        f.arms.scale = {1.2, 1.6, 1};
    } else {
        f.arms.translate = {0, 0.1, 0};
    }

    f.legLists = {kListStrideLeg, kListStandingLeg};
    for (std::size_t i = 0; i < 2; ++i) {
        PartTransform& leg = f.legs[i];
        leg.translate = {0, -0.2, 0};
        leg.axis = {1, 0, 0};
        if (walking) {
            // The legs swing in opposite phase.
            leg.translate[1] += i == 0 ? -0.05 - 0.05 * std::cos(a) : 0.05 * std::cos(a) - 0.05;
            // Each leg's lift runs from -0.1 to 0, half a cycle apart; the two turn up to 75
            // degrees in opposite senses, and the height scale goes from 0.5 to 1.5 twice per
            // cycle.
            leg.turn = (i == 0 ? 75 : -75) * std::sin(a);
            leg.scale = {1, 1 - 0.5 * std::cos(2 * a), 0.7 + 0.3 * std::cos(2 * a)};
        }
    }
    if (!voodoo && input.pose == PlayerPose::Idle6)
        f.legs[0].scale[1] *= 1 - std::fabs(0.4 * std::cos(a));
    return f;
}

std::vector<ModelCellDraw> planNewCells(const GameState& game) {
    const bool editor = game.machine.state == GameStateId::Editor;
    const SpriteContext context = cellLookContext(game);
    const PlayerLook look = playerLookOf(game);
    std::vector<ModelCellDraw> out;
    const CellSpan span = visitedCells(game, 1);
    out.reserve(span.count());
    for (int32_t y = span.yFrom; y <= span.yTo; ++y)
        for (int32_t x = span.xFrom; x <= span.xTo; ++x) {
            ViewCell c = resolveViewCell(game, x, y);
            // Empty cells are skipped outside the editor; in the editor every cell stays, even one
            // with no model, so its marker can be drawn.
            if (c.element == kSpace && !editor)
                continue;
            ModelChoice m{c.element, modelIndexFor(c.element, context)};
            if (c.playerCell)
                m = playerModel(m, look);
            if (!editor && (m.u == kNoModel || m.u == kModelRandomCell))
                continue;
            // The element may now be an explosion stage from a hatching player, which
            // drawCellModel checks first.
            c.element = m.element;
            const CellRecord& record = game.cave.grid.at(x, y);
            out.push_back({c, m.u, record.animPhase, record.scale});
        }
    return out;
}

std::array<double, 3> backgroundImageColour(double exitFlash, const Rgb& background) {
    std::array<double, 3> c =
        exitFlash > 0 ? std::array<double, 3>{exitFlash, exitFlash, 0.8 * exitFlash}
                      : std::array<double, 3>{part(background.r), part(background.g), part(background.b)};
    // The channels are lifted only when all three are below 0.1. Example: palette (20, 0, 0) gives
    // about 0.078, 0 and 0, which become about 0.178, 0.1 and 0.1.
    if (c[0] < 0.1 && c[1] < 0.1 && c[2] < 0.1)
        for (double& v : c)
            v += 0.1;
    return c;
}

int32_t caveDisplayMode(const GameState& game) {
    if (!game.optionOn(kOptionNewRenderer))
        return 0;
    // With the new renderer on, any display mode other than 2 maps to 1.
    return game.config.displayMode == 2 ? 2 : 1;
}

} // namespace qx7k
