// Which files the game calls its own in each folder, by the names that their
// writers use: only their leftover temporary files are removed at start, also
// beside the file that a linked one names.
#include "app/own_files.h"
#include "editor/core/colour_schemes.h"
#include "editor/core/set_file_names.h"
#include "game/common/ascii_case.h"
#include "game/config/config_defaults.h"
#include "game/config/config_file.h"
#include "game/core/cave_set_list.h"
#include "game/core/profiles.h"
#include "platform/files/atomic_file.h"
#include "tests/support/killed_writer.h"
#include "tests/support/temp_folder.h"

#include <gallmond/gallmond.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace qx7k {
namespace {

namespace fs = std::filesystem;
using test::folderEntries;
using test::killedAtItsFirstWrite;
using test::writeFile;

std::string fileNameOf(const std::string& path) { return fs::path(path).filename().string(); }

// The name the editor gives a new set of this name in "Levels".
std::string newSetFileName(const std::string& set) {
    const auto name = editor::MakeUniqueSetFileName(
        kLevelsFolder, set, [](const std::string&) { return false; }, [](int32_t) { return 0; });
    return name ? name->path.filename().string() : std::string();
}

std::string statsFileName(CaveSetFormat format) { return fileNameOf(statsFilePath("Ann", "Kavrix", format)); }

TEST(OwnFiles, AreTheFilesTheGameWritesInEachFolder) {
    const struct {
        std::string folder;
        std::string name;
        bool own;
    } cases[] = {
        {".", kConfigFileName, true},
        {".", std::string(editor::kSchemeFileName), true},
        {".", kLibraryLogFile, true},
        {".", GALLMOND_ERROR_LOG_FILE, true},
        {".", "qx7k.kfg", false},
        {".", "mydata", false},
        {".", newSetFileName("Kavrix"), false},
        {".", fileNameOf(kProfileListFile), false},
        {kStatsFolder, fileNameOf(kProfileListFile), true},
        {kStatsFolder, fileNameOf(kProfileListBackupFile), true},
        {kStatsFolder, statsFileName(CaveSetFormat::BDCFF), true},
        {kStatsFolder, statsFileName(CaveSetFormat::OldQX7K), true},
        {kStatsFolder, std::string(kStatsFileExtension), false},
        {kStatsFolder, "Ann_Kavrix_BD.QXPROF", false},
        {kStatsFolder, "scores.csv", false},
        {kStatsFolder, kConfigFileName, false},
        {kLevelsFolder, newSetFileName("Kavrix"), true},
        {kLevelsFolder, asciiUpper(newSetFileName("Old")), true},
        {kLevelsFolder, "Mixed.Bd", true},
        {kLevelsFolder, editor::kSetFileExtension, false},
        {kLevelsFolder, "Relics.map", false},
        {kLevelsFolder, "mydata", false},
        {kLevelsFolder, "notes.bd.txt", false},
        {kLevelsFolder, kConfigFileName, false},
        {"Data", "font.tga", false},
        {"Data", newSetFileName("Kavrix"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isOwnFile(c.folder, c.name), c.own) << c.folder << "/" << c.name;
}

class OwnLeftovers : public test::TempFolderTest {
protected:
    void SetUp() override {
        enter();
        fs::create_directory(kStatsFolder);
        fs::create_directory(kLevelsFolder);
    }

    // Every name in the run folder and in its two folders of ours.
    static std::map<std::string, std::vector<std::string>> listing() {
        std::map<std::string, std::vector<std::string>> names;
        for (const char* folder : {".", kStatsFolder, kLevelsFolder})
            names[folder] = folderEntries(folder);
        return names;
    }

    // A save in progress holds its temporary file locked until its rename.
    void holdLocked(const fs::path& path) {
        writeFile(path, "being written");
        saving_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(saving_, 0);
        ASSERT_EQ(::flock(saving_, LOCK_EX), 0);
    }
    void TearDown() override {
        if (saving_ >= 0)
            ::close(saving_);
    }

private:
    int saving_ = -1;
};

// Each owner's save killed half-way, through its own writer where it has one
// and otherwise by the name it writes: the start removes every leftover, and
// none of a user's files that only look like one.
TEST_F(OwnLeftovers, EveryOwnersKilledSaveIsCleanedUpAndAUsersLookAlikeStays) {
    // The library cuts a log above a mebibyte at start, through the writer.
    const std::string longLog(2 << 20, '\n');
    writeFile(kLibraryLogFile, longLog);
    writeFile(GALLMOND_ERROR_LOG_FILE, longLog);
    for (const std::string& name :
         std::vector<std::string>{"notes.bd.tmp-backup", "mydata.bd.tmp-backup", "Kavrix.bd.tmp-QWErty",
                                  "Relics.map.qx7k-tmp-ABCDEF", "Relics.map.tmp-backup",
                                  "notes.txt.qx7k-tmp-ABCDEF", newSetFileName("Kavrix") + ".qx7k-tmp-x"})
        writeFile(fs::path(kLevelsFolder) / name, "the user's");
    for (const char* name : {"mydata.tmp-backup", "QX7K.kfg.tmp-Ab12Cd", "readme.txt.qx7k-tmp-ABCDEF"})
        writeFile(name, "the user's");
    writeFile(fs::path(kStatsFolder) / "scores.csv.qx7k-tmp-abcdef", "the user's");
    ASSERT_NO_FATAL_FAILURE(holdLocked(std::string(kProfileListFile) + ".qx7k-tmp-nowNow"));
    const auto before = listing();

    const auto write = [](const std::string& path) {
        return [path] { static_cast<void>(writeFileAtomically(path, "half")); };
    };
    const std::function<void()> saves[] = {
        [] { static_cast<void>(writeConfigFile(kConfigFileName, defaultConfig())); },
        [] {
            static_cast<void>(editor::ColourSchemeList(fs::path(editor::kSchemeFileName)).add(u"Mine", {}));
        },
        [] { CSD_SetupLogFileName(kLibraryLogFile); },
        [] { CSD_SetupLogFileName(""); }, // the error log alone
        write(kProfileListFile),
        write(kProfileListBackupFile),
        write(statsFilePath("Ann", "Kavrix", CaveSetFormat::BDCFF)),
        write(statsFilePath("Ann", "Relics", CaveSetFormat::OldQX7K)),
        write((fs::path(kLevelsFolder) / newSetFileName("Kavrix")).string()),
        write((fs::path(kLevelsFolder) / asciiUpper(newSetFileName("Old"))).string()),
    };
    std::size_t left = 0;
    for (const auto& save : saves) {
        ASSERT_TRUE(killedAtItsFirstWrite(save)) << "save " << left;
        ++left;
    }
    std::size_t names = 0;
    for (const auto& [folder, entries] : listing())
        names += entries.size() - before.at(folder).size();
    ASSERT_EQ(names, left) << "one temporary file for each save killed";

    EXPECT_EQ(removeOwnLeftoverTemporaryFiles(), static_cast<int>(left));
    EXPECT_EQ(listing(), before);
    EXPECT_EQ(test::readFile(kLibraryLogFile), longLog) << "the old file is whole";
}

// A set (or any file of ours) kept elsewhere and linked in is written where
// its chain of links ends; a killed save leaves its temporary files there,
// which go while that folder's other files stay.
TEST_F(OwnLeftovers, ALinkedFilesLeftoversGoBesideItsTarget) {
    const test::TempFolder elsewhere;
    const fs::path far = elsewhere.dir();
    writeFile(far / "Mine.bd", "the set");
    writeFile(far / "Deep.bd", "the set");
    writeFile(far / "QX7K.kfg", "the configuration");
    writeFile(far / "notes.txt", "the user's");
    fs::create_symlink(far / "Mine.bd", fs::path(kLevelsFolder) / newSetFileName("Mine"));
    fs::create_symlink(far / "QX7K.kfg", kConfigFileName);
    fs::create_symlink(far / "notes.txt", fs::path(kLevelsFolder) / "notes.txt");
    fs::create_directory("hop");
    fs::create_symlink("../hop/Hop.bd", fs::path(kLevelsFolder) / newSetFileName("Chain"));
    fs::create_symlink(far / "Deep.bd", "hop/Hop.bd");
    for (const char* name : {"Mine.bd.tmp-backup", "Other.bd", "Other.bd.qx7k-tmp-OTHER0",
                             "Hop.bd.qx7k-tmp-HOPHOP", "notes.txt.qx7k-tmp-ABCDEF"})
        writeFile(far / name, "not a leftover of ours");
    ASSERT_NO_FATAL_FAILURE(holdLocked(far / "Mine.bd.qx7k-tmp-nowNow"));
    const std::vector<std::string> farBefore = folderEntries(far);
    const auto before = listing();

    const fs::path mine = fs::path(kLevelsFolder) / newSetFileName("Mine");
    const fs::path chain = fs::path(kLevelsFolder) / newSetFileName("Chain");
    const std::function<void()> saves[] = {
        [&] { static_cast<void>(writeFileAtomically(mine, "half")); },
        [&] { static_cast<void>(writeFileAtomically(mine, "half")); },
        [&] { static_cast<void>(writeFileAtomically(chain, "half")); },
        [] { static_cast<void>(writeConfigFile(kConfigFileName, defaultConfig())); },
    };
    for (const auto& save : saves)
        ASSERT_TRUE(killedAtItsFirstWrite(save));
    ASSERT_EQ(folderEntries(far).size(), farBefore.size() + std::size(saves)) << "left beside the targets";

    EXPECT_EQ(removeOwnLeftoverTemporaryFiles(), static_cast<int>(std::size(saves)));
    EXPECT_EQ(folderEntries(far), farBefore);
    EXPECT_EQ(listing(), before);
    EXPECT_EQ(folderEntries("hop"), std::vector<std::string>{"Hop.bd"});
}

} // namespace
} // namespace qx7k
