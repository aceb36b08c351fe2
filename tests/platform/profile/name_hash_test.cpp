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

std::uint64_t Same(std::uint64_t word) { return word; }

// The reference vector of SipHash-2-4: key 00..0f, message 00..0e.
TEST(NameHash, SipHashGivesTheReferenceValue) {
    std::string message;
    for (int i = 0; i < 15; ++i) {
        message += static_cast<char>(i);
    }
    const platform::HashKey key{0x0706050403020100ull, 0x0f0e0d0c0b0a0908ull};
    EXPECT_EQ((platform::SipHash<2, 4>(message, Same, key)), 0xa129ca6149be45e5ull);
}

// The reference values of SipHash-2-4 for messages 00, 00 01, ... of every length that ends a
// message within its last word, and past the first two; the message also starts at an odd
// address, as names inside a file do.
TEST(NameHash, SipHashGivesTheReferenceValueForEveryLength) {
    constexpr std::uint64_t kReference[] = {
        0x726fdb47dd0e0e31ull, 0x74f839c593dc67fdull, 0x0d6c8009d9a94f5aull, 0x85676696d7fb7e2dull,
        0xcf2794e0277187b7ull, 0x18765564cd99a68dull, 0xcbc9466e58fee3ceull, 0xab0200f58b01d137ull,
        0x93f5f5799a932462ull, 0x9e0082df0ba9e4b0ull, 0x7a5dbbc594ddb9f3ull, 0xf4b32f46226bada7ull,
        0x751e8fbc860ee5fbull, 0x14ea5627c0843d90ull, 0xf723ca908e7af2eeull, 0xa129ca6149be45e5ull,
        0x3f2acc7f57c29bdbull, 0x699ae9f52cbe4794ull, 0x4bc1b3f0968dd39cull, 0xbb6dc91da77961bdull};
    const platform::HashKey key{0x0706050403020100ull, 0x0f0e0d0c0b0a0908ull};
    const auto same = [](std::uint64_t word) { return word; };
    std::string buffer(1, 'x');
    for (int i = 0; i < 20; ++i) {
        buffer += static_cast<char>(i);
    }
    for (std::size_t length = 0; length < std::size(kReference); ++length) {
        const std::string_view message = std::string_view(buffer).substr(1, length);
        EXPECT_EQ((platform::SipHash<2, 4>(message, same, key)), kReference[length]) << length;
    }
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
