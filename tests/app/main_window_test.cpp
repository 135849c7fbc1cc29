// The real game window in a run folder of its own, driven with key events.
#include "app/main_window.h"
#include "app/start/start_window.h"
#include "editor_e2e_support.h"
#include "game/config/config_defaults.h"
#include "game/config/config_file.h"
#include "game/core/actions.h"
#include "game/core/profiles.h"
#include "main_window_fixture.h"
#include "platform/display/xrandr_mode_switch.h"
#include "platform/instance/run_folder_lock.h"
#include "platform/signals/signal_bridge.h"
#include "tests/support/gl_driver_pin.h"
#include "tests/support/pipe_in_place.h"
#include "tests/support/temp_folder.h"
#include "tests/support/window_manager.h"
#include "tests/support/x_pointer.h"
#include "tests/support/x_screen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <sys/file.h>
#include <unistd.h>

namespace qx7k {
namespace {

namespace fs = std::filesystem;

using test::BoxAnswerer;
using test::kDeadlineMs;
using test::MainWindowTest;
using test::readFile;

// The colours of every fourth pixel in each direction.
std::size_t distinctColours(const QImage& frame) {
    std::set<QRgb> colours;
    for (int y = 0; y < frame.height(); y += 4)
        for (int x = 0; x < frame.width(); x += 4)
            colours.insert(frame.pixel(x, y));
    return colours.size();
}

TEST_F(MainWindowTest, StartsPlaysAndWritesItsFilesOnClose) {
    TForm1 window;
    startUp(window);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(window.game().machine.state, GameStateId::Title);
    EXPECT_TRUE(fs::exists("Stats"));

    GameState& g = window.game();
    ASSERT_TRUE(QTest::qWaitFor([&] { return g.machine.tickCount >= 10; }, kDeadlineMs)) << "the title ticks";
    QTest::keyPress(&window, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return g.machine.state != GameStateId::Title; }, kDeadlineMs))
        << "a tick saw the key";
    QTest::keyRelease(&window, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return g.machine.state == GameStateId::Playing; }, kDeadlineMs))
        << "uncovered and playing";
    // Frames are drawn (that a frame follows only a pass that ran a tick is
    // tested on the loop with its own clock: LoopPass tests).
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.framesDrawn() > 0; }, kDeadlineMs));
    // The cave is drawn: many colours from the sprite sheet, not a cleared window.
    EXPECT_GT(distinctColours(window.grabFramebuffer()), 20u);

    window.game().config.effectsVolume = 7;
    window.close();
    ConfigRecord written;
    ASSERT_EQ(readConfigFile(kConfigFileName, written), ConfigReadResult::Ok);
    EXPECT_EQ(written.effectsVolume, 7);
    EXPECT_NE(readFile("Gallmond.log").find("--- game started "), std::string::npos);
}

// Where the player was is kept: a set, cave and level chosen on the title are
// in the configuration written at the close, and the next start is there.
TEST_F(MainWindowTest, TheNextStartIsAtTheSetCaveAndLevelChosenBeforeTheClose) {
    int32_t levelCount = 0;
    {
        TForm1 window;
        startUp(window);
        ASSERT_FALSE(HasFatalFailure());
        GameState& g = window.game();
        ASSERT_EQ(g.sets.caveSets.at(static_cast<std::size_t>(g.sets.selectedSet)).name, "Kavrix");
        // One step of the title per key: held until a tick has acted on it,
        // released until a tick has seen no key held.
        const auto step = [&](Qt::Key key, const std::function<bool()>& done) {
            QTest::keyPress(&window, key);
            const bool acted = waitFor(done);
            QTest::keyRelease(&window, key);
            const int32_t released = g.machine.tickCount;
            EXPECT_TRUE(waitFor([&] { return g.machine.tickCount > released + 1; }));
            return acted;
        };
        const auto selected = [&] {
            return g.sets.caveSets.at(static_cast<std::size_t>(g.sets.selectedSet));
        };
        ASSERT_TRUE(step(Qt::Key_End, [&] { return selected().name == "Relics"; })) << "next cave set";
        ASSERT_TRUE(step(Qt::Key_Down, [&] { return g.cave.gra.currentCave == 2; }));
        ASSERT_TRUE(step(Qt::Key_Down, [&] { return g.cave.gra.currentCave == 3; }));
        levelCount = g.cave.gra.levelCount;
        ASSERT_GE(levelCount, 2);
        ASSERT_TRUE(step(Qt::Key_Right, [&] { return g.cave.gra.level == 1; })) << "next level";
        QTest::keyPress(&window, Qt::Key_Escape);
        EXPECT_TRUE(waitFor([&] { return !window.isVisible(); })) << "Escape on the title ends the program";
        QTest::keyRelease(&window, Qt::Key_Escape);
    }
    ConfigRecord written;
    ASSERT_EQ(readConfigFile(kConfigFileName, written), ConfigReadResult::Ok);
    EXPECT_EQ(written.lastCaveSet, "Relics.MAP");
    EXPECT_EQ(written.cave, 3);
    EXPECT_EQ(written.level, 1);

    TForm1 again;
    startUp(again);
    ASSERT_FALSE(HasFatalFailure());
    const GameState& g = again.game();
    EXPECT_EQ(g.sets.caveSets.at(static_cast<std::size_t>(g.sets.selectedSet)).name, "Relics");
    EXPECT_EQ(g.cave.gra.currentCave, 3);
    EXPECT_EQ(g.cave.gra.level, 1);
    EXPECT_EQ(g.cave.gra.levelCount, levelCount);
    again.close();
}

