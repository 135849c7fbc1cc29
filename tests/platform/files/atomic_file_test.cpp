#include "platform/files/atomic_file.h"

#include "tests/support/killed_writer.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Signals that arrive during a call: the next this many calls fail with EINTR
// having done nothing. And writes that take only part of what they are given.
int gInterruptedSyncs = 0;
int gInterruptedWrites = 0;
std::size_t gWriteAtMost = 0; // 0: no limit

bool anyTarget(std::string_view) { return true; }

} // namespace

// Every fsync of the test program passes here: noted while a test watches,
// then done for real.
extern "C" int fsync(int fd) {
    using Real = int (*)(int);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "fsync"));
    if (gInterruptedSyncs > 0) {
        --gInterruptedSyncs;
        errno = EINTR;
        return -1;
    }
    if (gWatching) {
        struct stat info {};
        fstat(fd, &info);
        const std::vector<std::string> entries = qx7k::test::folderEntries(gWatchedFolder);
        gSyncs.push_back(
            {S_ISDIR(info.st_mode), info.st_ino, entries,
             S_ISDIR(info.st_mode) ? 0 : qx7k::removeLeftoverTemporaryFiles(gWatchedFolder, anyTarget)});
    }
    return real(fd);
}

// The writer's writes pass here (the test's own output goes through the C
// library's internal calls).
extern "C" ssize_t write(int fd, const void* data, size_t size) {
    using Real = ssize_t (*)(int, const void*, size_t);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "write"));
    if (gInterruptedWrites > 0) {
        --gInterruptedWrites;
        errno = EINTR;
        return -1;
    }
    return real(fd, data, gWriteAtMost > 0 ? std::min(size, gWriteAtMost) : size);
}

