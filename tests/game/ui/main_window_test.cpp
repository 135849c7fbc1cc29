// The real game window in a run folder of its own, driven with key events.
#include "game/config/config_defaults.h"
#include "game/config/config_file.h"
#include "game/ui/main_window.h"
#include "tests/support/gl_driver_pin.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace qx7k {
namespace {

namespace fs = std::filesystem;

// Long enough for a loaded machine and a sanitizer build; a hang still fails.
constexpr int kDeadlineMs = 60000;

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = fs::current_path();
        std::string pattern = (fs::temp_directory_path() / "qx7k-window-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        fs::create_directory_symlink(fs::path(QX7K_RUN_DIR) / "Data", dir_ / "Data");
        fs::create_directory(dir_ / "Levels");
        for (const auto& level : fs::directory_iterator(QX7K_LEVELS_DIR))
            fs::copy_file(level.path(), dir_ / "Levels" / level.path().filename());
        ConfigRecord config = DefaultConfig();
        config.fullScreen = 0;
        config.soundOutput = 0;
        config.screenWidth = 648;
        config.screenHeight = 480;
        config.lastCaveSet = "Kavrix.bd";
        ASSERT_TRUE(WriteConfigFile(dir_ / kConfigFileName, config));
        fs::current_path(dir_);
    }

    void TearDown() override {
        fs::current_path(previous_);
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    static std::string readFile(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path dir_;
    fs::path previous_;
};

TEST_F(MainWindowTest, StartsPlaysAndWritesItsFilesOnClose) {
    TForm1 window;
    ASSERT_TRUE(window.FormCreate());
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.glReady() || window.glFailed(); }, kDeadlineMs));
    ASSERT_TRUE(window.glReady());
    EXPECT_GT(test::PinLoadedGlDrivers(), 0);
    window.LoadGameData();
    window.TimeryStart();
    EXPECT_EQ(window.game().state, 0);
    EXPECT_TRUE(fs::exists("Stats"));

    GameState& g = window.game();
    ASSERT_TRUE(QTest::qWaitFor([&] { return g.tickCount >= 10; }, kDeadlineMs)) << "the title ticks";
    QTest::keyPress(&window, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return g.state != 0; }, kDeadlineMs)) << "a tick saw the key";
    QTest::keyRelease(&window, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return g.state == 3; }, kDeadlineMs)) << "uncovered and playing";
    // A frame follows a pass that ran a tick, never an empty one; the first
    // show and exposures may add a frame or two of their own.
    EXPECT_GT(window.framesDrawn(), 0);
    EXPECT_LE(window.framesDrawn(), g.tickCount + 2);
    // The cave is drawn: many colours from the sprite sheet, not a cleared window.
    const QImage frame = window.grabFramebuffer();
    std::set<QRgb> colours;
    for (int y = 0; y < frame.height(); y += 4)
        for (int x = 0; x < frame.width(); x += 4)
            colours.insert(frame.pixel(x, y));
    EXPECT_GT(colours.size(), 20u);

    window.game().config.effectsVolume = 7;
    window.close();
    ConfigRecord written;
    ASSERT_EQ(ReadConfigFile(kConfigFileName, written), ConfigReadResult::Ok);
    EXPECT_EQ(written.effectsVolume, 7);
    EXPECT_NE(readFile("Gallmond.log").find("--- game started "), std::string::npos);
}

} // namespace
} // namespace qx7k