// A window started minimised or on another desktop is never exposed: the
// loading must not wait for that, so the context is there once it is shown.
// The data then loads and the first exposure draws the title.
TEST_F(MainWindowTest, TheGlContextIsMadeWhenTheWindowIsShownNotWhenItIsExposed) {
    TForm1 window;
    startUp(window);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.framesDrawn() > 0; }, kDeadlineMs));
    EXPECT_GT(distinctColours(window.grabFramebuffer()), 2u) << "the title, not a cleared window";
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
    LoadProfileStats(g, "Ann", "Kavrix", CaveSetFormat::BDCFF);
    ASSERT_FALSE(g.profiles.caves.empty());
    g.profiles.caves[0].levels[0].played = 4;
    g.profiles.unsaved = true; // as after a result whose write failed
    g.config.effectsVolume = 3;
    const std::string statsFile = statsFilePath("Ann", "Kavrix", CaveSetFormat::BDCFF);

    ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
    QElapsedTimer wait;
    wait.start();
    while ((window.isVisible() || !fs::exists(kProfileListFile)) && wait.elapsed() < kDeadlineMs)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(window.stopRequested());
    ConfigRecord written;
    ASSERT_EQ(readConfigFile(kConfigFileName, written), ConfigReadResult::Ok);
    EXPECT_EQ(written.effectsVolume, 3);
    EXPECT_EQ(readFile(kProfileListFile), encodeProfileList(ProfileList{{"Ann"}, 0, false}));
    std::vector<CaveStats> saved(1);
    decodeProfileStats(readFile(statsFile), saved);
    EXPECT_EQ(saved[0].levels[0].played, 4);
}

// The window keeps the game's results in the profile files: a life given up
// in a cave is on disk as played, not finished, for the current profile.
TEST_F(MainWindowTest, AGivenUpLifeIsWrittenToTheProfilesStatistics) {
    TForm1 window;
    startUp(window);
    ASSERT_FALSE(HasFatalFailure());
    GameState& g = window.game();
    g.profiles.list = {{"Ann"}, 0, true};
    LoadProfileStats(g, "Ann", "Kavrix", CaveSetFormat::BDCFF);
    const std::string statsFile = statsFilePath("Ann", "Kavrix", CaveSetFormat::BDCFF);
    ASSERT_FALSE(fs::exists(statsFile));
    ASSERT_TRUE(waitFor([&] { return g.machine.tickCount >= 10; }));
    QTest::keyPress(&window, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return g.machine.state == GameStateId::Playing && !g.player.hatching(); }))
        << "the player walks in the first cave";
    QTest::keyRelease(&window, Qt::Key_Return);
    const auto cave = static_cast<std::size_t>(g.cave.gra.currentCave - 1);
    const auto level = static_cast<std::size_t>(g.cave.gra.level);

    std::vector<CaveStats> saved(g.profiles.caves.size());
    QTest::keyPress(&window, Qt::Key_Escape);
    const bool written = waitFor([&] {
        decodeProfileStats(readFile(statsFile), saved);
        return saved[cave].levels[level].played > 0;
    });
    QTest::keyRelease(&window, Qt::Key_Escape);
    ASSERT_TRUE(written) << "the give-up is recorded and written at once";
    EXPECT_EQ(saved[cave].levels[level].played, 1);
    EXPECT_EQ(saved[cave].levels[level].finished, 0);
}

