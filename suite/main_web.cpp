// The main of every program of the suite in a browser tab. Built once per
// program, with SUITE_PROGRAM naming the program (its namespace, and its
// entry of the suite's list) and SUITE_PROGRAM_HEADER the header that
// declares its `run`, which it starts on the page.
#include "console/model/console.h"
#include "console/web/web_platform.h"
#include "suite/kit.h"
#include "suite/program_list.h"
#include SUITE_PROGRAM_HEADER

#define SUITE_NAME_OF(program) #program
#define SUITE_NAME(program) SUITE_NAME_OF(program)

int main() {
    constexpr const suite::ProgramInfo& info = suite::programNamed(SUITE_NAME(SUITE_PROGRAM));
    console::WebPlatform platform(suite::menuProgram, info.keyRow);
    console::Console con(platform);
    SUITE_PROGRAM::run(con);
}
