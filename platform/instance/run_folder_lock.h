// The run folder's lock. The game and Konfig both write the files of the folder
// they run in (the configuration, and the game its profiles and statistics), so
// only one of them runs in a folder at a time; a second one ends at its start
// without writing anything.
#pragma once

#include <QLockFile>

#include <filesystem>
#include <functional>
#include <string>

namespace qx7k {

inline constexpr const char* kRunFolderLockFile = "QX7K.lock";
inline constexpr const char* kAnotherProgramRunsMessage =
    "The game or its configuration is already running in this folder! Close it first.";

class RunFolderLock {
public:
    explicit RunFolderLock(const std::filesystem::path& folder);
    // Gives the folder back; so does the process's exit while the lock is held.
    ~RunFolderLock();
    RunFolderLock(const RunFolderLock&) = delete;
    RunFolderLock& operator=(const RunFolderLock&) = delete;

    // True when this program now holds the folder. False while a running
    // program holds it; a lock left by a program that ended without letting go
    // (a crash, a kill) is taken over.
    [[nodiscard]] bool tryLock();
    bool isLocked() const { return lock_.isLocked(); }
    // After a failed tryLock: another program holds the folder (rather than the
    // lock file not being possible there at all). A named pipe, a device, a
    // socket or a folder in the lock file's place counts as a lock file whose
    // owner cannot be read, as a damaged one does: it is never opened, since
    // opening a pipe would wait for a writer before any window shows.
    bool heldByAnother() const { return notRegular_ || lock_.error() == QLockFile::LockFailedError; }

private:
    std::filesystem::path path_;
    QLockFile lock_;
    bool notRegular_ = false;
};

// Takes the folder, or tells the user that another program holds it and gives
// false: the program must then end without writing anything. In a folder where
// no lock file can be made (not writable) the program goes on without one: it
// can write nothing there either, and says so when it tries.
[[nodiscard]] bool claimRunFolder(RunFolderLock& lock, const std::function<void(const std::string&)>& tell);

} // namespace qx7k
