#include "platform/files/atomic_file.h"

#include "platform/files/file_descriptor.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <new>
#include <optional>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace qx7k {

namespace {

constexpr std::string_view kTemporaryMarker = ".qx7k-tmp-";
constexpr std::string_view kRandomCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kTemporaryRandomLength = 6;
constexpr int kTemporaryNameTries = 100;
constexpr int kMaxLinkHops = 40; // the kernel's own limit

bool isTemporaryRandomChar(char character) {
    return kRandomCharacters.find(character) != std::string_view::npos;
}

// Follows a chain of symbolic links to the path the data is written to; a
// missing file or one that is no link ends the chain. False, with errno set,
// for a loop or a link that cannot be read.
bool resolveLinks(std::filesystem::path& path) {
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return true;
        std::error_code error;
        const std::filesystem::path link = std::filesystem::read_symlink(path, error);
        if (error) {
            errno = error.value();
            return false;
        }
        path = link.is_absolute() ? link : path.parent_path() / link;
    }
    errno = ELOOP;
    return false;
}

// Where a file's temporary files go: its own folder.
std::filesystem::path folderOf(const std::filesystem::path& path) {
    return path.has_parent_path() ? path.parent_path() : ".";
}

// The permission bits of the regular file that the write replaces.
std::optional<mode_t> replacedMode(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        return info.st_mode & 07777;
    return std::nullopt;
}

// Different on every call, so a name taken by another file is not drawn again
// at once; uniqueness itself comes from O_EXCL.
uint64_t nextRandom() {
    static uint64_t state = [] {
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        return static_cast<uint64_t>(now.tv_nsec) ^ static_cast<uint64_t>(now.tv_sec) << 30 ^
               static_cast<uint64_t>(::getpid()) << 40;
    }();
    // splitmix64
    uint64_t z = (state += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
}

// Makes a file of a name not taken before, its last six characters drawn
// anew for each try. The kernel takes the umask off `mode`.
int createTemporary(std::string& name, mode_t mode) {
    for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
        uint64_t random = nextRandom();
        for (std::size_t i = name.size() - kTemporaryRandomLength; i < name.size(); ++i) {
            name[i] = kRandomCharacters[random % kRandomCharacters.size()];
            random /= kRandomCharacters.size();
        }
        const int fd = retryingEintr(
            [&] { return ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode); });
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// A rename is on disk only once the folder holding both names is. A folder
// that cannot be synced leaves the write done: the data is already in place.
void syncFolder(const std::filesystem::path& folder) {
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0)
        static_cast<void>(retryingEintr([&] { return ::fsync(dir.get()); }));
}

bool writeAtomically(const std::filesystem::path& target, std::string_view bytes) {
    std::filesystem::path destination = target;
    if (!resolveLinks(destination))
        return false;
    const std::filesystem::path folder = folderOf(destination);
    const std::optional<mode_t> mode = replacedMode(destination);
    std::string tempName = (folder / (destination.filename().string() + std::string(kTemporaryMarker) +
                                      std::string(kTemporaryRandomLength, 'X')))
                               .string();
    // Private until it has the replaced file's bits: it may hold what that file hides.
    FileDescriptor file(createTemporary(tempName, mode ? 0600 : 0666));
    if (file.get() < 0)
        return false;
    // Nothing below allocates, so no failure leaves the temporary file behind.
    // Locked until the rename, through a second descriptor that outlives the
    // checked close: a locked temporary file belongs to a save in progress.
    static_cast<void>(::flock(file.get(), LOCK_EX));
    const FileDescriptor lock(::dup(file.get()));
    int reason = 0;
    const auto step = [&reason](bool done) {
        if (!done && reason == 0)
            reason = errno != 0 ? errno : EIO;
        return done;
    };
    errno = 0;
    const bool complete = step(!mode || ::fchmod(file.get(), *mode) == 0) &&
                          step(writeAll(file.get(), bytes)) &&
                          step(retryingEintr([&] { return ::fsync(file.get()); }) == 0) &&
                          step(file.close()) && step(std::rename(tempName.c_str(), destination.c_str()) == 0);
    if (!complete) {
        ::unlink(tempName.c_str());
        errno = reason;
        return false;
    }
    syncFolder(folder);
    return true;
}

} // namespace

bool writeFileAtomically(const std::filesystem::path& target, std::string_view bytes) noexcept {
    try {
        return writeAtomically(target, bytes);
    } catch (const std::bad_alloc&) {
        errno = ENOMEM;
    } catch (...) {
        errno = EIO;
    }
    return false;
}

std::string_view temporaryFileTarget(std::string_view name) {
    const std::size_t ending = kTemporaryMarker.size() + kTemporaryRandomLength;
    if (name.size() <= ending)
        return {};
    const std::string_view random = name.substr(name.size() - kTemporaryRandomLength);
    if (name.substr(name.size() - ending, kTemporaryMarker.size()) != kTemporaryMarker ||
        !std::all_of(random.begin(), random.end(), isTemporaryRandomChar))
        return {};
    return name.substr(0, name.size() - ending);
}

int removeLeftoverTemporaryFiles(const std::filesystem::path& folder,
                                 const std::function<bool(std::string_view target)>& isOurs) {
    int removed = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error);
         !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        const std::filesystem::path& path = entry->path();
        const std::string name = path.filename().string();
        const std::string_view target = temporaryFileTarget(name);
        if (target.empty() || !isOurs(target))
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

int removeLeftoverTemporaryFilesOf(const std::filesystem::path& target) {
    std::filesystem::path destination = target;
    if (!resolveLinks(destination))
        return 0;
    const std::string name = destination.filename().string();
    return removeLeftoverTemporaryFiles(folderOf(destination),
                                        [&name](std::string_view found) { return found == name; });
}

} // namespace qx7k
