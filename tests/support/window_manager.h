// Whether a test program runs under a real window manager (started for it by
// tests/support/run_under_wm.sh), and its name.
#pragma once

#include <cstdlib>
#include <string>

namespace qx7k::test {

inline std::string windowManager() {
    const char* name = std::getenv("QX7K_TEST_WM");
    return name ? name : "";
}

inline bool underWindowManager() { return !windowManager().empty(); }

} // namespace qx7k::test
