// A fresh temporary folder per test, with small file helpers.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace qx7k {

// The names in a folder, sorted.
inline std::vector<std::string> FolderEntries(const std::filesystem::path& folder) {
    // directory_iterator yields entries in no fixed order, so the names are sorted to make the
    // comparisons in tests stable.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class TestFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp fills in the trailing XXXXXX in place, so after the call pattern holds the path
        // of the folder it created.
        std::string pattern = (std::filesystem::temp_directory_path() / "qx7k-test-XXXXXX").string();
        // A failed ASSERT returns from SetUp only, and gtest then skips the test body.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        // The error_code overload keeps a removal that fails from throwing inside TearDown.
        std::filesystem::remove_all(dir_, ignored);
    }

    const std::filesystem::path& dir() const { return dir_; }

    static std::string readBytes(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        // Reads the whole file in binary mode. A file that cannot be opened gives an empty string.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary);
        // Truncates any existing file, then writes the bytes without newline translation.
        out << bytes;
    }
    std::vector<std::string> entries() const { return FolderEntries(dir_); }

private:
    std::filesystem::path dir_;
};

} // namespace qx7k
