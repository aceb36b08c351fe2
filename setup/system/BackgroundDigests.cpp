// SPDX-License-Identifier: LicenseRef-Quantavo
#include "setup/system/BackgroundDigests.h"

#include <system_error>
#include <utility>

#include "setup/system/FileFacts.h"

namespace platform {

namespace {

// Passes file descriptors to one worker thread, which the first Add starts, and returns the
// digests in order. Add queues, Work takes from the front and appends each result, and Take waits
// until the results match the files added. One mutex guards the queue, results and counters, and
// one condition variable serves both sides, so each wait checks its own condition.
constexpr std::size_t kWakeFiles = 64;
constexpr std::uint64_t kWakeBytes = std::uint64_t{1} << 20;

}  // namespace

BackgroundDigests::~BackgroundDigests() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (worker_.joinable()) {
        worker_.join();
    }
}

void BackgroundDigests::Add(int fd, std::uint64_t bytes) {
    if (!worker_.joinable() && !noThread_) {
        try {
            worker_ = std::thread([this] { Work(); });
        } catch (const std::system_error&) {
            noThread_ = true;
        }
    }
    if (noThread_) {
        // added_ stays 0, so Take returns at once.
        return;
    }
    bool wake = false;
    {
        const std::lock_guard lock(mutex_);
        queued_.push_back(fd);
        ++added_;
        queuedBytes_ += bytes;
        // With files of 300 KiB, the fourth brings the sum to 1200 KiB and wakes the thread.
        wake = queued_.size() >= kWakeFiles || queuedBytes_ >= kWakeBytes;
        if (wake) {
            queuedBytes_ = 0;
        }
    }
    if (wake) {
        changed_.notify_all();
    }
}

std::vector<Result<std::string>> BackgroundDigests::Take() {
    std::unique_lock lock(mutex_);
    queuedBytes_ = 0;
    changed_.notify_all();  // the few files not worth a wake of their own
    // An empty queue would not do: the file being read has already left it.
    changed_.wait(lock, [this] { return digests_.size() == added_; });
    added_ = 0;
    return std::exchange(digests_, {});
}

void BackgroundDigests::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !queued_.empty(); });
        if (stopping_) {
            return;
        }
        const int fd = queued_.front();
        queued_.pop_front();
        // Unlocked, so that Add can queue more files during the read.
        lock.unlock();
        auto digest = Sha256OfOpenFile(fd, {});
        lock.lock();
        digests_.push_back(std::move(digest));
        changed_.notify_all();
    }
}

}  // namespace platform
