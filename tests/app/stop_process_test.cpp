// The built program in a run folder of its own, driven through the X server as
// a user would, and ended by a stop signal from outside: it must end by itself,
// its files written as a close at that point writes them and its lock given
// back, from the title, the editor, an open message box and every box and
// window of the start-up alike.
#include "game/config/config_defaults.h"
#include "game/config/config_file.h"
#include "game/core/profiles.h"
#include "platform/instance/run_folder_lock.h"
#include "tests/support/deadline.h"
#include "tests/support/fake_x_keyboard.h"
#include "tests/support/read_only_folder.h"
#include "tests/support/sound_files.h"
#include "tests/support/spawned_program.h"
#include "tests/support/temp_folder.h"
#include "tests/support/x_pointer.h"
#include "tests/support/x_screen.h"
#include "tests/support/x_windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace qx7k {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using test::readFile;
using test::waitUntil;

constexpr const char* kGameTitle = "Kavrix! 3D";
constexpr const char* kStartLine = "--- game started ";
// The start window in its profile mode, as the server has it.
constexpr int kProfileWindowWidth = 386;
constexpr int kProfileWindowHeight = 178;
// The middle of its Delete button, beside the profile shown.
constexpr int kDeleteButtonX = 347;
constexpr int kDeleteButtonY = 149;

// One level of one cave, wall inside its border and no outbox: its test play
// is refused with a message box, and a stroke anywhere in it changes it. Grey
// on black: a wall shows, and so does the space painted over it.
std::string noOutboxSet(int caveTime = 50) {
    const int width = 40, height = 22;
    std::string map = std::string(width, 'W') + "\n";
    for (int y = 1; y < height - 1; ++y)
        map += "W" + std::string(width - 2, y == 1 ? ' ' : 'w') + "W\n";
    map += std::string(width, 'W') + "\n";
    map[static_cast<std::size_t>(width + 1 + 2)] = 'X';
    return "[BDCFF]\n[game]\nName=Shut\nLevels=1\nLives=3 9\n[cave]\nName=A\nCaveScheduling=ms\nSize=" +
           std::to_string(width) + " " + std::to_string(height) + " 0 0 " + std::to_string(width - 1) + " " +
           std::to_string(height - 1) + "\nFrameTime=100\nCaveTime=" + std::to_string(caveTime) +
           "\nDiamondsRequired=2\n"
           "Colors=#000000 #000000 #808080 #808080 #808080 #808080 #808080\n[map]\n" +
           map + "[/map]\n[/cave]\n[/game]\n[/BDCFF]\n";
}

// A set file the library cannot import: named first in the list.
constexpr const char* kBrokenSet = "Broken.bd";
const std::string kBrokenBytes("\x7f\x45\x4c\x46\x02\x01\x01\0\0\0garbage", 17);

// The program copied into a folder of its own with its library, its data, the
// game's sets and a set without an outbox, a configuration and a profile list.
class RunFolderTest : public test::TempFolderTest {
protected:
    void SetUp() override {
        keyboard_ = std::make_unique<FakeXKeyboard>();
        if (!keyboard_->available())
            GTEST_SKIP() << "no X display with XTEST";
        fs::copy_file(fs::path(QX7K_RUN_DIR) / "QX7K", dir() / "QX7K");
        fs::copy_file(fs::path(QX7K_RUN_DIR) / "libGallmond.so", dir() / "libGallmond.so");
        fs::create_directory(dir() / "Levels");
        for (const auto& level : fs::directory_iterator(QX7K_LEVELS_DIR))
            fs::copy_file(level.path(), dir() / "Levels" / level.path().filename());
        test::writeFile(dir() / "Levels" / "Shut.bd", noOutboxSet());
        enter();
        config_ = defaultConfig();
        config_.fullScreen = 0;
        config_.soundOutput = 0;
        config_.screenWidth = 648;
        config_.screenHeight = 480;
        config_.lastCaveSet = "Kavrix.bd";
        config_.cave = 1; // as reading makes it: a configuration written back unchanged is the same bytes
        config_.options[kOptionRememberProfile] = 1; // no profile choice at the start
        test::writeFile(kProfileListFile, encodeProfileList(ProfileList{{"Ann"}, 0, false}));
        fs::last_write_time(kProfileListFile, fs::last_write_time(kProfileListFile) - std::chrono::hours(24));
    }

