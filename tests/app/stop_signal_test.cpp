// A stop signal (SIGTERM, SIGINT, SIGHUP) ends the game from every state as a
// quit from the title does: the configuration and the profile list written,
// the windows gone, the program told it may end. Unsaved cave edits are not
// written into the set; the log names the set and cave they belonged to.
#include "app/main_window.h"
#include "editor_e2e_support.h"
#include "game/core/profiles.h"
#include "platform/signals/signal_bridge.h"
#include "tests/support/default_stop_signals.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

namespace qx7k {
namespace {

using test::EditorWindowTest;
using test::readFile;

// A pass of the main loop is due every 1/60 s.
constexpr int kTickPeriodMs = 17;

enum class StopState { Title, Editor, ChangedCave, TestPlay, QuestionOpen };

struct StopCase {
    const char* name;
    StopState state;
    int signal;
};

void PrintTo(const StopCase& stopCase, std::ostream* out) { *out << stopCase.name; }

// The game window with the program's stop wiring: the bridge's requests close
// it, and the stops it reported done are counted.
class StopTest : public EditorWindowTest {
protected:
    void startWired(TForm1& window) {
        ASSERT_TRUE(bridge_.installed());
        QObject::connect(&bridge_, &SignalBridge::requested, &window, &TForm1::closeFromOutside);
        QObject::connect(&window, &TForm1::stoppedFromOutside, [this] { ++stopped_; });
        startUp(window);
    }

    test::DefaultStopSignals defaults_; // before the bridge, which keeps what it finds ignored
    SignalBridge bridge_;
    int stopped_ = 0;
};

class StopSignalTest : public StopTest, public ::testing::WithParamInterface<StopCase> {
protected:
    static bool changesCave(StopState state) {
        return state != StopState::Title && state != StopState::Editor;
    }

    // The loop goes on running after the stop (until main's loop ends): a timer
    // of the ticks' own period fires again and again in it, and no tick runs.
    static void expectNoTickRunsOn(const GameState& game) {
        const int32_t ticksAtStop = game.machine.tickCount;
        int fired = 0;
        QTimer period;
        period.setTimerType(Qt::PreciseTimer);
        period.setInterval(kTickPeriodMs);
        QObject::connect(&period, &QTimer::timeout, [&] { ++fired; });
        period.start();
        ASSERT_TRUE(waitFor([&] { return fired >= 10; }));
        EXPECT_EQ(game.machine.tickCount, ticksAtStop) << "the game has stopped";
    }

    // What a stop must have written by the time the program is told to end.
    static void expectWritten() {
        ConfigRecord written;
        ASSERT_EQ(readConfigFile(kConfigFileName, written), ConfigReadResult::Ok);
        EXPECT_EQ(written.effectsVolume, 5) << "the configuration as the game had it";
        EXPECT_EQ(readFile(kProfileListFile), encodeProfileList(ProfileList{{"Ann"}, 0, false}));
    }
};

TEST_P(StopSignalTest, EndsTheGameAsAQuitFromTheTitleWithoutSavingTheEdits) {
    const StopCase& c = GetParam();
    TForm1 window;
    startWired(window);
    ASSERT_FALSE(HasFatalFailure());
    GameState& g = window.game();
    g.profiles.list = {{"Ann"}, 0, true};
    g.config.effectsVolume = 5;
    const std::string set = readFile("Levels/Kavrix.bd");
    ASSERT_FALSE(set.empty());

    if (c.state != StopState::Title) {
        openEditor(window);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window.palette(), test::kDeadlineMs));
    }
    if (changesCave(c.state)) {
        markChangedKeepingObjects(window);
        // An edit that a save would write into the set.
        g.cave.gra.colors[1] = {1, 2, 3};
        g.cave.grid.code(2, 2) = 1;
    }
    if (c.state == StopState::TestPlay) {
        QTest::keyClick(&window, Qt::Key_T, Qt::ControlModifier);
        ASSERT_TRUE(waitFor([&] { return g.machine.state == GameStateId::Playing; }));
        ASSERT_TRUE(g.machine.testPlay);
    }

    if (c.state == StopState::QuestionOpen) {
        // The stop comes while the close's question waits for an answer; what
        // it writes may not wait for the answer.
        bool boxSeen = false, writtenUnderTheBox = false;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            poll.stop();
            boxSeen = true;
            ASSERT_EQ(std::raise(c.signal), 0);
            writtenUnderTheBox = waitFor([&] { return stopped_ > 0; }) && box->isVisible();
            expectWritten();
            box->button(QMessageBox::No)->click();
        });
        poll.start();
        window.close();
        ASSERT_TRUE(boxSeen);
        EXPECT_TRUE(writtenUnderTheBox);
    } else {
        ASSERT_EQ(std::raise(c.signal), 0);
        ASSERT_TRUE(waitFor([&] { return stopped_ > 0; }));
    }

    EXPECT_EQ(stopped_, 1);
    EXPECT_TRUE(window.stopRequested());
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.palette().isVisible()) << "nothing of the program stays on the screen";
    expectWritten();
    EXPECT_EQ(readFile("Levels/Kavrix.bd"), set) << "a signal is no save";
    const std::string log = readFile("Gallmond.log");
    const std::string dropped = "Editor.Stopped[" + SignalBridge::name(c.signal) +
                                "].UnsavedChangesDropped.Set[Kavrix.bd].Cave[1].Level[1]";
    if (changesCave(c.state))
        EXPECT_NE(log.find(dropped), std::string::npos) << log;
    else
        EXPECT_EQ(log.find("UnsavedChangesDropped"), std::string::npos) << log;
    expectNoTickRunsOn(g);
}

