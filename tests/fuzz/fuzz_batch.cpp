// SPDX-License-Identifier: LicenseRef-Quantavo
// Bytes through quantavo-convert --batch as a shell pipes them in. Aborts unless every input line
// gets exactly one answer line and every answer reads back as a finite number.
//
// Input: the accuracy format (one byte), then the lines. A user-defined type with ordinary,
// extreme and broken factors is among the types.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "converter/engine/Format.h"
#include "converter/engine/NumberText.h"
#include "converter/engine/UserDefinedStorage.h"
#include "converter/system/testing/MemorySettings.h"
#include "tools/quantavo-convert/Batch.h"
#include "tools/quantavo-convert/ConsoleMessageBox.h"
#include "tools/quantavo-convert/Converter.h"
#include "tools/quantavo-convert/Session.h"
#include "tools/quantavo-convert/UnitIndex.h"

namespace {

using namespace quantavo;

platform::ISettings& SettingsWithAUserDefinedType() {
    static testing::MemorySettings settings;
    constexpr std::string_view kUnits[] = {"furlong|201.168|fur", "tiny|1e-300|ty", "huge|1e300|hg",
                                           "broken|0|bk",         "words|ten|wd",   "subnormal|1e-310|sn"};
    settings.Preset("UserDefConvTypes", "UDConvType1", "Surveying");
    settings.Preset("UserDefConv1", "UnitCount", std::to_string(std::size(kUnits)));
    for (std::size_t i = 0; i < std::size(kUnits); ++i) {
        settings.Preset("UserDefConv1", "Unit" + std::to_string(i), kUnits[i]);
    }
    return settings;
}

// Made once: loading every type costs far more than a run.
struct Program {
    std::FILE* discard = std::fopen("/dev/null", "w");
    platform::ISettings& settings = SettingsWithAUserDefinedType();
    cli::ConsoleMessageBox messages{discard};
    UserDefinedStorage userDefined{settings, messages};
    cli::Session session{userDefined, settings};
    cli::UnitIndex units{session};
    cli::Converter converter{session, units, messages, cli::kAllTypes};
};

// A line ends at "\n"; the last one may have no end.
std::size_t LinesIn(std::string_view text) {
    const auto ends = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    return ends + (text.empty() || text.back() == '\n' ? 0 : 1);
}

void CheckAnswers(std::string_view input, std::string_view output) {
    if (LinesIn(output) != LinesIn(input) || (!output.empty() && output.back() != '\n')) std::abort();
    while (!output.empty()) {
        const std::string_view answer = output.substr(0, output.find('\n'));
        output.remove_prefix(answer.size() + 1);
        if (answer.empty()) continue;
        const auto value = NumberOfText(answer);
        if (!value || !std::isfinite(*value)) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Program program;
    if (size == 0) return 0;
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    program.session.SelectFormat(data[0] % kAccuracyFormatCount);

    // The program reads a descriptor: the lines go into an anonymous file.
    const int fd = memfd_create("batch-input", MFD_CLOEXEC);
    if (fd < 0 || ::write(fd, input.data(), input.size()) != static_cast<ssize_t>(input.size()) ||
        ::lseek(fd, 0, SEEK_SET) != 0) {
        std::abort();
    }
    std::FILE* in = fdopen(fd, "r");
    char* outText = nullptr;
    std::size_t outSize = 0;
    std::FILE* out = open_memstream(&outText, &outSize);
    static_cast<void>(cli::RunBatch(program.converter, program.messages, in, out, program.discard));
    std::fclose(out);
    std::fclose(in);
    CheckAnswers(input, std::string_view(outText, outSize));
    std::free(outText);
    return 0;
}
