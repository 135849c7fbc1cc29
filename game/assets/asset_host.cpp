#include "asset_host.h"

#include <cstdio>
#include <cstdlib>

namespace qx7k {

void fatalAssetError(AssetHost& host, const std::string& text, const std::string& caption) {
    host.showMessage(text, caption);
    endAfterAssetError(host);
}

void endAfterAssetError(AssetHost& host) {
    host.terminate(kFatalAssetExitStatus);
    // A host whose terminate() returns must not let loading go on.
    std::abort();
}

void StderrAssetHost::showMessage(const std::string& text, const std::string& caption) {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

void StderrAssetHost::terminate(int status) { std::exit(status); }

} // namespace qx7k
