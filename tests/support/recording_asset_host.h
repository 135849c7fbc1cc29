// An AssetHost for tests: records messages and gauge steps; terminate() throws.
#pragma once

#include "game/assets/asset_host.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace qx7k::test {

// Thrown by terminate() instead of ending the process, so a test can catch it and check the exit
// status the code under test asked for.
struct ProgramEnded : std::runtime_error {
    int status;
    explicit ProgramEnded(int exitStatus) : std::runtime_error("program ended"), status(exitStatus) {}
};

class RecordingAssetHost : public AssetHost {
public:
    struct Message {
        std::string text, caption;
    };
    std::vector<Message> messages;
    int gauge = 0;

    void showMessage(const std::string& text, const std::string& caption) override {
        messages.push_back({text, caption});
    }
    // Throwing unwinds the caller, so no code after a terminate() call runs in a test, just as
    // none would after a real exit.
    void terminate(int status) override { throw ProgramEnded(status); }
    void advanceGauge() override { ++gauge; }
};

} // namespace qx7k::test
