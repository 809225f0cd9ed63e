// The main of every program of the suite on a terminal: the command line,
// then the program. Built once per program, with SUITE_PROGRAM naming the
// program (its namespace, and its entry of the suite's list) and
// SUITE_PROGRAM_HEADER the header that declares its `run`.
#include "suite/command_line.h"
#include "suite/program_list.h"
#include SUITE_PROGRAM_HEADER

#define SUITE_NAME_OF(program) #program
#define SUITE_NAME(program) SUITE_NAME_OF(program)

int main(int argc, char** argv) {
    constexpr const suite::ProgramInfo& info = suite::programNamed(SUITE_NAME(SUITE_PROGRAM));
    return suite::runFromCommandLine(argc, argv, info, SUITE_PROGRAM::run);
}
