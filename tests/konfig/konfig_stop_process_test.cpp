// The built Konfig in a run folder of its own, ended by a stop signal from
// outside as a logout ends it: it closes as its close button closes it, writing
// nothing, gives the folder back and ends with status 0, from its window, its
// key popup and the box of a save that failed alike.
#include "game/config/config_defaults.h"
#include "game/config/config_file.h"
#include "konfig/konfig_texts.h"
#include "platform/instance/run_folder_lock.h"
#include "tests/support/read_only_folder.h"
#include "tests/support/spawned_program.h"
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
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <utility>
#include <vector>

namespace qx7k {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::waitUntil;

// Places in the window's client area: the page list's "Keys", the first key
// button of the Keys page (the primary key of "Up") and "Save and exit".
constexpr int kKeysItemX = 60;
constexpr int kKeysItemY = 92;
constexpr int kUpKeyButtonX = 464;
constexpr int kUpKeyButtonY = 81;
constexpr int kSaveButtonX = 452;
constexpr int kSaveButtonY = 418;
// The key popup's client size.
constexpr int kPopupWidth = 314;
constexpr int kPopupHeight = 86;

// Where Konfig waits when the stop comes.
enum class StopAt {
    Window,       // its window, nothing open over it
    KeyPopup,     // a key capture under way, the keyboard grabbed
    SaveErrorBox, // "An error occured while saving config file!" over a folder it cannot write
    Refused,      // the message that another program holds the folder
    PipeForLock,  // the same message over a named pipe in the lock file's place, never opened
};

struct KonfigStopCase {
    const char* name;
    StopAt at;
    bool configThere;
    int signal;
    int status; // as its close button (or the refusal's OK) would end it
};

void PrintTo(const KonfigStopCase& stopCase, std::ostream* out) { *out << stopCase.name; }

class KonfigStopTest : public test::TempFolderTest, public ::testing::WithParamInterface<KonfigStopCase> {
protected:
    void SetUp() override {
        if (!test::xOutputArea().width)
            GTEST_SKIP() << "no X display";
        fs::copy_file(fs::path(QX7K_RUN_DIR) / "Konfig", dir() / "Konfig");
        enter();
        if (GetParam().configThere) {
            ConfigRecord config = defaultConfig();
            config.lastCaveSet = "Kavrix.BD";
            ASSERT_TRUE(writeConfigFile(kConfigFileName, config));
            fs::last_write_time(kConfigFileName,
                                fs::last_write_time(kConfigFileName) - std::chrono::hours(24));
        }
    }