// A save killed before its rename leaves a temporary file; the next start
// removes it from the run folder, "Stats/" and "Levels/" at once, and beside
// the file that a linked set names, but not one that a save still running
// (Konfig's) holds locked, nor a user's file that only looks like one.
TEST_F(MainWindowTest, TheStartRemovesLeftoverTemporaryFiles) {
    fs::create_directory("Stats");
    const test::TempFolder elsewhere;
    fs::copy_file("Levels/Kavrix.bd", elsewhere.dir() / "Linked.bd");
    fs::create_symlink(elsewhere.dir() / "Linked.bd", "Levels/Linked.bd");
    const std::vector<fs::path> leftovers{"QX7K.kfg.qx7k-tmp-Ab12Cd",
                                          "kolory.txt.qx7k-tmp-k0l0ry",
                                          "Gallmond.log.qx7k-tmp-L0g000",
                                          "Gallmond.error.log.qx7k-tmp-E44000",
                                          "Stats/Profiles.kfg.qx7k-tmp-x9Y8z7",
                                          "Stats/Profiles.kfg.bak.qx7k-tmp-b4ckup",
                                          "Stats/Ann_Kavrix_BD.qxprof.qx7k-tmp-000000",
                                          "Levels/Kavrix.bd.qx7k-tmp-QWErty",
                                          "Levels/OLD.BD.qx7k-tmp-UPPERc",
                                          elsewhere.dir() / "Linked.bd.qx7k-tmp-L1nked"};
    const std::vector<fs::path> usersFiles{"mydata.tmp-backup",
                                           "readme.txt.qx7k-tmp-ABCDEF",
                                           "QX7K.kfg.tmp-Ab12Cd",
                                           "Stats/mydata.tmp-backup",
                                           "Stats/scores.csv.qx7k-tmp-abcdef",
                                           "Levels/notes.bd.tmp-backup",
                                           "Levels/mydata.bd.tmp-backup",
                                           "Levels/Kavrix.bd.tmp-QWErty",
                                           "Levels/Relics.map.qx7k-tmp-backup",
                                           "Levels/notes.txt.qx7k-tmp-ABCDEF",
                                           elsewhere.dir() / "notes.txt.qx7k-tmp-ABCDEF",
                                           elsewhere.dir() / "Other.bd.qx7k-tmp-ABCDEF"};
    for (const fs::path& path : leftovers)
        std::ofstream(path, std::ios::binary) << "half";
    for (const fs::path& path : usersFiles)
        std::ofstream(path, std::ios::binary) << "the user's";
    std::ofstream("Stats/Profiles.kfg.qx7k-tmp-nowNow", std::ios::binary) << "being written";
    const int saving = ::open("Stats/Profiles.kfg.qx7k-tmp-nowNow", O_RDWR | O_CLOEXEC);
    ASSERT_GE(saving, 0);
    ASSERT_EQ(::flock(saving, LOCK_EX), 0);
    std::ofstream("Levels/notes.tmp", std::ios::binary) << "not ours";
    TForm1 window;
    ASSERT_TRUE(window.FormCreate());
    ::close(saving);
    for (const fs::path& path : leftovers)
        EXPECT_FALSE(fs::exists(path)) << path;
    for (const fs::path& path : usersFiles)
        EXPECT_EQ(readFile(path), "the user's") << path;
    EXPECT_TRUE(fs::exists("Stats/Profiles.kfg.qx7k-tmp-nowNow")) << "still being written";
    EXPECT_TRUE(fs::exists("Levels/notes.tmp"));
    EXPECT_TRUE(fs::exists(kConfigFileName));
    EXPECT_TRUE(fs::exists("Levels/Kavrix.bd"));
    EXPECT_TRUE(fs::exists(elsewhere.dir() / "Linked.bd"));
}