    void TearDown() override {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    // The data, all of it or without one file.
    static void linkData(const std::string& missing = {}) {
        if (missing.empty()) {
            fs::create_directory_symlink(fs::path(QX7K_RUN_DIR) / "Data", "Data");
            return;
        }
        fs::create_directory("Data");
        for (const auto& file : fs::directory_iterator(fs::path(QX7K_RUN_DIR) / "Data"))
            if (file.path().filename() != missing)
                fs::create_symlink(file.path(), fs::path("Data") / file.path().filename());
    }

    // The configuration as the test set it, older than anything the program writes.
    void writeConfig() {
        ASSERT_TRUE(writeConfigFile(kConfigFileName, config_));
        fs::last_write_time(kConfigFileName, fs::last_write_time(kConfigFileName) - std::chrono::hours(24));
    }

    // The files the program may write or leave, as they are now.
    void keepFiles() {
        before_.clear();
        for (const char* folder : {".", "Levels", "Stats"})
            for (const auto& file : fs::directory_iterator(folder))
                if (file.is_regular_file() && !file.is_symlink() && file.path().filename() != "QX7K" &&
                    file.path().filename() != "libGallmond.so" &&
                    file.path().filename() != kRunFolderLockFile)
                    before_.emplace_back(file.path(), readFile(file.path()));
    }

    void expectLeftAsTheyWere(const std::vector<fs::path>& written = {}) {
        for (const auto& [path, bytes] : before_) {
            if (std::find(written.begin(), written.end(), path.lexically_normal()) == written.end()) {
                EXPECT_EQ(readFile(path), bytes) << path;
            }
        }
    }

    void spawn() {
        startsBefore_ = startsLogged();
        pid_ = test::spawnProgram((dir() / "QX7K").string(), extraSettings_, errorOutput_);
        ASSERT_GT(pid_, 0);
    }

    // The exit status once the program has ended by itself; none after the
    // generous deadline, which only ends a hang.
    std::optional<int> waitForExit() {
        const std::optional<int> status = test::waitForExit(pid_);
        if (status)
            pid_ = -1;
        return status;
    }

    std::vector<unsigned long> windows(const std::string& title = {}) const {
        return test::xViewableWindows(pid_, title);
    }

    // The game window alone on the screen once this start has loaded its data:
    // the loading window, shown through the load and any box of it, is gone.
    bool atTitle() const {
        return startsLogged() > startsBefore_ && windows().size() == 1 && windows(kGameTitle).size() == 1;
    }

    // The library's log has a line for each start that began to load its data.
    // A log that is no regular file is not read: it could stop the test.
    static int startsLogged() {
        if (!fs::is_regular_file("Gallmond.log"))
            return 0;
        const std::string log = readFile("Gallmond.log");
        int starts = 0;
        for (std::size_t at = log.find(kStartLine); at != std::string::npos;
             at = log.find(kStartLine, at + 1))
            ++starts;
        return starts;
    }

    // The start window showing the profile choice.
    std::optional<ScreenArea> profileWindow() const {
        for (const unsigned long window : windows()) {
            const ScreenArea area = test::xWindowArea(window);
            if (area.width == kProfileWindowWidth && area.height == kProfileWindowHeight)
                return area;
        }
        return std::nullopt;
    }

    // The key held on the game window until what it brings shows; given again
    // while it does not, since a key that comes before the window has the
    // keyboard is lost.
    bool pressUntil(const char* key, bool withControl, const std::function<bool()>& shown) {
        return waitUntil([&] {
            if (shown())
                return true;
            const std::vector<unsigned long> game = windows(kGameTitle);
            if (game.empty())
                return false;
            test::xFocusWindow(game.front());
            if (withControl)
                keyboard_->key("Control_L", true);
            keyboard_->key(key, true);
            const auto retry = Clock::now() + std::chrono::seconds(2);
            while (Clock::now() < retry && !shown())
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            keyboard_->key(key, false);
            if (withControl)
                keyboard_->key("Control_L", false);
            return shown();
        });
    }

    bool pressUntilShown(const char* key, bool withControl, const std::string& title) {
        return pressUntil(key, withControl, [&] { return !windows(title).empty(); });
    }

    // Signals the program and waits for its end; the status, and how long it
    // took from the signal.
    std::optional<int> stopWith(int signal) {
        const auto sent = Clock::now();
        if (::kill(pid_, signal) != 0)
            return std::nullopt;
        const std::optional<int> status = waitForExit();
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent);
        RecordProperty("stop_ms_" + std::to_string(++stops_), static_cast<int>(took.count()));
        return status;
    }

    void expectEndedBySelf(int signal, int exitStatus) {
        const std::optional<int> status = stopWith(signal);
        ASSERT_TRUE(status.has_value()) << "the program still runs after the signal";
        ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
        EXPECT_EQ(WEXITSTATUS(*status), exitStatus);
    }

    void expectEndedCleanly(int signal, int exitStatus = 0) {
        expectEndedBySelf(signal, exitStatus);
        EXPECT_FALSE(fs::exists(kRunFolderLockFile)) << "the lock is given back";
    }

