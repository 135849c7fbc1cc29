// Whole frames with the real generated assets and a cave set: the title, the
// options, cave-set and statistics screens and a cave being played, each saved
// as a PNG in the test's output folder.
#include "frame_fixture.h"

#include "game/config/config_defaults.h"
#include "game/core/actions.h"
#include "game/core/cave_set_list.h"
#include "game/core/cave_start.h"
#include "game/core/explosions.h"
#include "game/core/game_tick.h"
#include "game/core/profiles.h"

#include <QImage>

#include <set>

namespace qx7k::test {
namespace {

constexpr int kWidth = 648;
constexpr int kHeight = 504;

class ScreenshotTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        loadRealAssets(QX7K_DATA_DIR);
        ASSERT_TRUE(assetHost_.messages.empty());
        previous_ = std::filesystem::current_path();
        const auto run = dir() / "run";
        std::filesystem::create_directories(run / "Levels");
        std::filesystem::copy_file(QX7K_RENDER_CAVES, run / "Levels" / "Deep Quarry.bd");
        for (const char* name : {"Gravel Pit", "Old Mine", "Crystal Caves"})
            std::ofstream(run / "Levels" / (std::string(name) + ".bd"), std::ios::binary)
                << "[BDCFF]\r\n[game]\r\nName=" << name << "\r\n[cave]\r\nName=One\r\nSize=4 3 0 0 3 2\r\n"
                << "[map]\r\nWWWW\r\nWPXW\r\nWWWW\r\n[/map]\r\n[/cave]\r\n[/game]\r\n[/BDCFF]\r\n";
        std::filesystem::current_path(run);
        CSD_Reset();

        GameState& g = testGame_.game;
        testGame_.host.recolour = [this](int slot, const std::string& file, int flag) {
            std::array<Rgb, 5> colours{};
            for (std::size_t k = 0; k < 5; ++k)
                colours[k] = testGame_.game.cave.gra.colors[k + 1];
            textures_->LoadRecolouredTexture(slot, file, flag, colours, assetHost_);
        };
        testGame_.host.thumbnail = [this] { MakeThumbnailTexture(testGame_.game, resources_, assetHost_); };
        g.config = defaultConfig();
        g.config.lastCaveSet = "Deep Quarry.bd";
        useWindow(kWidth, kHeight);
        ASSERT_TRUE(FindCaveSets(g, false));
        SelectSavedCaveSet(g);
        ASSERT_TRUE(LoadCaveSet(g, false));
        SetDisplayMode(g, 0);
        EnterTitleState(g);
        depths_ = currentStackDepths();
    }
    void TearDown() override {
        std::filesystem::current_path(previous_);
        CSD_Reset();
        FrameTest::TearDown();
    }

    void ticks(int count) {
        for (int i = 0; i < count; ++i)
            GameTick(testGame_.game);
    }
    void tickUntil(GameStateId state, int limit = 3000) {
        for (int i = 0; i < limit && testGame_.game.machine.state != state; ++i)
            GameTick(testGame_.game);
        ASSERT_EQ(testGame_.game.machine.state, state);
    }
    void press(int action, int ticksHeld) {
        const int code = testGame_.game.config.keyBindings.primary[static_cast<std::size_t>(action)];
        testGame_.keys.press(code);
        ticks(ticksHeld);
        testGame_.keys.release(code);
        ticks(1);
    }

    // Starts the first cave and plays it until the player is long born.
    void playFirstCave() {
        press(kActionGameStart, 1);
        tickUntil(GameStateId::PreStart);
        press(kActionPick, 2);
        tickUntil(GameStateId::Playing);
        ticks(200);
    }

    // Draws a frame, checks the GL state it leaves and saves it.
    QImage shoot(const std::string& name) {
        frame();
        EXPECT_EQ(currentStackDepths(), depths_) << name;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << name;
        QImage image = fbo_->toImage(true).convertToFormat(QImage::Format_RGB32);
        std::filesystem::create_directories(QX7K_SCREENSHOT_DIR);
        EXPECT_TRUE(
            image.save(QString::fromStdString(std::string(QX7K_SCREENSHOT_DIR) + "/" + name + ".png")));
        return image;
    }

