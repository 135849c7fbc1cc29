// The real game window in a run folder of its own, driven with key events.
#include "game/config/config_defaults.h"
#include "game/config/config_file.h"
#include "game/core/profiles.h"
#include "game/ui/main_window.h"
#include "game/ui/signal_bridge.h"
#include "tests/support/gl_driver_pin.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <unistd.h>

namespace qx7k {
namespace {

namespace fs = std::filesystem;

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

    static void runFor(int ms) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    static std::string readFile(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // The start-up of the program up to the title, without the start window.
    static void startUp(TForm1& window) {
        ASSERT_TRUE(window.FormCreate());
        window.show();
        QElapsedTimer wait;
        wait.start();
        while (!window.glReady() && !window.glFailed() && wait.elapsed() < 30000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_TRUE(window.glReady());
        EXPECT_GT(test::PinLoadedGlDrivers(), 0);
        window.LoadGameData();
        window.TimeryStart();
    }

    fs::path dir_;
    fs::path previous_;
};

TEST_F(MainWindowTest, StartsPlaysAndWritesItsFilesOnClose) {
    TForm1 window;
    startUp(window);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(window.game().state, 0);
    EXPECT_TRUE(fs::exists("Stats"));

    runFor(200);
    QTest::keyPress(&window, Qt::Key_Return);
    runFor(100);
    QTest::keyRelease(&window, Qt::Key_Return);
    runFor(3000);
    EXPECT_EQ(window.game().state, 3) << "uncovered and playing";
    EXPECT_GT(window.game().tickCount, 150) << "about 60 ticks per second";
    EXPECT_LT(window.game().tickCount, 260);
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

// A logout or shutdown (SIGTERM, through the program's signal bridge) ends the
// running game through its normal close: the configuration, the profile list
// and statistics not yet on disk are written.
TEST_F(MainWindowTest, AStopSignalClosesTheGameNormally) {
    TForm1 window;
    SignalBridge bridge;
    ASSERT_TRUE(bridge.installed());
    QObject::connect(&bridge, &SignalBridge::requested, &window, &TForm1::closeFromOutside);
    startUp(window);
    ASSERT_FALSE(HasFatalFailure());
    GameState& g = window.game();
    g.profiles.list = {{"Ann"}, 0, true};
    LoadProfileStats(g, "Ann", "Kavrix", 0);
    ASSERT_FALSE(g.profiles.caves.empty());
    g.profiles.caves[0].levels[0].played = 4;
    g.profiles.unsaved = true; // as after a result whose write failed
    g.config.effectsVolume = 3;
    const std::string statsFile = StatsFilePath("Ann", "Kavrix", 0);

    ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
    QElapsedTimer wait;
    wait.start();
    while ((window.isVisible() || !fs::exists(kProfileListFile)) && wait.elapsed() < 30000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(window.stopRequested());
    ConfigRecord written;
    ASSERT_EQ(ReadConfigFile(kConfigFileName, written), ConfigReadResult::Ok);
    EXPECT_EQ(written.effectsVolume, 3);
    EXPECT_EQ(readFile(kProfileListFile), EncodeProfileList(ProfileList{{"Ann"}, 0, false}));
    std::vector<CaveStats> saved(1);
    DecodeProfileStats(readFile(statsFile), saved);
    EXPECT_EQ(saved[0].levels[0].played, 4);
}

// A save killed before its rename leaves a temporary file; the next start
// removes it from the run folder, "Stats/" and "Levels/" once it is stale.
TEST_F(MainWindowTest, TheStartRemovesStaleTemporaryFiles) {
    fs::create_directory("Stats");
    const auto hourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    const std::vector<fs::path> stale{"QX7K.kfg.tmp-Ab12Cd", "Stats/Profiles.kfg.tmp-x9Y8z7",
                                      "Stats/Ann_Kavrix_BD.qxprof.tmp-000000", "Levels/Kavrix.bd.tmp-QWErty"};
    for (const fs::path& path : stale) {
        std::ofstream(path, std::ios::binary) << "half";
        fs::last_write_time(path, hourAgo);
    }
    std::ofstream("Stats/Profiles.kfg.tmp-nowNow", std::ios::binary) << "being written";
    TForm1 window;
    ASSERT_TRUE(window.FormCreate());
    for (const fs::path& path : stale)
        EXPECT_FALSE(fs::exists(path)) << path;
    EXPECT_TRUE(fs::exists("Stats/Profiles.kfg.tmp-nowNow")) << "not stale yet";
    EXPECT_TRUE(fs::exists(kConfigFileName));
    EXPECT_TRUE(fs::exists("Levels/Kavrix.bd"));
}

} // namespace
} // namespace qx7k
