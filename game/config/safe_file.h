// Whole-file reading and crash-safe writing.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace qx7k {

// Reads at most `maxBytes` from the start of a regular file. False when it
// does not exist, is not a regular file or cannot be read.
[[nodiscard]] bool readFilePrefix(const std::filesystem::path& path, std::size_t maxBytes, std::string& out);

// Writes to a temporary file in the target's folder, flushes it to disk,
// renames it over the target and syncs the folder. A target that is a symbolic
// link stays one: the file it names is written, with the temporary file beside
// that file. An existing file keeps its permission bits; a new one gets 0644.
// On any failure the temporary file is removed, the old target is left whole,
// and the result is false.
[[nodiscard]] bool writeFileAtomically(const std::filesystem::path& target, std::string_view bytes);

// The temporary files of WriteFileAtomically and of the library's writer: the
// target's name + ".tmp-" + six letters or digits. Both writers hold an
// exclusive lock (flock) on the file until their rename.
bool isTemporaryFileName(std::string_view name);

// Removes the regular files in `folder` named like our temporary files that no
// save holds locked: those a save killed before its rename left behind.
// Returns how many went.
int removeLeftoverTemporaryFiles(const std::filesystem::path& folder);

} // namespace qx7k
