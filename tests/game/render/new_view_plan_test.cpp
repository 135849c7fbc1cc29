/*
 * Checks the planning functions of the newer cave renderer. These decide which model an element
 * code maps to, the player's model and the transforms of its body parts, material colours, how
 * explosions grow, moving textures, glows, the background colour and the display mode. Most tests
 * are tables of cases compared against expected values. NewPlanTest runs planNewCells on the cave
 * that showDirtCave sets up and indexes the resulting draws by grid cell.
 */
#include "game/render/new_view_plan.h"

#include "game/render/display_list_entries.h"

#include "render_test_support.h"

#include <cmath>
#include <map>
#include <numbers>

namespace qx7k {
namespace {

using test::TestGame;

// Several codes share one model: resting and falling forms, all four facings of each creature, and
// the expanding walls with the plain wall. Birth stages do not map in order: for both births, +4
// gives BirthA, +3 BirthB, +2 BirthD and +1 BirthC. A code carrying kMovedMark gets no model, and
// neither does kPlayer, whose model comes from playerModel.
TEST(NewViewPlan, ModelOfEveryElement) {
    struct Case {
        int e, u;
    };
    constexpr int kNoElement = 12; // a code no element has
    const Case cases[] = {
        {kSteelWall, kModelSteel},
        {kSteelWallDestructible, kModelSteel},
        {kBoulder, kModelBoulder},
        {kFallingBoulder, kModelBoulder},
        {kDiamond, kModelDiamond},
        {kFallingDiamond, kModelDiamond},
        {kWall, kModelWall},
        {kExpandingWallHorizontal, kModelWall},
        {kExpandingWallVertical, kModelWall},
        {kExpandingWall, kModelWall},
        {kButterfly + 0, kModelButterfly},
        {kButterfly + 3, kModelButterfly},
        {kStonefly + 0, kModelStonefly},
        {kStonefly + 3, kModelStonefly},
        {kFirefly + 0, kModelFirefly},
        {kFirefly + 3, kModelFirefly},
        {kDirt, kModelDirt},
        {kSlime, kModelSlime},
        {kAmoeba, kModelAmoeba},
        {kHiddenOutbox, kModelExitFrame},
        {kExplodeToBoulder + 4, kModelBirthA},
        {kExplodeToBoulder + 3, kModelBirthB},
        {kExplodeToBoulder + 2, kModelBirthD},
        {kExplodeToBoulder + 1, kModelBirthC},
        {kExplodeToBoulder + 0, kModelExplosionC},
        {kDiamondBirth + 4, kModelBirthA},
        {kDiamondBirth + 3, kModelBirthB},
        {kDiamondBirth + 2, kModelBirthD},
        {kDiamondBirth + 1, kModelBirthC},
        {kDiamondBirth + 0, kModelExplosionC},
        {kExplodeToSpace + 4, kModelExplosionC},
        {kExplodeToSpace + 3, kModelExplosionA},
        {kExplodeToSpace + 2, kModelExplosionB},
        {kExplodeToSpace + 1, kModelExplosionA},
        {kExplodeToSpace + 0, kModelExplosionC},
        {kVoodooDoll, kModelPlayer},
        {kMagicWall, kModelWall},
        {kPlayer, kNoModel},
        {kSpace, kNoModel},
        {kNoElement, kNoModel},
        {kBoulder + kMovedMark, kNoModel},
        {kRandomCell, kModelRandomCell},
    };
    const SpriteContext playing;
    for (const Case& c : cases)
        EXPECT_EQ(modelIndexFor(c.e, playing), c.u) << "e " << c.e;
}

// While playing, the outbox shows its frame only when no diamonds are still needed and blink is
// on; otherwise it shows steel. In the editor, even with three diamonds still needed, both the
// outbox and the player's code show the exit frame. The magic wall shows its own model there, and
// also while playing once it is active.
TEST(NewViewPlan, ExitInboxAndMagicWallFollowTheGame) {
    SpriteContext c;
    c.diamondsNeeded = 0;
    c.blink = 1;
    EXPECT_EQ(modelIndexFor(kOutbox, c), kModelExitFrame) << "open exit, blink on";
    c.blink = 0;
    EXPECT_EQ(modelIndexFor(kOutbox, c), kModelSteel);
    c.diamondsNeeded = 3;
    c.blink = 1;
    EXPECT_EQ(modelIndexFor(kOutbox, c), kModelSteel) << "closed while diamonds are needed";
    c.state = GameStateId::Editor;
    EXPECT_EQ(modelIndexFor(kOutbox, c), kModelExitFrame);
    EXPECT_EQ(modelIndexFor(kPlayer, c), kModelExitFrame);
    EXPECT_EQ(modelIndexFor(kMagicWall, c), kModelMagicWall) << "the editor shows the magic wall";
    SpriteContext active;
    active.magicWallActive = true;
    EXPECT_EQ(modelIndexFor(kMagicWall, active), kModelMagicWall);
}

// The inbox choice passed in is {kPlayer, kNoModel}. At hatching 0 the pose picks the model. At
// hatching 7 the last field switches between steel and the exit frame. From 3 down to 1 the cell
// becomes kExplodeToSpace + 5 - hatching, so hatching 3 gives +2. A dead player keeps its code but
// gets no model.
TEST(NewViewPlan, PlayerRulesAtThePlayersCell) {
    struct Case {
        PlayerLook look;
        ModelChoice expected;
    };
    const ModelChoice inbox{kPlayer, kNoModel};
    const Case cases[] = {
        {{0, false, PlayerPose::Standing, 0, 0}, {kPlayer, kModelPlayer}},
        {{0, false, PlayerPose::WalkingRight, 0, 0}, {kPlayer, kModelPlayerWalkingRight}},
        {{0, false, PlayerPose::WalkingLeft, 0, 0}, {kPlayer, kModelPlayerWalkingLeft}},
        {{0, false, PlayerPose::Idle3, 0, 0}, {kPlayer, kModelPlayerIdle3}},
        {{0, false, PlayerPose::Idle4, 0, 0}, {kPlayer, kModelPlayerIdle4}},
        {{0, false, PlayerPose::Idle5, 0, 0}, {kPlayer, kModelPlayerIdle5}},
        {{0, false, PlayerPose::Idle6, 0, 0}, {kPlayer, kModelPlayerIdle6}},
        {{7, false, PlayerPose::Standing, 0, 0}, {kPlayer, kModelSteel}},
        {{7, false, PlayerPose::Standing, 0, 1}, {kPlayer, kModelExitFrame}},
        {{3, false, PlayerPose::Standing, 0, 0}, {kExplodeToSpace + 2, kModelExplosionC}},
        {{2, false, PlayerPose::Standing, 0, 0}, {kExplodeToSpace + 3, kModelExplosionA}},
        {{1, false, PlayerPose::Idle4, 0, 0}, {kExplodeToSpace + 4, kModelExplosionB}},
        {{0, true, PlayerPose::Idle4, 0, 0}, {kPlayer, kNoModel}}, // dead: nothing of its own
    };
    for (const Case& c : cases)
        EXPECT_EQ(playerModel(inbox, c.look), c.expected)
            << "hatching " << c.look.hatching << " pose " << static_cast<int>(c.look.pose);
}

// With t = 10, the firefly's scale is 1 + 0.2 sin(2.0) and the magic wall's is 1 + 0.3 sin(2.0).
// Boulder, diamond and dirt pass the given 1.2 through. The exit frame's material follows the
// element: the hidden outbox matches steel, while the outbox and the player's code get 120 and
// 0.3.
TEST(NewViewPlan, MaterialOfEachModel) {
    struct Case {
        int u, e;
        MaterialChoice expected;
    };
    const double scale = 1.2;
    const int t = 10;
    const Case cases[] = {
        {kModelBoulder, kBoulder, {true, 7, 3, 70, scale}},
        {kModelSteel, kSteelWall, {false, 2, 3, 90, 1}},
        {kModelDiamond, kDiamond, {true, 6, 1, 127, scale}},
        {kModelWall, kWall, {false, 3, 1, 70, 1}},
        {kModelButterfly, kButterfly, {true, 6, 1, 127, 1}},
        {kModelStonefly, kStonefly, {true, 7, 3, 70, 1}},
        {kModelFirefly, kFirefly, {true, 8, 8, 50, 1 + 0.2 * std::sin(2.0)}},
        {kModelDirt, kDirt, {false, 1, 1, 120, scale}},
        {kModelAmoeba, kAmoeba, {false, 4, 2, 10, 1}},
        {kModelSlime, kSlime, {false, 5, 5, 80, 1}},
        {kModelMagicWall, kMagicWall, {false, 1, 3, 120, 1 + 0.3 * std::sin(2.0)}},
        {kModelExitFrame, kHiddenOutbox, {false, 2, 3, 90, 1}}, // the hidden exit looks like steel
        {kModelExitFrame, kOutbox, {false, 2, 3, 120, 0.3}},    // the open exit, darker
        {kModelExitFrame, kPlayer, {false, 2, 3, 120, 0.3}},
        {kModelExplosionC, kExplodeToSpace, {true, 3, 3, 127, 1}},
        {kModelBirthC, kDiamondBirth + 1, {true, 3, 3, 127, 1}},
        {kModelPlayer, kPlayer, {false, 2, 3, 127, 1}},
        {kModelPlayerWalkingRight, kPlayer, {false, 2, 3, 127, 1}},
        {kModelPlayer, kVoodooDoll, {false, 2, 3, 127, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(modelMaterial(c.u, c.e, scale, t), c.expected) << "u " << c.u << " e " << c.e;
}

// Compares the four channels within 1e-12 and names the failing one.
void expectRgba(const std::array<double, 4>& actual, const std::array<double, 4>& expected,
                const char* what) {
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-12) << what << " " << i;
}

TEST(NewViewPlan, MaterialFromTwoColours) {
    const Rgb first{128, 64, 0}, black{0, 0, 0};
    // Colour parts are divided by 256, so 128 gives 0.5 and 64 gives 0.25.
    MaterialColours m = materialFromColour(true, first, black, 50, 1);
    expectRgba(m.ambient, {0.5, 0.25, 0, 1}, "ambient");
    expectRgba(m.diffuse, {0.4, 0.4, 0.4, 1}, "diffuse from the second");
    expectRgba(m.specular, {0.4, 0.4, 0.4, 1}, "specular");
    EXPECT_EQ(m.shininess, 50);

    // Brightening adds 0.1 before multiplying and caps the result at 1: green becomes (0.25 + 0.1)
    // × 2 = 0.7, and red becomes (0.5 + 0.1) × 2 = 1.2, held to 1.
    m = materialFromColour(true, first, black, 50, 2);
    expectRgba(m.ambient, {1, 0.7, 0.2, 1}, "brighter: raised by 0.1, capped at 1");
    expectRgba(m.specular, {0.8, 0.8, 0.8, 1}, "second doubled");

    // Darkening only multiplies (0.5 × 0.5 = 0.25) with no 0.1 added, and the sixth argument
    // becomes every alpha. With false, the diffuse colour equals the ambient one.
    m = materialFromColour(false, first, black, 50, 0.5, 0.25);
    expectRgba(m.ambient, {0.25, 0.125, 0, 0.25}, "darker");
    expectRgba(m.diffuse, {0.25, 0.125, 0, 0.25}, "diffuse from the first");
    expectRgba(m.specular, {0.2, 0.2, 0.2, 0.25}, "second");

    m = materialFromColour(false, first, {255, 102, 0}, 1, 1);
    expectRgba(m.specular, {1, 1, 0.4, 1}, "second capped at 1");
}

// Each expected growth is a number of sevenths, for example 0.9286 ≈ 6.5 / 7 and 1.2857 ≈ 9 / 7.
// Explosions to a boulder stay at 1 whatever q is.
TEST(NewViewPlan, ExplosionGrowthOverTheScan) {
    struct Case {
        int e;
        double q, k;
    };
    const Case cases[] = {
        {kExplodeToSpace + 0, 0.5, 0.9286}, {kExplodeToSpace + 2, 0.5, 1.2143},
        {kExplodeToSpace + 4, 0.5, 1.0714}, {kExplodeToSpace + 3, 0, 1.2857},
        {kDiamondBirth + 1, 0.5, 1.2143},   {kDiamondBirth + 0, 0, 1},
        {kDiamondBirth + 4, 0.5, 0.9286},   {kDiamondBirth + 2, 0.25, 1.25},
        {kExplodeToBoulder + 2, 0.5, 1},    {kExplodeToBoulder + 0, 0.9, 1},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(explosionGrowth(c.e, c.q), c.k, 1e-4) << "e " << c.e << " q " << c.q;
    EXPECT_EQ(explosionTurn(10, 2, 3), 30 + 32 + 117);
}

// A second argument of 0 yields 0 instead of a division.
TEST(NewViewPlan, ScanProgressNeverDividesByZero) {
    EXPECT_EQ(scanProgress(10, 0), 0);
    EXPECT_EQ(scanProgress(10, 4), 0.75);
    EXPECT_EQ(scanProgress(11, 4), 0);
    EXPECT_EQ(scanProgress(0, 3), 1.0 / 3);
}

// A birth takes the material of the object it becomes, with the given scale and a sixth field of
// 2.5 / 7 at boulder stage +1 and 3.5 / 7 at diamond stage +2. Turning into space gives list 0,
// meaning no object.
TEST(NewViewPlan, BirthsFadeInTheirObject) {
    BirthModel b = birthModelFor(kExplodeToBoulder + 1, 0.5, 1.1);
    EXPECT_EQ(b.list, kListBoulder);
    EXPECT_EQ(b.material, (MaterialChoice{true, 7, 3, 70, 1.1, 2.5 / 7}));
    b = birthModelFor(kDiamondBirth + 2, 0.5, 0.9);
    EXPECT_EQ(b.list, kListDiamond);
    EXPECT_EQ(b.material, (MaterialChoice{true, 6, 1, 127, 0.9, 3.5 / 7}));
    EXPECT_EQ(birthModelFor(kExplodeToSpace + 1, 0.5, 1).list, 0) << "turning into space";
}

// At t = 500 the diamond's texture turns 180 and moves -7 / 250 in y. The cell position feeds in,
// so the neighbour at x = 4 gets a different offset. The solid models listed below never move
// their texture.
TEST(NewViewPlan, TexturesThatMoveUnderTheirModels) {
    const int t = 500;
    TextureMotion m = modelTextureMotion(kModelDiamond, t, 3, 4, 2);
    EXPECT_TRUE(m.moves);
    EXPECT_DOUBLE_EQ(m.ty, -7 / 250.0);
    EXPECT_EQ(m.turn, 180);
    EXPECT_NE(modelTextureMotion(kModelDiamond, t, 4, 4, 2).ty, m.ty) << "neighbours sparkle out of step";

    m = modelTextureMotion(kModelAmoeba, t, 3, 4, 0);
    EXPECT_DOUBLE_EQ(m.tx, std::sin(500 / 400.0) + 190 / 310.0);
    EXPECT_DOUBLE_EQ(m.ty, std::cos(500 / 269.0) + 180 / 320.0);
    m = modelTextureMotion(kModelSlime, t, 3, 4, 0);
    EXPECT_DOUBLE_EQ(m.tx, 5 * std::sin(500 / 430.0) + 190 / 310.0);
    EXPECT_DOUBLE_EQ(m.ty, 5 * std::cos(500 / 449.0) + 60 / 220.0);
    EXPECT_DOUBLE_EQ(modelTextureMotion(kModelMagicWall, t, 3, 4, 0).tx, 20 / 30.0);
    // The firefly's centred scale is 0.9 + 0.3 cos(t / 4), and t = 500 gives cos(125).
    EXPECT_DOUBLE_EQ(modelTextureMotion(kModelFirefly, t, 3, 4, 0).centredScale, 0.9 + 0.3 * std::cos(125.0));
    for (int u : {kModelBoulder, kModelSteel, kModelWall, kModelDirt, kModelExitFrame, kModelButterfly})
        EXPECT_FALSE(modelTextureMotion(u, t, 3, 4, 1).moves) << u;
    EXPECT_TRUE(modelTextureRepeats(kModelSlime));
    EXPECT_FALSE(modelTextureRepeats(kModelMagicWall));
}

// Creatures and the magic wall get one glow. Explosion and birth models get two, with alpha and
// half size scaled by the last argument: 1.5 × 0.09 and 1.5 × 2.3. The colour follows the element:
// 8 for an explosion to space and 6 for either birth. A magic wall code drawn with the plain wall
// model gets no glow.
TEST(NewViewPlan, GlowsOfCreaturesMagicWallAndFlames) {
    struct Case {
        int u, e, count, colour;
        double alpha, halfSize;
    };
    const double s = std::sin(2.0);
    const Case cases[] = {
        {kModelButterfly, kButterfly + 1, 1, 6, 0.23, 2.8},
        {kModelStonefly, kStonefly + 1, 1, 7, 0.23, 2.8},
        {kModelFirefly, kFirefly + 2, 1, 8, 0.22, 2.4},
        {kModelMagicWall, kMagicWall, 1, 3, 0.22 + 0.03 * s, 2.8 + 0.5 * s},
        {kModelExplosionC, kExplodeToSpace, 2, 8, 0.09 * 1.5, 2.3 * 1.5},
        {kModelExplosionC, kDiamondBirth, 2, 6, 0.09 * 1.5, 2.3 * 1.5},
        {kModelBirthD, kExplodeToBoulder + 2, 2, 6, 0.09 * 1.5, 2.3 * 1.5},
        {kModelBoulder, kBoulder, 0, 0, 0, 0},
        {kModelWall, kMagicWall, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const Glows g = modelGlows(c.u, c.e, 10, 1.5);
        // ASSERT ends the case before glow[0] is read when the count is wrong.
        ASSERT_EQ(g.count, c.count) << "u " << c.u << " e " << c.e;
        if (c.count == 0)
            continue;
        EXPECT_EQ(g.glow[0].colour, c.colour) << c.e;
        EXPECT_NEAR(g.glow[0].alpha, c.alpha, 1e-12) << c.e;
        EXPECT_NEAR(g.glow[0].halfSize, c.halfSize, 1e-12) << c.e;
        EXPECT_EQ(g.glow[0].z, 0);
    }
    // At t = 0 with factor 2, the second glow has half size 8 and z 0.6, while every first glow
    // above sits at z 0.
    const Glows flames = modelGlows(kModelExplosionC, kExplodeToSpace + 3, 0, 2);
    EXPECT_EQ(flames.glow[1].halfSize, 8);
    EXPECT_EQ(flames.glow[1].z, 0.6);
}

// wingTurn(21) matches 40 + 35 sin(t / 4.2), and fireflyPulse(6) matches 0.9 + 0.1 sin(t / 3).
TEST(NewViewPlan, WingsFlapAndTheFireflyPulses) {
    EXPECT_DOUBLE_EQ(wingTurn(0), 40);
    EXPECT_DOUBLE_EQ(wingTurn(21), 40 + 35 * std::sin(5.0));
    EXPECT_DOUBLE_EQ(fireflyPulse(6), 0.9 + 0.1 * std::sin(2.0));
}

// Equal within 1e-9. The axis is ignored when the turn is 0, since a zero turn about any axis
// changes nothing.
bool sameTransform(const PartTransform& left, const PartTransform& right) {
    auto near = [](const std::array<double, 3>& x, const std::array<double, 3>& y) {
        for (std::size_t i = 0; i < 3; ++i)
            if (std::abs(x[i] - y[i]) > 1e-9)
                return false;
        return true;
    };
    return near(left.translate, right.translate) && std::abs(left.turn - right.turn) < 1e-9 &&
           (left.turn == 0 || near(left.axis, right.axis)) && near(left.scale, right.scale);
}

TEST(NewViewPlan, ThePlayerStandingAndIdle) {
    PlayerFigure f =
        playerFigureFor({kModelPlayer, kPlayer, 5, MoveDirection::Right, false, false, PlayerPose::Standing});
    EXPECT_EQ(f.bodyList, kListPlayerBody);
    EXPECT_TRUE(sameTransform(f.body, {}));
    EXPECT_EQ(f.armsList, kListArms);
    EXPECT_TRUE(sameTransform(f.arms, {{0, 0.1, 0}}));
    EXPECT_EQ(f.legLists, (std::array<int, 2>{kListStrideLeg, kListStandingLeg}));
    EXPECT_TRUE(sameTransform(f.legs[0], {{0, -0.2, 0}}));
    EXPECT_TRUE(sameTransform(f.legs[1], {{0, -0.2, 0}}));

    struct Case {
        int u;
        bool armsUp;
        int bodyList, armsList;
    };
    // Idle3 and Idle5 open the eyes, Idle4 to Idle6 put the arms on the hips, and raised arms
    // override that for Idle6.
    const Case cases[] = {
        {kModelPlayerIdle3, false, kListPlayerBodyOpenEyes, kListArms},
        {kModelPlayerIdle5, false, kListPlayerBodyOpenEyes, kListArmsOnHips},
        {kModelPlayerIdle4, false, kListPlayerBody, kListArmsOnHips},
        {kModelPlayerIdle6, false, kListPlayerBody, kListArmsOnHips},
        {kModelPlayerIdle6, true, kListPlayerBody, kListArms},
    };
    for (const Case& c : cases) {
        f = playerFigureFor({c.u, kPlayer, 5, MoveDirection::Right, false, c.armsUp, PlayerPose::Standing});
        EXPECT_EQ(f.bodyList, c.bodyList) << c.u;
        EXPECT_EQ(f.armsList, c.armsList) << c.u << " " << c.armsUp;
    }

    // Arms raised under a resting boulder, but never the voodoo doll's.
    f = playerFigureFor({kModelPlayer, kPlayer, 5, MoveDirection::Right, false, true, PlayerPose::Standing});
    // Raised arms are flipped 180 about -x and stretched to 1.2 by 1.6. The voodoo doll keeps the
    // standing arms even with the flag set.
    EXPECT_TRUE(sameTransform(f.arms, {{0, 0.05, 0}, 180, {-1, 0, 0}, {1.2, 1.6, 1}}));
    f = playerFigureFor(
        {kModelPlayer, kVoodooDoll, 5, MoveDirection::Right, false, true, PlayerPose::Standing});
    EXPECT_TRUE(sameTransform(f.arms, {{0, 0.1, 0}}));

    // The animated idle pose squashes the first leg.
    const double a = 11.0 * 5 * std::numbers::pi / 180;
    // At tick 5 the angle is 11 × 5 = 55 degrees, so the squashed leg's height is 1 - 0.4 cos 55°
    // ≈ 0.77.
    f = playerFigureFor(
        {kModelPlayerIdle6, kPlayer, 5, MoveDirection::Right, false, false, PlayerPose::Idle6});
    EXPECT_NEAR(f.legs[0].scale[1], 1 - std::abs(0.4 * std::cos(a)), 1e-12);
    EXPECT_EQ(f.legs[1].scale[1], 1);
    f = playerFigureFor(
        {kModelPlayer, kVoodooDoll, 5, MoveDirection::Right, false, false, PlayerPose::Idle6});
    EXPECT_EQ(f.legs[0].scale[1], 1);
}

TEST(NewViewPlan, ThePlayerWalking) {
    const int t = 7;
    // At tick 7 the angle is 77 degrees, and the body bobs by 0.07 cos 2a.
    const double a = 11.0 * t * std::numbers::pi / 180;
    struct Case {
        int u;
        MoveDirection lastDirection;
        double turn;
        std::array<double, 3> axis;
    };
    // The body turns by the last direction, not by the model: right is 90 about +y, left is 90
    // about -y, up is 180 about +y for either walking model, and down is no turn.
    const Case cases[] = {
        {kModelPlayerWalkingRight, MoveDirection::Right, 90, {0, 1, 0}},
        {kModelPlayerWalkingLeft, MoveDirection::Left, 90, {0, -1, 0}},
        {kModelPlayerWalkingRight, MoveDirection::Up, 180, {0, 1, 0}},
        {kModelPlayerWalkingLeft, MoveDirection::Up, 180, {0, 1, 0}},
        {kModelPlayerWalkingLeft, MoveDirection::Down, 0, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        const PlayerFigure f =
            playerFigureFor({c.u, kPlayer, t, c.lastDirection, false, false, PlayerPose::WalkingRight});
        EXPECT_TRUE(sameTransform(f.body, {{0, 0.07 * std::cos(2 * a), 0}, c.turn, c.axis}))
            << c.u << " " << static_cast<int>(c.lastDirection);
    }
    // Both legs share this stride scale. They swing by plus and minus 75 sin a about x, with
    // opposite y offsets of 0.05 cos a.
    const std::array<double, 3> stride{1, 1 - 0.5 * std::cos(2 * a), 0.7 + 0.3 * std::cos(2 * a)};
    PlayerFigure f = playerFigureFor(
        {kModelPlayerWalkingRight, kPlayer, t, MoveDirection::Right, false, false, PlayerPose::WalkingRight});
    EXPECT_TRUE(sameTransform(f.arms, {{0, 0.1, 0}, -45 * std::cos(a), {0, 1, 0}, {0.7, 1.4, 1}}));
    EXPECT_TRUE(
        sameTransform(f.legs[0], {{0, -0.25 - 0.05 * std::cos(a), 0}, 75 * std::sin(a), {1, 0, 0}, stride}));
    EXPECT_TRUE(
        sameTransform(f.legs[1], {{0, -0.25 + 0.05 * std::cos(a), 0}, -75 * std::sin(a), {1, 0, 0}, stride}));
    // Blocked: the arms reach forward.
    f = playerFigureFor(
        {kModelPlayerWalkingRight, kPlayer, t, MoveDirection::Right, true, false, PlayerPose::WalkingRight});
    EXPECT_TRUE(sameTransform(f.arms, {{0, 0, 0}, 90, {-1, 0, 0}, {0.7, 1.4, 1}}));
}

// The colour is divided by 256 and the flash is added, with four fifths of it going to blue: a
// flash of 0.5 gives blue 0.4. A dark colour is lifted by 0.1 in every part. A part of 12 / 256
// still gets lifted, but 26 / 256 ≈ 0.102 stops the lift. A flash of 0.05 over black gives 0.05 +
// 0.1, and 0.04 + 0.1 in blue.
TEST(NewViewPlan, BackgroundImageColour) {
    auto expect = [](const std::array<double, 3>& colour, const std::array<double, 3>& expected) {
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(colour[i], expected[i], 1e-12) << i;
    };
    expect(backgroundImageColour(0.5, {0, 0, 0}), {0.5, 0.5, 0.4});
    expect(backgroundImageColour(0, {128, 64, 0}), {0.5, 0.25, 0});
    expect(backgroundImageColour(0, {0, 0, 0}), {0.1, 0.1, 0.1});
    expect(backgroundImageColour(0, {12, 0, 0}), {12 / 256.0 + 0.1, 0.1, 0.1});
    // One part bright enough: nothing is lifted.
    expect(backgroundImageColour(0, {0, 26, 0}), {0, 26 / 256.0, 0});
    expect(backgroundImageColour(0.05, {0, 0, 0}), {0.15, 0.15, 0.14});
}

// Without kOptionNewRenderer the mode is 0 whatever displayMode says. With it, mode 2 stays 2, and
// modes 1 and 0 both give 1.
TEST(NewViewPlan, DisplayModeOfTheCaveViews) {
    TestGame t;
    GameState& g = t.game;
    g.config.displayMode = 2;
    EXPECT_EQ(caveDisplayMode(g), 0) << "the flag picks the renderer";
    g.config.options[kOptionNewRenderer] = 1;
    EXPECT_EQ(caveDisplayMode(g), 2);
    g.config.displayMode = 1;
    EXPECT_EQ(caveDisplayMode(g), 1);
    g.config.displayMode = 0;
    EXPECT_EQ(caveDisplayMode(g), 1);
}

// plan() keys each draw by its grid cell, so a test can look a cell up or count it. A second draw
// for the same cell would overwrite the first.
class NewPlanTest : public ::testing::Test {
protected:
    void SetUp() override { test::showDirtCave(testGame_.game); }
    std::map<std::pair<int, int>, ModelCellDraw> plan() {
        std::map<std::pair<int, int>, ModelCellDraw> m;
        for (const ModelCellDraw& d : planNewCells(testGame_.game))
            m[{d.cell.gridX, d.cell.gridY}] = d;
        return m;
    }
    TestGame testGame_;
};

// Turning one cell into space leaves 99 draws. animPhase becomes the facing, and scale and drawY
// are copied, with drawY going to cell.y. The player's cell at (3, 4) follows the pose, and with
// hatchingCounter 1 its code becomes kExplodeToSpace + 4.
TEST_F(NewPlanTest, CellsWithTheirModelFacingAndScale) {
    GameState& g = testGame_.game;
    g.cave.grid.code(6, 6) = kSpace;
    g.cave.grid.code(2, 2) = kButterfly + 2;
    g.cave.grid.at(2, 2).animPhase = 1.5;
    g.cave.grid.at(5, 5).scale = 0.8;
    g.cave.grid.at(5, 5).drawY = 5.5;
    const auto cells = planNewCells(g);
    EXPECT_EQ(cells.size(), 99u) << "every cell but the space";
    // p is a snapshot, so after each change to the player below, plan() runs again.
    auto p = plan();
    EXPECT_EQ(p.count({6, 6}), 0u);
    EXPECT_EQ((p[{2, 2}].u), kModelButterfly);
    EXPECT_EQ((p[{2, 2}].facing), 1.5);
    EXPECT_EQ((p[{5, 5}].u), kModelDirt);
    EXPECT_EQ((p[{5, 5}].scale), 0.8);
    EXPECT_EQ((p[{5, 5}].cell.y), 5.5);
    EXPECT_EQ((p[{3, 4}].u), kModelPlayer);
    g.player.pose = PlayerPose::WalkingLeft;
    EXPECT_EQ((plan()[{3, 4}].u), kModelPlayerWalkingLeft);
    g.player.hatchingCounter = 1;
    EXPECT_EQ((plan()[{3, 4}].cell.element), kExplodeToSpace + 4) << "the inbox bursts open";
    g.player.hatchingCounter = 0;
    g.player.dead = true;
    EXPECT_EQ(plan().count({3, 4}), 0u) << "nothing of the inbox code outside the editor";
}

// A magic wall holding an absorbed diamond is drawn with the diamond's model at absorbStartY,
// 1.25, rather than at row 2.
TEST_F(NewPlanTest, AnAbsorbedElementDrawsItsOwnModelAtItsPosition) {
    testGame_.game.cave.grid.code(7, 2) = kMagicWall;
    CellRecord& c = testGame_.game.cave.grid.at(7, 2);
    c.absorbed = kDiamond;
    c.absorbStartX = 7;
    c.absorbStartY = 1.25;
    const ModelCellDraw d = plan()[{7, 2}];
    EXPECT_EQ(d.u, kModelDiamond);
    EXPECT_EQ(d.cell.y, 1.25);
}

// With the view's corner at cell 1, the boulders at 11 and 12 in row and column 5 give those cells
// a model. Draws reach 11 but never 12.
TEST_F(NewPlanTest, OneMoreColumnAndRowThanTheFlatView) {
    // A 40 x 30 cave seen 10 x 10 cells at a time from its top left corner.
    GameState& g = testGame_.game;
    g.cave.gra.visibleWidth2 = 38;
    g.cave.gra.visibleHeight2 = 28;
    g.view.cx = g.view.cy = 1;
    for (int i : {11, 12}) {
        g.cave.grid.code(i, 5) = kBoulder;
        g.cave.grid.code(5, i) = kBoulder;
    }
    int maxX = 0, maxY = 0;
    for (const ModelCellDraw& d : planNewCells(g)) {
        maxX = std::max(maxX, d.cell.gridX);
        maxY = std::max(maxY, d.cell.gridY);
    }
    EXPECT_EQ(maxX, 11);
    EXPECT_EQ(maxY, 11);
}

// In the editor, space cells stay in the plan with kNoModel, so all 100 cells are there to carry
// the editor's marks.
TEST_F(NewPlanTest, TheEditorKeepsEveryCellForItsMarks) {
    GameState& g = testGame_.game;
    g.machine.state = GameStateId::Editor;
    g.cave.grid.code(6, 6) = kSpace;
    g.cave.grid.code(7, 7) = kRandomCell; // no map: the cell shows nothing but its label
    auto p = plan();
    EXPECT_EQ(p.size(), 100u);
    EXPECT_EQ((p[{6, 6}].u), kNoModel);
    EXPECT_EQ((p[{7, 7}].u), kModelRandomCell);
    EXPECT_TRUE((p[{7, 7}].cell.randomCell));
    EXPECT_EQ((p[{3, 4}].u), kModelExitFrame) << "the inbox, no player rules in the editor";
}

} // namespace
} // namespace qx7k
