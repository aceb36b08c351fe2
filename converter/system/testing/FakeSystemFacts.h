// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
#include "converter/system/SystemFacts.h"

namespace quantavo::testing {

// Answers the queries from its fields; counts the heap queries.
class FakeSystemFacts : public platform::ISystemFacts {
public:
    std::uint16_t GetVersion() override { return version; }
    std::uint32_t GetWinFlags() override { return flags; }
    std::uint64_t GetFreeSpace() override { return freeBytes; }
    bool QuerySystemHeapInfo(platform::SystemHeapInfo& info) override {
        ++heapQueries;
        // The caller must set dwSize to 12 beforehand. A refused query leaves info untouched but
        // has already been counted.
        if (!heap || info.dwSize != 12) {
            return false;
        }
        // Only the two percentages are copied; the other fields of info keep the caller's values.
        info.wUserFreePercent = heap->wUserFreePercent;
        info.wGDIFreePercent = heap->wGDIFreePercent;
        return true;
    }
    std::string SystemName() override { return systemName; }
    std::string ProcessorName() override { return processorName; }

    // Low byte 3, high byte 10: 3 + 2560 = 2563.
    std::uint16_t version = 3 | (10 << 8);
    std::uint32_t flags = platform::WF_ENHANCED | platform::WF_CPU486 | platform::WF_80x87;
    std::uint64_t freeBytes = 14532 * 1024;
    // Resetting this makes QuerySystemHeapInfo fail; its own dwSize is not looked at, only the
    // caller's.
    std::optional<platform::SystemHeapInfo> heap = platform::SystemHeapInfo{12, 73, 41, 0, 0};
    std::string systemName;
    std::string processorName;
    int heapQueries = 0;
};

}  // namespace quantavo::testing
