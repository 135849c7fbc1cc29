// Keeps the GL driver modules loaded until the process ends. The leak checker
// runs at exit, after the context's teardown has unloaded the driver; frames in
// an unloaded module cannot be named, so the driver's suppressions would not
// match. Call it while a context exists.
#pragma once

#include <dlfcn.h>

#include <fstream>
#include <string>

namespace qx7k::test {

inline bool isGlDriverModule(const std::string& path) {
    return path.find(".so") != std::string::npos &&
           (path.find("/dri/") != std::string::npos || path.find("libgallium") != std::string::npos ||
            path.find("libGLX_mesa") != std::string::npos || path.find("libLLVM") != std::string::npos);
}

inline int pinLoadedGlDrivers() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    std::string last;
    int pinned = 0;
    while (std::getline(maps, line)) {
        const auto slash = line.find('/');
        if (slash == std::string::npos)
            continue;
        const std::string path = line.substr(slash);
        if (path == last || !isGlDriverModule(path))
            continue;
        last = path;
        // Already loaded: only marks the module as never to be unloaded.
        if (dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE))
            ++pinned;
    }
    return pinned;
}

} // namespace qx7k::test
