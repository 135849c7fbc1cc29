#include "game/config/safe_file.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qx7k {

namespace {

// The open file's first bytes, when it is a regular file.
bool readRegularFilePrefix(int fd, std::size_t maxBytes, std::string& out) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    std::string bytes;
    char buffer[4096];
    while (bytes.size() < maxBytes) {
        const std::size_t wanted = std::min(sizeof buffer, maxBytes - bytes.size());
        const ssize_t got = ::read(fd, buffer, wanted);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (got == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    out = std::move(bytes);
    return true;
}

} // namespace

bool readFilePrefix(const std::filesystem::path& path, std::size_t maxBytes, std::string& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool read = readRegularFilePrefix(fd, maxBytes, out);
    ::close(fd);
    return read;
}

} // namespace qx7k
