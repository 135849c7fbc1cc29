#include "game/render/original_view_plan.h"

#include "render_test_support.h"

#include <map>

namespace qx7k {
namespace {

using test::TestGame;

SpriteContext playing(int phase) {
    SpriteContext c;
    c.phase = phase;
    return c;
}

TEST(OriginalViewPlan, SpritesOfElementsByPhase) {
    struct Case {
        int e, phase, sprite;
    };
    const Case cases[] = {
        {3, 5, 57},  {53, 0, 3},  {8, 3, 14},  {6, 6, 8},   {9, 2, 9},   {68, 2, 81},    {66, 0, 82},
        {67, 4, 80}, {18, 4, 19}, {16, 1, 17}, {19, 7, 20}, {20, 3, 31}, {21, 6, 45},    {2, 0, 2},
        {58, 7, 2},  {1, 0, 0},   {51, 3, 0},  {5, 0, 7},   {57, 0, 7},  {10, 4, 10},    {31, 0, 2},
        {22, 0, 1},  {50, 0, 46}, {49, 0, 47}, {48, 0, 49}, {47, 0, 48}, {46, 0, 13},    {45, 0, 13},
        {44, 0, 11}, {43, 0, 12}, {42, 0, 11}, {41, 0, 13}, {40, 0, 86}, {39, 0, 85},    {38, 0, 84},
        {37, 0, 83}, {36, 0, 83}, {0, 0, -1},  {4, 0, -1},  {12, 0, -1}, {99999, 0, -1}, {1001, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SpriteFor(c.e, playing(c.phase)), c.sprite) << "e " << c.e << " P " << c.phase;
}

TEST(OriginalViewPlan, ExitInboxAndMagicWallDependOnTheGame) {
    SpriteContext c = playing(0);
    c.diamondsNeeded = 0;
    c.blink = 1;
    EXPECT_EQ(SpriteFor(30, c), 16);
    c.blink = 0;
    EXPECT_EQ(SpriteFor(30, c), 2);
    c.diamondsNeeded = 5;
    c.blink = 1;
    EXPECT_EQ(SpriteFor(30, c), 2) << "closed while diamonds are needed";
    c.state = kStateEditor;
    EXPECT_EQ(SpriteFor(30, c), 16);
    EXPECT_EQ(SpriteFor(4, c), 16);

    SpriteContext m = playing(5);
    EXPECT_EQ(SpriteFor(25, m), 7) << "a dormant magic wall looks like wall";
    m.magicWallActive = true;
    EXPECT_EQ(SpriteFor(25, m), 36);
    m.magicWallActive = false;
    m.state = kStateEditor;
    m.phase = 7;
    EXPECT_EQ(SpriteFor(25, m), 37);
}

TEST(OriginalViewPlan, PlayerRulesOverrideInOrder) {
    struct Case {
        PlayerLook look;
        int sprite;
    };
    const Case cases[] = {
        {{0, false, 0, 3, 0}, 1},  {{0, false, 2, 3, 0}, 67}, {{0, false, 1, 7, 0}, 79},
        {{0, false, 3, 0, 0}, 27}, {{0, false, 4, 0, 0}, 26}, {{0, false, 5, 0, 0}, 28},
        {{0, false, 6, 1, 0}, 29}, {{0, false, 6, 2, 0}, 26}, {{0, false, 6, 5, 0}, 29},
        {{0, false, 6, 7, 0}, 26}, {{5, false, 0, 0, 0}, 2},  {{5, false, 0, 0, 1}, 16},
        {{3, false, 0, 0, 1}, 13}, {{2, false, 0, 0, 0}, 11}, {{1, false, 0, 0, 0}, 12},
        {{0, true, 0, 0, 0}, 41}, // dead: the element's own sprite stays
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlayerSprite(41, c.look), c.sprite)
            << "hatching " << c.look.hatching << " pose " << c.look.pose << " P " << c.look.phase;
}

TEST(OriginalViewPlan, VisibleWindowAroundTheFocus) {
    EXPECT_EQ(ComputeVisibleWindow(20, 11, 22, 16, 38, 20), (VisibleWindow{8, 33, 2, 21}));
    EXPECT_EQ(ComputeVisibleWindow(20.5, 11, 22, 16, 38, 20), (VisibleWindow{8, 34, 2, 21}))
        << "33.5 to even";
    // A cave narrower than the view: x0 drops to W - C and x1 rises to C.
    EXPECT_EQ(ComputeVisibleWindow(5, 5, 22, 16, 8, 8), (VisibleWindow{-14, 22, -8, 16}));
    // Near the right and bottom edges the window starts at W - C and H - R.
    EXPECT_EQ(ComputeVisibleWindow(38, 20, 22, 16, 38, 20).x0, 16);
    EXPECT_EQ(ComputeVisibleWindow(38, 20, 22, 16, 38, 20).y0, 4);
    EXPECT_EQ(ComputeVisibleWindow(5, 5, 22, 16, 8, 8, 1).x1, 23) << "the NEW views' extra cell";
}

TEST(OriginalViewPlan, FlashSpritesAndEditorMarkers) {
    EXPECT_EQ(BonusFlashSprite(0), 38);
    EXPECT_EQ(BonusFlashSprite(3), 39);
    EXPECT_EQ(BonusFlashSprite(5), 40);
    EXPECT_EQ(BonusFlashSprite(6), 41);

    struct Case {
        int e, list;
        double rotation;
        bool twice;
    };
    const Case cases[] = {{8, 34, 270, false}, {68, 34, 270, false}, {16, 35, 270, false},
                          {9, 34, 180, false}, {17, 35, 180, false}, {6, 34, 90, false},
                          {18, 35, 90, false}, {51, 35, 90, false},  {7, 34, 0, false},
                          {19, 35, 0, false},  {55, 36, 90, false},  {56, 36, 0, false},
                          {57, 36, 0, true},   {58, 37, 90, false},  {1, 0, 0, false}};
    for (const Case& c : cases) {
        const EditorMarker m = EditorMarkerFor(c.e);
        EXPECT_EQ(m.list, c.list) << c.e;
        EXPECT_EQ(m.rotation, c.rotation) << c.e;
        EXPECT_EQ(m.twice, c.twice) << c.e;
    }
    EXPECT_STREQ(EditorMarkerFor(4).text, "IN");
    EXPECT_EQ(EditorMarkerFor(4).textSize, 0.2);
    EXPECT_STREQ(EditorMarkerFor(31).text, "OUT");
    EXPECT_EQ(EditorMarkerFor(30).textSize, 0.16);
}

class PlanTest : public ::testing::Test {
protected:
    void SetUp() override { test::ShowDirtCave(t.game); }
    std::map<std::pair<int, int>, TileDraw> plan() {
        std::map<std::pair<int, int>, TileDraw> m;
        for (const TileDraw& d : PlanOriginalCells(t.game))
            m[{d.gridX, d.gridY}] = d;
        return m;
    }
    TestGame t;
};

TEST_F(PlanTest, EveryVisibleCellInRowOrderWithItsSprite) {
    t.game.grid.at(5, 5).drawX = 5.25; // moving smoothly
    const auto cells = PlanOriginalCells(t.game);
    ASSERT_EQ(cells.size(), 100u);
    EXPECT_EQ(cells[0].gridX, 1);
    EXPECT_EQ(cells[1].gridX, 2);
    EXPECT_EQ(cells[10].gridY, 2);
    auto p = plan();
    EXPECT_EQ((p[{1, 1}].sprite), 10);
    EXPECT_EQ((p[{3, 4}].sprite), 1) << "the player standing";
    EXPECT_EQ((p[{5, 5}].x), 5.25);
}

TEST_F(PlanTest, SpaceDrawsNothingUnlessTheBonusLifeFlashes) {
    t.game.grid.code(6, 6) = kSpace;
    t.game.grid.at(6, 6).drawX = 9; // a space cell's drawing position is not used by the flash
    EXPECT_EQ(plan().count({6, 6}), 0u);
    t.game.player.bonusLifeFlash = 12;
    t.game.animationPhase = 4;
    const TileDraw d = plan()[{6, 6}];
    EXPECT_EQ(d.sprite, 40);
    EXPECT_EQ(d.x, 6);
}

TEST_F(PlanTest, AnAbsorbedElementDrawsAtItsOwnPosition) {
    t.game.grid.code(7, 2) = kMagicWall;
    CellRecord& c = t.game.grid.at(7, 2);
    c.absorbed = kBoulder;
    c.absorbStartX = 7;
    c.absorbStartY = 1.5;
    const TileDraw d = plan()[{7, 2}];
    EXPECT_EQ(d.sprite, 0);
    EXPECT_EQ(d.y, 1.5);
}

TEST_F(PlanTest, ThePlayersPoseChoosesItsSprite) {
    t.game.player.pose = 2;
    t.game.animationPhase = 5;
    EXPECT_EQ((plan()[{3, 4}].sprite), 69) << "walking left";
    t.game.player.dead = 1;
    EXPECT_EQ((plan()[{3, 4}].sprite), kNoSprite) << "a dead player's cell is the inbox code";
}

TEST_F(PlanTest, HatchingPlayerBlinksInTheInbox) {
    t.game.player.hatchingCounter = 9;
    t.game.blink = 1;
    EXPECT_EQ((plan()[{3, 4}].sprite), 16);
    t.game.blink = 0;
    EXPECT_EQ((plan()[{3, 4}].sprite), 2);
}

TEST_F(PlanTest, OnlyCellsInsideTheWindowAndTheGrid) {
    // A 40-wide cave seen 10 columns at a time from its left edge.
    t.game.gra.visibleWidth2 = 38;
    t.game.view.cx = 1;
    const auto cells = PlanOriginalCells(t.game);
    int maxX = 0;
    for (const TileDraw& d : cells)
        maxX = std::max(maxX, d.gridX);
    EXPECT_EQ(maxX, 10) << "x1 = round(5 + 1 + 2) = 8, raised to C";
    // A record claiming more than the grid holds is not followed past it.
    t.game.gra.visibleWidth2 = 500;
    t.game.gra.visibleHeight2 = 500;
    t.game.view.columns = t.game.view.rows = 196;
    t.game.view.cx = t.game.view.cy = 400;
    for (const TileDraw& d : PlanOriginalCells(t.game)) {
        ASSERT_LE(d.gridX, 201);
        ASSERT_LE(d.gridY, 201);
    }
}

TEST_F(PlanTest, EditorShowsEveryCellAndTheRandomFillOfRandomCells) {
    // The library's play layer says "boulder" (id 7) wherever it is asked.
    static MapCell boulder{7, 0};
    static std::vector<std::pair<uint32_t, uint32_t>> asked;
    LibraryApi api = LinkedLibrary();
    api.MD_AtElement = [](MapDataHandle*, uint32_t x, uint32_t y, uint8_t) -> MapCell* {
        asked.emplace_back(x, y);
        return &boulder;
    };
    test::RecordingHost host;
    test::RecordingSound sound;
    GameState g(api, host, sound);
    g.state = kStateEditor;
    g.gra.visibleWidth2 = 2;
    g.gra.visibleHeight2 = 2;
    g.view.columns = g.view.rows = 4;
    g.view.cx = g.view.cy = 2;
    g.currentMap = reinterpret_cast<MapDataHandle*>(&boulder);
    g.grid.code(2, 3) = kRandomCell;
    g.grid.code(1, 1) = kPlayer;
    g.player.x = 1;
    g.player.y = 1;
    std::map<std::pair<int, int>, TileDraw> p;
    for (const TileDraw& d : PlanOriginalCells(g))
        p[{d.gridX, d.gridY}] = d;
    EXPECT_EQ(p.size(), 16u) << "spaces too, for the markers";
    EXPECT_EQ((p[{2, 3}].sprite), 0);
    EXPECT_TRUE((p[{2, 3}].randomCell));
    EXPECT_EQ(asked, (std::vector<std::pair<uint32_t, uint32_t>>{{1, 2}}));
    EXPECT_EQ((p[{1, 1}].sprite), 16) << "the inbox, no player rules in the editor";
    EXPECT_EQ((p[{4, 4}].sprite), kNoSprite);
}

} // namespace
} // namespace qx7k