INSTANTIATE_TEST_SUITE_P(EveryState, StopSignalTest,
                         ::testing::Values(StopCase{"Title", StopState::Title, SIGINT},
                                           StopCase{"EditorWithoutChanges", StopState::Editor, SIGHUP},
                                           StopCase{"EditorWithChanges", StopState::ChangedCave, SIGTERM},
                                           StopCase{"TestPlay", StopState::TestPlay, SIGHUP},
                                           StopCase{"QuestionOpen", StopState::QuestionOpen, SIGINT}),
                         ::testing::PrintToStringParamName());

// The files the close writes, each made one that cannot be written.
enum class Unwritable { Configuration, ProfileList, Statistics };

struct UnwritableCase {
    const char* name;
    Unwritable file;
    int signal;
    const char* logLine; // what the log keeps of the failure
};

void PrintTo(const UnwritableCase& unwritableCase, std::ostream* out) { *out << unwritableCase.name; }

class StopOverAnUnwritableFileTest : public StopTest, public ::testing::WithParamInterface<UnwritableCase> {};

// A stop cannot wait for an answer: a file of the close that cannot be written
// is logged, not told in a box that would hold the program.
TEST_P(StopOverAnUnwritableFileTest, LogsItWithoutABox) {
    const UnwritableCase& c = GetParam();
    TForm1 window;
    startWired(window);
    ASSERT_FALSE(HasFatalFailure());
    GameState& g = window.game();
    // Nothing can be renamed over a folder.
    switch (c.file) {
    case Unwritable::Configuration:
        std::filesystem::remove(kConfigFileName);
        std::filesystem::create_directory(kConfigFileName);
        break;
    case Unwritable::ProfileList:
        g.profiles.list = {{"Ann"}, 0, true};
        std::filesystem::create_directories(kProfileListFile);
        break;
    case Unwritable::Statistics:
        // A result whose write failed while playing is owed to the close.
        LoadProfileStats(g, "Ann", "Kavrix", CaveSetFormat::BDCFF);
        std::filesystem::create_directories(statsFilePath("Ann", "Kavrix", CaveSetFormat::BDCFF));
        RecordCaveResult(g, 1, 0, false);
        ASSERT_TRUE(g.profiles.unsaved);
        break;
    }

    test::EveryBoxAnswerer ok(QMessageBox::Ok);
    ASSERT_EQ(std::raise(c.signal), 0);
    ASSERT_TRUE(waitFor([&] { return stopped_ > 0; }));
    EXPECT_EQ(ok.texts(), std::vector<std::string>{});
    EXPECT_NE(readFile("Gallmond.log").find(c.logLine), std::string::npos) << readFile("Gallmond.log");
}

INSTANTIATE_TEST_SUITE_P(EveryFileOfTheClose, StopOverAnUnwritableFileTest,
                         ::testing::Values(UnwritableCase{"Configuration", Unwritable::Configuration, SIGTERM,
                                                          "Config.NotSaved[QX7K.kfg]"},
                                           UnwritableCase{"ProfileList", Unwritable::ProfileList, SIGHUP,
                                                          "Profiles.NotSaved[Stats/Profiles.kfg]"},
                                           UnwritableCase{"Statistics", Unwritable::Statistics, SIGINT,
                                                          "Profiles.NotSaved[Stats/Ann_Kavrix_BD.qxprof]"}),
                         ::testing::PrintToStringParamName());

// Before the game runs, a stop raised once a box of the start-up shows: the
// messages of the boxes seen, each box dismissed by the stop.
class StopDuringTheStartTest : public StopTest {
protected:
    void SetUp() override {
        StopTest::SetUp();
        poll_.setInterval(20);
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || box == seen_)
                return;
            seen_ = box;
            texts_.push_back(box->text().toStdString());
            ASSERT_EQ(std::raise(SIGTERM), 0);
        });
        poll_.start();
    }

    void wire(TForm1& window) {
        ASSERT_TRUE(bridge_.installed());
        QObject::connect(&bridge_, &SignalBridge::requested, &window, &TForm1::closeFromOutside);
    }

    QTimer poll_;
    QMessageBox* seen_ = nullptr;
    std::vector<std::string> texts_;
};

// A start that cannot go on ends as if its box had been answered, without
// writing a configuration it never read.
TEST_F(StopDuringTheStartTest, AStopOverTheMissingConfigurationsBoxEndsTheStart) {
    std::filesystem::remove(kConfigFileName);
    TForm1 window;
    wire(window);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(window.FormCreate());
    EXPECT_TRUE(window.stopRequested());
    EXPECT_EQ(texts_, std::vector<std::string>{"There is no config file! Run game configuration!"});
    EXPECT_FALSE(std::filesystem::exists(kConfigFileName));
}

// The question about full screen is not answered by a stop: no "Program will
// now close." follows it, the start-up ends at its next step, and the close
// writes the configuration as it was read (full screen on).
TEST_F(StopDuringTheStartTest, AStopOverTheFullScreenQuestionOpensNoOtherBox) {
    ASSERT_TRUE(writeConfig([](ConfigRecord& config) {
        config.fullScreen = 1;
        config.screenWidth = 1232; // a mode that no output offers
        config.screenHeight = 936;
        config.cave = 1; // as reading makes it
    }));
    const std::string read = readFile(kConfigFileName);
    TForm1 window;
    wire(window);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(window.FormCreate());
    EXPECT_TRUE(window.stopRequested());
    EXPECT_EQ(texts_,
              std::vector<std::string>{"The requested fullscreen mode is not supported by\\nyour video card. "
                                       "Use windowed mode instead?"});
    window.closeStart();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(readFile(kConfigFileName), read);
    std::filesystem::remove(kConfigFileName);
    window.closeStart();
    EXPECT_FALSE(std::filesystem::exists(kConfigFileName)) << "closed once";
}

} // namespace
} // namespace qx7k
