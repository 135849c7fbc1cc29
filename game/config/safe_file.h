// Whole-file reading and crash-safe writing (the reader and the writer are
// shared with the cave-set library: platform/files).
#pragma once

#include "platform/files/atomic_file.h"
#include "platform/files/regular_file.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace qx7k {

// readRegularFile, true only for a regular file read.
[[nodiscard]] bool readFilePrefix(const std::filesystem::path& path, std::size_t maxBytes, std::string& out);

// Keeps a damaged file as `backup` before it is first written over: a regular
// file of at most `maxBytes` is copied (the file itself stays until the new
// one replaces it); anything else, which cannot be copied whole (a larger or
// unreadable file, a named pipe, a device, a socket, a link to nothing), is
// moved there. A folder is never moved. True when there is nothing to keep or
// it was kept.
[[nodiscard]] bool keepAsBackup(const std::filesystem::path& path, const std::filesystem::path& backup,
                                std::size_t maxBytes);

} // namespace qx7k
