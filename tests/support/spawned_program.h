// A built program started as a process of its own, as a desktop starts it, and
// waits for what it does, polled from outside.
#pragma once

#include "tests/support/deadline.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace qx7k::test {

// Polls until the condition holds; false after the shared generous deadline.
inline bool waitUntil(const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDeadlineMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Starts the program with this process's environment and `extraSettings`
// ("NAME=value"), its error stream into `errorOutput` when that is given;
// -1 when it cannot be started. Under the sanitizers a Qt program's exit
// leaves buffers of the session bus that Qt opens, found without frames to
// suppress them by: the leak check of its stop path is the in-process stop
// tests' job.
inline pid_t spawnProgram(const std::string& program, const std::vector<std::string>& extraSettings = {},
                          const std::filesystem::path& errorOutput = {}) {
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    std::vector<std::string> settings;
    for (char** entry = environ; *entry; ++entry)
        settings.emplace_back(*entry);
    for (std::string& setting : settings)
        if (setting.starts_with("ASAN_OPTIONS="))
            setting += ":detect_leaks=0";
    settings.insert(settings.end(), extraSettings.begin(), extraSettings.end());
    std::vector<char*> childEnvironment;
    for (std::string& setting : settings)
        childEnvironment.push_back(setting.data());
    childEnvironment.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    if (::posix_spawn_file_actions_init(&actions) != 0)
        return -1;
    if (!errorOutput.empty())
        ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorOutput.c_str(),
                                           O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The stop signals as a program started from a terminal has them: a
    // test runner started in the background ignores SIGINT, which the child
    // would keep.
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&defaults, signal);
    ::posix_spawnattr_setsigdefault(&attributes, &defaults);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const int spawned =
        ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, childEnvironment.data());
    ::posix_spawnattr_destroy(&attributes);
    ::posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

// The wait status once the program has ended by itself; none after the
// generous deadline, which only ends a hang.
inline std::optional<int> waitForExit(pid_t pid) {
    int status = 0;
    if (!waitUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }))
        return std::nullopt;
    return status;
}

} // namespace qx7k::test