    std::unique_ptr<FakeXKeyboard> keyboard_;
    // Added to the program's environment, and where its error stream goes
    // when set (else where the test's goes).
    std::vector<std::string> extraSettings_;
    fs::path errorOutput_;
    pid_t pid_ = -1;
    int startsBefore_ = 0;
    int stops_ = 0;
    ConfigRecord config_;
    std::vector<std::pair<fs::path, std::string>> before_;
};

enum class StopAt { Title, Editor, MessageBox, CloseQuestion };

struct ProcessCase {
    const char* name;
    StopAt state;
    int signal;
};

void PrintTo(const ProcessCase& processCase, std::ostream* out) { *out << processCase.name; }

class StopProcessTest : public RunFolderTest, public ::testing::WithParamInterface<ProcessCase> {
protected:
    void SetUp() override {
        RunFolderTest::SetUp();
        if (IsSkipped())
            return;
        linkData();
        if (GetParam().state != StopAt::Title && GetParam().state != StopAt::Editor)
            config_.lastCaveSet = "Shut.bd";
        writeConfig();
        keepFiles();
    }

    // A small square of the game window around (x, y) of its client area, as the server shows it.
    static std::vector<unsigned long> patchAt(unsigned long window, int x, int y) {
        return test::xWindowPixels(window, x - 2, y - 2, 5, 5);
    }

    // The middle of the cell under the editor's cursor at (x, y): between the
    // white lines of the frame it draws around that cell, which pulses in size
    // about the cell's middle and never crosses it. The cave is grey on
    // black: nothing else there is white.
    static std::optional<std::pair<int, int>> cursorCellMiddle(unsigned long window, int x, int y) {
        constexpr int kReach = 40;
        const std::vector<unsigned long> row = test::xWindowPixels(window, x - kReach, y, 2 * kReach + 1, 1);
        const std::vector<unsigned long> column =
            test::xWindowPixels(window, x, y - kReach, 1, 2 * kReach + 1);
        const auto between = [](const std::vector<unsigned long>& line) -> std::optional<int> {
            if (line.size() != 2 * kReach + 1)
                return std::nullopt;
            int before = kReach, after = kReach;
            while (before >= 0 && line[static_cast<std::size_t>(before)] != kWhite)
                --before;
            while (after <= 2 * kReach && line[static_cast<std::size_t>(after)] != kWhite)
                ++after;
            if (before < 0 || after > 2 * kReach || after - before < 8)
                return std::nullopt;
            return (before + after) / 2 - kReach;
        };
        const std::optional<int> dx = between(row), dy = between(column);
        if (!dx || !dy)
            return std::nullopt;
        return std::pair(x + *dx, y + *dy);
    }

    static constexpr unsigned long kWhite = 0xFFFFFF;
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
        // A stroke in the cave, then the window's close: the question over the
        // unsaved edit. The stroke paints space over wall, which the cell's
        // middle shows once a tick has drawn the edit.
        const std::vector<unsigned long> game = windows(kGameTitle);
        const std::vector<unsigned long> palette = windows("Toolbox");
        ASSERT_EQ(game.size(), 1u);
        ASSERT_EQ(palette.size(), 1u);
        ScreenArea area;
        ASSERT_TRUE(waitUntil([&] {
            area = test::xWindowArea(game.front());
            const ScreenArea beside = test::xWindowArea(palette.front());
            return area.x >= beside.x + beside.width;
        })) << "the game window moves beside the palette";
        const int x = area.width / 2, y = area.height / 2;
        std::optional<std::pair<int, int>> middle;
        ASSERT_TRUE(waitUntil([&] {
            test::xMovePointer(area.x + x, area.y + y);
            middle = cursorCellMiddle(game.front(), x, y);
            return middle.has_value();
        })) << "the editor's cursor shows on the cave";
        const std::vector<unsigned long> wall = patchAt(game.front(), middle->first, middle->second);
        ASSERT_TRUE(test::xLeftButtonAt(area.x + x, area.y + y, true));
        ASSERT_TRUE(waitUntil([&] { return patchAt(game.front(), middle->first, middle->second) != wall; }))
            << "the stroke edits";
        ASSERT_TRUE(test::xLeftButtonAt(area.x + x, area.y + y, false));
        test::xCloseWindow(game.front());
        ASSERT_TRUE(waitUntil([&] { return !windows("Question").empty(); })) << "the close asks first";
    }

    expectEndedCleanly(c.signal);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_GT(fs::last_write_time(kConfigFileName), configBefore) << "the configuration is written";
    ConfigRecord written;
    ASSERT_EQ(readConfigFile(kConfigFileName, written), ConfigReadResult::Ok);
    expectLeftAsTheyWere({kConfigFileName, "Gallmond.log", fs::path(kProfileListFile).lexically_normal()});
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

