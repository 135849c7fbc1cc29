// A folder in which no file can be made, renamed or removed while the object
// lives, as on a read-only mount. The modes stop other users; root, whom the
// modes do not stop, is stopped by the folder's immutable flag.
#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>

namespace qx7k::test {

class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(std::filesystem::path folder) : folder_(std::move(folder)) {
        if (geteuid() == 0) {
            if (!setImmutable(true))
                return;
            immutable_ = true;
        } else {
            struct stat status {};
            if (stat(folder_.c_str(), &status) != 0 || chmod(folder_.c_str(), 0555) != 0) {
                why_ = "chmod: " + std::string(std::strerror(errno));
                return;
            }
            mode_ = status.st_mode & 07777;
        }
        // Held only when a new file is really refused, and with the system's reason.
        const std::filesystem::path probe = folder_ / ".read-only-probe";
        const int fd = open(probe.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0644);
        if (fd >= 0) {
            close(fd);
            unlink(probe.c_str());
            why_ = "a file could still be made in " + folder_.string();
            return;
        }
        reason_ = errno;
    }
    ~ReadOnlyFolder() { lift(); }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    // The folder refuses changes; otherwise why() says why it could not be made so.
    bool held() const { return reason_ != 0; }
    const std::string& why() const { return why_; }
    // What the system answers a change in the folder.
    int reason() const { return reason_; }

    void lift() {
        if (immutable_)
            setImmutable(false);
        else if (mode_ != 0)
            chmod(folder_.c_str(), mode_);
        immutable_ = false;
        mode_ = 0;
        reason_ = 0;
    }

private:
    bool setImmutable(bool on) {
        const int fd = open(folder_.c_str(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        bool done = fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        if (!done)
            why_ = "the immutable flag: " + std::string(std::strerror(errno));
        if (fd >= 0)
            close(fd);
        return done;
    }

    std::filesystem::path folder_;
    bool immutable_ = false;
    mode_t mode_ = 0;
    int reason_ = 0;
    std::string why_;
};

} // namespace qx7k::test