// Another game or Konfig holds the folder: this one says so and ends before it
// writes anything, not even when its window is closed.
TEST_F(MainWindowTest, ASecondProgramInTheFolderEndsWithoutWritingAnything) {
    const std::string config = readFile(kConfigFileName);
    const fs::path stale = "QX7K.kfg.qx7k-tmp-Ab12Cd";
    std::ofstream(stale, std::ios::binary) << "half";
    fs::last_write_time(stale, fs::file_time_type::clock::now() - std::chrono::hours(1));
    RunFolderLock other(fs::current_path());
    ASSERT_TRUE(other.tryLock());
    {
        TForm1 window;
        BoxAnswerer ok(QMessageBox::Ok);
        EXPECT_FALSE(window.FormCreate());
        EXPECT_EQ(ok.text(), kAnotherProgramRunsMessage);
        window.close();
    }
    EXPECT_FALSE(fs::exists("Stats"));
    EXPECT_TRUE(fs::exists(stale)) << "the other program's save may still be under way";
    EXPECT_EQ(readFile(kConfigFileName), config);
    EXPECT_FALSE(fs::exists("Gallmond.log"));
}

TEST_F(MainWindowTest, ADamagedConfigurationIsCalledDamaged) {
    test::writeFile(kConfigFileName, std::string("\x13\x37\x00 no configuration", 18));
    TForm1 window;
    BoxAnswerer ok(QMessageBox::Ok);
    EXPECT_FALSE(window.FormCreate());
    EXPECT_EQ(ok.text(), kDamagedConfigMessage);
}

// A named pipe or a folder where the configuration belongs is a damaged
// configuration, and the start never waits on the pipe.
TEST_F(MainWindowTest, NoRegularFileInTheConfigurationsPlaceIsCalledDamaged) {
    fs::remove(kConfigFileName);
    fs::create_directory(kConfigFileName);
    {
        TForm1 window;
        BoxAnswerer ok(QMessageBox::Ok);
        EXPECT_FALSE(window.FormCreate());
        EXPECT_EQ(ok.text(), kDamagedConfigMessage) << "a folder";
    }
    fs::remove(kConfigFileName);
    const test::PipeInPlace pipe(kConfigFileName);
    TForm1 window;
    BoxAnswerer ok(QMessageBox::Ok);
    EXPECT_FALSE(window.FormCreate());
    EXPECT_FALSE(pipe.blocked()) << "the start waited for a writer of the pipe";
    EXPECT_EQ(ok.text(), kDamagedConfigMessage) << "a named pipe";
}

TEST_F(MainWindowTest, CaptionShowsThePauseOnlyWhilePaused) {
    TForm1 window;
    startUp(window);
    ASSERT_FALSE(HasFatalFailure());
    const auto id = window.winId();
    const auto caption = [id] { return test::xWindowName(id); };
    waitFor([&] { return caption() == "Kavrix! 3D"; });
    EXPECT_EQ(caption(), "Kavrix! 3D");

    tap(window, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return window.game().machine.state == GameStateId::Playing; }));
    for (int round = 1; round <= 2; ++round) {
        tap(window, Qt::Key_P);
        ASSERT_TRUE(waitFor([&] { return window.game().machine.paused; })) << round;
        waitFor([&] { return caption() == "[PAUSE]  Kavrix! 3D"; });
        EXPECT_EQ(caption(), "[PAUSE]  Kavrix! 3D") << round;
        tap(window, Qt::Key_P);
        ASSERT_TRUE(waitFor([&] { return !window.game().machine.paused; })) << round;
        waitFor([&] { return caption() == "Kavrix! 3D"; });
        EXPECT_EQ(caption(), "Kavrix! 3D") << "nothing appended after a resume, round " << round;
    }
    window.close();
}

