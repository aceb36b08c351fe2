// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// A fresh directory per test and helpers to put bytes on disk and read them back exactly.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Profile.h"
#include "tests/support/TestFiles.h"

// Gives each profile test its own directory, an ini path inside it and a ProfileService. Put and
// Get go around the service, so a test sees the exact bytes.
class ProfileFixture : public ::testing::Test {
protected:
    static void Put(const std::filesystem::path& file, const std::string& bytes) {
        quantavo::testing::WriteWholeFile(file, bytes);
    }
    static std::string Get(const std::filesystem::path& file) { return quantavo::testing::ReadWholeFile(file); }
    // The order is whatever the file system returns; sort before comparing several names.
    [[nodiscard]] std::vector<std::string> DirectoryEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    quantavo::testing::TempDirectory scratch_{"quantavo-profile"};
    // Depends on scratch_ being declared first, as file_ depends on dir_.
    std::filesystem::path dir_ = scratch_.path();
    std::filesystem::path file_ = dir_ / "quantavo.ini";
    platform::ProfileService profiles_;
};
