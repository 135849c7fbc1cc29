// SIGTERM, SIGINT and SIGHUP (a logout, a shutdown, Ctrl+C, a closed terminal)
// brought to the event loop, where the program can end through its normal
// close. The handler only writes the signal's number to a pipe; a socket
// notifier reads it on the loop: nothing else is safe inside a handler.
#pragma once

#include <QObject>

#include <array>
#include <csignal>
#include <memory>
#include <string>

class QSocketNotifier;

namespace qx7k {

class SignalBridge : public QObject {
    Q_OBJECT

public:
    inline static constexpr std::array<int, 3> kStopSignals{SIGTERM, SIGINT, SIGHUP};

    // Takes the signals over; one bridge at a time (a second one takes nothing).
    explicit SignalBridge(QObject* parent = nullptr);
    // Gives the signals back to the handlers they had before.
    ~SignalBridge() override;
    SignalBridge(const SignalBridge&) = delete;
    SignalBridge& operator=(const SignalBridge&) = delete;

    bool installed() const { return notifier_ != nullptr; }
    // "SIGTERM", "SIGINT", "SIGHUP"; "signal <n>" for any other.
    static std::string name(int signal);

signals:
    // Emitted on the event loop, once for each signal received.
    void requested(int signal);

private:
    void drain();

    std::array<int, 2> pipe_{-1, -1};
    std::unique_ptr<QSocketNotifier> notifier_;
    std::array<struct sigaction, kStopSignals.size()> previous_{};
};

} // namespace qx7k
