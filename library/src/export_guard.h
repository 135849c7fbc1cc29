// No exception crosses the library boundary: every export runs its body here
// and answers a failure with its neutral result.
#pragma once

#include <utility>

namespace gallmond {

template <typename Result, typename Body> Result guarded(Result neutral, Body&& body) noexcept {
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        return neutral;
    }
}

template <typename Body> void guarded(Body&& body) noexcept {
    try {
        std::forward<Body>(body)();
    } catch (...) {
    }
}

} // namespace gallmond
