// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// SHA-256 digests of open files, taken one after another on a thread of their own while the
// caller goes on: an installer hands each file over as soon as its bytes are written, while
// they are still in memory, and collects the digests before it closes the files.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Result.h"

namespace platform {

class BackgroundDigests {
public:
    BackgroundDigests() = default;
    BackgroundDigests(const BackgroundDigests&) = delete;
    BackgroundDigests& operator=(const BackgroundDigests&) = delete;
    // Waits for the file being read, if any; those still queued are left.
    ~BackgroundDigests();

    // The file of that many bytes; its descriptor stays open until Take has returned. Small
    // files wake the thread a few at a time: a wake for each costs more than its digest.
    void Add(int fd, std::uint64_t bytes);
    // The digests of every file added since the last Take, in the order they were added;
    // empty when no thread could be had.
    [[nodiscard]] std::vector<Result<std::string>> Take();

private:
    void Work();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<int> queued_;
    std::vector<Result<std::string>> digests_;
    std::size_t added_ = 0;
    std::uint64_t queuedBytes_ = 0;
    bool stopping_ = false;
    bool noThread_ = false;
    std::thread worker_;
};

}  // namespace platform
