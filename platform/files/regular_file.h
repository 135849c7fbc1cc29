// Opening a file where anything may stand. Opening a named pipe waits for its
// other end, and opening a device may do anything: only a regular file (or a
// symbolic link to one) is used, and it is opened without waiting, so nothing
// put in a file's place can stop a program. The game, Konfig and the cave-set
// library read and append through these.
#pragma once

#include "platform/files/file_descriptor.h"

#include <cstddef>
#include <filesystem>
#include <string>

namespace qx7k {

// What reading a file found.
enum class FileRead {
    Read,       // a regular file, read
    Missing,    // nothing there (a link to nothing included)
    NotRegular, // a named pipe, a device, a socket or a folder: not read
    Unreadable, // a regular file that could not be opened or read
};

// Opens a regular file for reading. When the result is not open, `found` says
// why and errno holds the reason (EINVAL for what is no regular file).
[[nodiscard]] FileDescriptor openRegularFile(const std::filesystem::path& path, FileRead& found);

// Appends to `out` what the file holds from its position on, until `maxBytes`
// more are read or the file ends. False when a read fails.
[[nodiscard]] bool readUpTo(int fd, std::size_t maxBytes, std::string& out);

// Reads at most `maxBytes` from the start of a regular file; `out` is left as
// it was unless the result is Read.
[[nodiscard]] FileRead readRegularFile(const std::filesystem::path& path, std::size_t maxBytes,
                                       std::string& out);

// Opens a regular file for appending, made with 0666 less the umask when
// missing. Anything else (a named pipe, read or not, a device, a socket, a
// folder) is refused without waiting and never written into: the result is
// then not open. One open and one fstat, for logs that open at every line.
[[nodiscard]] FileDescriptor openRegularFileToAppend(const std::filesystem::path& path);

// Something other than a regular file stands at `path`, or at the end of the
// links it names: a named pipe, a device, a socket or a folder. False for a
// regular file and for nothing at all.
[[nodiscard]] bool holdsNoRegularFile(const std::filesystem::path& path);

} // namespace qx7k
