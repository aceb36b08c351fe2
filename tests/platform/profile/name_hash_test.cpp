// SPDX-License-Identifier: LicenseRef-Quantavo
#include "platform/NameHash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/ProfileDocument.h"

namespace {

char Same(char c) { return c; }

// The reference vector of SipHash-2-4: key 00..0f, message 00..0e.
TEST(NameHash, SipHashGivesTheReferenceValue) {
    std::string message;
    for (int i = 0; i < 15; ++i) {
        message += static_cast<char>(i);
    }
    const platform::HashKey key{0x0706050403020100ull, 0x0f0e0d0c0b0a0908ull};
    EXPECT_EQ((platform::SipHash<2, 4>(message, Same, key)), 0xa129ca6149be45e5ull);
}

TEST(NameHash, TheKeyIsDrawnOnceAndIsNotZero) {
    const auto& key = platform::ProcessHashKey();
    EXPECT_EQ(&key, &platform::ProcessHashKey());
    EXPECT_FALSE(key.k0 == 0 && key.k1 == 0);
}

constexpr std::uint64_t kFnvPrime = 1099511628211ull;

std::uint64_t Fnv1a(std::string_view bytes, std::uint64_t hash = 14695981039346656037ull) {
    for (const char c : bytes) {
        hash = (hash ^ static_cast<unsigned char>(c)) * kFnvPrime;
    }
    return hash;
}

// Names a file could hold that an unkeyed FNV-1a sends to one slot of any table of up to
// 65,536 slots: each is a prefix with three printable bytes searched to hit the same low bits.
std::optional<std::string> CollidingName(const std::string& prefix, std::uint64_t target) {
    const std::uint64_t start = Fnv1a(prefix);
    for (unsigned a = '!'; a <= '~'; ++a) {
        const std::uint64_t ha = (start ^ a) * kFnvPrime;
        for (unsigned b = '!'; b <= '~'; ++b) {
            const std::uint64_t hb = (ha ^ b) * kFnvPrime;
            for (unsigned c = '!'; c <= '~'; ++c) {
                if ((((hb ^ c) * kFnvPrime) & 0xffff) == target && a != ']' && b != ']' && c != ']') {
                    return prefix + static_cast<char>(a) + static_cast<char>(b) + static_cast<char>(c);
                }
            }
        }
    }
    return std::nullopt;
}

const std::vector<std::string>& NamesCollidingUnderFnv() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> found;
        for (int i = 0; found.size() < 512; ++i) {
            if (auto name = CollidingName("s" + std::to_string(i) + "-", 0x5a5a)) {
                found.push_back(std::move(*name));
            }
        }
        return found;
    }();
    return names;
}

TEST(NameHash, NamesAimedAtAnUnkeyedHashSpreadOverTheTable) {
    const auto& names = NamesCollidingUnderFnv();
    ASSERT_EQ(std::count_if(names.begin(), names.end(), [](const auto& n) { return (Fnv1a(n) & 1023) == 0x25a; }), 512);
    std::map<std::uint64_t, int> perSlot;
    for (const auto& name : names) {
        ++perSlot[platform::NameHash(name, Same) & 1023];
    }
    const auto fullest = std::max_element(perSlot.begin(), perSlot.end(),
                                          [](const auto& a, const auto& b) { return a.second < b.second; });
    EXPECT_LE(fullest->second, 8);  // 512 names in 1,024 slots: a handful at most by chance
}

TEST(NameHash, ADocumentOfCollidingSectionsFindsEachOfThem) {
    const auto& names = NamesCollidingUnderFnv();
    std::string bytes;
    for (std::size_t i = 0; i < names.size(); ++i) {
        bytes += "[" + names[i] + "]\r\nKey=" + std::to_string(i) + "\r\n";
    }
    const platform::ProfileDocument document(bytes);
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(document.Value(names[i], "key"), std::to_string(i)) << names[i];
    }
}

}  // namespace
