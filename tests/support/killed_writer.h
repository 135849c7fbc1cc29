// A save killed half-way, as by a kill or a power cut: what it leaves behind
// is what the start's clean-up has to find.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <functional>

namespace qx7k::test {

// Runs `save` in a child process that the kernel kills at its first byte
// written to a file (SIGXFSZ under a file-size limit of 0). True when the
// child died so; false when the save ended without writing or fork failed.
inline bool killedAtItsFirstWrite(const std::function<void()>& save) {
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit noBytes{};
        getrlimit(RLIMIT_FSIZE, &noBytes);
        noBytes.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &noBytes);
        save();
        _exit(0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return false;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ;
}

} // namespace qx7k::test
