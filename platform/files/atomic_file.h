// Crash-safe writing of whole files, the one writer of every file that the
// game, Konfig and the cave-set library write; and the clean-up of what a
// writer killed half-way leaves behind.
#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

namespace qx7k {

// Writes to a temporary file in the target's folder, flushes it to disk,
// renames it over the target and syncs the folder. A target that is a symbolic
// link stays one: the file it names is written, with the temporary file beside
// that file. An existing file keeps its permission bits; a new one gets 0666
// less the umask. The temporary file stays locked (flock) until the rename.
// On any failure the temporary file is removed, the old target is left whole,
// and the result is false with the first failing step's reason in errno
// (ENOMEM when memory ran out). Never throws.
[[nodiscard]] bool writeFileAtomically(const std::filesystem::path& target, std::string_view bytes) noexcept;

// The file that a temporary file of writeFileAtomically stands in for: its
// name is the target's name + ".qx7k-tmp-" + six letters or digits, a mark no
// user types, so a user's "notes.bd.tmp-backup" is never taken for one. Empty
// for any other name.
std::string_view temporaryFileTarget(std::string_view name);

// Removes the regular files in `folder` that are temporary files of targets
// that `isOurs` accepts and that no writer holds locked: those a save killed
// before its rename left behind. Returns how many went.
int removeLeftoverTemporaryFiles(const std::filesystem::path& folder,
                                 const std::function<bool(std::string_view target)>& isOurs);

// The same for the one file that writing `target` replaces: at the end of its
// chain of symbolic links, as writeFileAtomically follows it, and so with its
// temporary files beside that file, not beside the link. Only that file's
// temporary files go. Returns how many went.
int removeLeftoverTemporaryFilesOf(const std::filesystem::path& target);

} // namespace qx7k
