// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// Caps the size of any file this process writes while it lives, so that a write fails midway
// as on a full disk (this works even for root, who ignores permissions and quotas).
#include <sys/resource.h>

#include <csignal>

namespace quantavo::testing {

class FileSizeCap {
public:
    explicit FileSizeCap(rlim_t bytes) {
        std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit capped = saved_;
        capped.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &capped);
    }
    ~FileSizeCap() { ::setrlimit(RLIMIT_FSIZE, &saved_); }
    FileSizeCap(const FileSizeCap&) = delete;
    FileSizeCap& operator=(const FileSizeCap&) = delete;

private:
    rlimit saved_{};
};

}  // namespace quantavo::testing
