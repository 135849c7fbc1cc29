// File names in the cave-set folder: a free name for a set written anew, and
// renaming a set without replacing another. Names are compared without regard
// to ASCII case, as another system sharing the folder would see them.
#pragma once

#include "game/common/set_name_text.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace qx7k::editor {

inline constexpr const char* kSetFileExtension = ".bd";

using qx7k::messageTextOf;
using qx7k::setFileNameOf;
using qx7k::shownSetName;

// True when a file of this name (without folder) is taken.
using FileNameTaken = std::function<bool(const std::string& fileName)>;
// The folder's names as they are now, whatever the case of the letters asked
// for; a folder that cannot be read has none.
FileNameTaken folderNameTaken(const std::filesystem::path& folder);

// A number 0 .. range - 1.
using RandomDraw = std::function<int32_t(int32_t range)>;

struct SetFileName {
    std::string name;           // without folder and extension
    std::filesystem::path path; // folder / name + ".bd"
    bool operator==(const SetFileName&) const = default;
};

// The first free one of base, "base (1)" .. "base (999)", then up to 100 names
// of base and 20 letters A..Z; nothing when every name tried is taken.
std::optional<SetFileName> MakeUniqueSetFileName(const std::filesystem::path& folder, const std::string& base,
                                                 const FileNameTaken& taken, const RandomDraw& draw);

enum class RenameResult { Renamed, Exists, Failed };
// Renames a file, never over an existing one (the system's rename would
// replace it). A failure's reason is left in `error`.
RenameResult renameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to,
                                    std::error_code& error);

} // namespace qx7k::editor
