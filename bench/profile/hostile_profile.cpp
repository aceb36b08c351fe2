// SPDX-License-Identifier: LicenseRef-Quantavo
// Writes a settings file of one hostile shape to standard output, for huge-settings-file:
//   hostile_profile colliding-sections COUNT   COUNT section names that an unkeyed FNV-1a
//                                               sends to one slot of the table they fill
//   hostile_profile ordinary-sections COUNT    COUNT names of the same length, not aimed
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr std::uint64_t kFnvPrime = 1099511628211ull;

std::uint64_t Fnv1a(std::string_view bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes) {
        hash = (hash ^ static_cast<unsigned char>(c)) * kFnvPrime;
    }
    return hash;
}

// Four printable bytes after the prefix that bring the hash's low bits under mask to target.
bool Aim(std::string& name, std::uint64_t mask, std::uint64_t target) {
    const std::uint64_t start = Fnv1a(name);
    for (unsigned a = 'a'; a <= 'z'; ++a) {
        const std::uint64_t ha = (start ^ a) * kFnvPrime;
        for (unsigned b = 'a'; b <= 'z'; ++b) {
            const std::uint64_t hb = (ha ^ b) * kFnvPrime;
            for (unsigned c = 'a'; c <= 'z'; ++c) {
                const std::uint64_t hc = (hb ^ c) * kFnvPrime;
                for (unsigned d = 'a'; d <= 'z'; ++d) {
                    if ((((hc ^ d) * kFnvPrime) & mask) == target) {
                        name += {static_cast<char>(a), static_cast<char>(b), static_cast<char>(c),
                                 static_cast<char>(d)};
                        return true;
                    }
                }
            }
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: hostile_profile colliding-sections|ordinary-sections COUNT\n", stderr);
        return 2;
    }
    const std::string_view shape = argv[1];
    const auto count = std::strtoull(argv[2], nullptr, 10);
    const std::uint64_t mask = std::bit_ceil(count * 2 + 2) - 1;  // the table the sections fill
    std::string out = "[Conversions]\r\n";
    for (std::uint64_t i = 0, written = 0; written < count; ++i) {
        std::string name = "s" + std::to_string(i) + "-";
        if (shape == "colliding-sections") {
            if (!Aim(name, mask, 0x2a5a5 & mask)) {
                continue;
            }
        } else {
            name += "abcd";
        }
        out += "[" + name + "]\r\nk=1\r\n";
        ++written;
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}
