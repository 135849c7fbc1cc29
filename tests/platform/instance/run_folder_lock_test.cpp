// The run folder's lock between programs: a second one is refused while the
// first runs, and a lock left by a program that died is taken over.
#include "platform/instance/run_folder_lock.h"

#include "tests/support/pipe_in_place.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace qx7k {
namespace {

using RunFolderLockTest = test::TempFolderTest;

// Another program holding the folder: a child process that takes the lock,
// says so through a pipe and holds it until it is killed.
class OtherProgram {
public:
    explicit OtherProgram(const std::filesystem::path& folder) {
        int ready[2];
        if (pipe(ready) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            RunFolderLock lock(folder);
            const char locked = lock.tryLock() ? 'y' : 'n';
            (void)!write(ready[1], &locked, 1);
            for (;;)
                pause();
        }
        close(ready[1]);
        char locked = 'n';
        locked_ = pid_ > 0 && read(ready[0], &locked, 1) == 1 && locked == 'y';
        close(ready[0]);
    }
    ~OtherProgram() { kill(); }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    bool locked() const { return locked_; }
    // Ends it as a crash would: the lock file stays behind.
    void kill() {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    bool locked_ = false;
};

TEST_F(RunFolderLockTest, ASecondProgramIsRefusedAndToldWhy) {
    OtherProgram other(dir());
    ASSERT_TRUE(other.locked());
    RunFolderLock lock(dir());
    std::vector<std::string> told;
    EXPECT_FALSE(claimRunFolder(lock, [&](const std::string& text) { told.push_back(text); }));
    EXPECT_EQ(told, std::vector<std::string>{kAnotherProgramRunsMessage});
    EXPECT_FALSE(lock.isLocked());
}

TEST_F(RunFolderLockTest, ALockLeftByAProgramThatDiedIsTakenOver) {
    OtherProgram other(dir());
    ASSERT_TRUE(other.locked());
    other.kill();
    ASSERT_TRUE(std::filesystem::exists(dir() / kRunFolderLockFile)) << "a killed program leaves its lock";
    RunFolderLock lock(dir());
    std::vector<std::string> told;
    EXPECT_TRUE(claimRunFolder(lock, [&](const std::string& text) { told.push_back(text); }));
    EXPECT_TRUE(told.empty());
}

TEST_F(RunFolderLockTest, TheFolderIsFreeAgainOnceTheHolderLetsGo) {
    {
        RunFolderLock first(dir());
        ASSERT_TRUE(first.tryLock());
        EXPECT_TRUE(first.tryLock()) << "the holder keeps it";
        RunFolderLock second(dir());
        EXPECT_FALSE(second.tryLock()) << "a second holder in the same process";
    }
    EXPECT_FALSE(std::filesystem::exists(dir() / kRunFolderLockFile));
    RunFolderLock later(dir());
    EXPECT_TRUE(later.tryLock());
}

// A program that ends through std::exit (the game after a fatal asset error)
// runs no destructor of its stack: the folder is given back at the exit all the same.
TEST_F(RunFolderLockTest, AnExitThatRunsNoDestructorGivesTheFolderBack) {
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        RunFolderLock lock(dir());
        std::exit(lock.tryLock() ? 3 : 4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3) << "the child held the folder";
    EXPECT_FALSE(std::filesystem::exists(dir() / kRunFolderLockFile));
    RunFolderLock next(dir());
    EXPECT_TRUE(next.tryLock());
}

// What stands in the lock file's place and is no regular file is never opened,
// so never waited on: it counts as a lock whose owner cannot be read, as a
// damaged lock file does, and stays as it was.
TEST_F(RunFolderLockTest, WhatIsNoRegularFileInTheLocksPlaceRefusesWithoutWaiting) {
    const std::filesystem::path lockFile = dir() / kRunFolderLockFile;
    const test::PipeInPlace linkedPipe(dir() / "elsewhere");
    const struct {
        const char* name;
        std::function<void()> make;
    } cases[] = {
        {"damaged", [&] { test::writeFile(lockFile, "no\nowner\n"); }},
        {"folder", [&] { std::filesystem::create_directory(lockFile); }},
        {"device", [&] { std::filesystem::create_symlink("/dev/null", lockFile); }},
        {"pipe link", [&] { std::filesystem::create_symlink(dir() / "elsewhere", lockFile); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(lockFile);
        c.make();
        const auto kind = std::filesystem::symlink_status(lockFile).type();
        RunFolderLock lock(dir());
        std::vector<std::string> told;
        EXPECT_FALSE(claimRunFolder(lock, [&](const std::string& text) { told.push_back(text); }));
        EXPECT_EQ(told, std::vector<std::string>{kAnotherProgramRunsMessage});
        EXPECT_FALSE(lock.isLocked());
        EXPECT_EQ(std::filesystem::symlink_status(lockFile).type(), kind);
    }
    std::filesystem::remove(lockFile);
    const test::PipeInPlace pipe(lockFile);
    RunFolderLock lock(dir());
    EXPECT_FALSE(lock.tryLock());
    EXPECT_TRUE(lock.heldByAnother());
    EXPECT_FALSE(pipe.blocked() || linkedPipe.blocked()) << "the lock waited for a writer of a pipe";
    EXPECT_TRUE(std::filesystem::is_fifo(lockFile));
}

TEST_F(RunFolderLockTest, AFolderWhereNoLockCanBeMadeIsNoReasonToStop) {
    RunFolderLock lock(dir() / "no" / "such" / "folder");
    std::vector<std::string> told;
    EXPECT_TRUE(claimRunFolder(lock, [&](const std::string& text) { told.push_back(text); }));
    EXPECT_TRUE(told.empty());
    EXPECT_FALSE(lock.isLocked());
}

TEST_F(RunFolderLockTest, OtherFoldersAreNotHeld) {
    OtherProgram other(dir());
    ASSERT_TRUE(other.locked());
    test::TempFolder elsewhere;
    RunFolderLock lock(elsewhere.dir());
    EXPECT_TRUE(lock.tryLock());
}

} // namespace
} // namespace qx7k
