// How long a test waits for what it checks before it gives up. QTest's own
// waits for a window to be exposed or active stop after five seconds, too soon
// on a loaded machine or in a sanitizer build: they are given this instead.
#pragma once

namespace qx7k::test {

// Long enough for a loaded machine and a sanitizer build; a hang still fails.
inline constexpr int kDeadlineMs = 60000;

} // namespace qx7k::test
