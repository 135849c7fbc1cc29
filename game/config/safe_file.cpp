#include "game/config/safe_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qx7k {

namespace {

FileRead readOpenFile(int fd, std::size_t maxBytes, std::string& out) {
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return FileRead::Unreadable;
    if (!S_ISREG(info.st_mode))
        return FileRead::NotRegular;
    std::string bytes;
    char buffer[4096];
    while (bytes.size() < maxBytes) {
        const std::size_t wanted = std::min(sizeof buffer, maxBytes - bytes.size());
        const ssize_t got = ::read(fd, buffer, wanted);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return FileRead::Unreadable;
        }
        if (got == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    out = std::move(bytes);
    return FileRead::Read;
}

FileRead missingOrUnreadable(int error) {
    return error == ENOENT || error == ENOTDIR ? FileRead::Missing : FileRead::Unreadable;
}

} // namespace

FileRead readRegularFile(const std::filesystem::path& path, std::size_t maxBytes, std::string& out) {
    // Opening a named pipe for reading waits for a writer, and opening a
    // device may do anything: only a regular file is opened.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return missingOrUnreadable(errno);
    if (!S_ISREG(info.st_mode))
        return FileRead::NotRegular;
    // Without waiting all the same: a pipe put in its place since opens at once and is refused.
    int fd = -1;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return missingOrUnreadable(errno);
    const FileRead read = readOpenFile(fd, maxBytes, out);
    ::close(fd);
    return read;
}

bool readFilePrefix(const std::filesystem::path& path, std::size_t maxBytes, std::string& out) {
    return readRegularFile(path, maxBytes, out) == FileRead::Read;
}

bool keepAsBackup(const std::filesystem::path& path, const std::filesystem::path& backup,
                  std::size_t maxBytes) {
    std::string bytes;
    switch (readRegularFile(path, maxBytes + 1, bytes)) {
    case FileRead::Read:
        if (bytes.size() <= maxBytes)
            return writeFileAtomically(backup, bytes);
        break;
    case FileRead::Missing: {
        struct stat link {};
        if (::lstat(path.c_str(), &link) != 0)
            return errno == ENOENT || errno == ENOTDIR;
        break;
    }
    case FileRead::NotRegular: {
        struct stat info {};
        if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
            return false;
        break;
    }
    case FileRead::Unreadable:
        break;
    }
    return std::rename(path.c_str(), backup.c_str()) == 0;
}

} // namespace qx7k
