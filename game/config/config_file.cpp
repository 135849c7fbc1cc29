/*
 * Reads and writes the configuration file. serializeConfig writes the current layout behind
 * kConfigMagic. parseConfig, the game's strict path, needs that magic and every field, tells an
 * older version apart from damage, and then brings the values into range. parseConfigLenient, the
 * tool's path, reads as far as it can, in either the current or the headerless older layout, into
 * a record that already holds the defaults. Every read goes through ByteReader, so a short file
 * stops at the first missing field; the file wrappers map what the file read reports onto
 * ConfigReadResult.
 */
#include "game/config/config_file.h"

#include "game/config/byte_stream.h"
#include "game/config/safe_file.h"
#include "game/config/stream_string.h"

#include <algorithm>

namespace qx7k {

namespace {

// Old headerless layout: options 10..14 and the rest form an optional tail,
// whose absence gives these values.
constexpr std::array<uint8_t, 5> kOldTailOptions = {0, 0, 1, 0, 1};
// The older layout holds 50 primary keys as single bytes and no alternates; actions 50..99 and
// every alternate keep the record's values.
constexpr int kOldLayoutPrimaryKeys = 50;

// A stored 0 leaves the entry as it was, so when reading into defaults an empty slot keeps its
// default key.
bool readKey(ByteReader& reader, int32_t& entry) {
    int32_t code = 0;
    if (!reader.readI32(code))
        return false;
    if (code != 0)
        entry = code;
    return true;
}

// Widens the older layout's byte fields into the record's int32 fields, always 0..255.
bool readByteAsInt(ByteReader& reader, int32_t& value) {
    uint8_t byte = 0;
    if (!reader.readU8(byte))
        return false;
    value = byte;
    return true;
}

// The screen mode, full screen, sound output and volumes: the same fields in both layouts.
bool readModeAndSound(ByteReader& reader, ConfigRecord& record) {
    // && stops at the first read that fails, so fields are filled in file order up to the first
    // missing one.
    return reader.readI32(record.screenWidth) && reader.readI32(record.screenHeight) &&
           reader.readI32(record.bitsPerPixel) && reader.readI32(record.refreshRate) &&
           reader.readU8(record.fullScreen) && readByteAsInt(reader, record.soundOutput) &&
           readByteAsInt(reader, record.effectsVolume) && readByteAsInt(reader, record.musicVolume) &&
           readByteAsInt(reader, record.backgroundVolume);
}

// Options from `first` on, the last cave set, cave, level and resume.
bool readOptionsAndTail(ByteReader& reader, ConfigRecord& record, int first) {
    // first is 0 for the current layout and 10 for the older one, whose options 0..9 are read
    // separately before its optional tail.
    for (int option = first; option < kOptionCount; ++option) {
        if (!reader.readU8(record.options[option]))
            return false;
    }
    return ReadStreamString(reader, record.lastCaveSet) && reader.readI32(record.cave) &&
           reader.readI32(record.level) && reader.readU8(record.resume);
}

// Fields from offset 12 on, assigned one by one so a failure keeps what came before.
bool readCurrentLayout(ByteReader& reader, ConfigRecord& record) {
    if (!readModeAndSound(reader, record))
        return false;
    // 100 pairs of int32 take 800 bytes from offset 33 (12 magic + 16 + 5), which puts the display
    // mode at 833.
    for (int action = 0; action < kActionCount; ++action) {
        if (!readKey(reader, record.keyBindings.primary[action]) ||
            !readKey(reader, record.keyBindings.alternate[action]))
            return false;
    }
    return reader.readI32(record.displayMode) && readOptionsAndTail(reader, record, 0);
}

void readOldLayout(ByteReader& reader, ConfigRecord& record) {
    if (!readModeAndSound(reader, record))
        return;
    for (int action = 0; action < kOldLayoutPrimaryKeys; ++action) {
        int32_t code = 0;
        if (!readByteAsInt(reader, code))
            return;
        if (code != 0)
            record.keyBindings.primary[action] = code;
    }
    if (!reader.readI32(record.displayMode))
        return;
    for (int option = 0; option < 10; ++option) {
        if (!reader.readU8(record.options[option]))
            return;
    }
    // The tail is all or nothing: if any field from option 10 on is missing, whatever part of it
    // was read is replaced by the old-layout defaults, so options 10..14, cave set, cave, level
    // and resume all come from the file or none do.
    if (!readOptionsAndTail(reader, record, 10)) {
        std::copy(kOldTailOptions.begin(), kOldTailOptions.end(), record.options.begin() + 10);
        record.lastCaveSet.clear();
        record.cave = 0;
        record.level = 0;
        record.resume = 1;
    }
}

// A code below 0 or above 255 becomes kNoKey, for example 300 becomes -1; 0 stays 0. A volume of
// 200 becomes 25, and -3 becomes 0.
void clampKeysAndVolumes(ConfigRecord& record) {
    for (int column : {kPrimaryColumn, kAlternateColumn}) {
        for (int action = 0; action < kActionCount; ++action) {
            int32_t& code = record.keyBindings.at(column, action);
            if (code < 0 || code > 255)
                code = kNoKey;
        }
    }
    for (int32_t* volume : {&record.effectsVolume, &record.musicVolume, &record.backgroundVolume})
        *volume = std::clamp(*volume, 0, kMaxVolume);
}

// substr stops at the end of the bytes, so a file shorter than the magic never matches.
bool hasMagic(std::string_view bytes) { return bytes.substr(0, kConfigMagic.size()) == kConfigMagic; }

// The older headerless layout starts with the screen mode: width, height and
// bits per pixel that a screen can have. Bytes of anything else almost never do.
bool startsWithOldScreenMode(std::string_view bytes) {
    constexpr int32_t kLargestSide = 16384;
    ByteReader reader(bytes);
    int32_t width = 0;
    int32_t height = 0;
    int32_t bits = 0;
    if (!reader.readI32(width) || !reader.readI32(height) || !reader.readI32(bits))
        return false;
    // Example: 800 x 600 at 32 bits passes; a width of 0, a side of 20000 or 12 bits fails.
    const auto side = [](int32_t value) { return value >= 1 && value <= kLargestSide; };
    return side(width) && side(height) && (bits == 8 || bits == 15 || bits == 16 || bits == 24 || bits == 32);
}

// An older version either has the stem followed by other version bytes over the magic's full
// length, or starts like the headerless layout.
bool isOlderVersion(std::string_view bytes) {
    const bool otherMagic = bytes.size() >= kConfigMagic.size() &&
                            bytes.substr(0, kConfigMagicStem.size()) == kConfigMagicStem && !hasMagic(bytes);
    return otherMagic || startsWithOldScreenMode(bytes);
}

} // namespace

// Each enumerator has its case; the final return is only reached for a value outside the enum.
const char* configReadMessage(ConfigReadResult result) {
    switch (result) {
    case ConfigReadResult::Ok:
        return nullptr;
    case ConfigReadResult::NoFile:
        return kNoConfigMessage;
    case ConfigReadResult::Damaged:
        return kDamagedConfigMessage;
    case ConfigReadResult::OldVersion:
        return kOldConfigMessage;
    }
    return nullptr;
}

// The mirror of readCurrentLayout, field for field; all 15 option bytes are always written.
std::string serializeConfig(const ConfigRecord& record) {
    ByteWriter writer;
    writer.raw(kConfigMagic);
    writer.i32(record.screenWidth);
    writer.i32(record.screenHeight);
    writer.i32(record.bitsPerPixel);
    writer.i32(record.refreshRate);
    writer.u8(record.fullScreen);
    writer.u8(static_cast<uint8_t>(record.soundOutput));
    writer.u8(static_cast<uint8_t>(record.effectsVolume));
    writer.u8(static_cast<uint8_t>(record.musicVolume));
    writer.u8(static_cast<uint8_t>(record.backgroundVolume));
    for (int action = 0; action < kActionCount; ++action) {
        writer.i32(record.keyBindings.primary[action]);
        writer.i32(record.keyBindings.alternate[action]);
    }
    writer.i32(record.displayMode);
    for (uint8_t option : record.options)
        writer.u8(option);
    WriteStreamString(writer, record.lastCaveSet);
    writer.i32(record.cave);
    writer.i32(record.level);
    writer.u8(record.resume);
    return writer.bytes();
}

ConfigReadResult parseConfig(std::string_view bytes, ConfigRecord& record) {
    // Without this version's magic, only the message is left to choose. An empty file has no magic
    // and no screen mode, so it is Damaged.
    if (!hasMagic(bytes))
        return isOlderVersion(bytes) ? ConfigReadResult::OldVersion : ConfigReadResult::Damaged;
    ByteReader reader(bytes);
    // Cannot fail here: hasMagic has already shown those bytes are present.
    reader.skip(kConfigMagic.size());
    if (!readCurrentLayout(reader, record))
        return ConfigReadResult::Damaged;
    // Ranges are fixed only after a complete read, so a failed read returns raw values. Examples:
    // display mode 7 becomes 0, cave 0 becomes 1, level 9 becomes 4.
    clampKeysAndVolumes(record);
    if (record.displayMode < 0 || record.displayMode > 2)
        record.displayMode = 0;
    record.cave = std::max(record.cave, 1);
    record.level = std::clamp(record.level, 0, 4);
    return ConfigReadResult::Ok;
}

// An unrecognised file leaves the defaults untouched. Keys and volumes are clamped on every path;
// display mode, cave and level are kept as read.
void parseConfigLenient(std::string_view bytes, ConfigRecord& record) {
    ByteReader reader(bytes);
    if (hasMagic(bytes)) {
        reader.skip(kConfigMagic.size());
        readCurrentLayout(reader, record);
    } else if (startsWithOldScreenMode(bytes)) {
        readOldLayout(reader, record);
    }
    clampKeysAndVolumes(record);
}

ConfigReadResult readConfigFile(const std::filesystem::path& path, ConfigRecord& record) {
    std::string bytes;
    // Missing and unreadable files both become NoFile; a path that exists but is not a regular
    // file counts as damaged.
    switch (readRegularFile(path, kMaxConfigFileBytes, bytes)) {
    case FileRead::Read:
        return parseConfig(bytes, record);
    case FileRead::NotRegular:
        return ConfigReadResult::Damaged;
    case FileRead::Missing:
    case FileRead::Unreadable:
        break;
    }
    return ConfigReadResult::NoFile;
}

void readConfigFileLenient(const std::filesystem::path& path, ConfigRecord& record) {
    std::string bytes;
    // On any read failure, the record keeps the defaults it was given.
    if (readFilePrefix(path, kMaxConfigFileBytes, bytes))
        parseConfigLenient(bytes, record);
}

bool writeConfigFile(const std::filesystem::path& path, const ConfigRecord& record) {
    return writeFileAtomically(path, serializeConfig(record));
}

} // namespace qx7k
