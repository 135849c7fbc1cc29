// The built program in a run folder of its own, driven through the X server as
// a user would, and ended by a stop signal from outside: it must end by itself
// with status 0, its files written and its lock given back, from the title, the
// editor and an open message box alike.
#include "game/config/config_defaults.h"
#include "game/config/config_file.h"
#include "game/core/profiles.h"
#include "tests/support/deadline.h"
#include "tests/support/fake_x_keyboard.h"
#include "tests/support/temp_folder.h"
#include "tests/support/x_pointer.h"
#include "tests/support/x_screen.h"
#include "tests/support/x_windows.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace qx7k {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using test::readFile;

constexpr const char* kGameTitle = "Kavrix! 3D";
// One level of one cave, dirt inside its border and no outbox: its test play
// is refused with a message box, and a stroke anywhere in it changes it.
std::string noOutboxSet() {
    const int width = 40, height = 22;
    std::string map = std::string(width, 'W') + "\n";
    for (int y = 1; y < height - 1; ++y)
        map += "W" + std::string(width - 2, y == 1 ? ' ' : '.') + "W\n";
    map += std::string(width, 'W') + "\n";
    map[static_cast<std::size_t>(width + 1 + 2)] = 'X';
    return "[BDCFF]\n[game]\nName=Shut\nLevels=1\nLives=3 9\n[cave]\nName=A\nCaveScheduling=ms\nSize=" +
           std::to_string(width) + " " + std::to_string(height) + " 0 0 " + std::to_string(width - 1) + " " +
           std::to_string(height - 1) + "\nFrameTime=100\nCaveTime=50\nDiamondsRequired=2\n[map]\n" + map +
           "[/map]\n[/cave]\n[/game]\n[/BDCFF]\n";
}

