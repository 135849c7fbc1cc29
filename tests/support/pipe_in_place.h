// A named pipe where a program expects one of its files, watched while the
// code under test runs: a read that waits on the pipe would hang the test, so
// past the shared deadline the watch opens the pipe for writing and closes it
// at once, which ends every read waiting there, and the test fails on blocked().
#pragma once

#include "tests/support/deadline.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

namespace qx7k::test {

class PipeInPlace {
public:
    // Makes the pipe (its folders first) and starts watching.
    explicit PipeInPlace(std::filesystem::path path) : path_(std::move(path)) {
        if (path_.has_parent_path())
            std::filesystem::create_directories(path_.parent_path());
        if (::mkfifo(path_.c_str(), 0644) != 0)
            throw std::runtime_error("mkfifo " + path_.string() + ": " + std::strerror(errno));
        watch_ = std::thread([this] { watch(); });
    }
    ~PipeInPlace() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        watch_.join();
    }
    PipeInPlace(const PipeInPlace&) = delete;
    PipeInPlace& operator=(const PipeInPlace&) = delete;

    // A reader waited on the pipe until the deadline.
    bool blocked() const { return blocked_; }

private:
    void watch() {
        std::unique_lock<std::mutex> lock(mutex_);
        if (wake_.wait_for(lock, std::chrono::milliseconds(kDeadlineMs), [this] { return done_; }))
            return;
        // Only a waiting reader lets a writer open without waiting; each one found
        // is let go. The mark comes first: the reader goes on as soon as the writer opens.
        bool found = false;
        while (!wake_.wait_for(lock, std::chrono::milliseconds(10), [this] { return done_; })) {
            blocked_ = true;
            const int writer = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            // The code under test may have put a file of its own in the pipe's place.
            struct stat info {};
            const bool waiting = writer >= 0 && ::fstat(writer, &info) == 0 && S_ISFIFO(info.st_mode);
            if (writer >= 0)
                ::close(writer);
            found = found || waiting;
            blocked_ = found;
        }
    }

    std::filesystem::path path_;
    std::atomic<bool> blocked_{false};
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::thread watch_;
};

} // namespace qx7k::test
