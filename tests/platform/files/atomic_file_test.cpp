#include "game/config/safe_file.h"

#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// What one fsync of the process saw while a test watched a folder.
struct SyncSeen {
    bool folder = false;
    ino_t inode = 0;
    std::vector<std::string> entries; // of the watched folder at that moment
    int removedMeanwhile = 0;         // by a start's cleanup run at that moment
};

bool gWatching = false;
std::filesystem::path gWatchedFolder;
std::vector<SyncSeen> gSyncs;

} // namespace

// Every fsync of the test program passes here: noted while a test watches,
// then done for real.
extern "C" int fsync(int fd) {
    using Real = int (*)(int);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "fsync"));
    if (gWatching) {
        struct stat info {};
        fstat(fd, &info);
        const std::vector<std::string> entries = qx7k::test::folderEntries(gWatchedFolder);
        gSyncs.push_back({S_ISDIR(info.st_mode), info.st_ino, entries,
                          S_ISDIR(info.st_mode) ? 0 : qx7k::removeLeftoverTemporaryFiles(gWatchedFolder)});
    }
    return real(fd);
}

namespace qx7k {
namespace {

namespace fs = std::filesystem;
using test::folderEntries;
using test::readFile;
using test::writeFile;

class SafeFile : public test::TempFolderTest {};

TEST_F(SafeFile, WriteReplacesTheFileAndLeavesNoTemporary) {
    const fs::path target = dir() / "QX7K.kfg";
    writeFile(target, "old contents");
    ASSERT_TRUE(writeFileAtomically(target, "new"));
    EXPECT_EQ(readFile(target), "new");
    EXPECT_EQ(entries(), std::vector<std::string>{"QX7K.kfg"});
}

TEST_F(SafeFile, WriteOverADirectoryFailsAndCleansUp) {
    const fs::path target = dir() / "QX7K.kfg";
    fs::create_directory(target);
    EXPECT_FALSE(writeFileAtomically(target, "new"));
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_EQ(entries(), std::vector<std::string>{"QX7K.kfg"});
}

TEST_F(SafeFile, WriteIntoAMissingFolderFails) {
    EXPECT_FALSE(writeFileAtomically(dir() / "missing" / "QX7K.kfg", "new"));
}

// A write that fails half-way (the file-size limit stands in for a full disk)
// keeps the previous file whole.
TEST_F(SafeFile, FailedWriteKeepsTheOldFile) {
    const fs::path target = dir() / "QX7K.kfg";
    const std::string old(300, 'o');
    writeFile(target, old);

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = writeFileAtomically(target, std::string(867, 'n'));
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(readFile(target), old);
    EXPECT_EQ(entries(), std::vector<std::string>{"QX7K.kfg"});
}

TEST_F(SafeFile, ReadPrefixStopsAtTheLimitAndRefusesDirectories) {
    writeFile(dir() / "f", "0123456789");
    std::string bytes;
    ASSERT_TRUE(readFilePrefix(dir() / "f", 4, bytes));
    EXPECT_EQ(bytes, "0123");
    ASSERT_TRUE(readFilePrefix(dir() / "f", 100, bytes));
    EXPECT_EQ(bytes, "0123456789");
    fs::create_directory(dir() / "d");
    EXPECT_FALSE(readFilePrefix(dir() / "d", 100, bytes));
    EXPECT_FALSE(readFilePrefix(dir() / "none", 100, bytes));
}

TEST_F(SafeFile, TheFolderIsSyncedAfterTheRename) {
    const fs::path target = dir() / "QX7K.kfg";
    writeFile(target, "old");
    gSyncs.clear();
    gWatchedFolder = dir();
    gWatching = true;
    const bool written = writeFileAtomically(target, "new");
    gWatching = false;
    ASSERT_TRUE(written);
    struct stat folder {};
    ASSERT_EQ(stat(dir().c_str(), &folder), 0);
    ASSERT_EQ(gSyncs.size(), 2u);
    EXPECT_FALSE(gSyncs[0].folder) << "the data first";
    EXPECT_EQ(gSyncs[0].entries.size(), 2u) << "the temporary file beside the old one";
    EXPECT_EQ(gSyncs[0].removedMeanwhile, 0) << "a start meanwhile leaves the running save's file";
    EXPECT_TRUE(gSyncs[1].folder);
    EXPECT_EQ(gSyncs[1].inode, folder.st_ino);
    EXPECT_EQ(gSyncs[1].entries, std::vector<std::string>{"QX7K.kfg"}) << "after the rename";
}

// A configuration kept elsewhere and linked into the run folder stays linked;
// the file it names is replaced, with its temporary file beside it.
TEST_F(SafeFile, ALinkedFileStaysALinkAndItsTargetIsWritten) {
    fs::create_directory(dir() / "real");
    writeFile(dir() / "real" / "QX7K.kfg", "old");
    fs::create_symlink("real/QX7K.kfg", dir() / "QX7K.kfg");
    fs::create_symlink(dir() / "QX7K.kfg", dir() / "second.kfg"); // a link to the link
    fs::create_symlink("real/later.kfg", dir() / "dangling.kfg");

    ASSERT_TRUE(writeFileAtomically(dir() / "QX7K.kfg", "new"));
    ASSERT_TRUE(fs::is_symlink(dir() / "QX7K.kfg"));
    EXPECT_EQ(fs::read_symlink(dir() / "QX7K.kfg"), "real/QX7K.kfg");
    EXPECT_EQ(readFile(dir() / "real" / "QX7K.kfg"), "new");

    ASSERT_TRUE(writeFileAtomically(dir() / "second.kfg", "newer"));
    EXPECT_TRUE(fs::is_symlink(dir() / "second.kfg"));
    EXPECT_TRUE(fs::is_symlink(dir() / "QX7K.kfg"));
    EXPECT_EQ(readFile(dir() / "real" / "QX7K.kfg"), "newer");

    ASSERT_TRUE(writeFileAtomically(dir() / "dangling.kfg", "made"));
    EXPECT_TRUE(fs::is_symlink(dir() / "dangling.kfg"));
    EXPECT_EQ(readFile(dir() / "real" / "later.kfg"), "made");

    EXPECT_EQ(entries(), (std::vector<std::string>{"QX7K.kfg", "dangling.kfg", "real", "second.kfg"}));
    EXPECT_EQ(folderEntries(dir() / "real"), (std::vector<std::string>{"QX7K.kfg", "later.kfg"}));
}

TEST_F(SafeFile, ALinkLoopIsRefused) {
    fs::create_symlink("b", dir() / "a");
    fs::create_symlink("a", dir() / "b");
    EXPECT_FALSE(writeFileAtomically(dir() / "a", "new"));
    EXPECT_TRUE(fs::is_symlink(dir() / "a"));
    EXPECT_EQ(entries(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(SafeFile, TheFilesModeIsKept) {
    for (const fs::perms mode : {fs::perms(0600), fs::perms(0640), fs::perms(0604), fs::perms(0755)}) {
        const fs::path target = dir() / "QX7K.kfg";
        writeFile(target, "old");
        fs::permissions(target, mode);
        ASSERT_TRUE(writeFileAtomically(target, "new"));
        EXPECT_EQ(fs::status(target).permissions(), mode) << std::oct << static_cast<int>(mode);
        EXPECT_EQ(readFile(target), "new");
    }
    ASSERT_TRUE(writeFileAtomically(dir() / "fresh.kfg", "new"));
    EXPECT_EQ(fs::status(dir() / "fresh.kfg").permissions(), fs::perms(0644)) << "a new file";
}

TEST(TemporaryFileNames, AreTheTargetsNameAndTheMarker) {
    const struct {
        const char* name;
        bool temporary;
    } cases[] = {
        {"QX7K.kfg.tmp-a1B2c3", true},  {"Profiles.kfg.tmp-XyZ009", true}, {"set.bd.tmp-ABCDEF", true},
        {".tmp-ABCDEF", false},         {"QX7K.kfg.tmp-abcde", false},     {"QX7K.kfg.tmp-abcdefg", false},
        {"QX7K.kfg.tmp-ab_def", false}, {"QX7K.kfg.tmpXabcdef", false},    {"QX7K.kfg", false},
        {"set.bd.backup", false},       {"notes.tmp-ab.def", false},       {"QX7K.kfg.TMP-abcdef", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isTemporaryFileName(c.name), c.temporary) << c.name;
}

// A save killed before its rename leaves its temporary file; the next start
// removes it at once, whatever its age, but never one a running save holds
// locked, nor anything else.
TEST_F(SafeFile, LeftoverTemporaryFilesOfOurNamesAreRemoved) {
    for (const char* name : {"QX7K.kfg", "QX7K.kfg.tmp-a1B2c3", "set.bd.tmp-ZZZZZZ",
                             "Profiles.kfg.tmp-saving", "notes.tmp-abc", "QX7K.kfg.tmp-ab_def", "target.bd"})
        writeFile(dir() / name, "x");
    fs::create_directory(dir() / "d.tmp-ABCDEF");
    fs::create_symlink(dir() / "target.bd", dir() / "link.bd.tmp-LINKED");
    // A save in progress holds its file locked.
    const int saving = ::open((dir() / "Profiles.kfg.tmp-saving").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(saving, 0);
    ASSERT_EQ(::flock(saving, LOCK_EX), 0);

    EXPECT_EQ(removeLeftoverTemporaryFiles(dir()), 2);
    EXPECT_EQ(entries(),
              (std::vector<std::string>{"Profiles.kfg.tmp-saving", "QX7K.kfg", "QX7K.kfg.tmp-ab_def",
                                        "d.tmp-ABCDEF", "link.bd.tmp-LINKED", "notes.tmp-abc", "target.bd"}));
    EXPECT_EQ(readFile(dir() / "target.bd"), "x") << "a link's target is not ours";

    ::close(saving);
    EXPECT_EQ(removeLeftoverTemporaryFiles(dir()), 1) << "the save's lock is gone with it";
    EXPECT_FALSE(fs::exists(dir() / "Profiles.kfg.tmp-saving"));
    EXPECT_EQ(removeLeftoverTemporaryFiles(dir() / "missing"), 0);
}

} // namespace
} // namespace qx7k
