/*
 * Decides by folder and file name which files the game, its editor or the library write, and
 * removes the temporary files that interrupted saves of those files left behind.
 * removeOwnLeftoverTemporaryFiles walks the run, stats and levels folders in turn. In each it
 * passes isOwnFile as the filter to removeLeftoverTemporaryFiles, then looks for symlinks among
 * our own names and clears the leftovers beside the file each one points to. A folder other than
 * those three recognises no file.
 */
#include "app/own_files.h"

#include "editor/core/colour_schemes.h"
#include "editor/core/set_file_names.h"
#include "game/common/ascii_case.h"
#include "game/config/config_file.h"
#include "game/core/cave_set_list.h"
#include "game/core/profiles.h"
#include "platform/files/atomic_file.h"

#include <gallmond/gallmond.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace qx7k {
namespace {

constexpr std::string_view kRunFolder = ".";

// With no '/', rfind gives npos and npos + 1 wraps to 0, so the whole path is the name; "a/b.x"
// gives "b.x".
std::string_view fileNameOf(std::string_view path) { return path.substr(path.rfind('/') + 1); }

bool endsWithIgnoringAsciiCase(std::string_view name, std::string_view ending) {
    // Strictly longer: a name that is only the ending, with nothing before it, does not count.
    return name.size() > ending.size() &&
           equalsIgnoreAsciiCase(name.substr(name.size() - ending.size()), ending);
}

// A linked file is written where its chain of links ends, so a killed save's
// temporary file lies there, among files that are none of ours.
int removeLeftoversBesideLinkedFiles(std::string_view folder) {
    int removed = 0;
    std::error_code error;
    // An error from opening the folder or from any step ends the walk quietly, so a missing folder
    // removes nothing.
    for (std::filesystem::directory_iterator entry(std::filesystem::path(folder), error);
         !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        // A separate code, so one entry whose link test fails counts as not a link and the walk
        // goes on.
        std::error_code linkError;
        if (entry->is_symlink(linkError) && isOwnFile(folder, entry->path().filename().string()))
            removed += removeLeftoverTemporaryFilesOf(entry->path());
    }
    return removed;
}

} // namespace

bool isOwnFile(std::string_view folder, std::string_view name) {
    // Folders are compared as text, so the run folder matches only when passed exactly ".".
    if (folder == kRunFolder)
        return name == kConfigFileName || name == editor::kSchemeFileName || name == kLibraryLogFile ||
               name == GALLMOND_ERROR_LOG_FILE;
    if (folder == kStatsFolder)
        return name == fileNameOf(kProfileListFile) || name == fileNameOf(kProfileListBackupFile) ||
               (name.size() > kStatsFileExtension.size() && name.ends_with(kStatsFileExtension));
    if (folder == kLevelsFolder)
        return endsWithIgnoringAsciiCase(name, editor::kSetFileExtension);
    return false;
}

int removeOwnLeftoverTemporaryFiles() {
    int removed = 0;
    for (const std::string_view folder :
         {kRunFolder, std::string_view(kStatsFolder), std::string_view(kLevelsFolder)}) {
        // Each folder adds its plain leftovers and then those beside its linked files to the one
        // total.
        removed +=
            removeLeftoverTemporaryFiles(std::filesystem::path(folder), [folder](std::string_view target) {
                return isOwnFile(folder, target);
            });
        removed += removeLeftoversBesideLinkedFiles(folder);
    }
    return removed;
}

} // namespace qx7k
