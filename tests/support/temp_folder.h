// A fresh temporary folder per test, and whole files read and written as bytes.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace qx7k::test {

// The whole file; empty when it cannot be read.
inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Makes the file's folders first.
inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// The names in a folder, sorted.
inline std::vector<std::string> folderEntries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A folder of its own, removed with everything in it when the object goes;
// mkdtemp makes the name unique across test programs running side by side.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qx7k-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
        dir_ = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!previous_.empty())
            std::filesystem::current_path(previous_, ignored);
        std::filesystem::remove_all(dir_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder is the current one until the object goes: for code that reads
    // and writes beside itself (the error log, Levels/, the configuration).
    void enter() {
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
    }

    const std::filesystem::path& dir() const { return dir_; }
    std::vector<std::string> entries() const { return folderEntries(dir_); }

private:
    std::filesystem::path previous_;
    std::filesystem::path dir_;
};

// Each test in a folder of its own.
class TempFolderTest : public ::testing::Test {
protected:
    void enter() { folder_.enter(); }
    const std::filesystem::path& dir() const { return folder_.dir(); }
    std::vector<std::string> entries() const { return folder_.entries(); }

private:
    TempFolder folder_;
};

} // namespace qx7k::test
