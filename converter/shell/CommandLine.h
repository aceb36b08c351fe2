// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// The converter's command line, settled before a display is opened: --show-help [FILE] shows a
// help file in the help viewer alone, --help and --version are answered, Qt's own options
// (-platform, -style, ...) are left to Qt and anything else is refused.
#include <QString>
#include <optional>

namespace quantavo {

struct CommandLineRequest {
    // The program is to end here (help or version shown, 0; a bad command line, 2), after
    // writing what it had to say.
    std::optional<int> exitStatus;
    bool helpViewerAlone = false;
    QString helpFile;  // the help viewer's file; empty: the program's own
};

CommandLineRequest ReadCommandLine(int argc, char** argv);

// While one lives, a display that cannot be opened ends the program with one line on standard
// error and status 1, instead of Qt's abort; Qt's other messages of that time reach the
// handler before it once it ends.
class DisplayOpening {
public:
    DisplayOpening();
    ~DisplayOpening();
    DisplayOpening(const DisplayOpening&) = delete;
    DisplayOpening& operator=(const DisplayOpening&) = delete;
};

}  // namespace quantavo