// The boxes and windows that wait for the user before the title.
enum class StartBox {
    NoConfig,           // "There is no config file!"
    OldConfig,          // "You have old version of config file."
    Refused,            // another program holds the folder
    FullScreenQuestion, // "The requested fullscreen mode is not supported by..."
    MissingTexture,     // "Could not open texture file! Data/mgla.tga"
    MissingModel,       // "Nie wczytano obiektu! Data/ziemia.obj"
    MissingSound,       // "Error reading sound file _wybuch.wav"
    DamagedLastSet,     // the set the configuration names is left out; others load
    NoSetLoads,         // the only set is left out: the start cannot load
    ProfileChoice,      // the start window's choice of the profile
    ProfileDeleteQuestion,
};

// What the configuration file is after the stop.
enum class ConfigAfter {
    Absent,      // there was none, and none is made
    AsItWas,     // not written
    WrittenSame, // written, as it was read: no set loaded and nothing changed
    NamesKavrix, // written, naming the set that loaded in its place
};

struct StartCase {
    const char* name;
    StartBox box;
    int signal;
    const char* caption; // the box's, found by it; none for the start window
    int status;          // as if the box had been answered
    ConfigAfter config;
    bool profilesWritten;
    bool secondStartAtTitle; // else it reaches its first box again
};

void PrintTo(const StartCase& startCase, std::ostream* out) { *out << startCase.name; }

class StartUpStopTest : public RunFolderTest, public ::testing::WithParamInterface<StartCase> {
protected:
    void SetUp() override {
        RunFolderTest::SetUp();
        if (IsSkipped())
            return;
        const StartBox box = GetParam().box;
        linkData(box == StartBox::MissingTexture ? "mgla.tga"
                 : box == StartBox::MissingModel ? "ziemia.obj"
                 : box == StartBox::MissingSound ? "_wybuch.wav"
                                                 : "");
        test::writeFile(fs::path("Levels") / kBrokenSet, kBrokenBytes);
        if (box == StartBox::NoSetLoads)
            for (const auto& level : fs::directory_iterator("Levels"))
                if (level.path().filename() != kBrokenSet)
                    fs::remove(level.path());
        if (box == StartBox::FullScreenQuestion) {
            // No output offers this mode: the switch fails and the question comes.
            config_.fullScreen = 1;
            config_.screenWidth = 1232;
            config_.screenHeight = 936;
        }
        if (box == StartBox::DamagedLastSet || box == StartBox::NoSetLoads)
            config_.lastCaveSet = kBrokenSet;
        if (box == StartBox::ProfileChoice || box == StartBox::ProfileDeleteQuestion)
            config_.options[kOptionRememberProfile] = 0;
        if (box != StartBox::NoConfig)
            writeConfig();
        if (box == StartBox::OldConfig) {
            std::string bytes = readFile(kConfigFileName);
            bytes.replace(0, 12, "QX7Kkfg1.0.9");
            test::writeFile(kConfigFileName, bytes);
        }
        if (box == StartBox::Refused) {
            holder_ = std::make_unique<RunFolderLock>(dir());
            ASSERT_TRUE(holder_->tryLock());
        }
        keepFiles();
    }

    bool boxShown() const {
        const StartCase& c = GetParam();
        if (c.box == StartBox::ProfileChoice)
            return profileWindow().has_value();
        return !windows(c.caption).empty();
    }

    // The first box or window of the start that waits for the user.
    bool firstShown() const {
        return GetParam().box == StartBox::ProfileDeleteQuestion ? profileWindow().has_value() : boxShown();
    }

    // Until the box or window of the case waits for an answer.
    void reachTheBox() {
        ASSERT_TRUE(waitUntil([&] { return firstShown(); })) << "the start shows what waits for the user";
        if (GetParam().box == StartBox::ProfileDeleteQuestion) {
            const ScreenArea area = *profileWindow();
            ASSERT_TRUE(waitUntil([&] {
                if (boxShown())
                    return true;
                test::xClickAt(area.x + kDeleteButtonX, area.y + kDeleteButtonY);
                return waitUntilWithin(std::chrono::seconds(2), [&] { return boxShown(); });
            })) << "Delete asks first";
        }
    }