    void TearDown() override {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    std::vector<unsigned long> windows(const std::string& title = {}) const {
        return test::xViewableWindows(pid_, title);
    }

    // A message box: its title begins with its caption (the program's name follows).
    bool boxShown() const {
        for (const unsigned long window : windows())
            if (test::xWindowName(window).starts_with(konfig_text::kSaveErrorCaption))
                return true;
        return false;
    }

    bool popupShown() const {
        for (const unsigned long window : windows()) {
            const ScreenArea area = test::xWindowArea(window);
            if (area.width == kPopupWidth && area.height == kPopupHeight)
                return true;
        }
        return false;
    }

    // Clicks the places of the window's client area in turn until what they bring shows.
    bool clickUntil(unsigned long window, const std::vector<std::pair<int, int>>& places,
                    const std::function<bool()>& shown) {
        return waitUntil([&] {
            const ScreenArea area = test::xWindowArea(window);
            for (const auto& [x, y] : places)
                test::xClickAt(area.x + x, area.y + y);
            for (int poll = 0; poll < 50 && !shown(); ++poll)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return shown();
        });
    }

    pid_t pid_ = -1;
};

TEST_P(KonfigStopTest, ClosesAsItsCloseButtonDoesWritingNothing) {
    const KonfigStopCase& c = GetParam();
    const std::string config = readFile(kConfigFileName);
    const auto configTime =
        c.configThere ? std::optional(fs::last_write_time(kConfigFileName)) : std::nullopt;
    std::unique_ptr<RunFolderLock> holder;
    if (c.at == StopAt::Refused) {
        holder = std::make_unique<RunFolderLock>(dir());
        ASSERT_TRUE(holder->tryLock());
    }
    if (c.at == StopAt::PipeForLock) {
        ASSERT_EQ(::mkfifo(kRunFolderLockFile, 0644), 0);
    }
    std::unique_ptr<test::ReadOnlyFolder> readOnly;
    if (c.at == StopAt::SaveErrorBox) {
        readOnly = std::make_unique<test::ReadOnlyFolder>(dir());
        if (!readOnly->held())
            GTEST_SKIP() << "the run folder cannot be made read-only: " << readOnly->why();
    }

    pid_ = test::spawnProgram((dir() / "Konfig").string());
    ASSERT_GT(pid_, 0);
    if (c.at == StopAt::Refused || c.at == StopAt::PipeForLock) {
        ASSERT_TRUE(waitUntil([&] { return boxShown(); })) << "another program holds the folder";
    } else {
        ASSERT_TRUE(waitUntil([&] { return windows(konfig_text::kCaption).size() == 1; }))
            << "the window shows";
        const unsigned long window = windows(konfig_text::kCaption).front();
        if (c.at != StopAt::SaveErrorBox) {
            EXPECT_TRUE(fs::exists(kRunFolderLockFile)) << "Konfig holds the folder";
        }
        if (c.at == StopAt::KeyPopup) {
            ASSERT_TRUE(clickUntil(window, {{kKeysItemX, kKeysItemY}, {kUpKeyButtonX, kUpKeyButtonY}}, [&] {
                return popupShown();
            })) << "a key button of the Keys page opens the popup";
        }
        if (c.at == StopAt::SaveErrorBox) {
            ASSERT_TRUE(clickUntil(window, {{kSaveButtonX, kSaveButtonY}}, [&] { return boxShown(); }))
                << "the save fails in a box";
        }
    }

    ASSERT_EQ(::kill(pid_, c.signal), 0);
    const std::optional<int> status = test::waitForExit(pid_);
    ASSERT_TRUE(status.has_value()) << "Konfig still runs after the signal";
    pid_ = -1;
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
    EXPECT_EQ(WEXITSTATUS(*status), c.status);

    // What the close button writes: nothing.
    EXPECT_EQ(fs::exists(kConfigFileName), c.configThere);
    EXPECT_EQ(readFile(kConfigFileName), config);
    if (configTime) {
        EXPECT_EQ(fs::last_write_time(kConfigFileName), *configTime);
    }
    if (c.at == StopAt::Refused) {
        EXPECT_TRUE(fs::exists(kRunFolderLockFile)) << "the holder's lock stays";
    } else if (c.at == StopAt::PipeForLock) {
        EXPECT_TRUE(fs::is_fifo(kRunFolderLockFile)) << "the pipe stays as it was";
    } else {
        EXPECT_FALSE(fs::exists(kRunFolderLockFile)) << "the folder is given back";
    }
    readOnly.reset();
    holder.reset();
    std::vector<std::string> left{"Konfig"};
    if (c.configThere)
        left.emplace_back(kConfigFileName);
    if (c.at == StopAt::PipeForLock)
        left.emplace_back(kRunFolderLockFile);
    EXPECT_EQ(entries(), left) << "nothing else is made, not even a temporary file";
}

INSTANTIATE_TEST_SUITE_P(
    EveryStop, KonfigStopTest,
    ::testing::Values(KonfigStopCase{"WindowSigterm", StopAt::Window, true, SIGTERM, 0},
                      KonfigStopCase{"WindowWithoutAConfigurationSigint", StopAt::Window, false, SIGINT, 0},
                      KonfigStopCase{"KeyPopupSighup", StopAt::KeyPopup, true, SIGHUP, 0},
                      KonfigStopCase{"SaveErrorBoxSigterm", StopAt::SaveErrorBox, true, SIGTERM, 0},
                      KonfigStopCase{"RefusedSigint", StopAt::Refused, true, SIGINT, 1},
                      KonfigStopCase{"PipeForTheLockSigterm", StopAt::PipeForLock, true, SIGTERM, 1}),
    ::testing::PrintToStringParamName());

} // namespace
} // namespace qx7k
