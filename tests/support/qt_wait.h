// Runs the Qt event loop until a condition holds, with the generous deadline
// of tests/support/deadline.h.
#pragma once

#include "tests/support/deadline.h"

#include <QApplication>
#include <QElapsedTimer>

#include <functional>

namespace qx7k::test {

// False when the deadline passed first.
inline bool waitFor(const std::function<bool()>& condition) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > kDeadlineMs)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

} // namespace qx7k::test
