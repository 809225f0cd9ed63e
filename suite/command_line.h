// The command line of the suite's programs: `--help` and `--version` are
// answered on standard output with status 0 (status 1,
// console::exitStatus::writeError, and a line on standard error where the
// answer cannot be written); `--reader`, where the system offers the reader
// mode (suite/start.h), starts the program in it; any other argument gives a
// one-line usage on standard error and status 2
// (console::exitStatus::badArguments); no argument starts the program as
// always. `--help` lists every exit status of console/model/exit_status.h.
#pragma once

#include <string_view>

#include "suite/program_info.h"

namespace console {
class Console;
}

namespace suite {

// Returns -1 when the program is to start (no argument, or --reader);
// otherwise the help,
// the version or the usage has been written and the result is the status
// with which main is to return.
int answerCommandLine(int argc, const char* const* argv, const ProgramInfo& info);

// A program's main: answers the command line, or, without arguments, runs
// the program's entry (which never returns) on the terminal.
int runFromCommandLine(int argc, const char* const* argv, const ProgramInfo& info, void (*entry)(console::Console&));

// The version of the suite, e.g. "1.0.0".
std::string_view suiteVersion();

}  // namespace suite