    static bool waitUntilWithin(std::chrono::seconds limit, const std::function<bool()>& condition) {
        const auto end = Clock::now() + limit;
        while (!condition() && Clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return condition();
    }

    std::unique_ptr<RunFolderLock> holder_;
};

TEST_P(StartUpStopTest, EndsAtOnceAsTheAnsweredBoxWouldWritingOnlyWhatItRead) {
    const StartCase& c = GetParam();
    const auto configBefore =
        fs::exists(kConfigFileName) ? std::optional(fs::last_write_time(kConfigFileName)) : std::nullopt;
    const auto profilesBefore = fs::last_write_time(kProfileListFile);
    spawn();
    ASSERT_FALSE(HasFatalFailure());
    reachTheBox();
    ASSERT_FALSE(HasFatalFailure());

    if (c.box == StartBox::Refused) {
        expectEndedBySelf(c.signal, c.status);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(fs::exists(kRunFolderLockFile)) << "the holder's lock stays";
        holder_.reset();
    } else {
        expectEndedCleanly(c.signal, c.status);
    }
    ASSERT_FALSE(HasFatalFailure());

    std::vector<fs::path> written;
    switch (c.config) {
    case ConfigAfter::Absent:
        EXPECT_FALSE(fs::exists(kConfigFileName));
        break;
    case ConfigAfter::AsItWas:
        EXPECT_EQ(fs::last_write_time(kConfigFileName), *configBefore) << "the configuration is not written";
        break;
    case ConfigAfter::WrittenSame:
        EXPECT_GT(fs::last_write_time(kConfigFileName), *configBefore) << "the configuration is written";
        break;
    case ConfigAfter::NamesKavrix: {
        EXPECT_GT(fs::last_write_time(kConfigFileName), *configBefore) << "the configuration is written";
        ConfigRecord read;
        ASSERT_EQ(readConfigFile(kConfigFileName, read), ConfigReadResult::Ok);
        EXPECT_EQ(read.lastCaveSet, "Kavrix.BD") << "the set that loaded";
        written.push_back(kConfigFileName);
        break;
    }
    }
    // A profile list written is written as it was read: the stop chose and deleted nothing.
    if (c.profilesWritten) {
        EXPECT_GT(fs::last_write_time(kProfileListFile), profilesBefore) << "the profile list is written";
    } else {
        EXPECT_EQ(fs::last_write_time(kProfileListFile), profilesBefore) << "the profile list is not written";
    }
    written.push_back("Gallmond.log");
    written.push_back("Gallmond.error.log");
    expectLeftAsTheyWere(written);

    // The folder is free: the next start gets as far as the first one did.
    spawn();
    ASSERT_FALSE(HasFatalFailure());
    if (c.secondStartAtTitle) {
        ASSERT_TRUE(waitUntil([&] { return atTitle(); })) << "a second start reaches the title";
        expectEndedCleanly(SIGTERM);
    } else {
        ASSERT_TRUE(waitUntil([&] { return firstShown(); })) << "a second start reaches its first box again";
        expectEndedCleanly(SIGINT, c.status);
    }
}

using enum StartBox;
using enum ConfigAfter;

INSTANTIATE_TEST_SUITE_P(
    EveryStartBox, StartUpStopTest,
    ::testing::Values(
        // The box that held the folder's lock, with each stop signal.
        StartCase{"NoConfigSigterm", NoConfig, SIGTERM, "Error!", 1, Absent, false, false},
        StartCase{"NoConfigSigint", NoConfig, SIGINT, "Error!", 1, Absent, false, false},
        StartCase{"NoConfigSighup", NoConfig, SIGHUP, "Error!", 1, Absent, false, false},
        StartCase{"OldConfigSighup", OldConfig, SIGHUP, "Error!", 1, AsItWas, false, false},
        StartCase{"RefusedSigterm", Refused, SIGTERM, "Error!", 1, AsItWas, false, true},
        StartCase{"FullScreenQuestionSigint", FullScreenQuestion, SIGINT, "Warning", 0, WrittenSame, false,
                  false},
        StartCase{"MissingTextureSigterm", MissingTexture, SIGTERM, "ERROR", 1, AsItWas, false, false},
        StartCase{"MissingModelSighup", MissingModel, SIGHUP, "ERROR", 1, AsItWas, false, false},
        StartCase{"MissingSoundSigint", MissingSound, SIGINT, "Error!", 1, AsItWas, false, false},
        StartCase{"DamagedLastSetSigterm", DamagedLastSet, SIGTERM, "Error!", 0, NamesKavrix, false, true},
        StartCase{"NoSetLoadsSighup", NoSetLoads, SIGHUP, "Error!", 1, WrittenSame, false, false},
        StartCase{"ProfileChoiceSigint", ProfileChoice, SIGINT, nullptr, 0, NamesKavrix, true, false},
        StartCase{"ProfileDeleteQuestionSigterm", ProfileDeleteQuestion, SIGTERM, "Question", 0, NamesKavrix,
                  true, false}),
    ::testing::PrintToStringParamName());

// A fatal asset error ends the program at once, through an exit that runs no
// destructor of its stack: the folder is given back all the same.
TEST_F(RunFolderTest, AnAnsweredFatalAssetErrorGivesTheFolderBack) {
    linkData("mgla.tga");
    writeConfig();
    keepFiles();
    spawn();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitUntil([&] { return !windows("ERROR").empty(); })) << "the missing texture is named";
    // Closing the box answers it, as its only button does.
    test::xCloseWindow(windows("ERROR").front());
    const std::optional<int> status = waitForExit();
    ASSERT_TRUE(status.has_value());
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 1);
    EXPECT_FALSE(fs::exists(kRunFolderLockFile));
    expectLeftAsTheyWere({"Gallmond.log"});
}

