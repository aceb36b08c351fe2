// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
#include "converter/system/SystemFacts.h"

namespace platform::testing {

// Answers the queries from its fields; counts the heap queries.
class FakeSystemFacts : public ISystemFacts {
public:
    std::uint16_t GetVersion() override { return version; }
    std::uint32_t GetWinFlags() override { return flags; }
    std::uint64_t GetFreeSpace() override { return freeBytes; }
    bool QuerySystemHeapInfo(SystemHeapInfo& info) override {
        ++heapQueries;
        if (!heap || info.dwSize != 12) {
            return false;
        }
        info.wUserFreePercent = heap->wUserFreePercent;
        info.wGDIFreePercent = heap->wGDIFreePercent;
        return true;
    }
    std::string SystemName() override { return systemName; }
    std::string ProcessorName() override { return processorName; }

    std::uint16_t version = 3 | (10 << 8);
    std::uint32_t flags = WF_ENHANCED | WF_CPU486 | WF_80x87;
    std::uint64_t freeBytes = 14532 * 1024;
    std::optional<SystemHeapInfo> heap = SystemHeapInfo{12, 73, 41, 0, 0};
    std::string systemName;
    std::string processorName;
    int heapQueries = 0;
};

}  // namespace platform::testing
