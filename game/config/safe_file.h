// Whole-file reading and crash-safe writing.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace qx7k {

// Reads at most `maxBytes` from the start of a regular file. False when it
// does not exist, is not a regular file or cannot be read.
bool ReadFilePrefix(const std::filesystem::path& path, std::size_t maxBytes, std::string& out);

// Writes to a temporary file in the target's folder, flushes it to disk and
// renames it over the target. On any failure the temporary file is removed,
// the old target is left whole, and the result is false.
bool WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes);

} // namespace qx7k
