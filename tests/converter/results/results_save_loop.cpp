// SPDX-License-Identifier: LicenseRef-Quantavo
// Saves a results file over and over until it is killed: generation N is kLines lines of
// "N", so a reader can tell a whole file from a mix or a cut.
#include <cstdlib>
#include <iostream>
#include <string>

#include "converter/results/ResultsFile.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: results_save_loop FILE\n";
        return 2;
    }
    constexpr int kLines = 2000;
    for (unsigned long generation = 0;; ++generation) {
        std::string text;
        for (int line = 0; line < kLines; ++line) {
            text += (line == 0 ? "" : "\r\n") + std::to_string(generation);
        }
        if (const auto saved = quantavo::WriteResultsFile(argv[1], text); !saved) {
            std::cerr << saved.error().Describe() << '\n';
            return 1;
        }
    }
}
