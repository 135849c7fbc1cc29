/*
 * Brings the stop signals to the Qt event loop. The constructor opens a non-blocking pipe,
 * publishes its write end in a global for the handler, watches the read end with a socket notifier
 * and installs the handler. drain() then emits requested() once for each byte read. While a bridge
 * is installed the global holds a valid descriptor, so a second constructor returns uninstalled.
 * The destructor restores the saved handlers before it clears the global and closes the pipe.
 */
#include "platform/signals/signal_bridge.h"

#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace qx7k {
namespace {

// The pipe the handler writes to; -1 while no bridge is installed.
volatile sig_atomic_t gWriteEnd = -1;

void onStopSignal(int signal) {
    // write can change errno under the code the signal interrupted, so the handler saves and
    // restores it.
    const int savedErrno = errno;
    const auto number = static_cast<unsigned char>(signal);
    // A full pipe already holds requests enough.
    [[maybe_unused]] const ssize_t written = ::write(gWriteEnd, &number, 1);
    errno = savedErrno;
}

} // namespace

SignalBridge::SignalBridge(QObject* parent) : QObject(parent) {
    // When pipe2 fails, nothing is taken over and installed() stays false.
    if (gWriteEnd >= 0 || ::pipe2(pipe_.data(), O_NONBLOCK | O_CLOEXEC) != 0)
        return;
    gWriteEnd = pipe_[1];
    notifier_ = std::make_unique<QSocketNotifier>(pipe_[0], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &SignalBridge::drain);
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
        ::sigaction(kStopSignals[i], nullptr, &previous_[i]);
        // A signal the starter ignores stays ignored: nohup's SIGHUP, a
        // background job's SIGINT.
        if (previous_[i].sa_handler != SIG_IGN)
            ::sigaction(kStopSignals[i], &action, nullptr);
    }
}

SignalBridge::~SignalBridge() {
    if (!installed())
        return;
    for (std::size_t i = 0; i < kStopSignals.size(); ++i)
        ::sigaction(kStopSignals[i], &previous_[i], nullptr);
    gWriteEnd = -1;
    notifier_.reset();
    ::close(pipe_[0]);
    ::close(pipe_[1]);
}

std::string SignalBridge::name(int signal) {
    switch (signal) {
    case SIGTERM:
        return "SIGTERM";
    case SIGINT:
        return "SIGINT";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "signal " + std::to_string(signal);
    }
}

void SignalBridge::drain() {
    unsigned char numbers[64];
    for (;;) {
        const ssize_t got = ::read(pipe_[0], numbers, sizeof numbers);
        if (got < 0 && errno == EINTR)
            continue;
        // A return of 0, or EAGAIN once the non-blocking pipe is empty, ends the drain. Reads loop
        // until then, so several signals that arrive together give one emit each.
        if (got <= 0)
            return;
        for (ssize_t i = 0; i < got; ++i)
            emit requested(numbers[i]);
    }
}

} // namespace qx7k
