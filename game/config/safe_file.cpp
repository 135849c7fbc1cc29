/*
 * readFilePrefix reduces readRegularFile's outcome to success or failure. keepAsBackup chooses
 * between copying and renaming, based on what readRegularFile, lstat and stat report for the path.
 */
#include "game/config/safe_file.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

namespace qx7k {

bool readFilePrefix(const std::filesystem::path& path, std::size_t maxBytes, std::string& out) {
    return readRegularFile(path, maxBytes, out) == FileRead::Read;
}

bool keepAsBackup(const std::filesystem::path& path, const std::filesystem::path& backup,
                  std::size_t maxBytes) {
    std::string bytes;
    // Asking for one byte more than the limit shows whether the file fits: with a limit of 100,
    // getting 101 bytes means it is too large to copy, so it is renamed instead.
    switch (readRegularFile(path, maxBytes + 1, bytes)) {
    case FileRead::Read:
        if (bytes.size() <= maxBytes)
            return writeFileAtomically(backup, bytes);
        break;
    case FileRead::Missing: {
        struct stat link {};
        // Absent even to lstat means there is nothing to keep. A dangling link passes lstat and is
        // renamed.
        if (::lstat(path.c_str(), &link) != 0)
            return errno == ENOENT || errno == ENOTDIR;
        break;
    }
    case FileRead::NotRegular: {
        struct stat info {};
        // stat follows links, so a link to a folder is left in place as well.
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