// No window manager runs on the bare server: the program alone must place the window.
TEST_F(MainWindowTest, FullScreenCoversTheSwitchedOutputUntilTheWindowCloses) {
    const ScreenArea desktop = test::xOutputArea();
    ASSERT_GT(desktop.width, 400) << "needs an X display";
    const int width = desktop.width - 256, height = desktop.height - 256;
    test::XTestMode mode(width, height);
    ASSERT_TRUE(mode.added());
    ASSERT_TRUE(writeConfig([&](ConfigRecord& config) {
        config.fullScreen = 1;
        config.screenWidth = width;
        config.screenHeight = height;
        config.refreshRate = 60;
    }));

    TForm1 window;
    startUp(window);
    ASSERT_FALSE(HasFatalFailure());
    const ScreenArea shown{desktop.x, desktop.y, width, height};
    EXPECT_EQ(test::xOutputArea(), shown) << "the mode is switched";
    const auto id = window.winId();
    waitFor([&] { return test::xWindowArea(id) == shown; });
    EXPECT_EQ(test::xWindowArea(id), shown);
    EXPECT_TRUE(window.isFullScreen());
    EXPECT_TRUE(waitFor([&] { return window.game().view.clientWidth == width; }))
        << "the view follows the window";

    window.close();
    EXPECT_EQ(test::xOutputArea(), desktop) << "the desktop's mode is back";
    EXPECT_FALSE(window.isFullScreen());
    EXPECT_FALSE(window.windowFlags() & Qt::WindowStaysOnTopHint);
}

// The loaders report through the game's host while the loading window shows, as
// the sound system does when it finds no device: the message comes over the
// loading window, active, and its OK button takes a real click (the X server
// gives it to the window it shows on top there).
TEST_F(MainWindowTest, AMessageWhileLoadingIsTheActiveWindowAndTakesTheMouse) {
    TForm1 window;
    ASSERT_TRUE(window.FormCreate());
    window.showConfigured();
    ASSERT_TRUE(window.glReady());
    TFormStart start(window.game());
    start.showLoading();
    ASSERT_TRUE(waitFor([&] { return start.windowHandle() && start.windowHandle()->isExposed(); }));

    bool raised = false, owned = false, active = false, clicked = false, closed = false;
    window.host().gauge = [&] {
        start.advanceGauge();
        if (raised)
            return;
        raised = true;
        // Runs in the message's own loop, once it is up.
        QTimer::singleShot(0, [&] {
            QPointer<QWidget> box;
            if (!waitFor([&] {
                    box = QApplication::activeModalWidget();
                    return box && box->windowHandle() && box->windowHandle()->isExposed();
                }))
                return;
            // A window manager keeps a box over the window it belongs to.
            owned = box->windowHandle()->transientParent() == start.windowHandle();
            active = waitFor([&] { return QApplication::activeWindow() == box; });
            const auto* ok = box->findChild<QAbstractButton*>();
            if (ok)
                clicked = test::xClickAt(ok->mapToGlobal(ok->rect().center()).x(),
                                         ok->mapToGlobal(ok->rect().center()).y());
            closed = waitFor([&] { return !box || !box->isVisible(); });
            if (box && box->isVisible())
                box->close(); // the click missed: end the test, not hang it
        });
        window.host().error("Error while inititalizing soundcard!", "Error!");
    };
    window.LoadGameData(&start);
    window.host().gauge = nullptr;
    EXPECT_TRUE(raised);
    EXPECT_TRUE(owned) << "the message belongs to the loading window";
    EXPECT_TRUE(active) << "the message is the active window";
    ASSERT_TRUE(clicked) << "needs XTest";
    EXPECT_TRUE(closed) << "the click on OK reached the message";
}

// A window (not full screen) whose configured client area with its frame would
// not fit the screen's work area is reduced to fit, snapped as a user's resize
// is; one that fits keeps its size. Either lies inside the work area.
TEST_F(MainWindowTest, TheWindowedFrameLiesInsideTheWorkArea) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_GT(area.width(), 400) << "needs a screen";
    struct Case {
        int width, height;
        bool fits;
    };
    // The whole work area fits only with no frame around it.
    const Case cases[] = {{648, 480, true},
                          {area.width(), area.height(), !test::underWindowManager()},
                          {area.width() + 300, area.height() + 200, false}};
    for (const Case& c : cases) {
        ASSERT_TRUE(writeConfig([&](ConfigRecord& config) {
            config.screenWidth = c.width;
            config.screenHeight = c.height;
        }));
        TForm1 window;
        startUp(window);
        ASSERT_FALSE(HasFatalFailure());
        // The frame may move once the window system has placed it: wait for it
        // inside, with a manager's borders once they are known.
        const bool inside = waitFor([&] { return framed(window) && area.contains(window.frameGeometry()); });
        const QRect frame = window.frameGeometry();
        EXPECT_TRUE(inside) << c.width << " x " << c.height << ": frame at " << frame.x() << "," << frame.y()
                            << " " << frame.width() << " x " << frame.height();
        if (c.fits) {
            EXPECT_EQ(window.size(), QSize(c.width, c.height));
        } else {
            EXPECT_EQ(window.width() % 8, 0);
            EXPECT_EQ(window.height() % 8, 0);
            EXPECT_GT(window.width(), area.width() - 8 - (frame.width() - window.width()));
        }
        EXPECT_EQ(window.game().view.clientWidth, window.width());
        window.close();
    }
}