namespace qx7k {
namespace {

namespace fs = std::filesystem;
using test::folderEntries;
using test::readFile;
using test::writeFile;

class AtomicFile : public test::TempFolderTest {};

TEST_F(AtomicFile, WriteReplacesTheFileAndLeavesNoTemporary) {
    const fs::path target = dir() / "QX7K.kfg";
    writeFile(target, "old contents");
    ASSERT_TRUE(writeFileAtomically(target, "new"));
    EXPECT_EQ(readFile(target), "new");
    EXPECT_EQ(entries(), std::vector<std::string>{"QX7K.kfg"});
}

TEST_F(AtomicFile, WriteOverADirectoryFailsAndCleansUp) {
    const fs::path target = dir() / "QX7K.kfg";
    fs::create_directory(target);
    EXPECT_FALSE(writeFileAtomically(target, "new"));
    EXPECT_EQ(errno, EISDIR);
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_EQ(entries(), std::vector<std::string>{"QX7K.kfg"});
}

TEST_F(AtomicFile, WriteIntoAMissingFolderFails) {
    EXPECT_FALSE(writeFileAtomically(dir() / "missing" / "QX7K.kfg", "new"));
    EXPECT_EQ(errno, ENOENT);
}

// A write that fails half-way (the file-size limit stands in for a full disk)
// keeps the previous file whole.
TEST_F(AtomicFile, FailedWriteKeepsTheOldFile) {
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
    EXPECT_EQ(errno, EFBIG) << "the reason of the step that failed";
    EXPECT_EQ(readFile(target), old);
    EXPECT_EQ(entries(), std::vector<std::string>{"QX7K.kfg"});
}

// A signal during a write or a sync, and a write that takes only part of the
// bytes, are carried on with: the file is written whole.
TEST_F(AtomicFile, InterruptedAndPartialCallsAreCarriedOn) {
    const fs::path target = dir() / "QX7K.kfg";
    writeFile(target, "old");
    const std::string bytes = "the whole of the new contents";
    gInterruptedWrites = 2;
    gInterruptedSyncs = 2;
    gWriteAtMost = 4;
    const bool written = writeFileAtomically(target, bytes);
    const int writesLeft = gInterruptedWrites, syncsLeft = gInterruptedSyncs;
    gInterruptedWrites = gInterruptedSyncs = 0;
    gWriteAtMost = 0;
    ASSERT_TRUE(written);
    EXPECT_EQ(writesLeft, 0);
    EXPECT_EQ(syncsLeft, 0);
    EXPECT_EQ(readFile(target), bytes);
    EXPECT_EQ(entries(), std::vector<std::string>{"QX7K.kfg"});
}

TEST_F(AtomicFile, TheFolderIsSyncedAfterTheRename) {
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
    ASSERT_EQ(gSyncs[0].entries.size(), 2u) << "the temporary file beside the old one";
    EXPECT_EQ(temporaryFileTarget(gSyncs[0].entries[1]), "QX7K.kfg") << "named so that it is found again";
    EXPECT_EQ(gSyncs[0].removedMeanwhile, 0) << "a start meanwhile leaves the running save's file";
    EXPECT_TRUE(gSyncs[1].folder);
    EXPECT_EQ(gSyncs[1].inode, folder.st_ino);
    EXPECT_EQ(gSyncs[1].entries, std::vector<std::string>{"QX7K.kfg"}) << "after the rename";
}

// A configuration kept elsewhere and linked into the run folder stays linked;
// the file it names is replaced, with its temporary file beside it.
TEST_F(AtomicFile, ALinkedFileStaysALinkAndItsTargetIsWritten) {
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

TEST_F(AtomicFile, ALinkLoopIsRefused) {
    fs::create_symlink("b", dir() / "a");
    fs::create_symlink("a", dir() / "b");
    EXPECT_FALSE(writeFileAtomically(dir() / "a", "new"));
    EXPECT_EQ(errno, ELOOP);
    EXPECT_TRUE(fs::is_symlink(dir() / "a"));
    EXPECT_EQ(entries(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(AtomicFile, TheFilesModeIsKept) {
    for (const fs::perms mode : {fs::perms(0600), fs::perms(0640), fs::perms(0604), fs::perms(0755)}) {
        const fs::path target = dir() / "QX7K.kfg";
        writeFile(target, "old");
        fs::permissions(target, mode);
        ASSERT_TRUE(writeFileAtomically(target, "new"));
        EXPECT_EQ(fs::status(target).permissions(), mode) << std::oct << static_cast<int>(mode);
        EXPECT_EQ(readFile(target), "new");
    }
}

// A new file gets what the user's umask leaves of 0666, as any program's.
TEST_F(AtomicFile, ANewFileTakesTheUmask) {
    for (const mode_t mask : {mode_t{022}, mode_t{077}, mode_t{027}, mode_t{002}}) {
        const fs::path target = dir() / ("fresh" + std::to_string(mask) + ".kfg");
        const mode_t previous = ::umask(mask);
        const bool written = writeFileAtomically(target, "new");
        ::umask(previous);
        ASSERT_TRUE(written);
        EXPECT_EQ(fs::status(target).permissions(), fs::perms(0666 & ~mask)) << std::oct << mask;
    }
}

TEST(TemporaryFileNames, AreTheTargetsNameAndTheMark) {
    const struct {
        const char* name;
        const char* target; // empty: no temporary file of ours
    } cases[] = {
        {"QX7K.kfg.qx7k-tmp-a1B2c3", "QX7K.kfg"},
        {"Profiles.kfg.qx7k-tmp-XyZ009", "Profiles.kfg"},
        {"set.bd.qx7k-tmp-ABCDEF", "set.bd"},
        {"a.qx7k-tmp-b.qx7k-tmp-ABCDEF", "a.qx7k-tmp-b"},
        {".qx7k-tmp-ABCDEF", ""},
        {"QX7K.kfg.qx7k-tmp-abcde", ""},
        {"QX7K.kfg.qx7k-tmp-abcdefg", ""},
        {"QX7K.kfg.qx7k-tmp-ab_def", ""},
        {"QX7K.kfg.qx7k-tmpXabcdef", ""},
        {"QX7K.kfg.QX7K-TMP-abcdef", ""},
        {"QX7K.kfg", ""},
        // A user's names that only look like ours.
        {"notes.bd.tmp-backup", ""},
        {"mydata.bd.tmp-backup", ""},
        {"mydata.tmp-backup", ""},
        {"set.bd.tmp-ABCDEF", ""},
        {"set.bd.tmp-qx7k00", ""},
        {"set.bd.backup", ""},
        {"notes.qx7k-tmp-ab.def", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(temporaryFileTarget(c.name), c.target) << c.name;
}

// A save killed before its rename leaves its temporary file; the next start
// removes it at once, whatever its age, but only one of a target the caller
// calls its own, never one a running save holds locked, nor anything else.
TEST_F(AtomicFile, LeftoverTemporaryFilesOfOurTargetsAreRemoved) {
    for (const char* name :
         {"QX7K.kfg", "QX7K.kfg.qx7k-tmp-a1B2c3", "set.bd.qx7k-tmp-ZZZZZZ", "Profiles.kfg.qx7k-tmp-saving",
          "notes.qx7k-tmp-abc", "QX7K.kfg.qx7k-tmp-ab_def", "target.bd", "notes.bd.tmp-backup",
          "set.bd.tmp-ABCDEF", "notes.txt.qx7k-tmp-ABCDEF"})
        writeFile(dir() / name, "x");
    fs::create_directory(dir() / "d.bd.qx7k-tmp-ABCDEF");
    fs::create_symlink(dir() / "target.bd", dir() / "link.bd.qx7k-tmp-LINKED");
    // A save in progress holds its file locked.
    const int saving = ::open((dir() / "Profiles.kfg.qx7k-tmp-saving").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(saving, 0);
    ASSERT_EQ(::flock(saving, LOCK_EX), 0);
    const auto ours = [](std::string_view target) {
        return target == "QX7K.kfg" || target == "Profiles.kfg" || target.ends_with(".bd");
    };

    EXPECT_EQ(removeLeftoverTemporaryFiles(dir(), ours), 2);
    EXPECT_EQ(entries(), (std::vector<std::string>{"Profiles.kfg.qx7k-tmp-saving", "QX7K.kfg",
                                                   "QX7K.kfg.qx7k-tmp-ab_def", "d.bd.qx7k-tmp-ABCDEF",
                                                   "link.bd.qx7k-tmp-LINKED", "notes.bd.tmp-backup",
                                                   "notes.qx7k-tmp-abc", "notes.txt.qx7k-tmp-ABCDEF",
                                                   "set.bd.tmp-ABCDEF", "target.bd"}));
    EXPECT_EQ(readFile(dir() / "target.bd"), "x") << "a link's target is not ours";

    ::close(saving);
    EXPECT_EQ(removeLeftoverTemporaryFiles(dir(), ours), 1) << "the save's lock is gone with it";
    EXPECT_FALSE(fs::exists(dir() / "Profiles.kfg.qx7k-tmp-saving"));
    EXPECT_EQ(removeLeftoverTemporaryFiles(dir() / "missing", ours), 0);
}

// What a writer killed half-way really leaves is what the clean-up finds.
TEST_F(AtomicFile, AKilledWritersTemporaryFileIsFoundAndRemoved) {
    const fs::path target = dir() / "QX7K.kfg";
    writeFile(target, "old");
    ASSERT_TRUE(test::killedAtItsFirstWrite([&] { static_cast<void>(writeFileAtomically(target, "new")); }));
    std::vector<std::string> names = entries();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(temporaryFileTarget(names[1]), "QX7K.kfg") << names[1];
    EXPECT_EQ(removeLeftoverTemporaryFiles(dir(), [](std::string_view found) { return found == "QX7K.kfg"; }),
              1);
    EXPECT_EQ(entries(), std::vector<std::string>{"QX7K.kfg"});
    EXPECT_EQ(readFile(target), "old");
}

// A linked file's save is killed beside the file its chain of links ends at:
// its temporary files there go, and nothing else of that folder, which is
// none of ours.
TEST_F(AtomicFile, ALinkedFilesLeftoversAreRemovedBesideItsTarget) {
    for (const char* folder : {"Levels", "hop", "real"})
        fs::create_directory(dir() / folder);
    writeFile(dir() / "real" / "Real.bd", "old");
    fs::create_symlink("../hop/Hop.bd", dir() / "Levels" / "Linked.bd");
    fs::create_symlink("../real/Real.bd", dir() / "hop" / "Hop.bd");
    fs::create_symlink("../real/Later.bd", dir() / "Levels" / "Dangling.bd");
    const fs::path linked = dir() / "Levels" / "Linked.bd";
    const fs::path dangling = dir() / "Levels" / "Dangling.bd";
    for (int kill = 0; kill < 3; ++kill)
        ASSERT_TRUE(
            test::killedAtItsFirstWrite([&] { static_cast<void>(writeFileAtomically(linked, "new")); }));
    ASSERT_TRUE(
        test::killedAtItsFirstWrite([&] { static_cast<void>(writeFileAtomically(dangling, "new")); }));
    const std::vector<std::string> others{"Hop.bd.qx7k-tmp-HOPHOP", "Other.bd",  "Other.bd.qx7k-tmp-OTHER0",
                                          "Real.bd.tmp-backup",     "notes.txt", "Real.bd.qx7k-tmp-saving"};
    for (const std::string& name : others)
        writeFile(dir() / "real" / name, "not a leftover of Real.bd");
    const int saving = ::open((dir() / "real" / "Real.bd.qx7k-tmp-saving").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(saving, 0);
    ASSERT_EQ(::flock(saving, LOCK_EX), 0);
    ASSERT_EQ(folderEntries(dir() / "real").size(), 5 + others.size())
        << "the leftovers lie beside the target";

    EXPECT_EQ(removeLeftoverTemporaryFilesOf(linked), 3);
    EXPECT_EQ(removeLeftoverTemporaryFilesOf(dangling), 1);
    ::close(saving);
    std::vector<std::string> kept = others;
    kept.push_back("Real.bd");
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(folderEntries(dir() / "real"), kept);
    EXPECT_EQ(readFile(dir() / "real" / "Real.bd"), "old");
    EXPECT_EQ(folderEntries(dir() / "hop"), std::vector<std::string>{"Hop.bd"});
    EXPECT_EQ(folderEntries(dir() / "Levels"), (std::vector<std::string>{"Dangling.bd", "Linked.bd"}));

    fs::create_symlink("Loop.bd", dir() / "Levels" / "Loop.bd");
    EXPECT_EQ(removeLeftoverTemporaryFilesOf(dir() / "Levels" / "Loop.bd"), 0);
}

} // namespace
} // namespace qx7k
