// A named pipe where a program expects one of its files, watched while the
// code under test runs: an open that waits on the pipe would hang the test, so
// past the shared deadline the watch opens the pipe's other end, which lets a
// reader or a writer waiting there go, and the test fails on blocked(). A
// writer let go that way is read from until it closes the pipe: it never
// writes into a pipe that nobody reads.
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

    // A reader or a writer waited on the pipe until the deadline.
    bool blocked() const { return blocked_; }

private:
    void watch() {
        std::unique_lock<std::mutex> lock(mutex_);
        if (wake_.wait_for(lock, std::chrono::milliseconds(kDeadlineMs), [this] { return done_; }))
            return;
        // The marks come first: what waited goes on as soon as the other end opens.
        bool found = false;
        while (!wake_.wait_for(lock, std::chrono::milliseconds(10), [this] { return done_; })) {
            blocked_ = true;
            found = letReaderGo() || found;
            found = letWriterGo(lock) || found;
            blocked_ = found;
        }
    }

    // The code under test may have put a file of its own in the pipe's place.
    static bool isPipe(int fd) {
        struct stat info {};
        return ::fstat(fd, &info) == 0 && S_ISFIFO(info.st_mode);
    }

    // Only a waiting reader lets a writer open without waiting.
    bool letReaderGo() {
        const int writer = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        const bool waiting = writer >= 0 && isPipe(writer);
        if (writer >= 0)
            ::close(writer);
        return waiting;
    }

    // A writer waiting in its open already counts as one: a read that does
    // not wait finds the pipe held open (EAGAIN) instead of at its end (0).
    bool letWriterGo(std::unique_lock<std::mutex>& lock) {
        const int reader = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (reader < 0)
            return false;
        bool writing = false;
        if (isPipe(reader)) {
            char buffer[4096];
            for (;;) {
                const ssize_t got = ::read(reader, buffer, sizeof buffer);
                if (got < 0 && errno == EINTR)
                    continue;
                if (got == 0 || (got < 0 && errno != EAGAIN))
                    break;
                writing = true;
                if (got < 0 && wake_.wait_for(lock, std::chrono::milliseconds(10), [this] { return done_; }))
                    break;
            }
        }
        ::close(reader);
        return writing;
    }

    std::filesystem::path path_;
    std::atomic<bool> blocked_{false};
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::thread watch_;
};

} // namespace qx7k::test
