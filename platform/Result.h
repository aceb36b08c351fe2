// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// The one way a call that can fail says so: a value, or the reason it could not be had. The
// reason is the system's own (an error code) with what the call was working on, so a message
// can name both. Exceptions stay for what cannot be handled where it happens.
#include <string>
#include <system_error>
#include <utility>

#include <tl/expected.hpp>

namespace platform {

struct Failure {
    std::error_code code;
    std::string subject;  // what the call was working on: a path, a key, a step

    // "subject: reason", or the reason alone when there is no subject.
    [[nodiscard]] std::string Describe() const {
        const std::string reason = code.message();
        return subject.empty() ? reason : subject + ": " + reason;
    }
};

template <typename T = void>
using Result = tl::expected<T, Failure>;

[[nodiscard]] inline tl::unexpected<Failure> Fail(std::error_code code, std::string subject = {}) {
    return tl::unexpected<Failure>(Failure{code, std::move(subject)});
}

// The reason errno gives for the call that has just failed.
[[nodiscard]] inline tl::unexpected<Failure> FailFromErrno(int savedErrno, std::string subject = {}) {
    return Fail(std::error_code(savedErrno, std::generic_category()), std::move(subject));
}

}  // namespace platform