struct FatalCase {
    const char* name;
    const char* file;    // left out of Data/, or replaced there
    bool replaced;       // by a sound file claiming 2^35 frames of 8 channels (a terabyte) and holding none
    const char* caption; // of the box that names it
    int signal;          // that ends the program while the box is open; 0: the box is answered
};

void PrintTo(const FatalCase& fatalCase, std::ostream* out) { *out << fatalCase.name; }

class FatalAssetErrorTest : public RunFolderTest, public ::testing::WithParamInterface<FatalCase> {};

// A fatal asset error ends the program through an exit that runs no destructor
// of its stack: the sound device, opened before any asset is read, is closed
// all the same, so the sound library finds none left open at the exit.
TEST_P(FatalAssetErrorTest, EndsWithTheSoundDeviceClosed) {
    const FatalCase& c = GetParam();
    linkData(c.file);
    if (c.replaced)
        test::writeFile(fs::path("Data") / c.file, test::flacHeaderOnly(uint64_t{1} << 35));
    config_.soundOutput = 1;
    writeConfig();
    keepFiles();
    // A device that needs no sound card; its errors are printed.
    extraSettings_ = {"ALSOFT_DRIVERS=null", "ALSOFT_LOGLEVEL=1"};
    errorOutput_ = dir() / "errors.txt";
    spawn();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitUntil([&] { return !windows(c.caption).empty(); })) << "the file is named";
    if (c.signal != 0) {
        expectEndedBySelf(c.signal, 1);
    } else {
        test::xCloseWindow(windows(c.caption).front());
        const std::optional<int> status = waitForExit();
        ASSERT_TRUE(status.has_value());
        ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
        EXPECT_EQ(WEXITSTATUS(*status), 1);
    }
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(fs::exists(kRunFolderLockFile));
    const std::string errors = readFile(errorOutput_);
    EXPECT_EQ(errors.find("device not closed"), std::string::npos) << errors;
    expectLeftAsTheyWere({"Gallmond.log"});
}

INSTANTIATE_TEST_SUITE_P(
    AnsweredOrStopped, FatalAssetErrorTest,
    ::testing::Values(FatalCase{"MissingTextureAnswered", "mgla.tga", false, "ERROR", 0},
                      FatalCase{"MissingTextureSigterm", "mgla.tga", false, "ERROR", SIGTERM},
                      FatalCase{"SoundClaimingATerabyteAnswered", "diament.wav", true, "Error!", 0},
                      FatalCase{"SoundClaimingATerabyteSighup", "diament.wav", true, "Error!", SIGHUP}),
    ::testing::PrintToStringParamName());

// Moving from the title onto a set that cannot be loaded: a stop over its
// message leaves the set that was loaded (with its cave and level) in the
// configuration, and the next start opens on it without the message.
TEST_F(RunFolderTest, AStopOverADamagedSetsMessageKeepsTheLastSetThatLoaded) {
    linkData();
    test::writeFile(fs::path("Levels") / kBrokenSet, kBrokenBytes);
    config_.cave = 3;
    config_.level = 1;
    writeConfig();
    spawn();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitUntil([&] { return atTitle(); })) << "the title shows";
    // Home: the previous set, the damaged one.
    ASSERT_TRUE(pressUntilShown("Home", false, "Error!")) << "the damaged set is named";
    expectEndedCleanly(SIGTERM);
    ASSERT_FALSE(HasFatalFailure());
    ConfigRecord read;
    ASSERT_EQ(readConfigFile(kConfigFileName, read), ConfigReadResult::Ok);
    EXPECT_EQ(read.lastCaveSet, "Kavrix.BD");
    EXPECT_EQ(read.cave, 3);
    EXPECT_EQ(read.level, 1);

    spawn();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitUntil([&] { return atTitle(); })) << "the next start opens without a message";
    expectEndedCleanly(SIGTERM);
    ASSERT_EQ(readConfigFile(kConfigFileName, read), ConfigReadResult::Ok);
    EXPECT_EQ(read.lastCaveSet, "Kavrix.BD") << "the set the next start loaded";
    EXPECT_EQ(read.cave, 3);
    EXPECT_EQ(read.level, 1);
}

