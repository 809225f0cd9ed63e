// The main of every program of the suite on a terminal: the command line,
// then the program. Built once per program, with SUITE_PROGRAM naming the
// program's namespace, whose `info` (its program_info.cpp) it starts.
#include "suite/command_line.h"
#include "suite/program_info.h"

namespace SUITE_PROGRAM {
extern const suite::ProgramInfo info;
}

int main(int argc, char** argv) { return suite::runFromCommandLine(argc, argv, SUITE_PROGRAM::info); }
