// The stop signals at their defaults while it lives, as a program started from
// a terminal has them: a test runner started in the background ignores SIGINT,
// and the stop-signal bridge leaves a signal ignored at its start as it is.
#pragma once

#include <array>
#include <csignal>

namespace qx7k::test {

class DefaultStopSignals {
public:
    DefaultStopSignals() {
        for (std::size_t i = 0; i < kSignals.size(); ++i) {
            struct sigaction byDefault {};
            byDefault.sa_handler = SIG_DFL;
            sigemptyset(&byDefault.sa_mask);
            ::sigaction(kSignals[i], &byDefault, &before_[i]);
        }
    }
    ~DefaultStopSignals() {
        for (std::size_t i = 0; i < kSignals.size(); ++i)
            ::sigaction(kSignals[i], &before_[i], nullptr);
    }
    DefaultStopSignals(const DefaultStopSignals&) = delete;
    DefaultStopSignals& operator=(const DefaultStopSignals&) = delete;

private:
    static constexpr std::array<int, 3> kSignals{SIGTERM, SIGINT, SIGHUP};
    std::array<struct sigaction, 3> before_{};
};

} // namespace qx7k::test
