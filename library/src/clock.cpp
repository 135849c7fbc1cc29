/*
 * Supplies the local date and time and a millisecond counter through a replaceable pair of
 * function pointers, which start out reading the system clock. setClock swaps either pointer, and
 * a null member falls back to the system function, so current never holds a null pointer.
 */
#include "clock.h"

#include <chrono>
#include <ctime>

namespace gallmond {
namespace {

LocalTime systemLocalTime() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    // The POSIX reentrant form writes into the caller's struct instead of shared static storage.
    localtime_r(&now, &parts);
    // std::tm counts years from 1900 and months from 0.
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec};
}

uint32_t systemMilliseconds() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    // Truncated to 32 bits, so the counter wraps; unsigned differences stay correct across one
    // wrap.
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

Clock current{systemLocalTime, systemMilliseconds};

} // namespace

LocalTime localTime() { return current.localTime(); }

uint32_t milliseconds() { return current.milliseconds(); }

void setClock(const Clock& clock) {
    current.localTime = clock.localTime ? clock.localTime : systemLocalTime;
    current.milliseconds = clock.milliseconds ? clock.milliseconds : systemMilliseconds;
}

} // namespace gallmond