// When the run folder becomes one the program cannot write: before it starts
// (then it holds no lock there), or once it shows the title.
enum class ReadOnlyFrom { TheStart, TheTitle };

struct ReadOnlyCase {
    const char* name;
    ReadOnlyFrom from;
    bool lostALife; // a cave ended before the stop: its statistics are owed to the close
    int signal;
};

void PrintTo(const ReadOnlyCase& readOnlyCase, std::ostream* out) { *out << readOnlyCase.name; }

class ReadOnlyRunFolderStopTest : public RunFolderTest, public ::testing::WithParamInterface<ReadOnlyCase> {
protected:
    void SetUp() override {
        RunFolderTest::SetUp();
        if (IsSkipped())
            return;
        linkData();
        // A cave whose time runs out at once: a life is lost and its result recorded.
        test::writeFile(fs::path("Levels") / "Quick.bd", noOutboxSet(1));
        config_.lastCaveSet = "Quick.bd";
        writeConfig();
        // The log is there before the folder refuses new files: the program adds to it.
        test::writeFile("Gallmond.log", "");
    }

    // The run folder and its statistics folder refuse every change; else why
    // they cannot be made so.
    std::string makeReadOnly() {
        for (const fs::path& folder : {dir(), dir() / kStatsFolder}) {
            readOnly_.push_back(std::make_unique<test::ReadOnlyFolder>(folder));
            if (!readOnly_.back()->held())
                return folder.string() + " cannot be made read-only: " + readOnly_.back()->why();
        }
        return {};
    }

    static bool logged(const std::string& line) {
        return readFile("Gallmond.log").find(line) != std::string::npos;
    }

    // The texts of the log's last lines, without their times, oldest first.
    static std::vector<std::string> lastLoggedTexts(std::size_t count) {
        std::vector<std::string> texts;
        std::istringstream log(readFile("Gallmond.log"));
        for (std::string line; std::getline(log, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            const std::size_t mark = line.find(" > ");
            texts.push_back(mark == std::string::npos ? line : line.substr(mark + 3));
        }
        texts.erase(texts.begin(), texts.end() - static_cast<std::ptrdiff_t>(std::min(count, texts.size())));
        return texts;
    }

    std::vector<std::unique_ptr<test::ReadOnlyFolder>> readOnly_;
};

TEST_P(ReadOnlyRunFolderStopTest, EndsWithoutABoxTheLogKeepingWhatItCouldNotWrite) {
    const ReadOnlyCase& c = GetParam();
    const std::string config = readFile(kConfigFileName);
    const std::string profiles = readFile(kProfileListFile);
    const std::string statsLine = "Profiles.NotSaved[Stats/Ann_Quick_BD.qxprof]";
    if (c.from == ReadOnlyFrom::TheStart) {
        if (const std::string why = makeReadOnly(); !why.empty())
            GTEST_SKIP() << why;
    }
    spawn();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitUntil([&] { return atTitle(); })) << "the title shows";
    if (c.from == ReadOnlyFrom::TheTitle) {
        if (const std::string why = makeReadOnly(); !why.empty())
            GTEST_SKIP() << why;
    }
    if (c.lostALife) {
        ASSERT_TRUE(pressUntil("space", false, [&] { return logged(statsLine); }))
            << "the game starts and the cave's result cannot be written";
    }

    // A box would wait for an answer: the test stops at the first one seen.
    ASSERT_EQ(::kill(pid_, c.signal), 0);
    int status = 0;
    bool boxSeen = false;
    ASSERT_TRUE(waitUntil([&] {
        boxSeen = !windows("Error!").empty();
        return boxSeen || ::waitpid(pid_, &status, WNOHANG) == pid_;
    })) << "the program still runs after the signal";
    ASSERT_FALSE(boxSeen) << "a box waits for an answer";
    pid_ = -1;
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);

    // The close tried every file and logged each one it could not write.
    std::vector<std::string> closeLines{"Config.NotSaved[QX7K.kfg]", "Profiles.NotSaved[Stats/Profiles.kfg]"};
    if (c.lostALife)
        closeLines.push_back(statsLine);
    EXPECT_EQ(lastLoggedTexts(closeLines.size()), closeLines) << readFile("Gallmond.log");
    EXPECT_EQ(readFile(kConfigFileName), config);
    EXPECT_EQ(readFile(kProfileListFile), profiles);
    if (c.from == ReadOnlyFrom::TheStart) {
        EXPECT_FALSE(fs::exists(kRunFolderLockFile)) << "no lock could be made, none is left";
    }

    // Writable again, the folder is free: the next start takes it, reaches the
    // title, and gives it back at its end.
    readOnly_.clear();
    spawn();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitUntil([&] { return atTitle(); })) << "a second start reaches the title";
    expectEndedCleanly(SIGTERM);
}

