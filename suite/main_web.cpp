// The main of every program of the suite in a browser tab. Built once per
// program, with SUITE_PROGRAM naming the program's namespace, whose `info`
// (its program_info.cpp) it starts on the page.
#include "console/model/console.h"
#include "console/web/web_platform.h"
#include "suite/kit.h"
#include "suite/program_info.h"

namespace SUITE_PROGRAM {
extern const suite::ProgramInfo info;
}

int main() {
    console::WebPlatform platform(suite::menuProgram, SUITE_PROGRAM::info.keyRow);
    console::Console con(platform);
    SUITE_PROGRAM::info.entry(con);
}
