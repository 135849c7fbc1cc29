#include "platform/instance/run_folder_lock.h"

#include "platform/files/regular_file.h"

#include <QString>

#include <cstdlib>
#include <vector>

namespace qx7k {
namespace {

// The locks this process holds. A program that ends through std::exit (a fatal
// asset error) runs no destructor of main's stack: the folder is given back
// at the exit all the same, and the next start finds no lock file.
std::vector<QLockFile*>& heldLocks() {
    static std::vector<QLockFile*> locks;
    return locks;
}

void releaseHeldLocks() {
    for (QLockFile* lock : heldLocks())
        lock->unlock();
}

void hold(QLockFile* lock) {
    // Made before the handler is registered, the list outlives its run at the exit.
    std::vector<QLockFile*>& locks = heldLocks();
    static bool releasedAtExit = false;
    if (!releasedAtExit)
        releasedAtExit = std::atexit(releaseHeldLocks) == 0;
    locks.push_back(lock);
}

} // namespace

RunFolderLock::RunFolderLock(const std::filesystem::path& folder)
    : path_(folder / kRunFolderLockFile), lock_(QString::fromStdString(path_.string())) {
    // A lock is stale only when its program no longer runs, never by its age:
    // a game may run for days.
    lock_.setStaleLockTime(0);
}

RunFolderLock::~RunFolderLock() { std::erase(heldLocks(), &lock_); }

bool RunFolderLock::tryLock() {
    if (lock_.isLocked())
        return true;
    notRegular_ = holdsNoRegularFile(path_);
    if (notRegular_ || !lock_.tryLock(0))
        return false;
    hold(&lock_);
    return true;
}

bool claimRunFolder(RunFolderLock& lock, const std::function<void(const std::string&)>& tell) {
    if (lock.tryLock() || !lock.heldByAnother())
        return true;
    tell(kAnotherProgramRunsMessage);
    return false;
}

} // namespace qx7k
