/*
 * Checks the two helpers from safe_file.h inside a fresh temporary folder that TempFolderTest
 * gives each test. readFilePrefix must cut a file at its byte limit, read a shorter file whole,
 * and fail on a folder or a missing path. keepAsBackup is tried on each kind of entry. A regular
 * file within the limit is copied. A larger one is moved. A pipe or a dangling link is moved as it
 * is. A missing path succeeds with nothing written. A folder, or a backup path held by a folder,
 * makes it fail and leaves the source in place.
 */
#include "game/config/safe_file.h"

#include "tests/support/pipe_in_place.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

namespace qx7k {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::writeFile;

using SafeFile = test::TempFolderTest;

TEST_F(SafeFile, ReadPrefixStopsAtTheLimitAndRefusesDirectories) {
    writeFile(dir() / "f", "0123456789");
    std::string bytes;
    // The same string is passed to both reads, so getting the ten bytes from the second read shows
    // the output is replaced and not appended to.
    ASSERT_TRUE(readFilePrefix(dir() / "f", 4, bytes));
    EXPECT_EQ(bytes, "0123");
    ASSERT_TRUE(readFilePrefix(dir() / "f", 100, bytes));
    EXPECT_EQ(bytes, "0123456789");
    fs::create_directory(dir() / "d");
    EXPECT_FALSE(readFilePrefix(dir() / "d", 100, bytes));
    EXPECT_FALSE(readFilePrefix(dir() / "none", 100, bytes));
}

// A damaged file kept before it is written over: copied when it can be, moved
// aside whole when it cannot, left alone when it is a folder.
TEST_F(SafeFile, KeepingADamagedFileAsItsBackup) {
    writeFile(dir() / "small", "12345");
    // Five bytes against a limit of 5: the limit counts as inclusive, so this file is copied.
    ASSERT_TRUE(keepAsBackup(dir() / "small", dir() / "small.bak", 5));
    EXPECT_EQ(readFile(dir() / "small.bak"), "12345");
    EXPECT_EQ(readFile(dir() / "small"), "12345") << "a copy: the file stays until it is replaced";

    writeFile(dir() / "large", "123456");
    // Six bytes are one over the limit, so the file is renamed instead and its old path is gone.
    ASSERT_TRUE(keepAsBackup(dir() / "large", dir() / "large.bak", 5));
    EXPECT_EQ(readFile(dir() / "large.bak"), "123456") << "too large to copy: moved whole";
    EXPECT_FALSE(fs::exists(dir() / "large"));

    {
        const test::PipeInPlace pipe(dir() / "pipe");
        ASSERT_TRUE(keepAsBackup(dir() / "pipe", dir() / "pipe.bak", 5));
        // blocked() staying false shows that the call returned without waiting on the pipe.
        EXPECT_FALSE(pipe.blocked());
    }
    EXPECT_TRUE(fs::is_fifo(dir() / "pipe.bak"));
    // symlink_status looks at the entry itself, so a link or pipe still left there would be seen.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir() / "pipe")));

    fs::create_symlink(dir() / "nowhere", dir() / "dangling");
    // The link points at nothing, so it is moved as a link and its target is not followed.
    ASSERT_TRUE(keepAsBackup(dir() / "dangling", dir() / "dangling.bak", 5));
    EXPECT_TRUE(fs::is_symlink(dir() / "dangling.bak"));

    EXPECT_TRUE(keepAsBackup(dir() / "none", dir() / "none.bak", 5)) << "nothing to keep";
    EXPECT_FALSE(fs::exists(dir() / "none.bak"));

    fs::create_directories(dir() / "folder" / "inside");
    EXPECT_FALSE(keepAsBackup(dir() / "folder", dir() / "folder.bak", 5));
    EXPECT_TRUE(fs::exists(dir() / "folder" / "inside"));
    EXPECT_FALSE(fs::exists(dir() / "folder.bak"));

    writeFile(dir() / "held", "x");
    // A non-empty folder at the backup path blocks the move, and the source must survive that
    // failure unchanged.
    fs::create_directories(dir() / "held.bak" / "in the way");
    EXPECT_FALSE(keepAsBackup(dir() / "held", dir() / "held.bak", 5));
    EXPECT_EQ(readFile(dir() / "held"), "x");
}

} // namespace
} // namespace qx7k
