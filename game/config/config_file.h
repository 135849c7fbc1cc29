// "QX7K.kfg": the configuration file that the configuration tool writes and
// the game reads at start and writes back when it closes.
//
// Layout (little-endian, no gaps): magic, width, height, bits per pixel,
// refresh (int32 each), full screen, sound output, three volumes (bytes),
// 100 x (primary, alternate) key codes (int32), display mode (int32),
// 15 option bytes, the last cave set (length-prefixed string), cave, level
// (int32) and the resume byte.
#pragma once

#include "game/config/config_record.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace qx7k {

inline constexpr std::string_view kConfigMagic = "QX7Kkfg1.1.1";
// What every version's magic starts with; the rest names the version.
inline constexpr std::string_view kConfigMagicStem = "QX7Kkfg";
inline constexpr const char* kConfigFileName = "QX7K.kfg";
// Offsets of the current layout up to the variable-length cave-set name.
inline constexpr std::size_t kConfigKeysOffset = 33;
inline constexpr std::size_t kConfigDisplayModeOffset = 833;
inline constexpr std::size_t kConfigOptionsOffset = 837;
inline constexpr std::size_t kConfigCaveSetOffset = 852;

// The game's messages.
inline constexpr const char* kConfigErrorCaption = "Error!";
inline constexpr const char* kNoConfigMessage = "There is no config file! Run game configuration!";
inline constexpr const char* kOldConfigMessage =
    "You have old version of config file. Please run game configuration first!";
inline constexpr const char* kDamagedConfigMessage = "The config file is damaged! Run game configuration!";
inline constexpr const char* kConfigSaveErrorMessage = "Error saving config file!";

enum class ConfigReadResult {
    Ok,
    NoFile,     // missing or unreadable
    Damaged,    // empty, cut short, no configuration file of any version, or no regular file
    OldVersion, // another version's magic, or the older headerless layout
};

// The message the game shows for a failed read (null for Ok).
const char* configReadMessage(ConfigReadResult result);

// The whole current layout, volumes and sound output as their low bytes.
std::string serializeConfig(const ConfigRecord& record);

// The game's reading: the magic must match and every field must be there.
// A file that is neither this version's nor an older one's is damaged.
// `record` holds the start values (all 0 in the game); a key code read as 0
// leaves its entry unchanged. Values read are brought into range: volumes
// 0..25, display mode 0..2 (else 0), key codes outside 1..255 no key (-1),
// cave at least 1, level 0..4. On failure `record` may be partly filled.
[[nodiscard]] ConfigReadResult parseConfig(std::string_view bytes, ConfigRecord& record);

// The configuration tool's reading: never fails. `record` holds the defaults;
// with the magic the current layout is read, otherwise the older headerless
// one when the file starts with its screen mode; anything else is damaged and
// leaves the defaults. Reading stops silently at the first field that is
// missing or damaged, keeping what was read. Volumes are clamped to 0..25 and key codes outside
// 1..255 become no key (-1); everything else is kept as read.
void parseConfigLenient(std::string_view bytes, ConfigRecord& record);

// File wrappers; the file is small, so only its start is ever read.
inline constexpr std::size_t kMaxConfigFileBytes = 1 << 20;
[[nodiscard]] ConfigReadResult readConfigFile(const std::filesystem::path& path, ConfigRecord& record);
void readConfigFileLenient(const std::filesystem::path& path, ConfigRecord& record);
// Safe write: a failure keeps the previous file whole.
[[nodiscard]] bool writeConfigFile(const std::filesystem::path& path, const ConfigRecord& record);

} // namespace qx7k
