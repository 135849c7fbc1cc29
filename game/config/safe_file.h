// Whole-file reading and crash-safe writing (the writer is shared with the
// cave-set library: platform/files).
#pragma once

#include "platform/files/atomic_file.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace qx7k {

// Reads at most `maxBytes` from the start of a regular file. False when it
// does not exist, is not a regular file or cannot be read.
[[nodiscard]] bool readFilePrefix(const std::filesystem::path& path, std::size_t maxBytes, std::string& out);

} // namespace qx7k
