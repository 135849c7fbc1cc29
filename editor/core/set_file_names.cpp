/*
 * Finds a free file name for a set and renames files without overwriting. folderNameTaken reads
 * the folder once and answers every later probe from that upper-cased list, so the many probes of
 * MakeUniqueSetFileName do not touch the disk. renameWithoutReplacing first tries renameat2 with
 * RENAME_NOREPLACE, then falls back to a hard link followed by unlinking the source.
 */
#include "editor/core/set_file_names.h"

#include "game/common/ascii_case.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace qx7k::editor {
namespace {

constexpr int kNumberedNames = 1000;
constexpr int kLetterNameTries = 100;
constexpr int kLetters = 20;

} // namespace

FileNameTaken folderNameTaken(const std::filesystem::path& folder) {
    // The list is shared by pointer, so copies of the returned function share one snapshot. A read
    // error ends the scan, keeping the names read so far.
    auto names = std::make_shared<std::vector<std::string>>();
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        names->push_back(asciiUpper(it->path().filename().string()));
    return [names](const std::string& fileName) {
        return std::find(names->begin(), names->end(), asciiUpper(fileName)) != names->end();
    };
}

std::optional<SetFileName> MakeUniqueSetFileName(const std::filesystem::path& folder, const std::string& base,
                                                 const FileNameTaken& taken, const RandomDraw& draw) {
    auto result = [&](const std::string& name) {
        return SetFileName{name, folder / (name + kSetFileExtension)};
    };
    std::string name = base;
    // Trace: n=1 tests base, then builds "base (1)". The last pass, n=999, builds "base (999)",
    // which is tested after the loop.
    for (int n = 1; n < kNumberedNames; ++n) {
        if (!taken(name + kSetFileExtension))
            return result(name);
        name = base + " (" + std::to_string(n) + ")";
    }
    if (!taken(name + kSetFileExtension))
        return result(name);
    for (int tries = 0; tries < kLetterNameTries; ++tries) {
        name = base;
        for (int i = 0; i < kLetters; ++i)
            name += static_cast<char>('A' + std::clamp(draw(26), 0, 25));
        if (!taken(name + kSetFileExtension))
            return result(name);
    }
    return std::nullopt;
}

RenameResult renameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to,
                                    std::error_code& error) {
    error.clear();
    const auto failed = [&error](int reason) {
        error.assign(reason, std::generic_category());
        return reason == EEXIST ? RenameResult::Exists : RenameResult::Failed;
    };
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return RenameResult::Renamed;
    // EINVAL or ENOSYS means the flag or the call is unsupported. Any other error, EEXIST
    // included, is final.
    if (errno != EINVAL && errno != ENOSYS)
        return failed(errno);
    // A file system without the flag: a hard link never replaces either.
    if (link(from.c_str(), to.c_str()) != 0)
        return failed(errno);
    // If the source cannot be unlinked, the new link is removed again, and the unlink's errno is
    // the one reported.
    if (unlink(from.c_str()) != 0) {
        const int reason = errno;
        unlink(to.c_str());
        return failed(reason);
    }
    return RenameResult::Renamed;
}

} // namespace qx7k::editor
