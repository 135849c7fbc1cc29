#include "game/config/safe_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qx7k {

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

constexpr std::string_view kTemporaryMarker = ".tmp-";
constexpr std::size_t kTemporaryRandomLength = 6; // mkstemp's XXXXXX
constexpr int kMaxLinkHops = 40;                  // the kernel's own limit

// Follows a chain of symbolic links to the path the data is written to; a
// missing file or one that is no link ends the chain. False for a loop or a
// link that cannot be read.
bool resolveLinks(std::filesystem::path& path) {
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return true;
        std::error_code error;
        const std::filesystem::path link = std::filesystem::read_symlink(path, error);
        if (error)
            return false;
        path = link.is_absolute() ? link : path.parent_path() / link;
    }
    return false;
}

// The permission bits the written file gets: those of the file it replaces.
mode_t modeFor(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        return info.st_mode & 07777;
    return 0644;
}

// A rename is on disk only once the folder holding both names is. A folder
// that cannot be synced leaves the write done: the data is already in place.
void syncFolder(const std::filesystem::path& folder) {
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0)
        static_cast<void>(::fsync(dir.get()));
}

bool isTemporaryRandomChar(char character) {
    return (character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z') ||
           (character >= '0' && character <= '9');
}

} // namespace

bool readFilePrefix(const std::filesystem::path& path, std::size_t maxBytes, std::string& out) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0)
        return false;
    struct stat info {};
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    std::string bytes;
    char buffer[4096];
    while (bytes.size() < maxBytes) {
        const std::size_t wanted = std::min(sizeof buffer, maxBytes - bytes.size());
        const ssize_t got = ::read(file.get(), buffer, wanted);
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

bool writeFileAtomically(const std::filesystem::path& target, std::string_view bytes) {
    std::filesystem::path destination = target;
    if (!resolveLinks(destination))
        return false;
    const std::filesystem::path folder = destination.has_parent_path() ? destination.parent_path() : ".";
    std::string tempName =
        (folder / (destination.filename().string() + std::string(kTemporaryMarker) + "XXXXXX")).string();
    FileDescriptor file(::mkstemp(tempName.data()));
    if (file.get() < 0)
        return false;
    // Locked until the rename, through a second descriptor that outlives the
    // checked close: a locked temporary file belongs to a save in progress.
    static_cast<void>(::flock(file.get(), LOCK_EX));
    const FileDescriptor lock(::dup(file.get()));
    const bool complete = ::fchmod(file.get(), modeFor(destination)) == 0 && writeAll(file.get(), bytes) &&
                          ::fsync(file.get()) == 0 && file.close() &&
                          std::rename(tempName.c_str(), destination.c_str()) == 0;
    if (!complete) {
        ::unlink(tempName.c_str());
        return false;
    }
    syncFolder(folder);
    return true;
}

bool isTemporaryFileName(std::string_view name) {
    if (name.size() <= kTemporaryMarker.size() + kTemporaryRandomLength)
        return false;
    const std::string_view random = name.substr(name.size() - kTemporaryRandomLength);
    const std::string_view marker =
        name.substr(name.size() - kTemporaryRandomLength - kTemporaryMarker.size(), kTemporaryMarker.size());
    return marker == kTemporaryMarker && std::all_of(random.begin(), random.end(), isTemporaryRandomChar);
}

int removeLeftoverTemporaryFiles(const std::filesystem::path& folder) {
    int removed = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error);
         !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        const std::filesystem::path& path = entry->path();
        if (!isTemporaryFileName(path.filename().string()))
            continue;
        FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat info {};
        if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        // A save that still runs holds the lock: its file stays.
        if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        if (::unlink(path.c_str()) == 0)
            ++removed;
    }
    return removed;
}

} // namespace qx7k
