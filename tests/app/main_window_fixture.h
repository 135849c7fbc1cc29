// The real game window in a run folder of its own: the folder with the
// program's data and cave sets, its configuration, and the start-up to the title.
#pragma once

#include "app/main_window.h"
#include "game/config/config_defaults.h"
#include "game/config/config_file.h"
#include "game/core/actions.h"
#include "tests/support/deadline.h"
#include "tests/support/gl_driver_pin.h"
#include "tests/support/qt_wait.h"
#include "tests/support/temp_folder.h"
#include "tests/support/window_manager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace qx7k::test {

namespace fs = std::filesystem;

class MainWindowTest : public test::TempFolderTest {
protected:
    void SetUp() override {
        fs::create_directory_symlink(fs::path(QX7K_RUN_DIR) / "Data", dir() / "Data");
        fs::create_directory(dir() / "Levels");
        for (const auto& level : fs::directory_iterator(QX7K_LEVELS_DIR))
            fs::copy_file(level.path(), dir() / "Levels" / level.path().filename());
        enter();
        ASSERT_TRUE(writeConfig([](ConfigRecord&) {}));
    }

    static bool writeConfig(const std::function<void(ConfigRecord&)>& change) {
        ConfigRecord config = defaultConfig();
        config.fullScreen = 0;
        config.soundOutput = 0;
        config.screenWidth = 648;
        config.screenHeight = 480;
        config.lastCaveSet = "Kavrix.bd";
        config.keyBindings.primary[kActionPause] = 25; // P
        change(config);
        return writeConfigFile(kConfigFileName, config);
    }

    static void runFor(int ms) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    // Runs the event loop until the condition holds; false after a generous deadline.
    static bool waitFor(const std::function<bool()>& condition) { return test::waitFor(condition); }

    // Under a window manager, once its borders are known around the window;
    // without one there are none to wait for.
    static bool framed(const QWidget& window) {
        return !underWindowManager() || window.frameGeometry().height() > window.height();
    }

    static void tap(QWidget& window, Qt::Key key) {
        QTest::keyPress(&window, key);
        runFor(100);
        QTest::keyRelease(&window, key);
    }

    // The start-up of the program up to the title, without the start window.
    static void startUp(TForm1& window) {
        ASSERT_TRUE(window.FormCreate());
        window.showConfigured();
        // Made when shown: a window never exposed must still load.
        ASSERT_TRUE(window.glReady()) << "no event has been handled yet";
        EXPECT_GT(test::pinLoadedGlDrivers(), 0);
        window.LoadGameData();
        window.TimeryStart();
    }
};

} // namespace qx7k::test
