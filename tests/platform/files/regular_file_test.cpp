#include "platform/files/regular_file.h"

#include "tests/support/pipe_in_place.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace qx7k {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::writeFile;

class RegularFile : public test::TempFolderTest {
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

    // A file, links to it and to nothing, and each kind of thing that is no
    // regular file, the pipe watched by `pipe`.
    void makeEveryKind() {
        writeFile(dir() / "file", "bytes");
        fs::create_symlink(dir() / "file", dir() / "link");
        fs::create_symlink(dir() / "nowhere", dir() / "dangling");
        fs::create_directory(dir() / "folder");
        fs::create_symlink("/dev/zero", dir() / "device");
        makeSocket(dir() / "socket");
        pipe_.emplace(dir() / "pipe");
        fs::create_symlink(dir() / "pipe", dir() / "pipe link");
    }

    std::optional<test::PipeInPlace> pipe_;
};

// Whatever stands in a file's place, reading tells what it is and never waits.
TEST_F(RegularFile, OnlyARegularFileIsReadAndNothingElseIsWaitedOn) {
    makeEveryKind();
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
        FileRead found = FileRead::Read;
        EXPECT_EQ(openRegularFile(dir() / c.name, found).isOpen(), c.expected == FileRead::Read) << c.name;
        EXPECT_EQ(found, c.expected) << c.name;
        EXPECT_EQ(holdsNoRegularFile(dir() / c.name), c.expected == FileRead::NotRegular) << c.name;
    }
    EXPECT_FALSE(pipe_->blocked()) << "an open waited for the other end of the pipe";
}

// Reads larger than one piece stop at the limit, and a read goes on where the
// last one stopped.
TEST_F(RegularFile, ReadsStopAtTheLimitAndGoOnFromThePosition) {
    std::string bytes(200000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>('a' + i % 26);
    writeFile(dir() / "large", bytes);

    std::string read;
    ASSERT_EQ(readRegularFile(dir() / "large", 150001, read), FileRead::Read);
    EXPECT_EQ(read, bytes.substr(0, 150001));
    ASSERT_EQ(readRegularFile(dir() / "large", 1000000, read), FileRead::Read);
    EXPECT_EQ(read, bytes);

    FileRead found = FileRead::Unreadable;
    const FileDescriptor file = openRegularFile(dir() / "large", found);
    ASSERT_TRUE(file.isOpen());
    std::string pieces = ">";
    ASSERT_TRUE(readUpTo(file.get(), 70000, pieces));
    ASSERT_TRUE(readUpTo(file.get(), 3, pieces));
    EXPECT_EQ(pieces, ">" + bytes.substr(0, 70003));
    ASSERT_TRUE(readUpTo(file.get(), 1000000, pieces));
    EXPECT_EQ(pieces, ">" + bytes) << "up to the end, and no further";
}

// Appending goes to a regular file, through a link too, made when missing;
// anything else is refused at once and never written into.
TEST_F(RegularFile, AppendingOnlyToARegularFileWithoutWaiting) {
    makeEveryKind();
    const struct {
        const char* name;
        const char* written; // where the bytes land; none: refused
        const char* after;
    } cases[] = {
        {"file", "file", "bytes+"},   {"link", "file", "bytes++"},  {"new", "new", "+"},
        {"dangling", "nowhere", "+"}, {"folder", nullptr, nullptr}, {"device", nullptr, nullptr},
        {"socket", nullptr, nullptr}, {"pipe", nullptr, nullptr},   {"pipe link", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        const FileDescriptor file = openRegularFileToAppend(dir() / c.name);
        ASSERT_EQ(file.isOpen(), c.written != nullptr) << c.name;
        if (c.written) {
            ASSERT_TRUE(writeAll(file.get(), "+")) << c.name;
            EXPECT_EQ(readFile(dir() / c.written), c.after) << c.name;
        }
    }
    EXPECT_FALSE(pipe_->blocked()) << "an open waited for a reader of the pipe";
    EXPECT_TRUE(fs::is_fifo(dir() / "pipe"));
}

// A pipe that somebody reads opens for writing at once: it is closed again unwritten.
TEST_F(RegularFile, APipeWithAReaderIsNeverWrittenInto) {
    ASSERT_EQ(::mkfifo((dir() / "read pipe").c_str(), 0644), 0);
    const FileDescriptor reader(::open((dir() / "read pipe").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    ASSERT_TRUE(reader.isOpen());
    EXPECT_FALSE(openRegularFileToAppend(dir() / "read pipe").isOpen());
    char byte = 0;
    EXPECT_EQ(::read(reader.get(), &byte, 1), 0) << "the pipe holds nothing and no writer holds it open";
}

} // namespace
} // namespace qx7k