    // Pixels of a rectangle of the overlay space (origin bottom left) brighter
    // than `level` in all three channels.
    static int brightPixels(const QImage& image, double x1, double y1, double x2, double y2,
                            int level = 200) {
        int count = 0;
        const int px1 = static_cast<int>(x1 * kWidth / 336), px2 = static_cast<int>(x2 * kWidth / 336);
        const int py1 = static_cast<int>((480 - y2) * kHeight / 480),
                  py2 = static_cast<int>((480 - y1) * kHeight / 480);
        for (int y = std::max(py1, 0); y < std::min(py2, kHeight); ++y)
            for (int x = std::max(px1, 0); x < std::min(px2, kWidth); ++x) {
                const QRgb p = image.pixel(x, y);
                count += qRed(p) > level && qGreen(p) > level && qBlue(p) > level;
            }
        return count;
    }

    // Distinct colours of a sample of the picture below the status line.
    static std::size_t caveColours(const QImage& image) {
        std::set<QRgb> colours;
        for (int y = 40; y < kHeight; y += 3)
            for (int x = 0; x < kWidth; x += 3)
                colours.insert(image.pixel(x, y));
        return colours.size();
    }

    std::filesystem::path previous_;
    StackDepths depths_;
};

TEST_F(ScreenshotTest, Title) {
    ticks(200);
    const QImage image = shoot("title");
    EXPECT_GT(brightPixels(image, 21, 303, 135, 417), 2000) << "the logo's first line";
    EXPECT_GT(brightPixels(image, 60, 448, 276, 464), 200) << "the maker";
    EXPECT_GT(brightPixels(image, 0, 0, 336, 20), 200) << "the scroller";
    EXPECT_EQ(brightPixels(image, 240, 300, 330, 420, 250), 0) << "the creeping background stays dim";
}

TEST_F(ScreenshotTest, Options) {
    press(kActionOptionsScreen, 1);
    ASSERT_TRUE(testGame_.game.menu.optionsOpen);
    ticks(30);
    const QImage image = shoot("options");
    EXPECT_GT(brightPixels(image, 100, 440, 236, 460), 300) << "the heading";
    EXPECT_GT(brightPixels(image, 20, 380, 316, 430, 150), 300) << "the highlighted row";
}

TEST_F(ScreenshotTest, CaveSetSelection) {
    press(kActionSetSelectScreen, 1);
    ASSERT_TRUE(testGame_.game.menu.setSelectOpen);
    ticks(10);
    const QImage image = shoot("cave_sets");
    EXPECT_GT(brightPixels(image, 20, 350, 200, 430, 100), 300) << "the list";
    EXPECT_GT(brightPixels(image, 100, 440, 236, 460, 150), 100) << "the heading";
}

TEST_F(ScreenshotTest, Statistics) {
    GameState& g = testGame_.game;
    std::filesystem::create_directory("Stats");
    const TZestawEtapow& set = g.sets.caveSets[static_cast<std::size_t>(g.sets.selectedSet)];
    LoadProfileStats(g, "DIGGER", set.name, set.format);
    ASSERT_EQ(g.profiles.caves.size(), 3u);
    LevelStats& first = g.profiles.caves[0].levels[0];
    first.played = 7;
    first.finished = 2;
    first.bestTime = 96;
    first.bestDiamonds = 24;
    first.bestScore = 310;
    g.profiles.caves[0].levels[1].played = 1;
    g.profiles.caves[1].levels[0].played = 3;
    press(kActionStatisticsScreen, 1);
    ASSERT_TRUE(testGame_.game.menu.statisticsOpen);
    // 40 x 22 cells of 4 pixels fitted into 90 x 37.
    EXPECT_EQ(resources_.thumbnail.width, 160);
    EXPECT_EQ(resources_.thumbnail.fittedWidth, 67);
    EXPECT_EQ(resources_.thumbnail.fittedHeight, 37);
    EXPECT_NEAR(resources_.thumbnail.extentV, 88 / 128.0, 1e-12);
    ticks(10);
    const QImage image = shoot("statistics");
    EXPECT_GT(brightPixels(image, 20, 380, 90, 430, 100), 100) << "the cave rows";
}