INSTANTIATE_TEST_SUITE_P(
    EveryStop, ReadOnlyRunFolderStopTest,
    ::testing::Values(ReadOnlyCase{"FromTheStartSigterm", ReadOnlyFrom::TheStart, false, SIGTERM},
                      ReadOnlyCase{"FromTheTitleSighup", ReadOnlyFrom::TheTitle, false, SIGHUP},
                      ReadOnlyCase{"AfterALostLifeSigint", ReadOnlyFrom::TheTitle, true, SIGINT}),
    ::testing::PrintToStringParamName());

// A named pipe where the start reads or logs into one of its files: the start
// never waits on it. It treats the pipe as a damaged file, with that file's
// message where there is one, and a stop signal there ends it by itself.
struct PipeCase {
    const char* name;
    std::string file;
    const char* caption; // the box that tells of the damaged file; none: the start reaches the title
    int signal;
    int status;
    const char* key = nullptr;   // held on the game window until the caption shows
    bool damagedLastSet = false; // the set the configuration names cannot be read: an error is logged
};

void PrintTo(const PipeCase& pipeCase, std::ostream* out) { *out << pipeCase.name; }

class PipeInPlaceTest : public RunFolderTest, public ::testing::WithParamInterface<PipeCase> {
protected:
    void SetUp() override {
        RunFolderTest::SetUp();
        if (IsSkipped())
            return;
        const fs::path file = GetParam().file;
        linkData(file.parent_path() == "Data" ? file.filename().string() : "");
        if (GetParam().damagedLastSet) {
            test::writeFile(fs::path("Levels") / kBrokenSet, kBrokenBytes);
            config_.lastCaveSet = kBrokenSet;
        }
        writeConfig();
        fs::remove(file);
        ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0) << file;
    }
};

TEST_P(PipeInPlaceTest, TheStartGoesOnWithoutWaitingOnThePipeAndAStopEndsIt) {
    const PipeCase& c = GetParam();
    spawn();
    ASSERT_FALSE(HasFatalFailure());
    if (c.key)
        ASSERT_TRUE(pressUntilShown(c.key, false, c.caption)) << "the title takes keys";
    else if (c.caption)
        ASSERT_TRUE(waitUntil([&] { return !windows(c.caption).empty(); })) << "the damaged file is told";
    else
        ASSERT_TRUE(waitUntil([&] { return atTitle(); })) << "the title shows";
    // The pipe in the lock's place stays: the folder was never the program's.
    if (c.file == kRunFolderLockFile)
        expectEndedBySelf(c.signal, c.status);
    else
        expectEndedCleanly(c.signal, c.status);
    // Of these files only the profile list is written by a close: its pipe kept aside first.
    if (c.file == kProfileListFile) {
        EXPECT_TRUE(fs::is_fifo(kProfileListBackupFile));
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(kProfileListFile)));
    } else {
        EXPECT_TRUE(fs::is_fifo(c.file));
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryFileTheStartReads, PipeInPlaceTest,
    ::testing::Values(PipeCase{"Configuration", kConfigFileName, "Error!", SIGTERM, 1},
                      PipeCase{"ProfileList", kProfileListFile, "Error!", SIGHUP, 0},
                      PipeCase{"Statistics", statsFilePath("Ann", "Kavrix", CaveSetFormat::BDCFF), nullptr,
                               SIGTERM, 0},
                      PipeCase{"ColourSchemes", "kolory.txt", nullptr, SIGINT, 0},
                      PipeCase{"Lock", kRunFolderLockFile, "Error!", SIGTERM, 1},
                      // "Could not open texture file! Data/mgla.tga"
                      PipeCase{"Texture", "Data/mgla.tga", "ERROR", SIGTERM, 1},
                      // "Nie wczytano obiektu! Data/ziemia.obj"
                      PipeCase{"Model", "Data/ziemia.obj", "ERROR", SIGINT, 1},
                      // "Error reading sound file _wybuch.wav"
                      PipeCase{"Sample", "Data/_wybuch.wav", "Error!", SIGHUP, 1},
                      // A stream that cannot be opened plays nothing, as a missing one.
                      PipeCase{"Music", "Data/muzyka.ogg", nullptr, SIGTERM, 0},
                      // The log takes a line at every start: the editor's palette shows that the title came.
                      PipeCase{"Log", "Gallmond.log", "Toolbox", SIGTERM, 0, "e"},
                      PipeCase{"ErrorLog", "Gallmond.error.log", "Error!", SIGHUP, 0, nullptr, true}),
    ::testing::PrintToStringParamName());

} // namespace
} // namespace qx7k
