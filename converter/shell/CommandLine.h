#pragma once
// The converter's command line, settled before a display is opened: it takes no arguments of
// its own, answers --help and --version, leaves Qt's own options (-platform, -style, ...) to
// Qt and refuses anything else.
#include <optional>

namespace quantavo {

// The exit status when the program is to end here (help or version shown, 0; a bad command
// line, 2), after writing what it has to say.
std::optional<int> AnswerCommandLine(int argc, char** argv);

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
