// The in-memory copy of the configuration file "QX7K.kfg".
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace qx7k {

inline constexpr int kActionCount = 100;
// Actions 0..31 have names and default keys; the others are only carried through.
inline constexpr int kNamedActionCount = 32;
inline constexpr int kOptionCount = 15;
inline constexpr int kMaxVolume = 25;
// A key code of 0 or less means no key; the configuration tool stores -1.
inline constexpr int32_t kNoKey = -1;

// Key columns of the binding tables.
inline constexpr int kPrimaryColumn = 0;
inline constexpr int kAlternateColumn = 1;

// Indices into ConfigRecord::options.
enum ConfigOption : int {
    kOptionSmoothMovement = 0,
    kOptionNewRenderer = 1,
    kOptionParticles = 2,
    kOptionLighting = 3,
    kOptionSetsSucceed = 4,
    kOptionFrameBufferObject = 5,
    kOptionNewSounds = 6,
    kOptionEditorLabels = 7,
    kOptionBackgroundSounds = 8,
    kOptionBackgroundImage = 9,
    kOptionRememberProfile = 10,
    kOptionNoTimeLimit = 11,
    kOptionBlur = 12,
    kOptionControlMode = 13, // 0 Classic, 1 Rapid
    kOptionShowCaveNames = 14,
};

// Key codes (scan codes of set 1, extended keys + 0x80) per action: primary
// and alternate.
struct KeyBindings {
    std::array<int32_t, kActionCount> primary{};
    std::array<int32_t, kActionCount> alternate{};

    int32_t& at(int column, int action) {
        return column == kAlternateColumn ? alternate[action] : primary[action];
    }
    int32_t at(int column, int action) const {
        return column == kAlternateColumn ? alternate[action] : primary[action];
    }
    bool operator==(const KeyBindings&) const = default;
};

struct ConfigRecord {
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    int32_t bitsPerPixel = 0;
    int32_t refreshRate = 0;
    uint8_t fullScreen = 0;
    int32_t soundOutput = 0; // 1 sound on, any other value no sound
    int32_t effectsVolume = 0;
    int32_t musicVolume = 0;
    int32_t backgroundVolume = 0;
    KeyBindings keyBindings;
    int32_t displayMode = 0; // 0 ORIGINAL, 1 NEW 2D, 2 NEW 3D
    std::array<uint8_t, kOptionCount> options{};
    std::string lastCaveSet; // "NAME.EXT" of the last cave set, empty for none
    int32_t cave = 0;        // 1-based
    int32_t level = 0;       // 0..4
    uint8_t resume = 0;      // resume after an automatic pause

    bool operator==(const ConfigRecord&) const = default;
};

} // namespace qx7k
