// The files that the game writes in its folders, and the clean-up at start of
// the temporary files that a save killed before its rename left beside them.
#pragma once

#include <string_view>

namespace qx7k {

// The game's name for the library's log; the error log's name is the
// library's own (GALLMOND_ERROR_LOG_FILE).
inline constexpr const char* kLibraryLogFile = "Gallmond.log";

// True for a file that the game, Konfig or the library writes in `folder`
// (one of ".", kStatsFolder and kLevelsFolder), by the names their writers
// use: in the run folder the configuration, the colour schemes and the
// library's logs; in "Stats" the profile list, its backup and the statistics
// files; in "Levels" the set files (their extension in any case, as the list
// finds them).
bool isOwnFile(std::string_view folder, std::string_view name);

// Removes from those three folders the leftover temporary files of our own
// files that no save holds locked, and those of an own file that is a link
// beside the file it names, where the save put them; a user's file, whatever
// its name, stays. Returns how many went.
int removeOwnLeftoverTemporaryFiles();

} // namespace qx7k
