// No exception crosses the library boundary: every export runs its body here
// and answers a failure with its neutral result, after naming the export and
// the exception in both logs. Each call runs under a cap of its own on repeated
// log lines, so that no exported call (a map build, a whole set's validation,
// a conversion, an export) writes more than the cap lets through.
#pragma once

#include "repeat_cap_scope.h"

#include <exception>
#include <utility>

namespace gallmond {

// "<export>().Stopped.Exception[<what>]" in the error log and the log; never throws.
void logStoppedExport(const char* exportName, const char* what) noexcept;

// The last argument names the caller: the export.
template <typename Result, typename Body>
Result guarded(Result neutral, Body&& body, const char* where = __builtin_FUNCTION()) noexcept {
    const RepeatCapScope cap(where);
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
    const RepeatCapScope cap(where);
    try {
        std::forward<Body>(body)();
    } catch (const std::exception& error) {
        logStoppedExport(where, error.what());
    } catch (...) {
        logStoppedExport(where, "unknown");
    }
}

} // namespace gallmond
