#include "game/config/safe_file.h"

#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

namespace qx7k {
namespace {

namespace fs = std::filesystem;
using test::writeFile;

class SafeFile : public test::TempFolderTest {};

TEST_F(SafeFile, ReadPrefixStopsAtTheLimitAndRefusesDirectories) {
    writeFile(dir() / "f", "0123456789");
    std::string bytes;
    ASSERT_TRUE(readFilePrefix(dir() / "f", 4, bytes));
    EXPECT_EQ(bytes, "0123");
    ASSERT_TRUE(readFilePrefix(dir() / "f", 100, bytes));
    EXPECT_EQ(bytes, "0123456789");
    fs::create_directory(dir() / "d");
    EXPECT_FALSE(readFilePrefix(dir() / "d", 100, bytes));
    EXPECT_FALSE(readFilePrefix(dir() / "none", 100, bytes));
}

} // namespace
} // namespace qx7k
