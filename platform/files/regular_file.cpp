#include "platform/files/regular_file.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qx7k {

namespace {

// Read at a time: a cave set of megabytes takes few calls, a small file one.
constexpr std::size_t kReadPiece = 64 * 1024;

FileRead missingOrUnreadable(int error) {
    return error == ENOENT || error == ENOTDIR ? FileRead::Missing : FileRead::Unreadable;
}

// Refuses what is no regular file, with the reason in errno.
FileDescriptor refused(FileRead& found, FileRead why, int error) {
    found = why;
    errno = error;
    return {};
}

} // namespace

FileDescriptor openRegularFile(const std::filesystem::path& path, FileRead& found) {
    // Checked before the open: a pipe or a device is never opened at all.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return refused(found, missingOrUnreadable(errno), errno);
    if (!S_ISREG(info.st_mode))
        return refused(found, FileRead::NotRegular, EINVAL);
    // Without waiting all the same: a pipe put in its place since opens at once and is refused.
    FileDescriptor file(
        retryingEintr([&] { return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC); }));
    if (!file.isOpen())
        return refused(found, missingOrUnreadable(errno), errno);
    if (::fstat(file.get(), &info) != 0)
        return refused(found, FileRead::Unreadable, errno);
    if (!S_ISREG(info.st_mode))
        return refused(found, FileRead::NotRegular, EINVAL);
    found = FileRead::Read;
    return file;
}

bool readUpTo(int fd, std::size_t maxBytes, std::string& out) {
    while (maxBytes > 0) {
        const std::size_t held = out.size();
        const std::size_t wanted = std::min(kReadPiece, maxBytes);
        out.resize(held + wanted);
        const ssize_t got = retryingEintr([&] { return ::read(fd, out.data() + held, wanted); });
        out.resize(held + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
        if (got <= 0)
            return got == 0;
        maxBytes -= static_cast<std::size_t>(got);
    }
    return true;
}

FileRead readRegularFile(const std::filesystem::path& path, std::size_t maxBytes, std::string& out) {
    FileRead found = FileRead::Unreadable;
    const FileDescriptor file = openRegularFile(path, found);
    if (!file.isOpen())
        return found;
    std::string bytes;
    if (!readUpTo(file.get(), maxBytes, bytes))
        return FileRead::Unreadable;
    out = std::move(bytes);
    return FileRead::Read;
}

FileDescriptor openRegularFileToAppend(const std::filesystem::path& path) {
    // A pipe without a reader refuses a writer that does not wait (ENXIO), a
    // socket and a folder refuse any writer; a pipe with a reader or a device
    // opens at once and is closed again unwritten.
    FileDescriptor file(retryingEintr([&] {
        return ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    }));
    struct stat info {};
    if (!file.isOpen() || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    return file;
}

bool holdsNoRegularFile(const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

} // namespace qx7k
