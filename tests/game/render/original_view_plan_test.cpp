/*
 * Tests the planning step of the ORIGINAL flat view. It covers which sprite each element code gets
 * for a phase and game context, how the player's look overrides that sprite, the window of cells
 * computed around the focus, the bonus-flash and editor-marker choices, and the TileDraw list
 * planOriginalCells builds from a game. The table tests call spriteFor, playerSprite,
 * computeVisibleWindow, bonusFlashSprite and editorMarkerFor directly with hand-made inputs.
 * PlanTest starts from a dirt cave and keys the plan by grid cell so a test can look one cell up.
 * The last test replaces the library's MD_AtElement to show that the editor plan never calls it.
 */
#include "game/render/original_view_plan.h"

#include "game/render/display_list_entries.h"

#include "render_test_support.h"

#include <map>

namespace qx7k {
namespace {

using test::TestGame;

// Only the phase is set; every other SpriteContext field keeps its default, and the tests change
// them one at a time.
SpriteContext playing(int phase) {
    SpriteContext c;
    c.phase = phase;
    return c;
}

// The cases pair each element code and phase with the sprite spriteFor must return. Butterfly and
// stonefly use different direction offsets here, yet the expected open, half or closed sprite is
// listed by phase. Firefly instead adds its offset to kSpriteFirefly: firefly + 2 gives
// kSpriteFirefly + 2.
TEST(OriginalViewPlan, SpritesOfElementsByPhase) {
    struct Case {
        int e, phase, sprite;
    };
    constexpr int kNoElement = 12; // a code no element has
    // The countdown codes list offsets 0 to 4 from each base code, so every stage of a birth or
    // explosion is checked. The last rows are codes that get no sprite from spriteFor: space, the
    // player, an unused code, a random cell, and a code carrying kMovedMark.
    const Case cases[] = {
        {kDiamond, 5, kSpriteDiamondLate + 1},
        {kFallingDiamond, 0, kSpriteDiamond},
        {kButterfly + 2, 3, kSpriteButterflyClosed},
        {kButterfly + 0, 6, kSpriteButterflyOpen},
        {kButterfly + 3, 2, kSpriteButterflyHalf},
        {kStonefly + 2, 2, kSpriteStoneflyHalf},
        {kStonefly + 0, 0, kSpriteStoneflyOpen},
        {kStonefly + 1, 4, kSpriteStoneflyClosed},
        {kFirefly + 2, 4, kSpriteFirefly + 2},
        {kFirefly + 0, 1, kSpriteFirefly},
        {kFirefly + 3, 7, kSpriteFirefly + 3},
        {kAmoeba, 3, kSpriteAmoeba + 1},
        {kSlime, 6, kSpriteSlime + 3},
        {kSteelWall, 0, kSpriteSteelWall},
        {kSteelWallDestructible, 7, kSpriteSteelWall},
        {kBoulder, 0, kSpriteBoulder},
        {kFallingBoulder, 3, kSpriteBoulder},
        {kWall, 0, kSpriteWall},
        {kExpandingWall, 0, kSpriteWall},
        {kDirt, 4, kSpriteDirt},
        {kHiddenOutbox, 0, kSpriteSteelWall},
        {kVoodooDoll, 0, kSpritePlayer},
        {kDiamondBirth + 4, 0, kSpriteBirthA},
        {kDiamondBirth + 3, 0, kSpriteBirthB},
        {kDiamondBirth + 2, 0, kSpriteBirthD},
        {kDiamondBirth + 1, 0, kSpriteBirthC},
        {kDiamondBirth + 0, 0, kSpriteExplosionC},
        {kExplodeToSpace + 4, 0, kSpriteExplosionC},
        {kExplodeToSpace + 3, 0, kSpriteExplosionA},
        {kExplodeToSpace + 2, 0, kSpriteExplosionB},
        {kExplodeToSpace + 1, 0, kSpriteExplosionA},
        {kExplodeToSpace + 0, 0, kSpriteExplosionC},
        {kExplodeToBoulder + 4, 0, kSpriteBoulderBirthD},
        {kExplodeToBoulder + 3, 0, kSpriteBoulderBirthC},
        {kExplodeToBoulder + 2, 0, kSpriteBoulderBirthB},
        {kExplodeToBoulder + 1, 0, kSpriteBoulderBirthA},
        {kExplodeToBoulder + 0, 0, kSpriteBoulderBirthA},
        {kSpace, 0, kNoSprite},
        {kPlayer, 0, kNoSprite},
        {kNoElement, 0, kNoSprite},
        {kRandomCell, 0, kNoSprite},
        {kBoulder + kMovedMark, 0, kNoSprite},
    };
    // The failure message prints the code and phase, so a failing row of the table can be found.
    for (const Case& c : cases)
        EXPECT_EQ(spriteFor(c.e, playing(c.phase)), c.sprite) << "e " << c.e << " P " << c.phase;
}

TEST(OriginalViewPlan, ExitInboxAndMagicWallDependOnTheGame) {
    SpriteContext c = playing(0);
    c.diamondsNeeded = 0;
    c.blink = 1;
    // With no diamonds needed, the outbox follows blink: 1 shows the exit frame, 0 shows steel
    // wall.
    EXPECT_EQ(spriteFor(kOutbox, c), kSpriteExitFrame);
    c.blink = 0;
    EXPECT_EQ(spriteFor(kOutbox, c), kSpriteSteelWall);
    c.diamondsNeeded = 5;
    c.blink = 1;
    EXPECT_EQ(spriteFor(kOutbox, c), kSpriteSteelWall) << "closed while diamonds are needed";
    // In the editor the outbox shows the exit frame even with 5 diamonds needed, and the player's
    // cell shows it too.
    c.state = GameStateId::Editor;
    EXPECT_EQ(spriteFor(kOutbox, c), kSpriteExitFrame);
    EXPECT_EQ(spriteFor(kPlayer, c), kSpriteExitFrame);

    SpriteContext m = playing(5);
    EXPECT_EQ(spriteFor(kMagicWall, m), kSpriteWall) << "a dormant magic wall looks like wall";
    m.magicWallActive = true;
    // An active magic wall at phase 5 gives kSpriteMagicWall + 2. In the editor, an inactive one
    // at phase 7 gives + 3, so the editor animates it regardless of activity.
    EXPECT_EQ(spriteFor(kMagicWall, m), kSpriteMagicWall + 2);
    m.magicWallActive = false;
    m.state = GameStateId::Editor;
    m.phase = 7;
    EXPECT_EQ(spriteFor(kMagicWall, m), kSpriteMagicWall + 3);
}

TEST(OriginalViewPlan, PlayerRulesOverrideInOrder) {
    struct Case {
        PlayerLook look;
        int sprite;
    };
    const int own = kSpriteBonusFlash + 3; // any sprite the element chose
    // The first PlayerLook field is the hatching count, the second marks a dead player, and the
    // fourth is the phase. Walking poses add the phase to their base sprite. Idle6 shows Idle6 at
    // phases 1 and 5 and Idle4 at phases 2 and 7. A hatching count of 5 shows steel or the exit
    // frame depending on the last field. Counts 3, 2 and 1 give explosion sprites C, A and B.
    const Case cases[] = {
        {{0, false, PlayerPose::Standing, 3, 0}, kSpritePlayer},
        {{0, false, PlayerPose::WalkingLeft, 3, 0}, kSpritePlayerWalkingLeft + 3},
        {{0, false, PlayerPose::WalkingRight, 7, 0}, kSpritePlayerWalkingRight + 7},
        {{0, false, PlayerPose::Idle3, 0, 0}, kSpritePlayerIdle3},
        {{0, false, PlayerPose::Idle4, 0, 0}, kSpritePlayerIdle4},
        {{0, false, PlayerPose::Idle5, 0, 0}, kSpritePlayerIdle5},
        {{0, false, PlayerPose::Idle6, 1, 0}, kSpritePlayerIdle6},
        {{0, false, PlayerPose::Idle6, 2, 0}, kSpritePlayerIdle4},
        {{0, false, PlayerPose::Idle6, 5, 0}, kSpritePlayerIdle6},
        {{0, false, PlayerPose::Idle6, 7, 0}, kSpritePlayerIdle4},
        {{5, false, PlayerPose::Standing, 0, 0}, kSpriteSteelWall},
        {{5, false, PlayerPose::Standing, 0, 1}, kSpriteExitFrame},
        {{3, false, PlayerPose::Standing, 0, 1}, kSpriteExplosionC},
        {{2, false, PlayerPose::Standing, 0, 0}, kSpriteExplosionA},
        {{1, false, PlayerPose::Standing, 0, 0}, kSpriteExplosionB},
        {{0, true, PlayerPose::Standing, 0, 0}, own}, // dead: the element's own sprite stays
    };
    // `own` is passed as the element's sprite in every case, so a case expecting `own` shows the
    // rules left it unchanged.
    for (const Case& c : cases)
        EXPECT_EQ(playerSprite(own, c.look), c.sprite)
            << "hatching " << c.look.hatching << " pose " << static_cast<int>(c.look.pose) << " P "
            << c.look.phase;
}

TEST(OriginalViewPlan, VisibleWindowAroundTheFocus) {
    // Worked case: with focus x 20, half of C = 22 is 11, so x0 = 20 - 11 - 1 = 8 and x1 = 20 + 11
    // + 2 = 33. Likewise y0 = 11 - 8 - 1 = 2 and y1 = 11 + 8 + 2 = 21. At focus 20.5, x0 = 8.5 and
    // x1 = 33.5 round half to even, giving 8 and 34.
    EXPECT_EQ(computeVisibleWindow(20, 11, 22, 16, 38, 20), (VisibleWindow{8, 33, 2, 21}));
    EXPECT_EQ(computeVisibleWindow(20.5, 11, 22, 16, 38, 20), (VisibleWindow{8, 34, 2, 21}))
        << "33.5 to even";
    // A cave narrower than the view: x0 drops to W - C and x1 rises to C.
    EXPECT_EQ(computeVisibleWindow(5, 5, 22, 16, 8, 8), (VisibleWindow{-14, 22, -8, 16}));
    // Near the right and bottom edges the window starts at W - C and H - R.
    EXPECT_EQ(computeVisibleWindow(38, 20, 22, 16, 38, 20).x0, 16);
    EXPECT_EQ(computeVisibleWindow(38, 20, 22, 16, 38, 20).y0, 4);
    // The extra argument raises the minimum x1 from C = 22 to 23.
    EXPECT_EQ(computeVisibleWindow(5, 5, 22, 16, 8, 8, 1).x1, 23) << "the NEW views' extra cell";
}

TEST(OriginalViewPlan, FlashSpritesAndEditorMarkers) {
    EXPECT_EQ(bonusFlashSprite(0), kSpriteBonusFlash);
    EXPECT_EQ(bonusFlashSprite(3), kSpriteBonusFlash + 1);
    EXPECT_EQ(bonusFlashSprite(5), kSpriteBonusFlash + 2);
    EXPECT_EQ(bonusFlashSprite(6), kSpriteBonusFlash + 3);

    struct Case {
        int e, list;
        double rotation;
        bool twice;
    };
    // For direction offsets 2, 3, 0 and 1 the rotation is 270, 180, 90 and 0. Fireflies and the
    // falling boulder use the mirrored arrow. The plain expanding wall draws its double arrow
    // twice, and list 0 means a boulder gets no marker.
    const Case cases[] = {
        {kButterfly + 2, kListMarkerArrow, 270, false},
        {kStonefly + 2, kListMarkerArrow, 270, false},
        {kFirefly + 0, kListMarkerArrowMirrored, 270, false},
        {kButterfly + 3, kListMarkerArrow, 180, false},
        {kFirefly + 1, kListMarkerArrowMirrored, 180, false},
        {kButterfly + 0, kListMarkerArrow, 90, false},
        {kFirefly + 2, kListMarkerArrowMirrored, 90, false},
        {kFallingBoulder, kListMarkerArrowMirrored, 90, false},
        {kButterfly + 1, kListMarkerArrow, 0, false},
        {kFirefly + 3, kListMarkerArrowMirrored, 0, false},
        {kExpandingWallHorizontal, kListMarkerDoubleArrow, 90, false},
        {kExpandingWallVertical, kListMarkerDoubleArrow, 0, false},
        {kExpandingWall, kListMarkerDoubleArrow, 0, true},
        {kSteelWallDestructible, kListMarkerCross, 90, false},
        {kBoulder, 0, 0, false},
    };
    for (const Case& c : cases) {
        const EditorMarker m = editorMarkerFor(c.e);
        EXPECT_EQ(m.list, c.list) << c.e;
        EXPECT_EQ(m.rotation, c.rotation) << c.e;
        EXPECT_EQ(m.twice, c.twice) << c.e;
    }
    // The player and outbox codes get text markers instead of arrows, each with its own text size.
    EXPECT_STREQ(editorMarkerFor(kPlayer).text, "IN");
    EXPECT_EQ(editorMarkerFor(kPlayer).textSize, 0.2);
    EXPECT_STREQ(editorMarkerFor(kHiddenOutbox).text, "OUT");
    EXPECT_EQ(editorMarkerFor(kOutbox).textSize, 0.16);
}

class PlanTest : public ::testing::Test {
protected:
    void SetUp() override { test::showDirtCave(testGame_.game); }
    // operator[] on the returned map inserts a default TileDraw for a cell the plan lacks. Tests
    // that need absence use count, as the space test does.
    std::map<std::pair<int, int>, TileDraw> plan() {
        std::map<std::pair<int, int>, TileDraw> m;
        for (const TileDraw& d : planOriginalCells(testGame_.game))
            m[{d.gridX, d.gridY}] = d;
        return m;
    }
    TestGame testGame_;
};

TEST_F(PlanTest, EveryVisibleCellInRowOrderWithItsSprite) {
    testGame_.game.cave.grid.at(5, 5).drawX = 5.25; // moving smoothly
    const auto cells = planOriginalCells(testGame_.game);
    // 100 entries means all ten-by-ten cells of the dirt cave are planned, row by row; cells[10]
    // is the first of row 2.
    ASSERT_EQ(cells.size(), 100u);
    EXPECT_EQ(cells[0].gridX, 1);
    EXPECT_EQ(cells[1].gridX, 2);
    EXPECT_EQ(cells[10].gridY, 2);
    auto p = plan();
    EXPECT_EQ((p[{1, 1}].sprite), kSpriteDirt);
    EXPECT_EQ((p[{3, 4}].sprite), kSpritePlayer) << "the player standing";
    // The draw x comes from the cell's drawX, not its grid column, so smooth movement carries into
    // the plan.
    EXPECT_EQ((p[{5, 5}].x), 5.25);
}

TEST_F(PlanTest, SpaceDrawsNothingUnlessTheBonusLifeFlashes) {
    testGame_.game.cave.grid.code(6, 6) = kSpace;
    testGame_.game.cave.grid.at(6, 6).drawX = 9; // a space cell's drawing position is not used by the flash
    EXPECT_EQ(plan().count({6, 6}), 0u);
    testGame_.game.player.bonusLifeFlash = 12;
    testGame_.game.machine.animationPhase = 4;
    const TileDraw d = plan()[{6, 6}];
    EXPECT_EQ(d.sprite, kSpriteBonusFlash + 2);
    // The flash is drawn at the grid column 6, not at the cell's drawX of 9.
    EXPECT_EQ(d.x, 6);
}

TEST_F(PlanTest, AnAbsorbedElementDrawsAtItsOwnPosition) {
    testGame_.game.cave.grid.code(7, 2) = kMagicWall;
    CellRecord& c = testGame_.game.cave.grid.at(7, 2);
    c.absorbed = kBoulder;
    c.absorbStartX = 7;
    c.absorbStartY = 1.5;
    const TileDraw d = plan()[{7, 2}];
    EXPECT_EQ(d.sprite, kSpriteBoulder);
    // The absorbed boulder is drawn at absorbStartY 1.5, not at the magic wall's row 2.
    EXPECT_EQ(d.y, 1.5);
}

TEST_F(PlanTest, ThePlayersPoseChoosesItsSprite) {
    testGame_.game.player.pose = PlayerPose::WalkingLeft;
    testGame_.game.machine.animationPhase = 5;
    EXPECT_EQ((plan()[{3, 4}].sprite), kSpritePlayerWalkingLeft + 5) << "walking left";
    testGame_.game.player.dead = true;
    EXPECT_EQ((plan()[{3, 4}].sprite), kNoSprite) << "a dead player's cell is the inbox code";
}

TEST_F(PlanTest, HatchingPlayerBlinksInTheInbox) {
    testGame_.game.player.hatchingCounter = 9;
    testGame_.game.machine.blink = 1;
    // With a hatching counter set, blink chooses between the exit frame and steel wall, as in
    // playerSprite.
    EXPECT_EQ((plan()[{3, 4}].sprite), kSpriteExitFrame);
    testGame_.game.machine.blink = 0;
    EXPECT_EQ((plan()[{3, 4}].sprite), kSpriteSteelWall);
}

TEST_F(PlanTest, OnlyCellsInsideTheWindowAndTheGrid) {
    // A 40-wide cave seen 10 columns at a time from its left edge.
    testGame_.game.cave.gra.visibleWidth2 = 38;
    testGame_.game.view.cx = 1;
    const auto cells = planOriginalCells(testGame_.game);
    int maxX = 0;
    for (const TileDraw& d : cells)
        maxX = std::max(maxX, d.gridX);
    // The window would end at column 8, but it is raised to C = 10.
    EXPECT_EQ(maxX, 10) << "x1 = round(5 + 1 + 2) = 8, raised to C";
    // A record claiming more than the grid holds is not followed past it.
    testGame_.game.cave.gra.visibleWidth2 = 500;
    testGame_.game.cave.gra.visibleHeight2 = 500;
    testGame_.game.view.columns = testGame_.game.view.rows = 196;
    testGame_.game.view.cx = testGame_.game.view.cy = 400;
    for (const TileDraw& d : planOriginalCells(testGame_.game)) {
        // Even with a 500-cell record, a 196-cell view and a focus at 400, no planned cell goes
        // past 201 in either axis.
        ASSERT_LE(d.gridX, 201);
        ASSERT_LE(d.gridY, 201);
    }
}

TEST_F(PlanTest, EditorShowsEveryCellAndTheRandomFillOfRandomCells) {
    // The library's play layer would say "boulder" wherever it is asked; the
    // view asks the game's state, which read "diamond" when the map was built.
    static MapCell boulder{kLibBoulder, 0};
    static std::vector<std::pair<uint32_t, uint32_t>> asked;
    LibraryApi api = linkedLibrary();
    api.MD_AtElement = [](MapDataHandle*, uint32_t x, uint32_t y, uint8_t) -> MapCell* {
        asked.emplace_back(x, y);
        return &boulder;
    };
    test::RecordingHost host;
    test::RecordingSound sound;
    GameState g(api, host, sound);
    host.attachTo(g);
    g.machine.state = GameStateId::Editor;
    g.cave.gra.visibleWidth2 = 2;
    g.cave.gra.visibleHeight2 = 2;
    g.view.columns = g.view.rows = 4;
    g.view.cx = g.view.cy = 2;
    // The map handle is set non-null; any call the view made through MD_AtElement would be logged
    // in `asked`.
    g.cave.currentMap = reinterpret_cast<MapDataHandle*>(&boulder);
    // A 4-by-4 random fill where every entry is a diamond, which the random cell at (2,3) must
    // show.
    g.editor.randomFill = {4, 4, std::vector<int32_t>(16, kDiamond)};
    g.cave.grid.code(2, 3) = kRandomCell;
    g.cave.grid.code(1, 1) = kPlayer;
    g.player.x = 1;
    g.player.y = 1;
    std::map<std::pair<int, int>, TileDraw> p;
    for (const TileDraw& d : planOriginalCells(g))
        p[{d.gridX, d.gridY}] = d;
    // 4 by 4 = 16 entries: in the editor, space cells are planned too, so markers can be drawn
    // over them.
    EXPECT_EQ(p.size(), 16u) << "spaces too, for the markers";
    EXPECT_EQ((p[{2, 3}].sprite), kSpriteDiamond);
    EXPECT_TRUE((p[{2, 3}].randomCell));
    // `asked` stays empty, so the random cell's sprite came from the game's randomFill, not from
    // the library.
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ((p[{1, 1}].sprite), kSpriteExitFrame) << "the inbox, no player rules in the editor";
    // (4,4) is in the plan with no sprite, as a space cell.
    EXPECT_EQ((p[{4, 4}].sprite), kNoSprite);
}

} // namespace
} // namespace qx7k
