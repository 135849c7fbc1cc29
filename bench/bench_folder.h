// A folder of its own under /tmp for a benchmark that runs the game's logic:
// "Levels/" holding the one set given, the working folder while it lives.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace qx7k::bench {

class BenchFolder {
public:
    BenchFolder(const std::string& setFile, const std::string& setText) {
        char name[] = "/tmp/qx7k_bench.XXXXXX";
        if (!mkdtemp(name))
            std::abort();
        folder_ = name;
        previous_ = std::filesystem::current_path();
        std::filesystem::create_directory(folder_ / "Levels");
        std::ofstream(folder_ / "Levels" / setFile, std::ios::binary) << setText;
        std::filesystem::current_path(folder_);
    }
    ~BenchFolder() {
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(folder_);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

private:
    std::filesystem::path folder_;
    std::filesystem::path previous_;
};

} // namespace qx7k::bench
