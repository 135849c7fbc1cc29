#include "game/config/safe_file.h"

#include "tests/support/pipe_in_place.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>

namespace qx7k {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::writeFile;

class SafeFile : public test::TempFolderTest {
protected:
    // A listening-less socket bound at `path`, as a server leaves one behind.
    static void makeSocket(const fs::path& path) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string name = path.string();
        ASSERT_LT(name.size(), sizeof address.sun_path);
        std::copy(name.begin(), name.end(), address.sun_path);
        ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }
};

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

// Whatever stands in a file's place, reading tells what it is and never waits.
TEST_F(SafeFile, OnlyARegularFileIsReadAndNothingElseIsWaitedOn) {
    writeFile(dir() / "file", "bytes");
    fs::create_symlink(dir() / "file", dir() / "link");
    fs::create_symlink(dir() / "nowhere", dir() / "dangling");
    fs::create_directory(dir() / "folder");
    fs::create_symlink("/dev/zero", dir() / "device");
    makeSocket(dir() / "socket");
    const test::PipeInPlace pipe(dir() / "pipe");
    fs::create_symlink(dir() / "pipe", dir() / "pipe link");
    const struct {
        const char* name;
        FileRead expected;
    } cases[] = {
        {"file", FileRead::Read},          {"link", FileRead::Read},
        {"none", FileRead::Missing},       {"dangling", FileRead::Missing},
        {"file/below", FileRead::Missing}, {"folder", FileRead::NotRegular},
        {"device", FileRead::NotRegular},  {"socket", FileRead::NotRegular},
        {"pipe", FileRead::NotRegular},    {"pipe link", FileRead::NotRegular},
    };
    for (const auto& c : cases) {
        std::string bytes = "untouched";
        EXPECT_EQ(readRegularFile(dir() / c.name, 100, bytes), c.expected) << c.name;
        EXPECT_EQ(bytes, c.expected == FileRead::Read ? "bytes" : "untouched") << c.name;
    }
    EXPECT_FALSE(pipe.blocked()) << "a read waited for a writer of the pipe";
}

// A damaged file kept before it is written over: copied when it can be, moved
// aside whole when it cannot, left alone when it is a folder.
TEST_F(SafeFile, KeepingADamagedFileAsItsBackup) {
    writeFile(dir() / "small", "12345");
    ASSERT_TRUE(keepAsBackup(dir() / "small", dir() / "small.bak", 5));
    EXPECT_EQ(readFile(dir() / "small.bak"), "12345");
    EXPECT_EQ(readFile(dir() / "small"), "12345") << "a copy: the file stays until it is replaced";

    writeFile(dir() / "large", "123456");
    ASSERT_TRUE(keepAsBackup(dir() / "large", dir() / "large.bak", 5));
    EXPECT_EQ(readFile(dir() / "large.bak"), "123456") << "too large to copy: moved whole";
    EXPECT_FALSE(fs::exists(dir() / "large"));

    {
        const test::PipeInPlace pipe(dir() / "pipe");
        ASSERT_TRUE(keepAsBackup(dir() / "pipe", dir() / "pipe.bak", 5));
        EXPECT_FALSE(pipe.blocked());
    }
    EXPECT_TRUE(fs::is_fifo(dir() / "pipe.bak"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir() / "pipe")));

    fs::create_symlink(dir() / "nowhere", dir() / "dangling");
    ASSERT_TRUE(keepAsBackup(dir() / "dangling", dir() / "dangling.bak", 5));
    EXPECT_TRUE(fs::is_symlink(dir() / "dangling.bak"));

    EXPECT_TRUE(keepAsBackup(dir() / "none", dir() / "none.bak", 5)) << "nothing to keep";
    EXPECT_FALSE(fs::exists(dir() / "none.bak"));

    fs::create_directories(dir() / "folder" / "inside");
    EXPECT_FALSE(keepAsBackup(dir() / "folder", dir() / "folder.bak", 5));
    EXPECT_TRUE(fs::exists(dir() / "folder" / "inside"));
    EXPECT_FALSE(fs::exists(dir() / "folder.bak"));

    writeFile(dir() / "held", "x");
    fs::create_directories(dir() / "held.bak" / "in the way");
    EXPECT_FALSE(keepAsBackup(dir() / "held", dir() / "held.bak", 5));
    EXPECT_EQ(readFile(dir() / "held"), "x");
}

} // namespace
} // namespace qx7k
