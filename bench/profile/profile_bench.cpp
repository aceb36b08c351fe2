// Reading every key of a profile of N keys: the cache must keep this linear in N
// (the reported complexity should come out as O(N)), and writing one key costs one
// file replacement.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Profile.h"

namespace {

namespace fs = std::filesystem;

class ProfileOnDisk {
public:
    explicit ProfileOnDisk(int keys) {
        std::string pattern = (fs::temp_directory_path() / "quantavo-profile-bench-XXXXXX").string();
        dir_ = ::mkdtemp(pattern.data()) ? fs::path(pattern) : fs::temp_directory_path();
        file_ = dir_ / "quantavo.ini";
        std::ofstream out(file_, std::ios::binary);
        out << "[UserDefConv0]\r\n";
        for (int i = 0; i < keys; ++i) {
            out << "Unit" << i << "=unit " << i << "|1e-" << i % 300 << "|u" << i << "\r\n";
        }
    }
    ~ProfileOnDisk() {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    ProfileOnDisk(const ProfileOnDisk&) = delete;
    ProfileOnDisk& operator=(const ProfileOnDisk&) = delete;
    const fs::path& file() const { return file_; }

private:
    fs::path dir_;
    fs::path file_;
};

void BM_ReadEveryKey(benchmark::State& state) {
    const auto keys = static_cast<int>(state.range(0));
    const ProfileOnDisk disk(keys);
    for (auto _ : state) {
        platform::ProfileService profiles;  // a fresh cache: the first read parses the file
        for (int i = 0; i < keys; ++i) {
            benchmark::DoNotOptimize(profiles.ReadString(disk.file(), "userdefconv0", "UNIT" + std::to_string(i), ""));
        }
    }
    state.SetComplexityN(keys);
    state.SetItemsProcessed(state.iterations() * keys);
}
BENCHMARK(BM_ReadEveryKey)->RangeMultiplier(10)->Range(100, 10000)->Complexity(benchmark::oN);

void BM_WriteOneKey(benchmark::State& state) {
    const ProfileOnDisk disk(static_cast<int>(state.range(0)));
    platform::ProfileService profiles;
    int value = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(profiles.WriteString(disk.file(), "Quantavo", "Top", std::to_string(++value)));
    }
}
BENCHMARK(BM_WriteOneKey)->Arg(40)->Arg(10000);

}  // namespace
