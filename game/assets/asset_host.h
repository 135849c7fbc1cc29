// What the asset loaders need from the program around them: message boxes, the
// end of the program after a fatal asset error, and the start window's gauge.
#pragma once

#include <string>

namespace qx7k {

// Exit status of the program after a fatal asset error.
inline constexpr int kFatalAssetExitStatus = 1;

class AssetHost {
public:
    virtual ~AssetHost() = default;
    // A message box with the given text and caption; returns when it is closed.
    virtual void showMessage(const std::string& text, const std::string& caption) = 0;
    // Ends the program. Must not return (a test double may throw instead).
    virtual void terminate(int status) = 0;
    // One step of the start window's progress gauge.
    virtual void advanceGauge() {}
};

// Shows the message, then ends the program with kFatalAssetExitStatus.
[[noreturn]] void fatalAssetError(AssetHost& host, const std::string& text, const std::string& caption);
// Ends the program with kFatalAssetExitStatus after a message already shown.
[[noreturn]] void endAfterAssetError(AssetHost& host);

// A host for programs without windows: messages go to the standard error stream
// and terminate() calls std::exit.
class StderrAssetHost : public AssetHost {
public:
    void showMessage(const std::string& text, const std::string& caption) override;
    void terminate(int status) override;
};

} // namespace qx7k