TEST_F(ScreenshotTest, CaveInTheOriginalMode) {
    press(kActionGameStart, 1);
    tickUntil(GameStateId::PreStart);
    ticks(90);
    shoot("cave_story");
    press(kActionPick, 2);
    tickUntil(GameStateId::Playing);
    ticks(200);
    press(kActionDown, 40);
    press(kActionRight, 60);
    const QImage image = shoot("cave");
    EXPECT_GT(brightPixels(image, 0, 464, 336, 480, 120), 300) << "the status line";
    // The cave under it: many colours of recoloured sprites, not one fill.
    EXPECT_GT(caveColours(image), 40u);
}

// The same moment of a played cave in each display mode: the status line
// shows, and the cave below it is drawn in many colours.
TEST_F(ScreenshotTest, CaveInEveryDisplayMode) {
    playFirstCave();
    press(kActionDown, 40);
    press(kActionRight, 60);
    const char* names[] = {"cave_mode_original", "cave_mode_new2d", "cave_mode_new3d"};
    for (int mode = 0; mode <= 2; ++mode) {
        SetDisplayMode(testGame_.game, mode);
        const QImage image = shoot(names[mode]);
        EXPECT_GT(brightPixels(image, 0, 464, 336, 480, 120), 300) << names[mode] << ": the status line";
        EXPECT_GT(caveColours(image), 40u) << names[mode];
    }
}

// The player blown up beside a creature turning into diamonds, in the NEW 3D
// mode: the flames with their glow, and the particles flying out.
TEST_F(ScreenshotTest, ExplosionWithParticles) {
    GameState& g = testGame_.game;
    playFirstCave();
    press(kActionDown, 40);
    SetDisplayMode(g, 2);
    ExplodeAtPlayer(g, kExplodeToSpace);
    ExplodeToDiamondsAt(g, g.player.x + 4, g.player.y + 1);
    ticks(6);
    int live = 0;
    for (const TParticle& p : g.screen.particles)
        live += p.active;
    ASSERT_GT(live, 0);
    const QImage withParticles = shoot("explosion_new3d");
    g.config.options[kOptionParticles] = 0;
    frame();
    const QImage without = fbo_->toImage(true).convertToFormat(QImage::Format_RGB32);
    int changed = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            changed += withParticles.pixel(x, y) != without.pixel(x, y);
    EXPECT_GT(changed, 500) << "the particles show";
}

// The editor dragging a rectangle over the cave: yellow wire cubes over its
// cells, in the flat and in the model view. Without the drag only the white
// cube of the cursor shows.
TEST_F(ScreenshotTest, EditorSelectionCubes) {
    GameState& game = testGame_.game;
    game.machine.editorOn = true;
    RestartCave(game, true);
    game.machine.state = GameStateId::Editor;
    ticks(20);
    EditorState& editor = game.editor;
    editor.tool = EditorTool::Rectangle;
    editor.anchorX = game.player.x + 1;
    editor.anchorY = game.player.y;
    editor.cellX = game.player.x + 5;
    editor.cellY = game.player.y + 2;
    // Yellow pixels of `with` where `without` differs.
    auto yellowChanges = [](const QImage& with, const QImage& without) {
        int count = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const QRgb p = with.pixel(x, y);
                count += p != without.pixel(x, y) && qRed(p) > 180 && qGreen(p) > 180 && qBlue(p) < 100;
            }
        return count;
    };
    const std::pair<int, const char*> modes[] = {{0, "editor_selection_original"},
                                                 {2, "editor_selection_new3d"}};
    for (const auto& [mode, name] : modes) {
        SetDisplayMode(game, mode);
        game.mouse.leftHeld = false;
        const QImage cursor = shoot(std::string(name) + "_cursor");
        game.mouse.leftHeld = true;
        const QImage dragged = shoot(name);
        EXPECT_GT(yellowChanges(dragged, cursor), 1500) << name;
        EXPECT_LT(yellowChanges(cursor, dragged), 50) << name << ": no yellow without the drag";
    }
}

} // namespace
} // namespace qx7k::test
