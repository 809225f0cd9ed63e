// The command line of the suite's programs: `--help` and `--version` are
// answered on standard output with status 0; any other argument gives a
// one-line usage on standard error and status 2
// (console::exitStatus::badArguments); no argument starts the program as
// always. `--help` lists every exit status of console/model/exit_status.h.
#pragma once

#include <string_view>

#include "console/model/console.h"

namespace suite {

struct ProgramHelp {
    std::string_view name;      // the command, e.g. "horoscope"
    std::string_view summary;   // one line: what the program is
    std::string_view keys;      // the keys the program reads, one per line
    bool handsOverToMenu;       // leaving starts ./TELVA.EXE of the current folder
};

// Returns -1 when the program is to start (no argument); otherwise the help,
// the version or the usage has been written and the result is the status
// with which main is to return.
int answerCommandLine(int argc, const char* const* argv, const ProgramHelp& help);

// A program's main: answers the command line, or, without arguments, runs
// `entry` (which never returns) on the terminal.
int runFromCommandLine(int argc, const char* const* argv, const ProgramHelp& help, void (*entry)(console::Console&));

// The version of the suite, e.g. "1.0.0".
std::string_view suiteVersion();

}  // namespace suite