// With a panel reserving the top rows of the screen, the whole frame, title
// bar included, lies below it in the work area: the configured size of the
// whole screen is reduced until it fits there.
TEST_F(MainWindowTest, TheWindowedFrameKeepsOutOfAPanelsRows) {
    if (!test::underWindowManager())
        GTEST_SKIP() << "only a window manager takes a panel's rows out of the work area";
    const QScreen& screen = *QGuiApplication::primaryScreen();
    const QRect whole = screen.availableGeometry();
    auto panel = std::make_unique<test::XTopPanel>(30);
    ASSERT_TRUE(panel->shown());
    ASSERT_TRUE(waitFor([&] { return screen.availableGeometry().top() == 30; }))
        << "the manager keeps the panel's rows";
    const QRect area = screen.availableGeometry();
    ASSERT_TRUE(writeConfig([&](ConfigRecord& config) {
        config.screenWidth = screen.geometry().width();
        config.screenHeight = screen.geometry().height();
    }));
    TForm1 window;
    startUp(window);
    ASSERT_FALSE(HasFatalFailure());
    const bool inside = waitFor([&] { return framed(window) && area.contains(window.frameGeometry()); });
    const QRect frame = window.frameGeometry();
    EXPECT_TRUE(inside) << "frame at " << frame.x() << "," << frame.y() << " " << frame.width() << " x "
                        << frame.height();
    EXPECT_EQ(window.width() % 8, 0);
    EXPECT_EQ(window.height() % 8, 0);
    EXPECT_GT(window.height(), area.height() - 8 - (frame.height() - window.height()))
        << "reduced no further";
    window.close();
    // The tests after this one find the work area whole again.
    panel.reset();
    EXPECT_TRUE(waitFor([&] { return screen.availableGeometry() == whole; }));
}

// FormResize: whatever size the window is given, it ends at the rule's
// correction (a multiple of 8, at most twice as high as wide, not below the
// minimum): the player's first resize too, and a size whose correction or
// whose own figures were asked before. The configured size is the whole work
// area, which with a manager's frame cannot fit and is reduced first.
TEST_F(MainWindowTest, EveryResizeEndsAtTheCorrectedSize) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_GT(area.height(), 700) << "needs a screen";
    ASSERT_TRUE(writeConfig([&](ConfigRecord& config) {
        config.screenWidth = area.width();
        config.screenHeight = area.height();
    }));
    TForm1 window;
    startUp(window);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitFor([&] { return framed(window) && area.contains(window.frameGeometry()); }));
    struct Case {
        QSize given, corrected;
    };
    // Each case starts from another size than the one it ends at, so that its
    // end cannot be the size before it.
    const Case cases[] = {
        {{801, 603}, {800, 600}}, {{500, 700}, {496, 696}}, {{640, 480}, {640, 480}},
        {{501, 700}, {496, 696}}, {{640, 480}, {640, 480}}, {{500, 700}, {496, 696}},
        {{300, 900}, {296, 592}}, {{100, 100}, {240, 160}},
    };
    for (const Case& c : cases) {
        ASSERT_NE(window.size(), c.corrected);
        ASSERT_TRUE(test::xResizeWindow(window.winId(), c.given.width(), c.given.height()));
        EXPECT_TRUE(waitFor([&] { return window.size() == c.corrected; }))
            << c.given.width() << " x " << c.given.height() << " ends at " << window.width() << " x "
            << window.height();
        EXPECT_EQ(window.game().view.clientWidth, window.width());
        EXPECT_EQ(window.game().view.clientHeight, window.height());
    }
    window.close();
}

} // namespace
} // namespace qx7k
