// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// A hash of names read from files that a file cannot aim at. Names chosen so that an unkeyed
// hash sends them all to one slot would turn every lookup into a walk over all of them; SipHash
// under a key drawn once per process spreads any set of names a file can hold.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace platform {

struct HashKey {
    std::uint64_t k0 = 0;
    std::uint64_t k1 = 0;
};

// Drawn from the system's random source on first use; the same for the rest of the process.
const HashKey& ProcessHashKey();

namespace detail {

struct SipState {
    std::uint64_t v0, v1, v2, v3;
    void Round() {
        v0 += v1;
        v1 = std::rotl(v1, 13) ^ v0;
        v0 = std::rotl(v0, 32);
        v2 += v3;
        v3 = std::rotl(v3, 16) ^ v2;
        v0 += v3;
        v3 = std::rotl(v3, 21) ^ v0;
        v2 += v1;
        v1 = std::rotl(v1, 17) ^ v2;
        v2 = std::rotl(v2, 32);
    }
};

// The bytes from at, fewer than eight, in the low bytes of a word as memory holds them, with
// no read past them: two loads that overlap rather than a byte at a time.
inline std::uint64_t LoadShort(const char* at, std::size_t count) {
    const auto load = [](const char* from, auto word) {
        std::memcpy(&word, from, sizeof word);
        return static_cast<std::uint64_t>(word);
    };
    if (count >= 4) {
        return load(at, std::uint32_t{}) | (load(at + count - 4, std::uint32_t{}) << (8 * (count - 4)));
    }
    if (count >= 2) {
        return load(at, std::uint16_t{}) | (load(at + count - 2, std::uint16_t{}) << (8 * (count - 2)));
    }
    return count == 1 ? static_cast<unsigned char>(*at) : 0;
}

}  // namespace detail

// SipHash-c-d of the bytes under key, eight at a time, each word of them turned by map first
// (a letter-case fold, say). map turns each byte of a word on its own and a zero byte into zero:
// the last word is filled up with zero bytes before it is turned.
template <int CompressionRounds, int FinalRounds, class Map>
std::uint64_t SipHash(std::string_view bytes, Map map, const HashKey& key) {
    static_assert(std::endian::native == std::endian::little, "words are read as memory holds them");
    detail::SipState s{key.k0 ^ 0x736f6d6570736575ull, key.k1 ^ 0x646f72616e646f6dull, key.k0 ^ 0x6c7967656e657261ull,
                       key.k1 ^ 0x7465646279746573ull};
    const auto compress = [&](std::uint64_t word) {
        s.v3 ^= word;
        for (int i = 0; i < CompressionRounds; ++i) {
            s.Round();
        }
        s.v0 ^= word;
    };
    const char* at = bytes.data();
    const char* const whole = at + (bytes.size() & ~std::size_t{7});
    for (; at != whole; at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, at, sizeof word);
        compress(map(word));
    }
    const std::uint64_t last = map(detail::LoadShort(at, bytes.size() & 7));
    compress(last | (static_cast<std::uint64_t>(bytes.size() & 0xff) << 56));
    s.v2 ^= 0xff;
    for (int i = 0; i < FinalRounds; ++i) {
        s.Round();
    }
    return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

// The hash of a name for the name tables: SipHash-1-3, as fast as the lookups need.
template <class Map>
std::uint64_t NameHash(std::string_view bytes, Map map) {
    return SipHash<1, 3>(bytes, map, ProcessHashKey());
}

}  // namespace platform
