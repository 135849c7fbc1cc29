// The stop signals reach the event loop as a Qt signal, and the handlers
// before the bridge come back when it goes.
#include "platform/signals/signal_bridge.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

namespace qx7k {
namespace {

// Written only by ownHandler; as a volatile sig_atomic_t it may be changed inside a handler and
// read by the test afterwards, which shows whether the bridge or the handler before it took a
// signal.
volatile sig_atomic_t gOwnHandlerRuns = 0;
void ownHandler(int) { gOwnHandlerRuns = gOwnHandlerRuns + 1; }

// Runs the event loop until `count` requests arrived, at most 30 s.
void waitForRequests(const std::vector<int>& got, std::size_t count) {
    QElapsedTimer wait;
    wait.start();
    // Each processEvents call returns after at most 20 ms, so the 30 s limit is checked often; on
    // timeout the caller's EXPECT_EQ fails and shows what did arrive.
    while (got.size() < count && wait.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

TEST(SignalBridge, EachStopSignalBecomesARequestOnTheEventLoop) {
    for (const int signal : SignalBridge::kStopSignals) {
        // ownHandler goes in first so that the bridge has a handler of the test's own to replace
        // and later restore; previous keeps the runner's handler for the end of the loop.
        const auto previous = std::signal(signal, ownHandler);
        gOwnHandlerRuns = 0;
        {
            SignalBridge bridge;
            ASSERT_TRUE(bridge.installed());
            std::vector<int> got;
            QObject::connect(&bridge, &SignalBridge::requested,
                             [&got](int signal) { got.push_back(signal); });
            ASSERT_EQ(std::raise(signal), 0);
            // raise returns only after the handler has run, yet nothing is in got: requested is
            // emitted later, from the event loop.
            EXPECT_TRUE(got.empty()) << "nothing happens inside the handler";
            waitForRequests(got, 1);
            EXPECT_EQ(got, std::vector<int>{signal});
            // Two signals raised before the loop runs again must still come as two requests, three
            // in all, not merged into one.
            ASSERT_EQ(std::raise(signal), 0);
            ASSERT_EQ(std::raise(signal), 0);
            waitForRequests(got, 3);
            EXPECT_EQ(got, (std::vector<int>{signal, signal, signal}));
        }
        // Zero here means the bridge, not ownHandler, took all three signals.
        EXPECT_EQ(gOwnHandlerRuns, 0);
        ASSERT_EQ(std::raise(signal), 0);
        EXPECT_EQ(gOwnHandlerRuns, 1) << "the handler before the bridge is back";
        std::signal(signal, previous);
    }
}

// As nohup leaves SIGHUP, and a shell a background job's SIGINT: ignored.
TEST(SignalBridge, ASignalIgnoredBeforeTheBridgeStaysIgnored) {
    for (const int signal : SignalBridge::kStopSignals) {
        const auto previous = std::signal(signal, SIG_IGN);
        {
            SignalBridge bridge;
            ASSERT_TRUE(bridge.installed());
            struct sigaction now {};
            // A null new action makes sigaction only report the current one.
            ASSERT_EQ(::sigaction(signal, nullptr, &now), 0);
            EXPECT_EQ(now.sa_handler, SIG_IGN) << SignalBridge::name(signal);
            ASSERT_EQ(std::raise(signal), 0) << "the process lives on";
        }
        // std::signal hands back the handler it replaces, so this line both restores the runner's
        // handler and checks that SIG_IGN was still set.
        EXPECT_EQ(std::signal(signal, previous), SIG_IGN) << "still ignored after the bridge";
    }
}

TEST(SignalBridge, OneBridgeAtATime) {
    SignalBridge first;
    SignalBridge second;
    EXPECT_TRUE(first.installed());
    // While first lives, a second bridge installs nothing.
    EXPECT_FALSE(second.installed());
}

TEST(SignalBridge, EachStopSignalByName) {
    EXPECT_EQ(SignalBridge::name(SIGTERM), "SIGTERM");
    EXPECT_EQ(SignalBridge::name(SIGINT), "SIGINT");
    EXPECT_EQ(SignalBridge::name(SIGHUP), "SIGHUP");
    // A signal outside the stop signals is named by its number.
    EXPECT_EQ(SignalBridge::name(SIGUSR1), "signal " + std::to_string(SIGUSR1));
}

} // namespace
} // namespace qx7k
