#include "platform/instance/run_folder_lock.h"

#include <QString>

namespace qx7k {

RunFolderLock::RunFolderLock(const std::filesystem::path& folder)
    : lock_(QString::fromStdString((folder / kRunFolderLockFile).string())) {
    // A lock is stale only when its program no longer runs, never by its age:
    // a game may run for days.
    lock_.setStaleLockTime(0);
}

bool RunFolderLock::tryLock() { return lock_.isLocked() || lock_.tryLock(0); }

bool claimRunFolder(RunFolderLock& lock, const std::function<void(const std::string&)>& tell) {
    if (lock.tryLock() || !lock.heldByAnother())
        return true;
    tell(kAnotherProgramRunsMessage);
    return false;
}

} // namespace qx7k
