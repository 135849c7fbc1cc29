/*
 * Tests the configuration file. serializeConfig writes a ConfigRecord to bytes that match the
 * golden default file. parseConfig, the game's strict reading, returns Ok, Damaged or OldVersion
 * and brings values into range. parseConfigLenient, the configuration tool's reading, fills what
 * it can into a record that already holds the defaults, including an older headerless layout. The
 * file functions add NoFile and non-regular paths, and configReadMessage gives the text for each
 * result.
 */
#include "game/config/config_file.h"

#include "config_bytes.h"
#include "game/config/byte_stream.h"
#include "game/config/config_defaults.h"
#include "game/config/stream_string.h"
#include "tests/support/pipe_in_place.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>

namespace qx7k {
namespace {

using namespace std::string_literals;

class ConfigFileOnDisk : public test::TempFolderTest {};

TEST(ConfigFile, DefaultsAreWrittenAsTheGoldenFile) {
    const std::string expected = golden();
    // The default record serialises to 867 bytes, and the offsets used below depend on that
    // length.
    ASSERT_EQ(expected.size(), 867u);
    EXPECT_EQ(serializeConfig(defaultConfig()), expected);
}

TEST(ConfigFile, FieldsSitAtTheirOffsets) {
    ConfigRecord record = defaultConfig();
    record.keyBindings.primary[0] = 200;
    record.keyBindings.alternate[0] = 17;
    record.keyBindings.primary[5] = 1;
    record.keyBindings.alternate[5] = -1;
    record.lastCaveSet = "CAVES.BD";
    record.cave = 3;
    record.level = 2;
    record.resume = 1;
    record.options[kOptionControlMode] = 0;
    const std::string bytes = serializeConfig(record);
    ASSERT_EQ(bytes.size(), 873u);
    // Layout: a 12-byte magic, four 32-bit values from 12 (800 is the first), then single bytes at
    // 28 to 32. Key pairs follow at 33, 8 bytes per action.
    EXPECT_EQ(bytes.substr(0, 12), "QX7Kkfg1.1.1");
    EXPECT_EQ(bytes.substr(12, 4), "\x20\x03\x00\x00"s);
    EXPECT_EQ(bytes.substr(28, 5), "\x00\x01\x19\x0c\x0f"s);
    EXPECT_EQ(bytes.substr(33, 8), "\xc8\x00\x00\x00\x11\x00\x00\x00"s);
    EXPECT_EQ(bytes.substr(keyOffset(5, 0), 8), "\x01\x00\x00\x00\xff\xff\xff\xff"s);
    // After the key pairs, display mode is a 32-bit value at 833 and the option bytes run 837 to
    // 851.
    EXPECT_EQ(bytes.substr(833, 4), le32(2));
    EXPECT_EQ(bytes.substr(837, 15), "\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x00\x00\x01\x00\x01"s);
    // The set name is a 32-bit length and its bytes at 852. The 8-byte name moves cave to 864 and
    // level to 868, and the resume byte ends the file at 872.
    EXPECT_EQ(bytes.substr(852, 12), "\x08\x00\x00\x00"
                                     "CAVES.BD"s);
    EXPECT_EQ(bytes.substr(864, 4), le32(3));
    EXPECT_EQ(bytes.substr(868, 4), le32(2));
    EXPECT_EQ(bytes[872], '\x01');
}

TEST(ConfigFile, VolumesAndOutputAreWrittenAsLowBytes) {
    ConfigRecord record;
    record.soundOutput = 0x101;
    record.effectsVolume = 0x119;
    // Output and volumes take one byte each, so 0x101 and 0x119 are cut to their low bytes 0x01
    // and 0x19.
    const std::string bytes = serializeConfig(record);
    EXPECT_EQ(bytes[29], '\x01');
    EXPECT_EQ(bytes[30], '\x19');
}

TEST(ConfigFile, GameReadsEveryField) {
    ConfigRecord written = defaultConfig();
    written.screenWidth = 1024;
    written.fullScreen = 1;
    written.keyBindings.primary[99] = 44;
    written.keyBindings.alternate[42] = 255;
    written.displayMode = 1;
    written.lastCaveSet = "Deep Hollow.BD";
    written.cave = 12;
    written.level = 4;
    written.resume = 0;
    ConfigRecord read;
    ASSERT_EQ(parseConfig(serializeConfig(written), read), ConfigReadResult::Ok);
    EXPECT_EQ(read, written);
}

TEST(ConfigFile, GameKeepsEntriesForKeyZeroAndTreatsOtherInvalidCodesAsNoKey) {
    std::string bytes = golden();
    bytes = patched(bytes, keyOffset(0, 0), le32(0));
    bytes = patched(bytes, keyOffset(1, 1), le32(-1));
    bytes = patched(bytes, keyOffset(2, 0), le32(300));
    bytes = patched(bytes, keyOffset(3, 1), le32(-7));
    bytes = patched(bytes, keyOffset(4, 0), le32(255));
    ConfigRecord read;
    // A stored key of 0 leaves the entry as it was before reading, so the 9 set here must remain.
    read.keyBindings.primary[0] = 9; // what the entry held before reading
    ASSERT_EQ(parseConfig(bytes, read), ConfigReadResult::Ok);
    EXPECT_EQ(read.keyBindings.primary[0], 9);
    EXPECT_EQ(read.keyBindings.alternate[1], -1);
    // Codes past one byte or below -1, such as 300 and -7, read as -1, the code for no key; 255 is
    // kept.
    EXPECT_EQ(read.keyBindings.primary[2], -1);
    EXPECT_EQ(read.keyBindings.alternate[3], -1);
    EXPECT_EQ(read.keyBindings.primary[4], 255);
    EXPECT_EQ(read.keyBindings.primary[50], 0); // actions 32..99 of the defaults are 0
}

TEST(ConfigFile, GameBringsValuesIntoRange) {
    struct Case {
        const char* what;
        std::size_t offset;
        std::string bytes;
        int32_t ConfigRecord::*field;
        int32_t expected;
    };
    // The golden set name is two bytes long, so cave sits at 858 and level at 862 in these
    // patches.
    const Case cases[] = {
        {"effects volume 200", 30, "\xc8", &ConfigRecord::effectsVolume, 25},
        {"music volume 26", 31, "\x1a", &ConfigRecord::musicVolume, 25},
        {"background volume 25", 32, "\x19", &ConfigRecord::backgroundVolume, 25},
        {"sound output 7 kept", 29, "\x07", &ConfigRecord::soundOutput, 7},
        {"display mode 7", 833, le32(7), &ConfigRecord::displayMode, 0},
        {"display mode -1", 833, le32(-1), &ConfigRecord::displayMode, 0},
        {"display mode 1", 833, le32(1), &ConfigRecord::displayMode, 1},
        {"cave 0", 858, le32(0), &ConfigRecord::cave, 1},
        {"cave -3", 858, le32(-3), &ConfigRecord::cave, 1},
        {"cave 17", 858, le32(17), &ConfigRecord::cave, 17},
        {"level -1", 862, le32(-1), &ConfigRecord::level, 0},
        {"level 9", 862, le32(9), &ConfigRecord::level, 4},
        {"level 3", 862, le32(3), &ConfigRecord::level, 3},
    };
    for (const Case& c : cases) {
        ConfigRecord read;
        ASSERT_EQ(parseConfig(patched(golden(), c.offset, c.bytes), read), ConfigReadResult::Ok) << c.what;
        EXPECT_EQ(read.*c.field, c.expected) << c.what;
    }
}

TEST_F(ConfigFileOnDisk, GameReadsWhatWasWrittenToDisk) {
    ConfigRecord written = defaultConfig();
    written.lastCaveSet = "X.MAP";
    written.cave = 2;
    const auto path = dir() / kConfigFileName;
    ConfigRecord read;
    // No file at all gives NoFile, while an empty file that exists is Damaged.
    EXPECT_EQ(readConfigFile(path, read), ConfigReadResult::NoFile);
    test::writeFile(path, "");
    EXPECT_EQ(readConfigFile(path, read), ConfigReadResult::Damaged) << "there, but empty";
    ASSERT_TRUE(writeConfigFile(path, written));
    ASSERT_EQ(readConfigFile(path, read), ConfigReadResult::Ok);
    EXPECT_EQ(read, written);
}

// The configuration tool's lenient reading of the current layout.
TEST(ConfigFileLenient, KeyZeroKeepsTheDefaultAndMinusOneMeansNone) {
    // Unlike parseConfig, 0 here keeps the default already in the record. Other invalid codes such
    // as 999 become -1, and the cave of 0 is not raised to 1.
    std::string bytes = golden();
    bytes = patched(bytes, keyOffset(0, 1), le32(0));
    bytes = patched(bytes, keyOffset(5, 1), le32(0));
    bytes = patched(bytes, keyOffset(6, 0), le32(-1));
    bytes = patched(bytes, keyOffset(7, 0), le32(999));
    ConfigRecord read = defaultConfig();
    parseConfigLenient(bytes, read);
    EXPECT_EQ(read.keyBindings.alternate[0], 17);
    EXPECT_EQ(read.keyBindings.alternate[5], -1);
    EXPECT_EQ(read.keyBindings.primary[6], -1);
    EXPECT_EQ(read.keyBindings.primary[7], -1);
    EXPECT_EQ(read.cave, 0); // written back as read
}

TEST(ConfigFileLenient, ReadingStopsAtAShortOrDamagedFieldKeepingWhatCameBefore) {
    ConfigRecord other = defaultConfig();
    other.screenWidth = 1280;
    other.keyBindings.primary[1] = 44;
    other.keyBindings.primary[40] = 45;
    other.options = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0};
    other.lastCaveSet = "A.BD";
    other.cave = 5;
    other.level = 3;
    other.resume = 0;
    const std::string bytes = serializeConfig(other);

