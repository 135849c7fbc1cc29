#include "game/config/safe_file.h"

#include "test_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace qx7k {
namespace {

namespace fs = std::filesystem;

class SafeFile : public TestFolder {};

TEST_F(SafeFile, WriteReplacesTheFileAndLeavesNoTemporary) {
    const fs::path target = dir() / "QX7K.kfg";
    writeBytes(target, "old contents");
    ASSERT_TRUE(WriteFileAtomically(target, "new"));
    EXPECT_EQ(readBytes(target), "new");
    EXPECT_EQ(entries(), std::vector<std::string>{"QX7K.kfg"});
}

TEST_F(SafeFile, WriteOverADirectoryFailsAndCleansUp) {
    const fs::path target = dir() / "QX7K.kfg";
    fs::create_directory(target);
    EXPECT_FALSE(WriteFileAtomically(target, "new"));
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_EQ(entries(), std::vector<std::string>{"QX7K.kfg"});
}

TEST_F(SafeFile, WriteIntoAMissingFolderFails) {
    EXPECT_FALSE(WriteFileAtomically(dir() / "missing" / "QX7K.kfg", "new"));
}

// A write that fails half-way (the file-size limit stands in for a full disk)
// keeps the previous file whole.
TEST_F(SafeFile, FailedWriteKeepsTheOldFile) {
    const fs::path target = dir() / "QX7K.kfg";
    const std::string old(300, 'o');
    writeBytes(target, old);

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = WriteFileAtomically(target, std::string(867, 'n'));
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(readBytes(target), old);
    EXPECT_EQ(entries(), std::vector<std::string>{"QX7K.kfg"});
}

TEST_F(SafeFile, ReadPrefixStopsAtTheLimitAndRefusesDirectories) {
    writeBytes(dir() / "f", "0123456789");
    std::string bytes;
    ASSERT_TRUE(ReadFilePrefix(dir() / "f", 4, bytes));
    EXPECT_EQ(bytes, "0123");
    ASSERT_TRUE(ReadFilePrefix(dir() / "f", 100, bytes));
    EXPECT_EQ(bytes, "0123456789");
    fs::create_directory(dir() / "d");
    EXPECT_FALSE(ReadFilePrefix(dir() / "d", 100, bytes));
    EXPECT_FALSE(ReadFilePrefix(dir() / "none", 100, bytes));
}

} // namespace
} // namespace qx7k
