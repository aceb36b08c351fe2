// SPDX-License-Identifier: LicenseRef-Quantavo
#include "setup/system/FileRemoval.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <system_error>
#include <cerrno>
#include <thread>
#include <vector>

namespace platform {

namespace {

// Enough to keep a device's queue busy; more only crowd the processors.
constexpr unsigned kMostRemovers = 8;

int Unlink(const FileToRemove& file) { return ::unlink(file.host.c_str()) == 0 || errno == ENOENT ? 0 : errno; }

unsigned RemoversFor(std::size_t files) {
    if (files < kFewFilesToRemove) {
        return 1;
    }
    return std::clamp(std::thread::hardware_concurrency(), 1U, kMostRemovers);
}

}  // namespace

Result<> RemoveFiles(std::span<const FileToRemove> files) {
    // Each file is taken by one remover only, so each error slot has one writer.
    std::vector<int> errors(files.size(), 0);
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    const auto remove = [&] {
        while (!failed.load(std::memory_order_relaxed)) {
            const std::size_t index = next.fetch_add(1, std::memory_order_relaxed);
            if (index >= files.size()) {
                return;
            }
            if ((errors[index] = Unlink(files[index])) != 0) {
                failed.store(true, std::memory_order_relaxed);
            }
        }
    };
    {
        std::vector<std::jthread> helpers;
        for (unsigned helper = 1; helper < RemoversFor(files.size()); ++helper) {
            try {
                helpers.emplace_back(remove);
            } catch (const std::system_error&) {
                break;  // no more threads to be had (a process limit, say): fewer removers do it all
            }
        }
        remove();
    }  // the helpers are joined here
    const auto first = std::ranges::find_if(errors, [](int error) { return error != 0; });
    if (first == errors.end()) {
        return {};
    }
    return FailFromErrno(*first, files[static_cast<std::size_t>(first - errors.begin())].subject);
}

}  // namespace platform