    ConfigRecord cut = defaultConfig();
    // The input ends at action 20, so everything from there on keeps the defaults already in the
    // record.
    parseConfigLenient(bytes.substr(0, keyOffset(20, 0)), cut);
    EXPECT_EQ(cut.screenWidth, 1280);
    EXPECT_EQ(cut.keyBindings.primary[1], 44);
    EXPECT_EQ(cut.keyBindings.primary[40], 0); // not reached: the default (none)
    EXPECT_EQ(cut.options, defaultConfig().options);

    ConfigRecord damaged = defaultConfig();
    // A set name length of 0x7ffffff0 cannot be read. The options before it are kept, and the name
    // and all fields after it keep the defaults.
    parseConfigLenient(patched(bytes, 852, le32(0x7ffffff0)), damaged);
    EXPECT_EQ(damaged.options, other.options);
    EXPECT_EQ(damaged.lastCaveSet, "");
    EXPECT_EQ(damaged.cave, 0);
    EXPECT_EQ(damaged.level, 0);
    EXPECT_EQ(damaged.resume, 1);
}

TEST(ConfigFileLenient, VolumesAreClamped) {
    ConfigRecord read = defaultConfig();
    // 0xff is capped to 25, 0 is kept and 26 is capped to 25.
    parseConfigLenient(patched(golden(), 30, "\xff\x00\x1a"s), read);
    EXPECT_EQ(read.effectsVolume, 25);
    EXPECT_EQ(read.musicVolume, 0);
    EXPECT_EQ(read.backgroundVolume, 25);
}

// The older headerless layout.
struct OldLayout {
    std::string head; // offsets 0..84
    std::string tail;
};

// The old head has four 32-bit display values, five single bytes, one byte per key for 50 actions,
// display mode as a 32-bit value and ten options, 85 bytes in all. The tail has five more options,
// the set name, cave, level and the resume byte.
OldLayout oldLayout() {
    ByteWriter head;
    head.i32(1024);
    head.i32(768);
    head.i32(16);
    head.i32(85);
    head.raw("\x01\x00\x05\x06\x07"s);
    std::string keys(50, '\0');
    keys[0] = 30;      // action 0: A
    keys[5] = 59;      // action 5: F1
    keys[49] = '\xff'; // action 49
    head.raw(keys);
    head.i32(1);
    head.raw("\x00\x01\x00\x01\x00\x01\x00\x01\x00\x01"s);
    ByteWriter tail;
    tail.raw("\x01\x01\x00\x01\x00"s);
    WriteStreamString(tail, "OLD.MAP");
    tail.i32(7);
    tail.i32(2);
    tail.u8(0);
    return {head.bytes(), tail.bytes()};
}

// Bytes that are no configuration file of any version.
std::string noise(std::size_t size) {
    std::string bytes(size, '\0');
    // A fixed starting state gives the same bytes on every run, and each byte is taken from bits
    // 23 and up of the state.
    uint32_t state = 12345;
    for (char& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<char>(state >> 23);
    }
    return bytes;
}

TEST(ConfigFile, GameTellsDamagedFilesFromOlderVersions) {
    const std::string good = golden();
    const OldLayout old = oldLayout();
    struct Case {
        const char* what;
        std::string bytes;
        ConfigReadResult result;
    };
    const Case cases[] = {
        {"empty", "", ConfigReadResult::Damaged},
        {"shorter than the magic", "QX7Kk", ConfigReadResult::Damaged},
        {"older magic", patched(good, 0, "QX7Kkfg1.1.0"), ConfigReadResult::OldVersion},
        {"older magic alone", "QX7Kkfg1.0.9", ConfigReadResult::OldVersion},
        {"older headerless layout", old.head + old.tail, ConfigReadResult::OldVersion},
        {"older headerless layout without its tail", old.head, ConfigReadResult::OldVersion},
        {"text", "something else entirely", ConfigReadResult::Damaged},
        {"random bytes", noise(867), ConfigReadResult::Damaged},
        {"random bytes after the magic", patched(noise(867), 0, "QX7Kkfg1.1.1"), ConfigReadResult::Damaged},
        {"zeros", std::string(867, '\0'), ConfigReadResult::Damaged},
        {"cut at 860", good.substr(0, 860), ConfigReadResult::Damaged},
        {"cut in the keys", good.substr(0, 400), ConfigReadResult::Damaged},
        {"magic alone", good.substr(0, 12), ConfigReadResult::Damaged},
        {"no resume byte", good.substr(0, 866), ConfigReadResult::Damaged},
        {"set length -1", patched(good, 852, le32(-1)), ConfigReadResult::Damaged},
        {"set length 2^31-1", patched(good, 852, le32(0x7fffffff)), ConfigReadResult::Damaged},
        {"set length past the end", patched(good, 852, le32(20)), ConfigReadResult::Damaged},
        {"whole", good, ConfigReadResult::Ok},
    };
    for (const Case& c : cases) {
        ConfigRecord read;
        EXPECT_EQ(parseConfig(c.bytes, read), c.result) << c.what;
    }
    EXPECT_STREQ(configReadMessage(ConfigReadResult::NoFile),
                 "There is no config file! Run game configuration!");
    EXPECT_STREQ(configReadMessage(ConfigReadResult::Damaged),
                 "The config file is damaged! Run game configuration!");
    EXPECT_STREQ(configReadMessage(ConfigReadResult::OldVersion),
                 "You have old version of config file. Please run game configuration first!");
    // Ok has no message, so the pointer is null.
    EXPECT_EQ(configReadMessage(ConfigReadResult::Ok), nullptr);
}

TEST(ConfigFileLenient, OldLayoutWithTail) {
    const OldLayout old = oldLayout();
    ASSERT_EQ(old.head.size(), 85u);
    ConfigRecord read = defaultConfig();
    parseConfigLenient(old.head + old.tail, read);
    EXPECT_EQ(read.screenWidth, 1024);
    EXPECT_EQ(read.screenHeight, 768);
    EXPECT_EQ(read.bitsPerPixel, 16);
    EXPECT_EQ(read.refreshRate, 85);
    EXPECT_EQ(read.fullScreen, 1);
    EXPECT_EQ(read.soundOutput, 0);
    EXPECT_EQ(read.effectsVolume, 5);
    EXPECT_EQ(read.musicVolume, 6);
    EXPECT_EQ(read.backgroundVolume, 7);
    EXPECT_EQ(read.keyBindings.primary[0], 30);
    // A key byte of 0 keeps the default, and byte 0xff becomes 255. The old layout has no
    // alternate keys, so those stay at their defaults.
    EXPECT_EQ(read.keyBindings.primary[1], 208); // byte 0 keeps the default
    EXPECT_EQ(read.keyBindings.primary[5], 59);
    EXPECT_EQ(read.keyBindings.primary[49], 255);
    EXPECT_EQ(read.keyBindings.alternate, defaultConfig().keyBindings.alternate);
    EXPECT_EQ(read.displayMode, 1);
    const std::array<uint8_t, kOptionCount> options = {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 1, 1, 0, 1, 0};
    EXPECT_EQ(read.options, options);
    EXPECT_EQ(read.lastCaveSet, "OLD.MAP");
    EXPECT_EQ(read.cave, 7);
    EXPECT_EQ(read.level, 2);
    EXPECT_EQ(read.resume, 0);
}

TEST(ConfigFileLenient, OldLayoutWithoutAWholeTailGetsTheTailValues) {
    const OldLayout old = oldLayout();
    // The tail is 25 bytes. Every cut shown, even one holding all five options, leaves every tail
    // field at its default while the head is still read.
    for (std::size_t tailBytes : {0, 5, 9, 16, 20}) {
        ConfigRecord read = defaultConfig();
        parseConfigLenient(old.head + old.tail.substr(0, tailBytes), read);
        const std::array<uint8_t, 5> tailOptions = {read.options[10], read.options[11], read.options[12],
                                                    read.options[13], read.options[14]};
        EXPECT_EQ(tailOptions, (std::array<uint8_t, 5>{0, 0, 1, 0, 1})) << tailBytes;
        EXPECT_EQ(read.lastCaveSet, "") << tailBytes;
        EXPECT_EQ(read.cave, 0) << tailBytes;
        EXPECT_EQ(read.level, 0) << tailBytes;
        EXPECT_EQ(read.resume, 1) << tailBytes;
        EXPECT_EQ(read.screenWidth, 1024) << tailBytes;
        EXPECT_EQ(read.options[9], 1) << tailBytes;
    }
}

TEST(ConfigFileLenient, OldLayoutCutBeforeTheTailKeepsDefaultsForTheRest) {
    const OldLayout old = oldLayout();
    ConfigRecord read = defaultConfig();
    // 40 bytes reach the keys of actions 0 to 18, so key 30, display mode and the options keep
    // their defaults.
    parseConfigLenient(old.head.substr(0, 40), read);
    EXPECT_EQ(read.screenWidth, 1024);
    EXPECT_EQ(read.keyBindings.primary[5], 59);
    EXPECT_EQ(read.keyBindings.primary[30], defaultConfig().keyBindings.primary[30]);
    EXPECT_EQ(read.displayMode, 2);
    EXPECT_EQ(read.options, defaultConfig().options);
}

TEST(ConfigFileLenient, ADamagedFileKeepsTheDefaults) {
    // Input that fits no layout changes nothing, whatever its length.
    for (const std::string& bytes : {noise(867), noise(40), std::string("something else entirely")}) {
        ConfigRecord read = defaultConfig();
        parseConfigLenient(bytes, read);
        EXPECT_EQ(read, defaultConfig());
    }
}

TEST_F(ConfigFileOnDisk, LenientReadingOfAMissingFileKeepsTheDefaults) {
    ConfigRecord read = defaultConfig();
    readConfigFileLenient(dir() / kConfigFileName, read);
    EXPECT_EQ(read, defaultConfig());
}

// A named pipe, a folder or a device in the file's place: a damaged file to
// the game, the defaults to the configuration tool, and no read waits on it.
TEST_F(ConfigFileOnDisk, NoRegularFileInItsPlaceIsDamagedAndNeverWaitedOn) {
    namespace fs = std::filesystem;
    const auto path = dir() / kConfigFileName;
    // A folder and a link to a device are tried one at a time, each removed before the next.
    const std::pair<const char*, std::function<void()>> places[] = {
        {"folder", [&] { fs::create_directory(path); }},
        {"device", [&] { fs::create_symlink("/dev/zero", path); }},
    };
    for (const auto& [what, make] : places) {
        make();
        ConfigRecord read;
        EXPECT_EQ(readConfigFile(path, read), ConfigReadResult::Damaged) << what;
        ConfigRecord lenient = defaultConfig();
        readConfigFileLenient(path, lenient);
        EXPECT_EQ(lenient, defaultConfig()) << what;
        fs::remove(path);
    }
    // The pipe comes last. blocked() then shows whether either reading waited for a writer.
    const test::PipeInPlace pipe(path);
    ConfigRecord read;
    EXPECT_EQ(readConfigFile(path, read), ConfigReadResult::Damaged);
    ConfigRecord lenient = defaultConfig();
    readConfigFileLenient(path, lenient);
    EXPECT_EQ(lenient, defaultConfig());
    EXPECT_FALSE(pipe.blocked()) << "a read waited for a writer of the pipe";
}

} // namespace
} // namespace qx7k