// Polls until the condition holds; false after the shared generous deadline.
bool waitUntil(const std::function<bool()>& condition) {
    const auto end = Clock::now() + std::chrono::milliseconds(test::kDeadlineMs);
    while (!condition()) {
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

enum class StopAt { Title, Editor, MessageBox, CloseQuestion };

struct ProcessCase {
    const char* name;
    StopAt state;
    int signal;
};

void PrintTo(const ProcessCase& processCase, std::ostream* out) { *out << processCase.name; }

class StopProcessTest : public test::TempFolderTest, public ::testing::WithParamInterface<ProcessCase> {
protected:
    void SetUp() override {
        keyboard_ = std::make_unique<FakeXKeyboard>();
        if (!keyboard_->available())
            GTEST_SKIP() << "no X display with XTEST";
        // The program works in its own folder: it is copied there with its library.
        fs::copy_file(fs::path(QX7K_RUN_DIR) / "QX7K", dir() / "QX7K");
        fs::copy_file(fs::path(QX7K_RUN_DIR) / "libGallmond.so", dir() / "libGallmond.so");
        fs::create_directory_symlink(fs::path(QX7K_RUN_DIR) / "Data", dir() / "Data");
        fs::create_directory(dir() / "Levels");
        for (const auto& level : fs::directory_iterator(QX7K_LEVELS_DIR))
            fs::copy_file(level.path(), dir() / "Levels" / level.path().filename());
        test::writeFile(dir() / "Levels" / "Shut.bd", noOutboxSet());
        enter();
        ConfigRecord config = defaultConfig();
        config.fullScreen = 0;
        config.soundOutput = 0;
        config.screenWidth = 648;
        config.screenHeight = 480;
        config.lastCaveSet =
            GetParam().state == StopAt::Title || GetParam().state == StopAt::Editor ? "Kavrix.bd" : "Shut.bd";
        config.options[kOptionRememberProfile] = 1; // no profile choice at the start
        ASSERT_TRUE(writeConfigFile(kConfigFileName, config));
        test::writeFile(kProfileListFile, encodeProfileList(ProfileList{{"Ann"}, 0, false}));
        // Older than anything the program writes.
        fs::last_write_time(kConfigFileName, fs::last_write_time(kConfigFileName) - std::chrono::hours(24));
        for (const auto& level : fs::directory_iterator("Levels"))
            sets_.emplace_back(level.path(), readFile(level.path()));
    }

    void TearDown() override {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    void spawn() {
        const std::string program = (dir() / "QX7K").string();
        char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
        // Under the sanitizers the program's exit leaves buffers of the session
        // bus that Qt opens, found without frames to suppress them by: the leak
        // check of the stop path is the in-process stop tests' job.
        std::vector<std::string> settings;
        for (char** entry = environ; *entry; ++entry)
            settings.emplace_back(*entry);
        for (std::string& setting : settings)
            if (setting.starts_with("ASAN_OPTIONS="))
                setting += ":detect_leaks=0";
        std::vector<char*> childEnvironment;
        for (std::string& setting : settings)
            childEnvironment.push_back(setting.data());
        childEnvironment.push_back(nullptr);
        ASSERT_EQ(::posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv, childEnvironment.data()), 0);
    }

    // The exit status once the program has ended by itself.
    std::optional<int> waitForExit() {
        int status = 0;
        if (!waitUntil([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }))
            return std::nullopt;
        pid_ = -1;
        return status;
    }

    std::vector<unsigned long> windows(const std::string& title = {}) const {
        return test::xViewableWindows(pid_, title);
    }

    // The game window alone on the screen: the loading window is gone, the title runs.
    bool atTitle() const { return windows().size() == 1 && windows(kGameTitle).size() == 1; }

    void tap(const std::function<void()>& keys) {
        const std::vector<unsigned long> game = windows(kGameTitle);
        if (game.empty())
            return;
        test::xFocusWindow(game.front());
        keys();
    }

    void press(const char* key, bool withControl = false) {
        tap([&] {
            if (withControl)
                keyboard_->key("Control_L", true);
            keyboard_->key(key, true);
            // Held across a few ticks: the title reads the keys at its tick.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            keyboard_->key(key, false);
            if (withControl)
                keyboard_->key("Control_L", false);
        });
    }

    // Until the window titled so shows; the key given again while it does not.
    bool pressUntilShown(const char* key, bool withControl, const std::string& title) {
        return waitUntil([&] {
            if (!windows(title).empty())
                return true;
            press(key, withControl);
            const auto until = Clock::now() + std::chrono::seconds(2);
            while (Clock::now() < until && windows(title).empty())
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return !windows(title).empty();
        });
    }

    void expectEndedCleanly(int signal) {
        ASSERT_EQ(::kill(pid_, signal), 0);
        const std::optional<int> status = waitForExit();
        ASSERT_TRUE(status.has_value()) << "the program still runs after the signal";
        ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
        EXPECT_EQ(WEXITSTATUS(*status), 0);
        EXPECT_FALSE(fs::exists("QX7K.lock")) << "the lock is given back";
    }

    std::unique_ptr<FakeXKeyboard> keyboard_;
    pid_t pid_ = -1;
    std::vector<std::pair<fs::path, std::string>> sets_;
};

TEST_P(StopProcessTest, EndsWithStatusZeroWritingItsFilesAndGivingBackTheFolder) {
    const ProcessCase& c = GetParam();
    const auto configBefore = fs::last_write_time(kConfigFileName);
    spawn();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitUntil([&] { return atTitle(); })) << "the title shows";
    if (c.state != StopAt::Title) {
        ASSERT_TRUE(pressUntilShown("e", false, "Toolbox")) << "E on the title opens the editor";
    }
    if (c.state == StopAt::MessageBox) {
        ASSERT_TRUE(pressUntilShown("t", true, "Error!")) << "Ctrl+T on a cave without an outbox";
    }
    if (c.state == StopAt::CloseQuestion) {
        // A stroke in the middle of the cave, held across many ticks, then
        // the window's close: the question over the unsaved edit.
        const std::vector<unsigned long> game = windows(kGameTitle);
        ASSERT_EQ(game.size(), 1u);
        const ScreenArea area = test::xWindowArea(game.front());
        const int x = area.x + area.width / 2, y = area.y + area.height / 2;
        ASSERT_TRUE(test::xLeftButtonAt(x, y, true));
        std::this_thread::sleep_for(std::chrono::seconds(1));
        ASSERT_TRUE(test::xLeftButtonAt(x + 40, y, true));
        std::this_thread::sleep_for(std::chrono::seconds(1));
        ASSERT_TRUE(test::xLeftButtonAt(x + 40, y, false));
        test::xCloseWindow(game.front());
        ASSERT_TRUE(waitUntil([&] { return !windows("Question").empty(); })) << "the close asks first";
    }

    expectEndedCleanly(c.signal);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_GT(fs::last_write_time(kConfigFileName), configBefore) << "the configuration is written";
    ConfigRecord written;
    ASSERT_EQ(readConfigFile(kConfigFileName, written), ConfigReadResult::Ok);
    for (const auto& [path, bytes] : sets_)
        EXPECT_EQ(readFile(path), bytes) << path;
    const std::string log = readFile("Gallmond.log");
    if (c.state == StopAt::CloseQuestion)
        EXPECT_NE(log.find("Editor.Stopped[SIGHUP].UnsavedChangesDropped.Set[Shut.bd].Cave[1].Level[1]"),
                  std::string::npos)
            << log;
    else
        EXPECT_EQ(log.find("UnsavedChangesDropped"), std::string::npos) << log;

    // The folder is free for the next start.
    spawn();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitUntil([&] { return atTitle(); })) << "a second start reaches the title";
    expectEndedCleanly(SIGTERM);
}

INSTANTIATE_TEST_SUITE_P(EveryState, StopProcessTest,
                         ::testing::Values(ProcessCase{"TitleSigint", StopAt::Title, SIGINT},
                                           ProcessCase{"EditorSigterm", StopAt::Editor, SIGTERM},
                                           ProcessCase{"EditorSighup", StopAt::Editor, SIGHUP},
                                           ProcessCase{"MessageBoxSigterm", StopAt::MessageBox, SIGTERM},
                                           ProcessCase{"CloseQuestionSighup", StopAt::CloseQuestion, SIGHUP}),
                         ::testing::PrintToStringParamName());

} // namespace
} // namespace qx7k
