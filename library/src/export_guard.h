// No exception crosses the library boundary: every export runs its body here
// and answers a failure with its neutral result, after naming the export and
// the exception in both logs.
#pragma once

#include <exception>
#include <utility>

namespace gallmond {

// "<export>().Stopped.Exception[<what>]" in the error log and the log; never throws.
void logStoppedExport(const char* exportName, const char* what) noexcept;

// The last argument names the caller: the export.
template <typename Result, typename Body>
Result guarded(Result neutral, Body&& body, const char* where = __builtin_FUNCTION()) noexcept {
    try {
        return std::forward<Body>(body)();
    } catch (const std::exception& error) {
        logStoppedExport(where, error.what());
    } catch (...) {
        logStoppedExport(where, "unknown");
    }
    return neutral;
}

template <typename Body> void guarded(Body&& body, const char* where = __builtin_FUNCTION()) noexcept {
    try {
        std::forward<Body>(body)();
    } catch (const std::exception& error) {
        logStoppedExport(where, error.what());
    } catch (...) {
        logStoppedExport(where, "unknown");
    }
}

} // namespace gallmond
